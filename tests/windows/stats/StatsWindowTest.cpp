/*
 * Drives the calculator's statistics window through its real widgets and checks what it shows,
 * copies, prints and exports, mostly against the report the headless estimator gives for the same
 * inputs. A test enters a Config with calculate, which also enables the "Statistics" button, and
 * then does its work in a callback that whileStatsShown runs while the window is modal. Print and
 * save dialogs are answered by responders that must be installed before the button or key that
 * asks for them. Printed and exported files are read back with the command line tools pdftotext,
 * pdffonts and pdfinfo, so these have to be installed. The responders and the save hook are global
 * state, which the fixture clears when a test ends.
 */
#include "cli/Estimator.h"
#include "model/Edition.h"
#include "settings/SafeFile.h"
#include "support/UiTest.h"
#include "support/UserActions.h"
#include "widgets/EventGuard.h"
#include "widgets/FileDialog.h"
#include "widgets/Printing.h"
#include "windows/calculator/KVCalc.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVstats.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFontInfo>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using mq::test::ToolEnded;
using mq::test::typeOver;
using mq::test::widget;
using mq::ui::BoxKind;
using mq::ui::Edit;
using mq::ui::Memo;
using mq::ui::RadioGroup;
using mq::ui::SpinEdit;

// A configuration as the user enters it in the calculator and its dialogs. A name space or CD
// count of -1 leaves that box clear; a null sub-total keeps the text the calculator shows.
struct Config {
    // Also becomes the last part of the test's name, where GoogleTest accepts only letters, digits
    // and underscores, without duplicates in one suite.
    const char* name;
    // Must be a number that findEdition knows, because calculate dereferences the result; the same
    // number goes to the estimator as --edition.
    int edition = 1;
    int rawMB = 2000;
    // Has to be one of the sizes the radio group offers, counted from 4 KB in doublings. A value
    // that matches no item clicks nothing and leaves the earlier choice in place.
    int blockKB = 4;
    bool mirror = false, compression = false, suballocation = false;
    int clients = 1, totalFiles = 100;
    int fileCacheKB = 400, avgFileKB = 12;
    // Zero is a real count here: it ticks the box and is typed, while only a negative number
    // leaves the name space off.
    int os2Files = -1;
    bool os2Sub = false;
    int macFiles = -1;
    bool macSub = false;
    int nfsFiles = -1;
    bool nfsSub = false;
    // The capacity counts only together with a file count: with cdFiles at -1, cdMB is neither
    // typed nor passed to the estimator.
    int cdFiles = -1, cdMB = 0;
    // The sub-totals are text and not numbers, because the calculator and the estimator are both
    // given exactly the characters written here.
    const char* modules = nullptr;
    const char* products = nullptr;
    const char* tds = nullptr;
    const char* mrx = nullptr;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name in its messages,
// where it would otherwise dump the bytes of the struct.
void PrintTo(const Config& c, std::ostream* out) {
    *out << c.name;
}

// The baseline of most tests: all options off and the sub-totals null, so the report rests on the
// calculator's own values for them.
const Config kAlto{.name = "Alto", .edition = 1, .rawMB = 2000, .clients = 10, .totalFiles = 5000};

// Drops just one empty piece at the end, so "a\nb\n" and "a\nb" both give two lines, while "a\n\n"
// still gives "a" and an empty line. Blank lines inside a report therefore stay comparable.
QStringList splitLines(const QString& text) {
    QStringList lines = text.split('\n');
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
}

// Collects the standard output of a shell command. A pipe that cannot be opened gives an empty
// string and the exit status is not looked at, so a missing tool shows up as a failed expectation
// on the text. Callers put paths in single quotes, so a path must not contain one.
std::string runCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // A count of zero means the end or an error, and both stop the loop. The count is passed
        // to append because the buffer has no terminating zero.
        while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The lines of text as the words stand on paper: a page's text extractor keeps the words of a
// line and their order, not the blanks at its ends or between words, nor empty lines.
QStringList visibleLines(const QStringList& lines) {
    // simplified() trims the ends and shrinks inner runs of blanks, so "  Total   12 " becomes
    // "Total 12" on both sides of a comparison.
    QStringList visible;
    for (const QString& line : lines)
        if (!line.simplified().isEmpty()) visible.append(line.simplified());
    return visible;
}

// Holds the windows under test and the steps the tests share: entering a configuration, running
// code while a dialog is modal, asking the estimator for the expected lines, and printing to a
// file.
class StatsWindow : public mq::test::UiTest {
protected:
    StatsWindow() { createWindows(); }
    // The responders and the save hook outlive a test, and some of them capture the test's locals
    // by reference. Left installed, they would be called in the next test with dangling
    // references.
    ~StatsWindow() override {
        mq::ui::setPrintResponder(nullptr);
        mq::ui::setSaveResponder(nullptr);
        mq::fileSaveHook = nullptr;
    }

    // The windows have to be built by useWindows before the pointers are taken from forms.
    // FormChart is built as well, though the fixture keeps no pointer to it.
    void createWindows() {
        useWindows({"FormKV", "FormFileCache", "FormZLM", "FormStats", "FormAvgFile", "FormChart"});
        kv = forms.FormKV;
        fileCache = forms.FormFileCache;
        zlm = forms.FormZLM;
        stats = forms.FormStats;
        avgFile = forms.FormAvgFile;
    }

    static void type(QLineEdit* field, int value) { typeOver(field, QString::number(value)); }

    // Presses `button` of the calculator, which shows `dialog` modally, and runs `inside` meanwhile.
    static void whileModal(QAbstractButton* button, QWidget* dialog, const std::function<void()>& inside) {
        // Set inside the timer's callback, so that a button which never leads to the callback is
        // told apart from a callback whose expectations passed.
        bool ran = false;
        // The click below does not return while the modal dialog runs its own event loop, so the
        // work is queued first and that loop picks it up. `inside` has to close the dialog, or the
        // click never returns. Capturing by reference works because this frame stays alive during
        // the click.
        QTimer::singleShot(0, dialog, [&] {
            ran = true;
            // Another window, such as an unexpected error box, may be the modal one. The callback
            // then reports this and does not run `inside` against the wrong window.
            if (QApplication::activeModalWidget() != dialog) {
                ADD_FAILURE() << dialog->objectName().toStdString() << " is not shown modally";
                return;
            }
            inside();
        });
        QTest::mouseClick(button, Qt::LeftButton);
        // If the click opened nothing, the queued callback is still waiting. Running it here turns
        // that into a clear failure, and keeps it from firing later, when the captured locals are
        // gone.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ran) << dialog->objectName().toStdString() << " was not shown";
        EXPECT_FALSE(dialog->isVisible());
    }

    // The calculator for an edition, shown as the main window shows it, with `c` entered and calculated.
    void calculate(const Config& c) {
        // The edition is selected in the session's document, not typed, and this comes before the
        // calculator is first shown.
        const mq::Edition& edition = *mq::findEdition(c.edition);
        state.Session.document().selectEdition(edition.osFlag, edition.baseCoreOS);
        // A second call within a test finds the calculator still open and only types over its
        // fields. A failed assertion here leaves calculate but not the test that called it.
        if (!kv->isVisible()) {
            kv->showModeless();
            ASSERT_TRUE(QTest::qWaitForWindowActive(kv.get()));
        }
        type(widget<SpinEdit>(kv, "ERawDisk"), c.rawMB);
        // Walks the radio items and the sizes in step: item 0 is 4 KB, item 1 is 8 KB, and a
        // blockKB of 16 clicks item 2. The items must therefore stay in this order without gaps.
        for (int index = 0, kb = 4; index < widget<RadioGroup>(kv, "RGBlocksize")->count(); ++index, kb *= 2)
            if (kb == c.blockKB) widget<RadioGroup>(kv, "RGBlocksize")->item(index)->click();
        // A click toggles, so it is made only when the state differs. Clicking, unlike setChecked,
        // also emits clicked(), as a user's press would.
        const auto check = [](QCheckBox* box, bool on) {
            if (box->isChecked() != on) box->click();
        };
        check(widget<QCheckBox>(kv, "CBoxDuplexMirror"), c.mirror);
        check(widget<QCheckBox>(kv, "CBoxCompression"), c.compression);
        check(widget<QCheckBox>(kv, "CBoxSuballocation"), c.suballocation);
        type(widget<SpinEdit>(kv, "EClients"), c.clients);
        type(widget<SpinEdit>(kv, "ETotalFiles"), c.totalFiles);
        // Ticks or clears the name space's box before it types the count. With n at -1 the count
        // field is not touched, and the suballocation box is set in either case.
        const auto nameSpace = [&](QCheckBox* files, mq::ui::SpinEdit* count, QCheckBox* sub, int n,
                                   bool subOn) {
            check(files, n >= 0);
            if (n >= 0) type(count, n);
            check(sub, subOn);
        };
        nameSpace(widget<QCheckBox>(kv, "CBoxNSOS"), widget<SpinEdit>(kv, "EOS2Files"),
                  widget<QCheckBox>(kv, "CBoxSaOS"), c.os2Files, c.os2Sub);
        nameSpace(widget<QCheckBox>(kv, "CBoxNSMac"), widget<SpinEdit>(kv, "EMacFiles"),
                  widget<QCheckBox>(kv, "CBoxSaMAC"), c.macFiles, c.macSub);
        nameSpace(widget<QCheckBox>(kv, "CBoxNSNFS"), widget<SpinEdit>(kv, "ENFSFiles"),
                  widget<QCheckBox>(kv, "CBoxSaNFS"), c.nfsFiles, c.nfsSub);
        check(widget<QCheckBox>(kv, "CBoxCDSupport"), c.cdFiles >= 0);
        if (c.cdFiles >= 0) {
            type(widget<SpinEdit>(kv, "ECDTotalFiles"), c.cdFiles);
            type(widget<SpinEdit>(kv, "ECDdiskCapacity"), c.cdMB);
        }
        // The file cache size can be changed only in its own dialog, which is opened just when the
        // value differs from the wanted one. With 300 wanted and 400 in the field, the dialog
        // opens, 300 is typed and the exit button ends the modal loop.
        if (widget<SpinEdit>(fileCache, "EFilecache")->value() != c.fileCacheKB)
            whileModal(widget<QPushButton>(kv, "BtnFilecache"), fileCache.get(), [&] {
                type(widget<SpinEdit>(fileCache, "EFilecache"), c.fileCacheKB);
                QTest::mouseClick(widget<QPushButton>(fileCache, "BtnFCExit"), Qt::LeftButton);
            });
        if (widget<SpinEdit>(avgFile, "EAvgFilesize")->value() != c.avgFileKB)
            whileModal(widget<QPushButton>(kv, "BtnFilesize"), avgFile.get(), [&] {
                type(widget<SpinEdit>(avgFile, "EAvgFilesize"), c.avgFileKB);
                QTest::mouseClick(widget<QPushButton>(avgFile, "SpeedButton1"), Qt::LeftButton);
            });
        // A null pointer means that the field keeps its text. These are typed after the other
        // inputs and before the calculation is started.
        const auto subTotal = [](QLineEdit* field, const char* text) {
            if (text) typeOver(field, text);
        };
        subTotal(widget<Edit>(kv, "EZlmTotalMem"), c.modules);
        subTotal(widget<Edit>(kv, "EProductTotalMem"), c.products);
        subTotal(widget<Edit>(kv, "ETdsTotalMem"), c.tds);
        subTotal(widget<Edit>(kv, "EMrxTotalMem"), c.mrx);
        QTest::mouseClick(widget<QPushButton>(kv, "BtnCalc"), Qt::LeftButton);
        // whileStatsShown presses this button next. A disabled button would ignore the click, and
        // the failure would then appear as a window that was not shown.
        ASSERT_TRUE(widget<QPushButton>(kv, "BtnDetails")->isEnabled());
    }

    // Opens the statistics window with the calculator's "Statistics" button, runs `inside` while it
    // is shown, then closes it with "Ok".
    void whileStatsShown(const std::function<void()>& inside) {
        // The "Ok" click is skipped when `inside` has already closed the window. Otherwise it is
        // what ends the modal loop and lets whileModal return.
        whileModal(widget<QPushButton>(kv, "BtnDetails"), stats.get(), [&] {
            inside();
            if (stats->isVisible())
                QTest::mouseClick(widget<QPushButton>(stats, "BtnStatsOK"), Qt::LeftButton);
        });
    }

    // What `memquill-estimate --report` prints for the same configuration and settings file.
    QStringList estimatorReport(const Config& c, bool detailed) const {
        // Builds the command line and runs the estimator inside this process. It gets the test's
        // own settings file, so labels, language and column width come from the same source as the
        // window's.
        std::vector<std::string> args{"--edition",       std::to_string(c.edition),
                                      "--raw-mb",        std::to_string(c.rawMB),
                                      "--block-kb",      std::to_string(c.blockKB),
                                      "--clients",       std::to_string(c.clients),
                                      "--total-files",   std::to_string(c.totalFiles),
                                      "--file-cache-kb", std::to_string(c.fileCacheKB),
                                      "--avg-file-kb",   std::to_string(c.avgFileKB),
                                      "--report",        detailed ? "detailed" : "normal",
                                      "--settings",      state.SettingsPath.string()};
        const auto flag = [&](bool on, const char* name) {
            if (on) args.emplace_back(name);
        };
        // The value is evaluated by the caller even when the option is not given, so every
        // argument must be valid in both cases.
        const auto option = [&](bool given, const char* name, const std::string& value) {
            if (given) {
                args.emplace_back(name);
                args.push_back(value);
            }
        };
        flag(c.mirror, "--mirror");
        flag(c.compression, "--compression");
        flag(c.suballocation, "--suballocation");
        option(c.os2Files >= 0, "--os2-files", std::to_string(c.os2Files));
        flag(c.os2Sub, "--os2-sub");
        option(c.macFiles >= 0, "--mac-files", std::to_string(c.macFiles));
        flag(c.macSub, "--mac-sub");
        option(c.nfsFiles >= 0, "--nfs-files", std::to_string(c.nfsFiles));
        flag(c.nfsSub, "--nfs-sub");
        option(c.cdFiles >= 0, "--cd-files", std::to_string(c.cdFiles));
        option(c.cdFiles >= 0, "--cd-mb", std::to_string(c.cdMB));
        // A std::string must not be made from a null pointer, and the argument is converted before
        // option looks at `given`. The empty text replaces the null and is then dropped.
        option(c.modules, "--modules-kb", c.modules ? c.modules : "");
        option(c.products, "--products-kb", c.products ? c.products : "");
        option(c.tds, "--tds-kb", c.tds ? c.tds : "");
        option(c.mrx, "--mrx-kb", c.mrx ? c.mrx : "");
        // The views point into the strings of args, so they are taken only after the last argument
        // has been added; growing the vector afterwards would leave them dangling.
        const std::vector<std::string_view> views(args.begin(), args.end());
        std::ostringstream out, err;
        EXPECT_EQ(mq::cli::run(views, out, err), mq::cli::Ok) << err.str();
        return splitLines(QString::fromStdString(out.str()));
    }

    // Prints with the dialog answered by printing to `pdf`; `pageSize` null keeps the default page.
    void printTo(const std::filesystem::path& pdf, const QPageSize* pageSize = nullptr) {
        // The responder stays installed after printTo returns and keeps the page size by pointer,
        // so that object must live as long as "Print" can be pressed. The path is copied.
        // Returning true accepts the dialog.
        mq::ui::setPrintResponder([pdf, pageSize](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            if (pageSize) printer.setPageSize(*pageSize);
            return true;
        });
        QTest::mouseClick(widget<QPushButton>(stats, "BtnStatsPrint"), Qt::LeftButton);
    }

    mq::test::Built<TFormKV> kv;
    mq::test::Built<TFormFileCache> fileCache;
    mq::test::Built<TFormZLM> zlm;
    mq::test::Built<TFormStats> stats;
    mq::test::Built<TFormAvgFile> avgFile;
};

TEST_F(StatsWindow, FirstOpeningShowsTheNormalReportWithMoreDetailsEnabled) {
    calculate(kAlto);
    whileStatsShown([&] {
        EXPECT_EQ(stats->windowTitle(), "Server Statistics");
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), estimatorReport(kAlto, false));
        // Compares the raw text with the joined lines, so a stray line break at the end of the
        // view would be noticed.
        EXPECT_EQ(widget<Memo>(stats, "Memo")->toPlainText(),
                  widget<Memo>(stats, "Memo")->lines().join('\n'));
        EXPECT_TRUE(widget<QToolButton>(stats, "BtnMoreD")->isEnabled());
        EXPECT_FALSE(widget<QToolButton>(stats, "BtnLessD")->isEnabled());
        EXPECT_TRUE(widget<Memo>(stats, "Memo")->isReadOnly());
        // QFontInfo describes the font that was really matched on this system, while QFont would
        // only repeat what was asked for.
        const QFontInfo font(widget<Memo>(stats, "Memo")->font());
        EXPECT_TRUE(font.fixedPitch()) << font.family().toStdString();
        EXPECT_EQ(font.pixelSize(), 13);
        EXPECT_FALSE(font.bold());
        EXPECT_EQ(widget<QPushButton>(stats, "BtnStatsBold")->text(), "Style");
        EXPECT_EQ(widget<QPushButton>(stats, "BtnCopyToClipbrd")->text(), "Copy");
        EXPECT_EQ(widget<QPushButton>(stats, "BtnStatsPrint")->text(), "Print");
    });
    // Opening and closing alone must not change the stored detail level.
    EXPECT_FALSE(state.MoreDetails);
    EXPECT_TRUE(kv->isVisible()) << "Ok returns to the calculator";
}

TEST_F(StatsWindow, DetailLevelSurvivesClosingAndReopening) {
    calculate(kAlto);
    const QStringList normal = estimatorReport(kAlto, false);
    const QStringList detailed = estimatorReport(kAlto, true);
    // The comparisons below prove something only if the two levels differ for this configuration.
    ASSERT_NE(normal, detailed);
    whileStatsShown([&] {
        QTest::mouseClick(widget<QToolButton>(stats, "BtnMoreD"), Qt::LeftButton);
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), detailed);
        EXPECT_FALSE(widget<QToolButton>(stats, "BtnMoreD")->isEnabled());
        EXPECT_TRUE(widget<QToolButton>(stats, "BtnLessD")->isEnabled());
        // The widest lines of the detailed report fit the view: nothing hides to the right.
        EXPECT_EQ(widget<Memo>(stats, "Memo")->horizontalScrollBar()->maximum(), 0);
    });
    // The level is kept in the shared state and not just in the window, which is what the next
    // opening relies on.
    EXPECT_TRUE(state.MoreDetails);
    whileStatsShown([&] {
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), detailed) << "detailed at once";
        EXPECT_FALSE(widget<QToolButton>(stats, "BtnMoreD")->isEnabled());
        EXPECT_TRUE(widget<QToolButton>(stats, "BtnLessD")->isEnabled());
        QTest::mouseClick(widget<QToolButton>(stats, "BtnLessD"), Qt::LeftButton);
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), normal);
        EXPECT_TRUE(widget<QToolButton>(stats, "BtnMoreD")->isEnabled());
        EXPECT_FALSE(widget<QToolButton>(stats, "BtnLessD")->isEnabled());
    });
    // A third opening shows that the way back to the normal report is remembered too, and not only
    // the switch to the detailed one.
    whileStatsShown([&] { EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), normal); });
}

// From the keyboard: a detail button turns itself off, and the focus goes to the other one, so that
// the next key turns the details back instead of pressing "Style".
TEST_F(StatsWindow, ADetailButtonPressedByKeyHandsTheFocusToTheOtherOne) {
    calculate(kAlto);
    whileStatsShown([&] {
        auto* more = widget<QToolButton>(stats, "BtnMoreD");
        auto* less = widget<QToolButton>(stats, "BtnLessD");
        // QApplication::focusWidget() reports a widget only in the active window, so the
        // activation has to be complete before the focus is checked.
        ASSERT_TRUE(QTest::qWaitForWindowActive(stats.get()));
        more->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), more);
        // The key goes to whatever holds the focus and not to a named button. If the focus had
        // moved to "Style", the second key would turn the text bold, which the last expectation
        // catches.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), less);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(QApplication::focusWidget(), more);
        EXPECT_FALSE(state.MoreDetails);
        EXPECT_FALSE(widget<Memo>(stats, "Memo")->font().bold()) << "Style was pressed";
    });
}

TEST_F(StatsWindow, ACalculationAfterClosingShowsAtTheNextOpeningAtTheCurrentLevel) {
    calculate(kAlto);
    whileStatsShown([&] { QTest::mouseClick(widget<QToolButton>(stats, "BtnMoreD"), Qt::LeftButton); });
    // Differs from kAlto in several inputs, one of them a typed sub-total, so a report left over
    // from the first opening cannot pass for the new one.
    const Config bigger{.name = "Bigger",
                        .edition = 1,
                        .rawMB = 64000,
                        .blockKB = 16,
                        .clients = 300,
                        .totalFiles = 90000,
                        .modules = "512"};
    calculate(bigger);
    // Makes sure that a stale report would really fail the comparison that follows.
    ASSERT_NE(estimatorReport(bigger, true), estimatorReport(kAlto, true));
    whileStatsShown([&] { EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), estimatorReport(bigger, true)); });
}

TEST_F(StatsWindow, StyleSwitchesBoldAndPlainAndBoldSurvivesRebuildingAndClosing) {
    calculate(kAlto);
    whileStatsShown([&] {
        QTest::mouseClick(widget<QPushButton>(stats, "BtnStatsBold"), Qt::LeftButton);
        EXPECT_TRUE(QFontInfo(widget<Memo>(stats, "Memo")->font()).bold());
        // Changing the level fills the view anew, which is the moment at which a font set by
        // "Style" could be lost.
        QTest::mouseClick(widget<QToolButton>(stats, "BtnMoreD"), Qt::LeftButton);
        EXPECT_TRUE(QFontInfo(widget<Memo>(stats, "Memo")->font()).bold()) << "rebuilding keeps the style";
        EXPECT_EQ(widget<Memo>(stats, "Memo")->horizontalScrollBar()->maximum(), 0)
            << "bold lines fit the view too";
    });
    whileStatsShown([&] {
        EXPECT_TRUE(QFontInfo(widget<Memo>(stats, "Memo")->font()).bold()) << "closing keeps the style";
        // The second press has to restore the whole plain font, so slant and pixel size are
        // checked along with the weight.
        QTest::mouseClick(widget<QPushButton>(stats, "BtnStatsBold"), Qt::LeftButton);
        const QFontInfo font(widget<Memo>(stats, "Memo")->font());
        EXPECT_FALSE(font.bold());
        EXPECT_FALSE(font.italic());
        EXPECT_EQ(font.pixelSize(), 13);
    });
}

TEST_F(StatsWindow, CopyPutsEveryLineOnTheClipboardAsPlainTextAndLeavesNothingSelected) {
    calculate(kAlto);
    // Puts known text on the clipboard first, so a copy that does nothing cannot succeed on what
    // an earlier test left there.
    QGuiApplication::clipboard()->setText("something older");
    whileStatsShown([&] {
        QTest::mouseClick(widget<QToolButton>(stats, "BtnMoreD"), Qt::LeftButton);
        // The user has selected part of the text and moved the caret.
        QTextCursor cursor = widget<Memo>(stats, "Memo")->textCursor();
        // Selects the 40 characters from position 20 to 60 and leaves the caret at 60. Copying
        // only the selection, or leaving it in place, would both be noticed below.
        cursor.setPosition(20);
        cursor.setPosition(60, QTextCursor::KeepAnchor);
        widget<Memo>(stats, "Memo")->setTextCursor(cursor);

        QTest::mouseClick(widget<QPushButton>(stats, "BtnCopyToClipbrd"), Qt::LeftButton);

        const QStringList lines = estimatorReport(kAlto, true);
        EXPECT_EQ(splitLines(QGuiApplication::clipboard()->text()), lines);
        // Exactly one format is expected: copying out of a rich text view could otherwise add HTML
        // or other styled formats.
        EXPECT_EQ(QGuiApplication::clipboard()->mimeData()->formats(), QStringList{"text/plain"});
        EXPECT_FALSE(widget<Memo>(stats, "Memo")->textCursor().hasSelection());
        // The caret returns to the start and does not stay at the end of the copied text.
        EXPECT_EQ(widget<Memo>(stats, "Memo")->textCursor().position(), 0);
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), lines) << "copying changes nothing in the view";
    });
}

struct PrintCase {
    const char* name;
    bool detailed;
    bool bold;
    bool smallPage; // a page that holds only a few lines
};

void PrintTo(const PrintCase& c, std::ostream* out) {
    *out << c.name;
}

// Takes the window's fixture and adds the parameter, so the cases below run the same body with
// different detail, weight and page size.
class Printing : public StatsWindow, public testing::WithParamInterface<PrintCase> {};

TEST_P(Printing, PutsEveryLineInOrderOnThePagesInTheViewsFont) {
    const PrintCase& c = GetParam();
    calculate(kAlto);
    const auto pdf = dir.path() / "report.pdf";
    QStringList shown;
    whileStatsShown([&] {
        if (c.detailed) QTest::mouseClick(widget<QToolButton>(stats, "BtnMoreD"), Qt::LeftButton);
        if (c.bold) QTest::mouseClick(widget<QPushButton>(stats, "BtnStatsBold"), Qt::LeftButton);
        // Read after both clicks, because the printout is compared with the view as it stands at
        // the moment of printing.
        shown = widget<Memo>(stats, "Memo")->lines();
        // Wide enough for the longest line, short enough for a few lines a page.
        const QPageSize small(QSizeF(160, 50), QPageSize::Millimeter, "small", QPageSize::ExactMatch);
        printTo(pdf, c.smallPage ? &small : nullptr);
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), shown);
    });
    ASSERT_TRUE(std::filesystem::exists(pdf));

    // The "-" sends the text to standard output, and -layout keeps the words of one printed line
    // on one line of text.
    const QString text = QString::fromStdString(runCommand("pdftotext -layout '" + pdf.string() + "' -"));
    // pdftotext ends each page with a form feed, so two pages split into three pieces. The last
    // piece is blank and is removed, or it would count as a page.
    QStringList pages = text.split('\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) pages.pop_back();
    // The memory chart ends the printout on a page of its own.
    ASSERT_GE(pages.size(), 2);
    // Taking the chart's page off leaves only report pages in the list, so the page counts below
    // do not include it.
    const QString chartPage = pages.takeLast();
    EXPECT_TRUE(chartPage.contains("Server memory by component")) << chartPage.toStdString();
    QStringList printed;
    for (const QString& page : pages) {
        EXPECT_FALSE(page.trimmed().isEmpty()) << "no empty page";
        printed += splitLines(page);
    }
    // Both sides are reduced to their visible words, so this checks content and order over all the
    // pages but says nothing about indentation or blank lines.
    EXPECT_EQ(visibleLines(printed), visibleLines(shown));
    // For the small page at least three report pages are required, so the text has to break more
    // than once; on the default page the report must fit on one.
    if (c.smallPage)
        EXPECT_GT(pages.size(), 2);
    else
        EXPECT_EQ(pages.size(), 1);

    const std::string fonts = runCommand("pdffonts '" + pdf.string() + "'");
    // Font names in a PDF carry no blanks, so a family such as "DejaVu Sans Mono" is looked for as
    // "DejaVuSansMono". A search within the output is used because embedded subsets carry a prefix
    // before the name.
    const std::string family =
        QFontInfo(widget<Memo>(stats, "Memo")->font()).family().remove(' ').toStdString();
    EXPECT_NE(fonts.find(family), std::string::npos) << fonts;
    // The chart's page has a bold title of its own, in another face.
    EXPECT_EQ(fonts.find(family + "-Bold") != std::string::npos, c.bold) << fonts;
}

// Four cases are enough to pair each value of every flag with each value of the other two: for
// example, bold occurs with both detail levels and with both page sizes.
INSTANTIATE_TEST_SUITE_P(StatsWindow, Printing,
                         testing::Values(PrintCase{"NormalPlainOnOnePage", false, false, false},
                                         PrintCase{"DetailedBoldOnOnePage", true, true, false},
                                         PrintCase{"DetailedPlainOverSeveralPages", true, false, true},
                                         PrintCase{"NormalBoldOverSeveralPages", false, true, true}),
                         [](const testing::TestParamInfo<PrintCase>& info) {
                             return std::string(info.param.name);
                         });

// A word of a printed page and its box, in points from the page's top left corner.
struct PrintedWord {
    // Holds the word with the XML entities already turned back into characters, so it can be
    // compared with the view's text.
    QString text;
    QRectF box;
};

struct PrintedPage {
    // In points, like the boxes of the words, so the two can be compared without conversion.
    QSizeF size;
    std::vector<PrintedWord> words;
};

// The pages of a PDF as the text extractor reads them: every word with its box, in the order printed.
std::vector<PrintedPage> printedPages(const std::filesystem::path& pdf) {
    const QString xhtml = QString::fromStdString(runCommand("pdftotext -raw -bbox '" + pdf.string() + "' -"));
    // One pattern matches either a page tag or a word, which keeps them in document order in a
    // single pass. A page fills groups 1 and 2; a word fills groups 3 to 6 with its box and group
    // 7 with its text.
    static const QRegularExpression item(R"x(<page width="([-\d.]+)" height="([-\d.]+)">|)x"
                                         R"x(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" )x"
                                         R"x(yMax="([-\d.]+)">([^<]*)</word>)x");
    std::vector<PrintedPage> pages;
    for (const QRegularExpressionMatch& m : item.globalMatch(xhtml)) {
        // Group 1 is captured only by the page alternative, so text in it means that a new page
        // starts and the words that follow belong to it.
        if (!m.captured(1).isEmpty()) {
            pages.push_back({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
            continue;
        }
        // Calling back() on an empty vector is undefined, so a word without a page ends the
        // reading with a failure.
        if (pages.empty()) {
            ADD_FAILURE() << "a word before the first page";
            break;
        }
        QString text = m.captured(7);
        text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
        // The ampersand is decoded last. Done first, the escaped text "&amp;lt;" would become
        // "&lt;" and then "<", although the page shows "&lt;".
        text.replace("&amp;", "&");
        pages.back().words.push_back(
            {text, QRectF(QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()),
                          QPointF(m.captured(5).toDouble(), m.captured(6).toDouble()))});
    }
    return pages;
}

// The shipped settings with every language's label column at `spacing`.
std::string settingsWithStatsSpacing(int spacing) {
    QString text = QString::fromStdString(mq::test::shippedSettings());
    // The multiline option lets ^ and $ match at every line, so the replacement reaches the key
    // wherever it occurs and takes the rest of that line with it.
    const QRegularExpression key("^Stats_Spacing=.*$", QRegularExpression::MultilineOption);
    // Without a match the replacement would do nothing, and the tests would run unnoticed with the
    // shipped width.
    EXPECT_TRUE(text.contains(key)) << "the shipped settings set the label column";
    text.replace(key, QStringLiteral("Stats_Spacing=%1").arg(spacing));
    return text.toStdString();
}

struct MarginCase {
    const char* name;
    int spacing; // the label column: from 200 on, the lines are wider than the page
    bool detailed;
};

void PrintTo(const MarginCase& c, std::ostream* out) {
    *out << c.name;
}

// Checks positions on the paper, which the text comparison in Printing cannot see: text printed
// beyond the margin may still be extracted.
class PrintingMargins : public StatsWindow, public testing::WithParamInterface<MarginCase> {};

TEST_P(PrintingMargins, EveryCharacterOfEveryLineStandsInsideOrdinaryMargins) {
    const MarginCase& c = GetParam();
    // Must come before the window opens, since the report takes the width of its label column from
    // these settings.
    useSettings(settingsWithStatsSpacing(c.spacing));
    calculate(kAlto);
    const auto pdf = dir.path() / "report.pdf";
    QStringList shown;
    whileStatsShown([&] {
        if (c.detailed) QTest::mouseClick(widget<QToolButton>(stats, "BtnMoreD"), Qt::LeftButton);
        shown = widget<Memo>(stats, "Memo")->lines();
        printTo(pdf);
    });
    ASSERT_TRUE(std::filesystem::exists(pdf));

    const std::vector<PrintedPage> pages = printedPages(pdf);
    ASSERT_FALSE(pages.empty());
    // Converts millimetres to points, with 25.4 mm and 72 points to the inch: a margin of 10 mm
    // would be about 28.3 points.
    const qreal margin = mq::ui::kPrintMarginMillimetres * 72 / 25.4;
    constexpr qreal kSlack = 0.5; // the extractor's boxes follow the font's outline, not the pen
    // Words, widths and character counts are gathered over the report's pages only, for the text
    // and type size checks after the loop.
    QStringList printed;
    qreal printedWidth = 0;
    qsizetype printedCharacters = 0;
    for (const PrintedPage& page : pages) {
        // Moves all four edges inwards, so the rectangle is what remains of the page between the
        // margins.
        const QRectF inside = QRectF(QPointF(0, 0), page.size).adjusted(margin, margin, -margin, -margin);
        // Compares addresses, which works only because `page` is a reference into the vector; a
        // loop over copies would never find the last page.
        const bool chartPage = &page == &pages.back(); // the memory chart ends the printout
        for (const PrintedWord& word : page.words) {
            // The chart's words are not part of the report's text, so they are left out of the
            // sums. They still have to stand inside the margins, as the check below covers every
            // word.
            if (!chartPage) {
                printed.append(word.text);
                printedWidth += word.box.width();
                printedCharacters += word.text.size();
            }
            EXPECT_TRUE(inside.adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(word.box))
                << word.text.toStdString() << " at " << word.box.left() << "," << word.box.top() << " to "
                << word.box.right() << "," << word.box.bottom() << " outside " << inside.left() << ","
                << inside.top() << " to " << inside.right() << "," << inside.bottom();
        }
    }
    // The lines are cut at blanks as the extractor cuts words, so a character lost at the right
    // edge, or a line broken inside a word, makes the lists differ.
    EXPECT_EQ(printed, shown.join(' ').split(' ', Qt::SkipEmptyParts)) << "every character, in order";

    // A report that fits between the margins keeps the size of the view's type.
    if (c.spacing < 200) {
        // The width of one character in the view, turned from pixels into points: 8 pixels at 96
        // dots per inch would be 6 points. The type is fixed pitch, so the average width per
        // printed character should match it, within 5 percent.
        const qreal viewAdvance = QFontMetricsF(widget<Memo>(stats, "Memo")->font()).horizontalAdvance('0') *
                                  72 / widget<Memo>(stats, "Memo")->logicalDpiX();
        // Guards the division below, since no printed characters would mean dividing by zero.
        ASSERT_GT(printedCharacters, 0);
        EXPECT_NEAR(printedWidth / printedCharacters, viewAdvance, viewAdvance * 0.05);
    }
}

// One column that fits and two that make lines wider than the page. Only the case with 40 runs the
// check of the type size, because the limit there is 200.
INSTANTIATE_TEST_SUITE_P(StatsWindow, PrintingMargins,
                         testing::Values(MarginCase{"ShippedColumnFitsAtTheViewsSize", 40, true},
                                         MarginCase{"LinesWiderThanThePage", 200, false},
                                         MarginCase{"WidestLabelColumn", 1024, true}),
                         [](const testing::TestParamInfo<MarginCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StatsWindow, CancellingThePrintDialogPrintsNothingAndChangesNothing) {
    calculate(kAlto);
    const auto pdf = dir.path() / "report.pdf";
    // Counts the requests, so the test cannot pass merely because the dialog was never asked for.
    int asked = 0;
    mq::ui::setPrintResponder([&](QPrinter& printer) {
        ++asked;
        // The file name is set although the dialog is refused. A print job started in spite of the
        // refusal would then leave a file at this path, and the last expectation looks for it.
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        return false;
    });
    whileStatsShown([&] {
        const QStringList shown = widget<Memo>(stats, "Memo")->lines();
        QTest::mouseClick(widget<QPushButton>(stats, "BtnStatsPrint"), Qt::LeftButton);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), shown);
        EXPECT_TRUE(stats->isVisible());
    });
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(StatsWindow, APrintJobThatCannotBeOpenedIsReportedAndPrintsNothing) {
    calculate(kAlto);
    // The folder is never created, so the printer cannot open its output there.
    const auto pdf = dir.path() / "no such folder" / "report.pdf";
    // The expected box is announced before the window opens, because the error appears inside the
    // modal loop, during the click on "Print".
    expectBox(BoxKind::Error, QString::fromStdString("I/O error: the print job on \"" + pdf.string() +
                                                     "\" could not be opened."));
    whileStatsShown([&] {
        printTo(pdf);
        EXPECT_TRUE(stats->isVisible()) << "the window stays usable";
    });
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(StatsWindow, ASubTotalThatIsNotANumberStopsTheReportAndTheNextShowRunsItAgain) {
    calculate(kAlto);
    // Typed after the calculation and not followed by another one, so the statistics window is the
    // first to need this text as a number.
    typeOver(widget<Edit>(kv, "EZlmTotalMem"), "12x");
    expectBox(BoxKind::Error, "Loaded ZLMs: '12x' is not a valid integer value");
    whileStatsShown([&] {
        // The title, its rule, the blank line, the heading and its rule stand before the failing line.
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), estimatorReport(kAlto, false).mid(0, 5));
    });
    // With a valid number the report must run through again. Zero has to give the same lines as
    // the estimator run without --modules-kb.
    typeOver(widget<Edit>(kv, "EZlmTotalMem"), "0");
    whileStatsShown([&] { EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), estimatorReport(kAlto, false)); });
}

// A label column that is not a whole number stops the report, its text quoted visibly in the
// message, as the estimator's --report quotes it.
TEST_F(StatsWindow, ALabelColumnThatIsNotANumberIsQuotedInTheMessage) {
    // The width 16 serves only as a known text to search for in the next step, where each
    // occurrence is damaged.
    std::string settings = settingsWithStatsSpacing(16);
    // The position need not move on after a replacement: the new text no longer matches, so the
    // next search goes on to the next entry. The replaced text is 16 characters long, and the
    // literal is split because a hex escape takes in all following hex digits, so "\x1B6" would be
    // read as one character.
    for (std::size_t at = 0; (at = settings.find("Stats_Spacing=16", at)) != std::string::npos;)
        settings.replace(at, 16,
                         "Stats_Spacing=1\x1B"
                         "6");
    useSettings(settings);
    calculate(kAlto);
    expectBox(BoxKind::Error, "'1\\x1B6' is not a valid integer value");
    // The column width is needed before the first line is written, so nothing at all stands in the
    // view, unlike the five lines left by a bad sub-total.
    whileStatsShown([&] { EXPECT_TRUE(widget<Memo>(stats, "Memo")->lines().isEmpty()); });
}

TEST_F(StatsWindow, AMissingLanguageAtCreationEndsTheTool) {
    useSettings(mq::test::settingsWithout({"F1"}));
    // Makes a window of its own, so that its creation runs under the reduced settings; the
    // fixture's window was created with the complete ones.
    TFormStats window(forms, state);
    expectBox(BoxKind::Error, "KVstats: Missing language in MQUIL.INI file!");
    // FormCreate is called directly and not from an event, so the test puts runGuarded around it.
    // ToolEnded is how the end of the tool reaches the test.
    EXPECT_THROW(mq::ui::runGuarded(nullptr, [&] { window.FormCreate(); }), ToolEnded);
}

TEST_F(StatsWindow, AMissingLanguageAtShowEndsTheTool) {
    calculate(kAlto);
    // The settings are reduced only after the calculation, so creation and input still succeed and
    // the failure belongs to the showing of the window.
    useSettings(mq::test::settingsWithout({"F1"}));
    expectBox(BoxKind::Error, "KVstats: Missing language in MQUIL.INI file!");
    // Shown directly and not with the calculator's button, since Qt does not support exceptions
    // that pass through its event delivery, and ToolEnded has to reach this line.
    EXPECT_THROW(stats->showModal(), ToolEnded);
}

// Configurations entered through the calculator's widgets: the window shows, at both levels,
// exactly what the headless estimator prints.
class SameAsTheEstimator : public StatsWindow, public testing::WithParamInterface<Config> {};

TEST_P(SameAsTheEstimator, AtBothLevels) {
    const Config& c = GetParam();
    calculate(c);
    whileStatsShown([&] {
        // The normal level is compared first, because the window opens with it in a new test; the
        // click then rebuilds the same report in detail.
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), estimatorReport(c, false));
        QTest::mouseClick(widget<QToolButton>(stats, "BtnMoreD"), Qt::LeftButton);
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), estimatorReport(c, true));
    });
}

// The five cases use each edition from 1 to 5 once and each block size from 4 to 64 KB once. Some
// are deliberately uneven: the second has 2000 Mac files against a total of 100 files. Cache sizes
// other than 400 and average sizes other than 12 go through the dialogs.
INSTANTIATE_TEST_SUITE_P(StatsWindow, SameAsTheEstimator,
                         testing::Values(kAlto,
                                         Config{.name = "MirraxAltoMirroredWithNameSpacesAndDialogValues",
                                                .edition = 2,
                                                .rawMB = 4000,
                                                .blockKB = 16,
                                                .mirror = true,
                                                .clients = 150,
                                                .totalFiles = 100,
                                                .fileCacheKB = 300,
                                                .avgFileKB = 4,
                                                .macFiles = 2000,
                                                .nfsFiles = 500,
                                                .modules = "1234",
                                                .mrx = "4096"},
                                         Config{.name = "BrioCompressedSuballocatedWithCD",
                                                .edition = 3,
                                                .rawMB = 9000,
                                                .blockKB = 64,
                                                .compression = true,
                                                .suballocation = true,
                                                .clients = 600,
                                                .totalFiles = 250000,
                                                .os2Files = 100,
                                                .os2Sub = true,
                                                .cdFiles = 20000,
                                                .cdMB = 650,
                                                .products = "777",
                                                .tds = "2500"},
                                         Config{.name = "MirraxBrioEveryNameSpace",
                                                .edition = 4,
                                                .rawMB = 30000,
                                                .blockKB = 8,
                                                .mirror = true,
                                                .clients = 40,
                                                .totalFiles = 80000,
                                                .os2Files = 1000,
                                                .macFiles = 3000,
                                                .macSub = true,
                                                .nfsFiles = 5000,
                                                .nfsSub = true},
                                         Config{.name = "BrioMultiLargest",
                                                .edition = 5,
                                                .rawMB = 900000,
                                                .blockKB = 32,
                                                .clients = 1000,
                                                .totalFiles = 2000000,
                                                .fileCacheKB = 5000,
                                                .avgFileKB = 1,
                                                .cdFiles = 9999999,
                                                .cdMB = 300000}),
                         [](const testing::TestParamInfo<Config>& info) {
                             return std::string(info.param.name);
                         });

// The exports: the report's context menu or the keys, a save dialog answered by the test.
enum class Format { Text, Pdf };
// The keys are Ctrl+S for text and Ctrl+Shift+S for PDF; the context menu holds both entries.
enum class Via { Keys, ContextMenu };

// Adds the save dialog to the window's fixture: its answers, a record of its requests, the two
// ways to start an export, and a listing of what was left in a folder.
class Exporting : public StatsWindow {
protected:
    // The next save dialogs are answered with `file` (a cancel when `accept` is false); each
    // request is kept.
    void answerSaveWith(const std::filesystem::path& file, bool accept = true) {
        // The file is handed over even for a cancel, so an export that ignored the refusal would
        // write a file that the tests can find. The path and the answer are copied, which lets the
        // responder outlive this call.
        mq::ui::setSaveResponder([this, file, accept](const mq::ui::SaveRequest& request, QString& chosen) {
            requests.push_back(request);
            chosen = QString::fromStdString(file.string());
            return accept;
        });
    }

    // Runs the export as the user does, by its key or by its entry in the report's context menu.
    void exportAs(Format format, Via via) {
        const char* command = format == Format::Text ? "ExportText1" : "ExportPDF1";
        if (via == Via::Keys) {
            // Keys reach the window that has the activation.
            EXPECT_TRUE(QTest::qWaitForWindowActive(stats.get()));
            QTest::keyClick(stats.get(), Qt::Key_S,
                            format == Format::Text ? Qt::ControlModifier
                                                   : Qt::ControlModifier | Qt::ShiftModifier);
            return;
        }
        Memo* memo = widget<Memo>(stats, "Memo");
        bool chosen = false;
        // The menu runs its own event loop while it is open, so the choice is queued before the
        // menu is requested, in the same way as in whileModal.
        QTimer::singleShot(0, memo, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                ADD_FAILURE() << "no context menu";
                return;
            }
            // The actions belong to the statistics window, and the menu must contain these very
            // objects. Checking both entries each time keeps one export from hiding the absence of
            // the other.
            QAction* action = widget<QAction>(stats, command);
            ASSERT_TRUE(menu->actions().contains(widget<QAction>(stats, "ExportText1")));
            ASSERT_TRUE(menu->actions().contains(widget<QAction>(stats, "ExportPDF1")));
            chosen = true;
            // Clicks the middle of the entry's rectangle, which triggers the action and closes the
            // menu, so that the event sent below can return.
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
        });
        const QPoint at(40, 40);
        // The event needs the same point twice, relative to the viewport and on the screen. It is
        // sent to the viewport because that is the widget which receives mouse events in a
        // scrolling view.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, memo->viewport()->mapToGlobal(at));
        QApplication::sendEvent(memo->viewport(), &event);
        EXPECT_TRUE(chosen) << command << " was not chosen from the context menu";
    }

    // Directory iteration has no defined order, so the names are sorted. Comparing the complete
    // list also shows temporary files that were left behind.
    std::vector<std::string> filesIn(const std::filesystem::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Grows with every request, cancelled ones included, and is not cleared within a test, so the
    // index follows the order of the dialogs.
    std::vector<mq::ui::SaveRequest> requests;
};

std::string settingsInLanguage(const char* language) {
    std::string text = mq::test::shippedSettings();
    const std::string english = "Language=ENGLISH";
    const auto at = text.find(english);
    EXPECT_NE(at, std::string::npos) << "the shipped settings start in English";
    // Calling replace at npos would throw, so without a match the text is returned unchanged and
    // the expectation above reports the reason.
    if (at != std::string::npos) text.replace(at, english.size(), std::string("Language=") + language);
    return text;
}

struct TextExportCase {
    const char* name;
    const char* language;
    bool detailed;
    Via via;
    const char* caption; // of the save dialog
    const char* filter;
};

void PrintTo(const TextExportCase& c, std::ostream* out) {
    *out << c.name;
}

class TextExport : public Exporting, public testing::WithParamInterface<TextExportCase> {};

TEST_P(TextExport, WritesTheLinesAsShownAndCopiedInUtf8EachEnded) {
    const TextExportCase& c = GetParam();
    useSettings(settingsInLanguage(c.language));
    // The fixture created the windows under the earlier settings. Creating their contents again
    // lets the captions follow the language that has just been set.
    for (mq::ui::Form* window : std::initializer_list<mq::ui::Form*>{kv.get(), stats.get()})
        window->FormCreate();
    calculate(kAlto);
    // The blank and the umlaut check that the chosen name reaches the file system unchanged.
    const auto file = dir.path() / "exports" / "Bericht ü.txt";
    std::filesystem::create_directories(file.parent_path());
    answerSaveWith(file);
    QStringList shown;
    whileStatsShown([&] {
        if (c.detailed) QTest::mouseClick(widget<QToolButton>(stats, "BtnMoreD"), Qt::LeftButton);
        shown = widget<Memo>(stats, "Memo")->lines();
        exportAs(Format::Text, c.via);
        // Copied after the export and from the same view, so the file can be compared with the
        // clipboard further down.
        QTest::mouseClick(widget<QPushButton>(stats, "BtnCopyToClipbrd"), Qt::LeftButton);
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), shown) << "exporting changes nothing in the view";
    });
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caption, c.caption);
    EXPECT_EQ(requests[0].filter, c.filter);
    // No export has been made before in this test, so the suggestion starts in the home folder.
    EXPECT_EQ(requests[0].suggested, QDir(QDir::homePath()).filePath("report.txt"));

    // Every line gets its line break, the last one too. The clipboard's text ends without one,
    // which is why the second comparison adds it.
    QByteArray expected;
    for (const QString& line : shown)
        expected += line.toUtf8() + '\n';
    const std::string written = mq::test::readFile(file);
    EXPECT_EQ(written, expected.toStdString());
    EXPECT_EQ(written, (QGuiApplication::clipboard()->text() + '\n').toUtf8().toStdString())
        << "the text Copy puts on the clipboard";
    // The complete listing is compared, so a temporary file left by the saving would fail here.
    EXPECT_EQ(filesIn(file.parent_path()), std::vector<std::string>{"Bericht ü.txt"});
}

INSTANTIATE_TEST_SUITE_P(
    StatsWindow, TextExport,
    testing::Values(TextExportCase{"EnglishNormalByKey", "ENGLISH", false, Via::Keys, "Export as text",
                                   "Text files (*.txt)"},
                    TextExportCase{"GermanDetailedWithUmlautsByContextMenu", "GERMAN", true, Via::ContextMenu,
                                   "Als Text exportieren", "Textdateien (*.txt)"}),
    [](const testing::TestParamInfo<TextExportCase>& info) { return std::string(info.param.name); });

// The form feeds between the pages stay in the text, so two equal results have the same page
// breaks as well as the same lines.
std::string pdfText(const std::filesystem::path& pdf) {
    return runCommand("pdftotext -layout '" + pdf.string() + "' -");
}

// Reads the count from the "Pages:" line of pdfinfo. A file that is missing or unreadable gives
// -1, which cannot pass for a page count.
int pdfPages(const std::filesystem::path& pdf) {
    static const QRegularExpression pages(R"(^Pages:\s+(\d+)$)", QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m =
        pages.match(QString::fromStdString(runCommand("pdfinfo '" + pdf.string() + "'")));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

struct PdfExportCase {
    const char* name;
    bool longReport; // large type on a narrow label column: the report needs several pages
    Via via;
};

void PrintTo(const PdfExportCase& c, std::ostream* out) {
    *out << c.name;
}

class PdfExport : public Exporting, public testing::WithParamInterface<PdfExportCase> {};

TEST_P(PdfExport, MakesThePagesThatPrintingMakesWithoutThePrintDialog) {
    const PdfExportCase& c = GetParam();
    if (c.longReport) useSettings(settingsWithStatsSpacing(4));
    calculate(kAlto);
    const auto exported = dir.path() / "exports" / "report.pdf";
    const auto printed = dir.path() / "printed.pdf";
    std::filesystem::create_directories(exported.parent_path());
    answerSaveWith(exported);
    int printDialogs = 0;
    whileStatsShown([&] {
        QTest::mouseClick(widget<QToolButton>(stats, "BtnMoreD"), Qt::LeftButton);
        if (c.longReport) {
            QFont large = widget<Memo>(stats, "Memo")->font();
            // About three times the usual 13 pixels, so far fewer lines fit on a page and the
            // report has to break.
            large.setPixelSize(40);
            widget<Memo>(stats, "Memo")->setFont(large);
        }
        // Counts and refuses, so an export that did ask for the print dialog would be caught and
        // would not print either.
        mq::ui::setPrintResponder([&](QPrinter&) {
            ++printDialogs;
            return false;
        });
        exportAs(Format::Pdf, c.via);
        EXPECT_EQ(printDialogs, 0) << "no print dialog for the export";
        // Printing on the page an export uses, with the dialog's other choices as they come.
        mq::ui::setPrintResponder([&](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(printed.string()));
            // The export has no dialog in which to choose a page, so the printout is set to the
            // same default page; otherwise the breaks could differ.
            printer.setPageSize(mq::ui::defaultPageSize());
            return true;
        });
        QTest::mouseClick(widget<QPushButton>(stats, "BtnStatsPrint"), Qt::LeftButton);
    });
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].caption, "Export as PDF");
    EXPECT_EQ(requests[0].filter, "PDF files (*.pdf)");
    EXPECT_EQ(requests[0].suggested, QDir(QDir::homePath()).filePath("report.pdf"));

    // A PDF file begins with these five characters, which tells it from an empty file or from the
    // text export.
    EXPECT_EQ(mq::test::readFile(exported).substr(0, 5), "%PDF-");
    EXPECT_EQ(filesIn(exported.parent_path()), std::vector<std::string>{"report.pdf"})
        << "no temporary file is left";
    // The printout is the yardstick: the export must have as many pages, and the limits below make
    // sure that the number itself is sensible.
    const int pages = pdfPages(printed);
    EXPECT_EQ(pdfPages(exported), pages);
    // The report's pages, then the chart's.
    if (c.longReport)
        EXPECT_GT(pages, 2);
    else
        EXPECT_EQ(pages, 2);
    const std::string text = pdfText(exported);
    EXPECT_NE(text.find("Korvane Server Memory Statistics"), std::string::npos) << text;
    EXPECT_EQ(text, pdfText(printed)) << "the same lines on the same pages";
}

INSTANTIATE_TEST_SUITE_P(StatsWindow, PdfExport,
                         testing::Values(PdfExportCase{"OnePageByContextMenu", false, Via::ContextMenu},
                                         PdfExportCase{"LongReportOverSeveralPagesByKey", true, Via::Keys}),
                         [](const testing::TestParamInfo<PdfExportCase>& info) {
                             return std::string(info.param.name);
                         });

struct FailedExportCase {
    const char* name;
    Format format;
    // Decides both the reason in the message and which files must be intact afterwards.
    bool underAFile; // the chosen path runs through a file; else the write fails part way
};

void PrintTo(const FailedExportCase& c, std::ostream* out) {
    *out << c.name;
}

class FailedExport : public Exporting, public testing::WithParamInterface<FailedExportCase> {};

TEST_P(FailedExport, NamesTheFileAndWhyAndLeavesThePreviousFileWhole) {
    const FailedExportCase& c = GetParam();
    calculate(kAlto);
    const std::string previous = "the previous export\n";
    // An ordinary file with known contents. With underAFile set, the export's path treats it as a
    // folder, so the system answers "Not a directory"; otherwise it is a bystander that must not
    // change.
    const auto blocker = dir.write("exports/blocker", previous);
    const auto file = c.underAFile ? blocker / "report.out" : dir.write("exports/report.out", previous);
    answerSaveWith(file);
    if (c.underAFile) {
        expectBox(BoxKind::Error, QString::fromStdString("Cannot export the report to " + file.string() +
                                                         ": Not a directory"));
    } else {
        // The exception takes the place of a full disk, and its text is expected as the reason at
        // the end of the message.
        mq::fileSaveHook = [](const std::filesystem::path&) {
            throw std::runtime_error("No space left on device");
        };
        expectBox(BoxKind::Error, QString::fromStdString("Cannot export the report to " + file.string() +
                                                         ": No space left on device"));
    }
    whileStatsShown([&] {
        exportAs(c.format, Via::Keys);
        EXPECT_TRUE(stats->isVisible()) << "the window stays usable";
    });
    // This file must keep its contents in both kinds of failure, whether the path runs through it
    // or it merely lies next to the target.
    EXPECT_EQ(mq::test::readFile(blocker), previous);
    if (!c.underAFile) {
        EXPECT_EQ(mq::test::readFile(file), previous);
    }
    // With the path under a file no report.out can exist; in the other case the previous one must
    // still be there. Nothing else may be in the folder.
    const std::vector<std::string> left = c.underAFile ? std::vector<std::string>{"blocker"}
                                                       : std::vector<std::string>{"blocker", "report.out"};
    EXPECT_EQ(filesIn(blocker.parent_path()), left) << "no temporary file is left";
}

// Crosses both formats with both failures, because text and PDF have to keep the same promise to
// the user.
INSTANTIATE_TEST_SUITE_P(StatsWindow, FailedExport,
                         testing::Values(FailedExportCase{"TextUnderAFile", Format::Text, true},
                                         FailedExportCase{"PdfUnderAFile", Format::Pdf, true},
                                         FailedExportCase{"TextWriteFailsPartWay", Format::Text, false},
                                         FailedExportCase{"PdfWriteFailsPartWay", Format::Pdf, false}),
                         [](const testing::TestParamInfo<FailedExportCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Exporting, CancellingTheSaveDialogWritesNothingAndTheNextOneOffersTheLastExportsFolder) {
    calculate(kAlto);
    const auto folder = dir.path() / "exports";
    std::filesystem::create_directories(folder);
    whileStatsShown([&] {
        const QStringList shown = widget<Memo>(stats, "Memo")->lines();
        // Cancels both kinds of export first. These are requests 0 and 1, and they must leave the
        // folder empty.
        for (Format format : {Format::Text, Format::Pdf}) {
            answerSaveWith(folder / "cancelled", false);
            exportAs(format, Via::Keys);
        }
        EXPECT_EQ(widget<Memo>(stats, "Memo")->lines(), shown);
        EXPECT_TRUE(filesIn(folder).empty()) << "nothing written";

        // This export succeeds as request 2 and is the one whose folder should be remembered; the
        // PDF export after it is cancelled and only shows the suggestion.
        answerSaveWith(folder / "first.txt");
        exportAs(Format::Text, Via::Keys);
        answerSaveWith(folder / "cancelled", false);
        exportAs(Format::Pdf, Via::ContextMenu);
    });
    // Two cancels, one text export and one more cancel make four, so index 3 is the PDF request
    // that followed the successful export.
    ASSERT_EQ(requests.size(), 4u);
    // The folder comes from the last export, but the name does not: the suggestion is "report.pdf"
    // and not a form of "first".
    EXPECT_EQ(requests[3].suggested, QString::fromStdString((folder / "report.pdf").string()));
    EXPECT_EQ(filesIn(folder), std::vector<std::string>{"first.txt"});
}

} // namespace
