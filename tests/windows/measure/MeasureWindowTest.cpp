// The measurement of a folder from the calculator's context menu, worked as a user works it.
#include "support/ServerWindows.h"
#include "support/UserActions.h"

#include "server/MeasuredFigures.h"
#include "server/ServerFile.h"
#include "widgets/Controls.h"
#include "widgets/OpenDialog.h"
#include "windows/calculator/KVCalc.h"
#include "windows/measure/KVmeasure.h"
#include "windows/stats/KVstats.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mq::test::widget;

// Sets the length with ftruncate and writes no data, so on a file system with holes even a file of
// several GiB takes next to no disk space. Missing parent folders are created and an existing file
// is emptied first. An ASSERT that fails here leaves only this function; the calling test goes on.
void sparse(const fs::path& path, std::uint64_t size) {
    fs::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

// The tests do not pick a folder in a dialog: the responder installed here answers with the path
// in `answer`. A test therefore sets `answer` before it triggers the Measure1 action.
class MeasureWindow : public mq::test::ServerWindows {
protected:
    MeasureWindow() {
        mq::ui::setFolderResponder([this](const QString&, const QString&, QString& chosen) {
            // Read when the dialog is asked for, not when the responder is installed, so a test
            // can set the path later. An empty path gives false.
            chosen = QString::fromStdString(answer.string());
            return !answer.empty();
        });
    }
    // The responder captures this fixture and is kept outside it, so it must go before the fixture
    // does; a later request would otherwise reach a destroyed object.
    ~MeasureWindow() override { mq::ui::setFolderResponder(nullptr); }

    // Selects the edition, waits until the calculator is the active window, then opens the
    // measurement and runs `work` while it is open. If the wait fails, `work` is not run, but the
    // caller's checks after this call still are.
    void whileMeasured(const std::function<void(TFormMeasure& window)>& work) {
        state.Session.document().selectEdition(3, 5120);
        kv->showModeless();
        ASSERT_TRUE(QTest::qWaitForWindowActive(kv.get()));
        whileOpen(
            widget<QAction>(kv, "Measure1"), [this]() -> QWidget* { return forms.FormMeasure; },
            [&] { work(*forms.FormMeasure); });
    }

    // One file of 3 GiB: Total Files takes 100 at least, the average file size 1000000 kb at most.
    void oneHugeFile() {
        answer = dir.path() / "share";
        // 3 << 30 does not fit in a 32-bit int, so the shift is done in 64 bits: 3221225472 bytes,
        // which is 3145728 kb.
        sparse(answer / "disk.img", std::uint64_t{3} << 30);
    }

    // QTableWidget gives null for a cell that has no item, so read cells only once the table is
    // filled; the tests wait for the "Use these" button first.
    QString cell(TFormMeasure& window, int row, int column) {
        return widget<QTableWidget>(&window, "GridFigures")->item(row, column)->text();
    }

    fs::path answer;
};

TEST_F(MeasureWindow, ShowsItsProgressAndCancelStopsTheWalkAtOnce) {
    answer = dir.path() / "share";
    for (int i = 0; i < 40; ++i)
        sparse(answer / ("d" + std::to_string(i)) / "f", 1000);
    // Each call of the hook holds the walk for 30 ms, which leaves time to read the labels and
    // press Cancel while it is still counting.
    forms.FormMeasure->afterListing = [](const std::string&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    };
    // Copied before whileMeasured selects the edition, so the comparison at the end needs both
    // that selection and the cancelled walk to leave the field alone.
    const std::string totalFiles = state.Session.document().calculator().totalFiles.text();
    whileMeasured([&](TFormMeasure& window) {
        auto* counted = widget<QLabel>(&window, "LabelCounted");
        // The walk runs off the GUI thread: the window answers while it counts.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !counted->text().startsWith("0 files"); }, 5000))
            << counted->text().toStdString();
        // The numbers depend on how far the walk has come, so only the fixed part of each text is
        // compared.
        EXPECT_TRUE(counted->text().endsWith(" MB counted")) << counted->text().toStdString();
        EXPECT_TRUE(widget<QLabel>(&window, "LabelRate")->text().endsWith(" files per second"));
        const QString reading = widget<QLabel>(&window, "LabelReading")->text();
        EXPECT_TRUE(reading.startsWith("Reading: ")) << reading.toStdString();
        EXPECT_TRUE(widget<QLabel>(&window, "LabelReading")
                        ->toolTip()
                        .startsWith(QString::fromStdString(answer.string())));
        EXPECT_EQ(widget<QLabel>(&window, "LabelFolder")->text(),
                  "Folder: " + QString::fromStdString(answer.string()));
        // The button stays hidden while the walk runs; the other tests take its appearance as the
        // sign that the figures are there.
        EXPECT_FALSE(widget<QPushButton>(&window, "BtnMeasureUse")->isVisible());
        auto* cancel = widget<QPushButton>(&window, "BtnMeasureCancel");
        EXPECT_EQ(cancel->text(), "Cancel");
        const auto start = std::chrono::steady_clock::now();
        mq::test::clickOn(cancel);
        // The time covers the whole click, and the window must already be gone when the click
        // returns: nothing waits for it here.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
        EXPECT_FALSE(window.isVisible());
    });
    EXPECT_EQ(state.Session.document().calculator().totalFiles.text(), totalFiles);
    EXPECT_TRUE(state.Session.document().calculator().measuredFrom.empty());
}

// "Use these" with a field the folder does not fit: the figures go into the server as if typed,
// each kept within its field's range, and a message says so; the server file names the folder.
TEST_F(MeasureWindow, UseTheseEntersTheFiguresWithinTheFieldsRanges) {
    oneHugeFile();
    // The used bytes depend on the disk the test runs on, so the expected raw capacity is worked
    // out here instead of written as a number. The folder must exist by now.
    const auto measured = mq::server::measureFolder(answer);
    const auto figures = mq::server::measuredFigures(measured, mq::server::CapacityFrom::UsedBytes);
    whileMeasured([&](TFormMeasure& window) {
        auto* use = widget<QPushButton>(&window, "BtnMeasureUse");
        ASSERT_TRUE(QTest::qWaitFor([&] { return use->isVisible(); }, 5000));
        EXPECT_EQ(cell(window, 0, 0), "Files");
        EXPECT_EQ(cell(window, 0, 1), "1");
        EXPECT_EQ(cell(window, 1, 1), "3221225472");
        EXPECT_EQ(cell(window, 2, 0), "Average file size (kb)");
        // 3221225472 bytes / 1024 = 3145728 kb for the one file; in blocks of 4 kb that is 786432,
        // the value checked in row 10.
        EXPECT_EQ(cell(window, 2, 1), "3145728");
        EXPECT_EQ(cell(window, 10, 0), "Blocks of 4 kb");
        EXPECT_EQ(cell(window, 10, 1), "786432");
        EXPECT_EQ(cell(window, 20, 0), "Could not be read");
        EXPECT_EQ(widget<QPushButton>(&window, "BtnMeasureCancel")->text(), "Close");
        auto* fromUsed = widget<QRadioButton>(&window, "RBtnFromUsed");
        // On its round box: the button is as wide as the window, its text shorter.
        QTest::mouseClick(fromUsed, Qt::LeftButton, {}, QPoint(8, fromUsed->height() / 2));
        EXPECT_TRUE(fromUsed->isChecked());
        // Announced before the click that raises the box. The third paragraph is expected only if
        // the used bytes give a raw capacity outside 256..900000.
        expectBox(
            mq::ui::BoxKind::Information,
            "Total Files: the folder gives 1, outside the field's range 100..2000000; 100 was entered.\n\n"
            "Average file size (kb): the folder gives 3145728, outside the field's range 1..1000000; "
            "1000000 was entered." +
                (figures.rawMb.clamped()
                     ? QString("\n\nRaw capacity (MB): the folder gives %1, outside the field's "
                               "range 256..900000; %2 was entered.")
                           .arg(figures.rawMb.measured)
                           .arg(figures.rawMb.value)
                     : QString()));
        mq::test::clickOn(use);
        EXPECT_FALSE(window.isVisible());
    });
    const auto& document = state.Session.document();
    EXPECT_EQ(document.calculator().totalFiles.text(), "100");
    EXPECT_EQ(document.averageFileSize().text(), "1000000");
    // Other programs write to the disk meanwhile: the used bytes may move a little.
    EXPECT_NEAR(document.calculator().rawCapacity.value(), figures.rawMb.value,
                64 + figures.rawMb.value / 100);
    // The calculator's own field must show the new value too, not just the document. It is read as
    // a property, so the widget's class does not matter.
    EXPECT_EQ(kv->findChild<QWidget*>("ETotalFiles")->property("text").toString(), "100");
    const std::string text = mq::server::serverText(document);
    // The leading line break makes sure the note starts a line of its own; what follows "at 20"
    // changes with the time of the run and is left open.
    EXPECT_NE(text.find("\n; measured from folder '" + answer.string() + "' at 20"), std::string::npos)
        << text;
    // The statistics report ends with a line that says where the file figures came from.
    stats->showModeless();
    const QStringList report = widget<mq::ui::Memo>(stats, "Memo")->lines();
    stats->close();
    ASSERT_FALSE(report.isEmpty());
    EXPECT_TRUE(report.back().startsWith("File figures measured in folder '" +
                                         QString::fromStdString(answer.string()) + "' at 20"))
        << report.back().toStdString();
}

TEST_F(MeasureWindow, SpeaksTheWindowsLanguage) {
    // 16 is the length of "Language=ENGLISH", so exactly that entry is replaced.
    useSettings(mq::test::shippedSettings().replace(mq::test::shippedSettings().find("Language=ENGLISH"), 16,
                                                    "Language=GERMAN"));
    // Comes after the new settings, so that the calculator's menu text checked next is already
    // German.
    kv->FormCreate();
    EXPECT_EQ(widget<QAction>(kv, "Measure1")->text(), "&Ordner vermessen...");
    oneHugeFile();
    whileMeasured([&](TFormMeasure& window) {
        EXPECT_EQ(window.windowTitle(), "Ordner vermessen");
        auto* use = widget<QPushButton>(&window, "BtnMeasureUse");
        ASSERT_TRUE(QTest::qWaitFor([&] { return use->isVisible(); }, 5000));
        EXPECT_EQ(use->text(), "Diese Werte ü&bernehmen");
        EXPECT_EQ(cell(window, 0, 0), "Dateien");
        EXPECT_EQ(widget<QPushButton>(&window, "BtnMeasureCancel")->text(), "Schließen");
        // The choice of capacity source is left as the window opens, and no paragraph about the
        // raw capacity is expected, unlike in the test with the used bytes.
        expectBox(
            mq::ui::BoxKind::Information,
            "Dateien gesamt: Der Ordner ergibt 1, außerhalb des Bereichs 100..2000000 des Feldes; 100 wurde "
            "eingetragen.\n\n"
            "Mittlere Dateigröße (kb): Der Ordner ergibt 3145728, außerhalb des Bereichs 1..1000000 des "
            "Feldes; 1000000 wurde eingetragen.");
        mq::test::clickOn(use);
    });
    EXPECT_EQ(state.Session.document().calculator().totalFiles.text(), "100");
}

// Does not go through whileMeasured: the window closes itself on the error, so there is no open
// window to work in. The folder "none" is never created.
TEST_F(MeasureWindow, AFolderThatCannotBeReadIsSaid) {
    answer = dir.path() / "none";
    state.Session.document().selectEdition(3, 5120);
    kv->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kv.get()));
    // The box comes as soon as the walk fails, and closes the window with it.
    expectBox(mq::ui::BoxKind::Error, "Cannot measure the folder: cannot read the folder '" +
                                          QString::fromStdString(answer.string()) +
                                          "': No such file or directory");
    widget<QAction>(kv, "Measure1")->trigger();
    EXPECT_FALSE(forms.FormMeasure->isVisible());
    EXPECT_TRUE(state.Session.document().calculator().measuredFrom.empty());
}

} // namespace
