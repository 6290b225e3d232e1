/*
 * Drives the tool's windows with keys, clicks and menu actions to check that a server keeps its
 * figures on the way from the fields through the session's document into a file and back. Totals
 * from calculate() are the yardstick: they must return after opening, and estimated(), working
 * from the file, must reach them too. The answers to file dialogs and message boxes are shared
 * state, so saveAnswer, openAnswer and expectBox must be set before the action that asks. Other
 * tests feed in broken files, a failing save and a vanished recent file, and check what is left
 * untouched.
 */
#include "app/ServerFiles.h"

#include "settings/SafeFile.h"

#include <QAction>
#include <QMenu>

#include <cstring>
#include <stdexcept>

namespace mq::test {
namespace {

TEST_F(ServerFiles, SavedFromEveryWindowOpensToTheSameFiguresAndTheEstimatorsTotal) {
    fillEverything();
    // Calculating can change the document itself, as the hand.ini test shows, so it comes before
    // the save: the file then holds the very server these figures belong to.
    const Calculated before = calculate();
    const auto file = dir.path() / "branch office.mqs";
    saveAnswer = QString::fromStdString(file.string());
    QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier); // no file yet: asks for one
    // Must stop the test on failure, because the next line indexes the first request.
    ASSERT_EQ(saveRequests.size(), 1u);
    EXPECT_THAT(saveRequests[0].filter.toStdString(), HasSubstr("(*.mqs)"));
    EXPECT_EQ(state.Session.file(), file);
    const std::string saved = readFile(file);
    for (const char* line :
         {"edition = 4\n", "modules = kitman,fardesk\n", "router-protocols = tcp-ip,ppp,saa,sna\n",
          "router-extra-buffers = 100\n", "groupware-access = direct-mapped\n", "tds-users = 500\n",
          "mrx-mb = 8\n", "file-cache-kb = 300\n"})
        EXPECT_THAT(saved, HasSubstr(line));
    // Kept as a separate object, because the session's document is replaced twice before the
    // comparison.
    const mq::server::ServerDocument filled = state.Session.document();
    kv->close();

    // A server begun from the main window in the meantime: opening replaces all of it.
    showCalculator(1, 2048);
    // Ticks a module that the saved file does not list, so that a leftover from this server would
    // show after opening.
    inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), forms.FormZLM, [&] {
        check(forms.FormZLM, "CBqueman");
        clickOn(widget<QPushButton>(forms.FormZLM, "BtnZLMExit"));
    });
    kv->close();

    openAnswer = saveAnswer;
    openThroughTheMenu([&] {
        EXPECT_EQ(state.Session.document().osFlag(), 4);
        EXPECT_EQ(widget<QLineEdit>(kv, "ETotalMemKB")->text(), "0") << "opening does not calculate";
        EXPECT_EQ(widget<QLineEdit>(kv, "EClients")->text(), "120");
        EXPECT_TRUE(widget<QCheckBox>(kv, "CBoxCDSupport")->isChecked());
        EXPECT_TRUE(state.Session.document().modules() == filled.modules());
        EXPECT_TRUE(state.Session.document().products() == filled.products());
        EXPECT_EQ(state.Session.document().directory().userObjects.text(), "500");
        // The tick set before opening must be gone: the file's modules are kitman and fardesk.
        EXPECT_EQ(widget<QCheckBox>(forms.FormZLM, "CBqueman")->isChecked(), false);
        EXPECT_EQ(widget<QCheckBox>(forms.FormZLM, "CBkitman")->isChecked(), true);
        const Calculated after = calculate();
        // Comparing bytes asks for the same bit pattern in the figures, so even a last-digit
        // rounding difference fails.
        EXPECT_EQ(std::memcmp(&after.figures, &before.figures, sizeof(mq::Figures)), 0);
        EXPECT_EQ(after.kb, before.kb);
        EXPECT_EQ(after.mb, before.mb);
        // Saved again, it is the same file.
        QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier);
        // The count is still the 1 from the first save, so this save raised no second request.
        EXPECT_EQ(saveRequests.size(), 1u) << "Save writes to the opened file without asking";
        EXPECT_EQ(readFile(file), saved);
    });

    const QJsonObject estimate = estimated(file);
    EXPECT_EQ(estimate["ETotalMemKB"].toString(), before.kb);
    EXPECT_EQ(estimate["ETotalMemMB"].toString(), before.mb);
    // JSON numbers are read as double; narrowing to float first keeps digits beyond a float's
    // precision from spoiling the equality.
    EXPECT_EQ(static_cast<float>(estimate["TotalSRVkb"].toDouble()), before.figures.TotalSRVkb);
}

TEST_F(ServerFiles, AFileWrittenForTheEstimatorOpensFromTheCommandLinesWay) {
    const auto file = dir.write("hand.ini", "; by hand\n[server]\nedition = 6\nraw-mb = 1024\nclients = 30\n"
                                            "groupware-users = 20\nmodules-kb = 900\n");
    QString kb;
    bool shown = false;
    // Queued before openServer, which does not return until the calculator is closed. The timer
    // fires inside that call's event loop, and closing the window there lets the test go on.
    QTimer::singleShot(0, kv, [&] {
        shown = true;
        EXPECT_EQ(widget<QLineEdit>(kv, "EZlmTotalMem")->text(), "900");
        EXPECT_EQ(widget<mq::ui::RadioGroup>(forms.FormProd, "RBtnPostora")->itemIndex(), 1);
        kb = calculate().kb;
        // Calculate raised the total files: the server is no longer the file's.
        expectBox(BoxKind::UnsavedChanges, "The server hand.ini has changes that are not saved. Save them?",
                  mq::ui::Answer::Discard);
        // Discard leaves hand.ini as it was written, so the estimate below starts from the
        // original text and must still reach the total calculated here.
        kv->close();
    });
    forms.MainForm->openServer(file);
    ASSERT_TRUE(shown);
    EXPECT_EQ(estimated(file)["ETotalMemKB"].toString(), kb);
}

// The mirrored-server dialog shows the memory the user set and saved, also after the file is opened
// again; looking at it changes nothing. A server whose memory was never set starts from the
// edition's default at every show.
TEST_F(ServerFiles, TheMirroredServerDialogKeepsTheMemorySetAndSaved) {
    QWidget* mrx = forms.FormMRX;
    const auto assigned = [&] { return widget<QLineEdit>(mrx, "EmrxIOmem")->text(); };
    showCalculator(4, 10240);
    inModalDialog(widget<QPushButton>(kv, "BtnMRX"), mrx, [&] {
        EXPECT_EQ(assigned(), "5");
        typeInto(widget<QLineEdit>(mrx, "EmrxIOmem"), "37");
        clickOn(widget<QPushButton>(mrx, "BtnMRXok"));
    });
    typeAndLeave(kv, "ERawDisk", "4096");
    typeAndLeave(kv, "EClients", "100");
    const Calculated before = calculate();
    // 100815.36 KB / 1024 is about 98.45 MB, which the MB field shows as 98.
    EXPECT_EQ(before.kb, "100815.36");
    EXPECT_EQ(before.mb, "98");
    const auto file = dir.path() / "c.mqs";
    saveAnswer = QString::fromStdString(file.string());
    QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier);
    EXPECT_THAT(readFile(file), HasSubstr("mrx-mb = 37\n"));
    EXPECT_EQ(estimated(file)["ETotalMemKB"].toString(), before.kb);
    kv->close();

    openAnswer = saveAnswer;
    openThroughTheMenu([&] {
        EXPECT_EQ(calculate().kb, before.kb);
        // Closed by Ok, then by Escape: each shows the memory saved and hands it over unchanged.
        for (const bool escape : {false, true}) {
            // The Ok pass comes first, so the Escape pass also shows whether that Ok altered the
            // stored memory.
            inModalDialog(widget<QPushButton>(kv, "BtnMRX"), mrx, [&] {
                EXPECT_EQ(assigned(), "37");
                // The dialog's total is the assigned memory in KB: 37 * 1024 = 37888.
                EXPECT_EQ(widget<QLineEdit>(mrx, "ETotalMRXmem")->text(), "37888");
                if (escape)
                    QTest::keyClick(focused(), Qt::Key_Escape);
                else
                    clickOn(widget<QPushButton>(mrx, "BtnMRXok"));
            });
            EXPECT_FALSE(kv->isWindowModified()) << "looking at the dialog changes nothing";
            EXPECT_EQ(widget<QLineEdit>(kv, "EMrxTotalMem")->text(), "37888");
            const Calculated after = calculate();
            EXPECT_EQ(after.kb, before.kb);
            EXPECT_EQ(after.mb, before.mb);
        }
        // Calculating marks nothing as changed here, because this file was saved after a
        // calculation and already holds its results.
        EXPECT_FALSE(kv->isWindowModified());
    });

    // A server begun anew: the memory was never set, and every show starts from the default.
    showCalculator(4, 10240);
    // The edition is again 4, whose default is 5; the 37 of the server opened before must not
    // linger in either show.
    for (int show = 0; show < 2; ++show)
        inModalDialog(widget<QPushButton>(kv, "BtnMRX"), mrx, [&] {
            EXPECT_EQ(assigned(), "5");
            clickOn(widget<QPushButton>(mrx, "BtnMRXok"));
        });
    EXPECT_EQ(widget<QLineEdit>(kv, "EMrxTotalMem")->text(), "5120");
    kv->close();
}

// One refused file: name becomes the test's suffix, text is the file's whole content, and message
// is what the error box says after the path, with the line number counted from 1 where one line is
// to blame.
struct BadCase {
    const char* name;
    const char* text;
    const char* message;
};
class BadServerFiles : public ServerFiles, public testing::WithParamInterface<BadCase> {};

TEST_P(BadServerFiles, ShowAnErrorNamingFileLineAndKeyAndChangeNothing) {
    showCalculator(3, 5120);
    typeAndLeave(kv, "EClients", "77");
    // Closed before the attempt, so that a visible calculator afterwards could come only from the
    // failed open.
    kv->close();
    const auto file = dir.write("bad.mqs", GetParam().text);
    const QString path = QString::fromStdString(file.string());
    expectBox(BoxKind::Error, "Cannot open the server file " + path + GetParam().message);
    openAnswer = QString::fromStdString(file.string());
    forms.MainForm->commands().OpenServer1->trigger();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_FALSE(kv->isVisible());
    EXPECT_EQ(state.Session.document().osFlag(), 3);
    // A refused file must not enter the recent list either.
    EXPECT_TRUE(state.Session.recent().files().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadServerFiles,
    testing::Values(BadCase{"NotAServerFile", "just some notes\n", ": has no [server] section"},
                    BadCase{"UnknownKey", "[server]\nedition = 3\nspeed = 9\n", ":3: unknown key 'speed'"},
                    BadCase{"OutOfRange", "[server]\nedition = 3\nblock-kb = 3\n",
                            ":3: key 'block-kb' must lie between 4 and 64, not 3"},
                    BadCase{"NewerVersion", "[memquill]\nfile-version = 7\n[server]\nedition = 3\n",
                            ":2: the file was written by a newer Memquill (file version 7); this one reads "
                            "file version 2 and older"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(ServerFiles, AFailedSaveSaysWhyAndLeavesThePreviousFileWhole) {
    // Edition 1 differs from the calculator's edition 3, so a file overwritten in spite of the
    // error would be noticed.
    const auto file = dir.write("server.mqs", "[server]\nedition = 1\n");
    showCalculator(3, 5120);
    saveAnswer = QString::fromStdString(file.string());
    // Stands in for a full disk: the exception's text must reach the user at the end of the error
    // box.
    mq::fileSaveHook = [](const std::filesystem::path&) {
        throw std::runtime_error("No space left on device");
    };
    expectBox(BoxKind::Error, "Cannot save the server to " + saveAnswer + ": No space left on device");
    QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    // The hook is global, so it is cleared right after the key press; otherwise later saves in
    // this process would fail too.
    mq::fileSaveHook = nullptr;
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_EQ(readFile(file), "[server]\nedition = 1\n");
    // The chosen path becomes the session's file only when the save succeeds.
    EXPECT_TRUE(state.Session.file().empty());
    kv->close();
}

TEST_F(ServerFiles, TheRecentListOffersTheFilesOpenedAndSavedNewestFirst) {
    // Put in place before the saves, so that they are recorded in a list kept under the test's own
    // folder.
    state.Session.recent() = mq::server::RecentFiles(dir.path() / "config" / "recent-servers");
    showCalculator(3, 5120);
    for (const char* name : {"a.mqs", "b.mqs"}) {
        saveAnswer = QString::fromStdString((dir.path() / name).string());
        // With Shift the save asks for a name each time; plain Ctrl+S would write the second round
        // into a.mqs without asking.
        QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
    kv->close();
    auto* file = widget<QMenu>(forms.MainForm, "File1");
    auto* recent = widget<QMenu>(forms.MainForm, "OpenRecent1");
    // The signal is sent by hand because the menu is not really opened; the list is read only
    // after it, and again after a file has gone.
    emit file->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 2);
    // b.mqs was saved last and so comes first; the & makes 1 its access key.
    EXPECT_EQ(recent->actions()[0]->text(), "&1 " + QString::fromStdString((dir.path() / "b.mqs").string()));
    EXPECT_TRUE(recent->isEnabled());

    // A file that has gone is said and leaves the list.
    std::filesystem::remove(dir.path() / "b.mqs");
    expectBox(BoxKind::Error, "Cannot open the server file " +
                                  QString::fromStdString((dir.path() / "b.mqs").string()) +
                                  ": No such file or directory");
    recent->actions()[0]->trigger();
    emit file->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 1);

    bool shown = false;
    // Opening blocks until the calculator closes, so this queued step notes that it is visible and
    // closes it.
    QTimer::singleShot(0, kv, [&] {
        shown = kv->isVisible();
        kv->close();
    });
    // The first entry is now a.mqs, since b.mqs has left the list.
    recent->actions()[0]->trigger();
    EXPECT_TRUE(shown);
}

} // namespace
} // namespace mq::test
