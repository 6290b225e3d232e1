// One server document behind the windows: what they show and calculate is what a saved file gives
// back, in the windows and in the estimator.
#include "app/ServerFiles.h"

#include "model/Configuration.h"
#include "widgets/Controls.h"

#include <QDir>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace mq::test {
namespace {

using ui::Answer;

// What a calculation leaves in the windows: the twenty figures, the results, the total files (raised
// or not) and the four sub-total texts.
struct Outcome {
    Figures figures;
    QString kb, mb, totalFiles;
    QStringList totals;
};

class RoundTrip : public ServerFiles {
protected:
    Outcome calculateNow() {
        clickOn(widget<QPushButton>(kv, "BtnCalc"));
        Outcome o{state.Session.document().figures(),
                  text("ETotalMemKB"),
                  text("ETotalMemMB"),
                  text("ETotalFiles"),
                  {}};
        for (const char* field : {"EZlmTotalMem", "EProductTotalMem", "ETdsTotalMem", "EMrxTotalMem"})
            o.totals.push_back(text(field));
        return o;
    }
    QString text(const char* field) const { return widget<QLineEdit>(kv, field)->text(); }

    // Opens the file through the main window and runs `work` in the calculator; `work` leaves the
    // server saved or unchanged, so that the calculator closes without a question.
    void inOpened(const std::filesystem::path& file, const std::function<void()>& work) {
        bool shown = false;
        QTimer::singleShot(0, kv, [&] {
            shown = kv->isVisible() && QTest::qWaitForWindowActive(kv);
            if (shown) work();
            kv->close();
        });
        forms.MainForm->openServer(file);
        ASSERT_TRUE(shown) << file;
        ASSERT_FALSE(kv->isVisible()) << "the calculator did not close";
    }
    void saveAs(const std::filesystem::path& file) {
        saveAnswer = QString::fromStdString(file.string());
        QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    }
};

// The estimator's result for a file equals what the windows showed, bit for bit.
void expectEstimatorAgrees(const std::filesystem::path& file, const Outcome& o) {
    const QJsonObject e = estimated(file);
    for (const FigureField& f : kFigureFields)
        EXPECT_EQ(static_cast<float>(
                      e[QString::fromUtf8(f.name.data(), static_cast<qsizetype>(f.name.size()))].toDouble()),
                  o.figures.*f.member)
            << f.name;
    EXPECT_EQ(e["ETotalMemKB"].toString(), o.kb);
    EXPECT_EQ(e["ETotalMemMB"].toString(), o.mb);
    EXPECT_EQ(QString::number(e["ETotalFiles"].toInt()), o.totalFiles);
    const QStringList totals{e["EZlmTotalMem"].toString(), e["EProductTotalMem"].toString(),
                             e["ETdsTotalMem"].toString(), e["EMrxTotalMem"].toString()};
    EXPECT_EQ(totals, o.totals);
}

void expectSame(const Outcome& a, const Outcome& b) {
    EXPECT_EQ(std::memcmp(&a.figures, &b.figures, sizeof(Figures)), 0);
    EXPECT_EQ(a.kb, b.kb);
    EXPECT_EQ(a.mb, b.mb);
    EXPECT_EQ(a.totalFiles, b.totalFiles);
    EXPECT_EQ(a.totals, b.totals);
}

struct TripCase {
    const char* name;
    const char* server; // the lines of [server]
    // What the user then does in the opened calculator, if anything.
    std::function<void(TFormKV* kv, const ui::Forms& forms)> clicks;
    // A sub-total's text beside its dialog's keys: a file of version 2.
    bool version2 = false;
};
void PrintTo(const TripCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundTrips : public RoundTrip, public testing::WithParamInterface<TripCase> {};

// Open, Calculate, save, reopen, Calculate: the same figures each time, the same as the estimator
// gives the files, and saved once more the same file.
TEST_P(RoundTrips, GiveTheSameServerInTheWindowsAndTheEstimator) {
    const TripCase& c = GetParam();
    const auto original =
        dir.write("original.mqs",
                  std::string(c.version2 ? "[memquill]\nfile-version = 2\n" : "") + "[server]\n" + c.server);
    const auto saved = dir.path() / "saved.mqs";
    Outcome first;
    inOpened(original, [&] {
        if (c.clicks) c.clicks(kv, forms);
        first = calculateNow();
        saveAs(saved);
    });
    if (!c.clicks) expectEstimatorAgrees(original, first);
    expectEstimatorAgrees(saved, first);
    const std::string text = readFile(saved);

    inOpened(saved, [&] {
        expectSame(calculateNow(), first);
        QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier);
    });
    EXPECT_EQ(readFile(saved), text) << "saving the reopened server again changes nothing";
}

// The value typed into a dialog's field and closed with Ok, which takes no focus.
void typeInDialog(TFormKV* kv, const char* opener, QWidget* dialog, const char* field, const char* text,
                  const char* ok) {
    inModalDialog(widget<QPushButton>(kv, opener), dialog, [&] {
        typeInto(widget<QLineEdit>(dialog, field), text);
        clickOn(widget<QPushButton>(dialog, ok));
    });
}

INSTANTIATE_TEST_SUITE_P(
    Files, RoundTrips,
    testing::Values(
        TripCase{"FreshFields", "edition = 1\n", {}},
        TripCase{
            "Edition1", "edition = 1\nraw-mb = 1024\nclients = 60\ntotal-files = 20000\ncd-mb = 100\n", {}},
        TripCase{
            "Edition2", "edition = 2\nraw-mb = 512\nmirror = true\nmrx-mb = 16\nmodules = watcher\n", {}},
        TripCase{"Edition3",
                 "edition = 3\nraw-mb = 2048\nmirror = true\nblock-kb = 8\ncompression = true\n"
                 "suballocation = true\nclients = 250\ntotal-files = 50000\nos2-files = 100000\n"
                 "os2-sub = true\nmac-files = 20000\ncd-mb = 650\ncd-files = 10000\nmodules-kb = 1500\n",
                 {}},
        TripCase{
            "Edition4",
            "edition = 4\nraw-mb = 4096\nblock-kb = 64\nclients = 600\ntotal-files = 500000\n"
            "suballocation = true\ntds-users = 100\ntds-other = 100\nmrx-mb = 9\nrouter-protocols = sna\n",
            {}},
        TripCase{"Edition5",
                 "edition = 5\nraw-mb = 9000\nnfs-files = 3000\nnfs-sub = true\nvideo-clients = 4\n",
                 {}},
        TripCase{
            "Edition6", "edition = 6\nraw-mb = 1024\ngroupware-users = 20\nproducts-kb = 77\n", {}, true},
        TripCase{"ModulesThenCdSupport", "edition = 4\nmodules = kitman,queman\nmodules-other-kb = 300\n",
                 [](TFormKV* kv, const ui::Forms&) { clickOn(widget<QCheckBox>(kv, "CBoxCDSupport")); }},
        TripCase{"FileCacheTypedAboveItsRange", "edition = 3\nraw-mb = 2048\nclients = 300\n",
                 [](TFormKV* kv, const ui::Forms& forms) {
                     typeInDialog(kv, "BtnFilecache", forms.FormFileCache, "EFilecache", "9999", "BtnFCExit");
                 }},
        TripCase{"AverageSizeTypedBelowItsRange", "edition = 3\nraw-mb = 2048\n",
                 [](TFormKV* kv, const ui::Forms& forms) {
                     typeInDialog(kv, "BtnFilesize", forms.FormAvgFile, "EAvgFilesize", "0", "SpeedButton1");
                 }},
        TripCase{"ProductFieldTypedAboveItsRange", "edition = 3\nmac-services = true\n",
                 [](TFormKV* kv, const ui::Forms& forms) {
                     inModalDialog(widget<QPushButton>(kv, "BtnProducts"), forms.FormProd, [&] {
                         widget<QTabWidget>(forms.FormProd, "TabBook")->setCurrentIndex(0);
                         typeInto(widget<QLineEdit>(forms.FormProd, "EMacAfpSess"), "5000");
                         clickOn(widget<QPushButton>(forms.FormProd, "BtnProdExit"));
                     });
                 }},
        TripCase{"SubTotalTypedOver", "edition = 4\ntds-users = 10\n",
                 [](TFormKV* kv, const ui::Forms&) { typeAndLeave(kv, "ETdsTotalMem", "2000"); }},
        TripCase{"ClientsTypedAboveItsRange", "edition = 3\n",
                 [](TFormKV* kv, const ui::Forms&) { typeInto(widget<QLineEdit>(kv, "EClients"), "5000"); }}),
    [](const testing::TestParamInfo<TripCase>& info) { return std::string(info.param.name); });

// A field the user never entered keeps what a show gives: the raw capacity's 0, below its range, is
// not raised to the minimum by opening the file again.
TEST_F(RoundTrip, ARawCapacityLeftAtZeroStaysZero) {
    showCalculator(1, 2048);
    const Outcome fresh = calculateNow();
    EXPECT_EQ(fresh.kb, "2448.60");
    EXPECT_EQ(fresh.mb, "2");
    saveAs(dir.path() / "fresh.mqs");
    kv->close();
    inOpened(dir.path() / "fresh.mqs", [&] {
        EXPECT_EQ(text("ERawDisk"), "0");
        expectSame(calculateNow(), fresh);
    });
}

// The modules dialog used, then OPTIVOL checked by CD support: the file keeps the dialog and the
// total the calculator holds, and the reopened dialog hands over what it would have before.
TEST_F(RoundTrip, ModulesChangedByCdSupportAfterTheDialogClosedComeBack) {
    showCalculator(4, 10240);
    inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), forms.FormZLM, [&] {
        check(forms.FormZLM, "CBkitman");
        check(forms.FormZLM, "CBqueman");
        typeInto(widget<QLineEdit>(forms.FormZLM, "EotherZLM"), "300");
        clickOn(widget<QPushButton>(forms.FormZLM, "BtnZLMExit"));
    });
    ASSERT_EQ(text("EZlmTotalMem"), "1100");
    check(kv, "CBoxCDSupport");
    saveAs(dir.path() / "modules.mqs");
    kv->close();

    inOpened(dir.path() / "modules.mqs", [&] {
        EXPECT_EQ(text("EZlmTotalMem"), "1100");
        inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), forms.FormZLM, [&] {
            for (const char* row : {"CBkitman", "CBqueman", "CBoptivol"})
                EXPECT_TRUE(widget<QCheckBox>(forms.FormZLM, row)->isChecked()) << row;
            EXPECT_EQ(widget<QLineEdit>(forms.FormZLM, "EotherZLM")->text(), "300");
            EXPECT_EQ(widget<QLineEdit>(forms.FormZLM, "ETotalmem")->text(), "1250");
            QTest::keyClick(forms.FormZLM, Qt::Key_Escape);
        });
        EXPECT_EQ(text("EZlmTotalMem"), "1250");
        QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier);
    });
}

// The mirrored-server dialog's memory comes back from the file and is saved as such again.
TEST_F(RoundTrip, TheMirroredServerDialogComesBackFromTheFile) {
    const auto file = dir.write("mirrored.mqs", "[server]\nedition = 2\nmrx-mb = 16\n");
    inOpened(file, [&] {
        EXPECT_EQ(text("EMrxTotalMem"), "16384");
        QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier);
    });
    EXPECT_THAT(readFile(file), HasSubstr("mrx-mb = 16\n"));
    EXPECT_THAT(readFile(file), Not(HasSubstr("mrx-kb")));
}

// The file cache typed above its range and closed with Ok: the calculator, the report, the file and
// the reopened dialog all hold the bound.
TEST_F(RoundTrip, AFileCacheTypedAboveItsRangeIsTheBoundEverywhere) {
    showCalculator(3, 5120);
    typeInDialog(kv, "BtnFilecache", forms.FormFileCache, "EFilecache", "9999", "BtnFCExit");
    saveAs(dir.path() / "cache.mqs");
    kv->close();
    EXPECT_THAT(readFile(dir.path() / "cache.mqs"), HasSubstr("file-cache-kb = 5000\n"));
    inOpened(dir.path() / "cache.mqs", [&] {
        inModalDialog(widget<QPushButton>(kv, "BtnFilecache"), forms.FormFileCache, [&] {
            EXPECT_EQ(widget<QLineEdit>(forms.FormFileCache, "EFilecache")->text(), "5000");
            clickOn(widget<QPushButton>(forms.FormFileCache, "BtnFCExit"));
        });
    });
}

// Saving reads a value still being typed, as Calculate does when it takes the focus.
TEST_F(RoundTrip, SavingLeavesTheFieldBeingTyped) {
    showCalculator(3, 5120);
    typeInto(widget<QLineEdit>(kv, "EClients"), "5000");
    saveAs(dir.path() / "typed.mqs");
    EXPECT_EQ(text("EClients"), "1000");
    EXPECT_THAT(readFile(dir.path() / "typed.mqs"), HasSubstr("clients = 1000\n"));
    kv->close();
}

class UnsavedChanges : public RoundTrip {
protected:
    const QString question = "The server office.mqs has changes that are not saved. Save them?";
};

// The title names the open file and marks unsaved changes; closing asks Save, Discard or Cancel.
TEST_F(UnsavedChanges, AreMarkedInTheTitleAndAskedAboutOnClose) {
    const auto file = dir.write("office.mqs", "[server]\nedition = 3\nclients = 40\n");
    const std::string original = readFile(file);
    bool shown = false;
    QTimer::singleShot(0, kv, [&] {
        shown = QTest::qWaitForWindowActive(kv);
        EXPECT_EQ(kv->windowTitle(), "office.mqs[*] - " + state.CaptionPrefix + " Korvane Brio");
        EXPECT_FALSE(kv->isWindowModified());
        typeAndLeave(kv, "EClients", "41");
        EXPECT_TRUE(kv->isWindowModified());

        expectBox(ui::BoxKind::UnsavedChanges, question, Answer::Cancel);
        kv->close();
        EXPECT_TRUE(kv->isVisible()) << "Cancel keeps the calculator open";
        EXPECT_EQ(readFile(file), original);

        expectBox(ui::BoxKind::UnsavedChanges, question, Answer::Discard);
        kv->close();
    });
    forms.MainForm->openServer(file);
    ASSERT_TRUE(shown);
    EXPECT_FALSE(kv->isVisible());
    EXPECT_EQ(readFile(file), original) << "Discard leaves the file";
    EXPECT_EQ(boxes().size(), 2u);

    inOpened(file, [&] {
        typeAndLeave(kv, "EClients", "42");
        expectBox(ui::BoxKind::UnsavedChanges, question, Answer::Save);
    });
    EXPECT_THAT(readFile(file), HasSubstr("clients = 42\n"));

    // A server that never had a file closes as it always did.
    showCalculator(3, 5120);
    EXPECT_EQ(kv->windowTitle(), state.CaptionPrefix + " Korvane Brio");
    typeAndLeave(kv, "EClients", "43");
    kv->close();
    EXPECT_EQ(boxes().size(), 3u);
}

// Exit and opening another server settle the changes of the open one first.
TEST_F(UnsavedChanges, AreAskedAboutBeforeAnotherServerOpens) {
    const auto file = dir.write("office.mqs", "[server]\nedition = 3\n");
    const auto other = dir.write("other.mqs", "[server]\nedition = 5\n");
    QTimer::singleShot(0, kv, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(kv));
        typeAndLeave(kv, "EClients", "41");
        expectBox(ui::BoxKind::UnsavedChanges, question, Answer::Cancel);
        EXPECT_FALSE(kv->commands().read(other)) << "cancelled";
        EXPECT_EQ(state.Session.document().osFlag(), 3);
        expectBox(ui::BoxKind::UnsavedChanges, question, Answer::Discard);
        EXPECT_TRUE(kv->commands().read(other));
        EXPECT_EQ(state.Session.document().osFlag(), 5);
        kv->close();
    });
    forms.MainForm->openServer(file);
    EXPECT_EQ(boxes().size(), 2u);
}

// The save dialog starts in the folder of the open file, else of the last save, else in the user's
// documents or home folder: never in the folder the program was started in.
TEST_F(RoundTrip, TheSaveDialogStartsInTheServersFolder) {
    const QByteArray home = qgetenv("HOME");
    const auto userHome = dir.path() / "home";
    std::filesystem::create_directories(userHome);
    qputenv("HOME", QByteArray::fromStdString(userHome.string()));
    showCalculator(3, 5120);
    QTest::keyClick(kv, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier); // cancelled
    ASSERT_EQ(saveRequests.size(), 1u);
    EXPECT_EQ(saveRequests[0].suggested, QString::fromStdString((userHome / "server.mqs").string()));
    std::filesystem::create_directories(dir.path() / "sub");
    saveAs(dir.path() / "sub" / "a.mqs");
    saveAs(dir.path() / "b.mqs");
    ASSERT_EQ(saveRequests.size(), 3u);
    EXPECT_EQ(saveRequests[2].suggested, QString::fromStdString((dir.path() / "sub" / "a.mqs").string()));
    kv->close();
    qputenv("HOME", home);
}

// A file that may not be written is not replaced behind the user's back.
TEST_F(RoundTrip, ASaveOverAReadOnlyFileIsRefused) {
    const auto file = dir.write("locked.mqs", "[server]\nedition = 3\n");
    ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
    showCalculator(3, 5120);
    expectBox(ui::BoxKind::Error, "Cannot save the server to " + QString::fromStdString(file.string()) +
                                      ": the file is read-only");
    saveAs(file);
    EXPECT_EQ(readFile(file), "[server]\nedition = 3\n");
    EXPECT_TRUE(state.Session.file().empty());
    kv->close();
}

} // namespace
} // namespace mq::test
