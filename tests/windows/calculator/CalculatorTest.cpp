/*
 * Drives the calculator window and its dialogs through their widgets, as a user would, and checks
 * the texts shown and the figures stored in the session's document. One fixture opens the window
 * in a chosen edition, and two table-driven fixtures build on it: one checks what a new showing
 * resets, keeps or hides, the other enters worked examples and compares them with the calculation
 * called directly. Input passes from the fields to the document's inputs, and the Calculate button
 * turns these into figures and total texts. The single tests cover ranges, bad texts, CD support,
 * name spaces, help and closing. Error boxes have to be announced before the click that raises
 * them.
 */
#include "CalculatorWindows.h"

#include "model/Calculation.h"
#include "windows/ServerCommands.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <tuple>

namespace mq::test {
namespace {

using ui::BoxKind;
using ui::Edit;
using ui::RadioGroup;
using ui::SpinEdit;

// Serves the single tests as it is and is the base of the two table-driven fixtures, which add
// their parameter to it.
class Calculator : public CalculatorWindows {
protected:
    // A session in edition 4, which shows everything, that uses every input and dialog.
    void useEverything() {
        // A showing resets the configuration, so the edition has to be opened before anything is
        // entered.
        showCalculator(4);
        typeInto(widget<SpinEdit>(kv, "ERawDisk"), "2048");
        clickOn(widget<RadioGroup>(kv, "RGBlocksize")->item(2));
        for (QCheckBox* box :
             widgets<QCheckBox>(kv, {"CBoxDuplexMirror", "CBoxCompression", "CBoxSuballocation", "CBoxNSOS",
                                     "CBoxSaOS", "CBoxNSMac", "CBoxSaMAC", "CBoxNSNFS", "CBoxSaNFS"}))
            clickOn(box);
        typeInto(widget<SpinEdit>(kv, "EOS2Files"), "1000");
        typeInto(widget<SpinEdit>(kv, "EClients"), "250");
        typeInto(widget<SpinEdit>(kv, "ETotalFiles"), "50000");
        // The button opens the dialog, and the callback works in it while it is open. Its last
        // step closes the dialog, which lets the test go on in the calculator.
        inModalDialog(widget<QPushButton>(kv, "BtnFilecache"), fileCache.get(), [&] {
            typeInto(widget<SpinEdit>(fileCache, "EFilecache"), "500");
            clickOn(widget<QPushButton>(fileCache, "BtnFCExit"));
        });
        inModalDialog(widget<QPushButton>(kv, "BtnFilesize"), avgFile.get(), [&] {
            typeInto(widget<SpinEdit>(avgFile, "EAvgFilesize"), "20");
            clickOn(widget<QPushButton>(avgFile, "SpeedButton1"));
        });
        inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), zlm.get(), [&] {
            // This one module accounts for the 600 that the edition test later finds in the
            // sub-total.
            clickOn(widget<QCheckBox>(zlm, "CBkitman"));
            clickOn(widget<QPushButton>(zlm, "BtnZLMExit"));
        });
        // The product sub-total is typed straight into the calculator's field, without a dialog.
        typeInto(widget<Edit>(kv, "EProductTotalMem"), "777");
        inModalDialog(widget<QPushButton>(kv, "BtnTDS"), tds.get(), [&] {
            typeInto(widget<SpinEdit>(tds, "EuserObj"), "100");
            clickOn(widget<QPushButton>(tds, "BtnTDSok"));
        });
        inModalDialog(widget<QPushButton>(kv, "BtnMRX"), mrx.get(), [&] {
            typeInto(widget<SpinEdit>(mrx, "EmrxIOmem"), "16");
            clickOn(widget<QPushButton>(mrx, "BtnMRXok"));
        });
        // Checking CD support comes after the module dialog has closed. OPTIVOL then changes the
        // total inside that dialog, while the 600 already carried over to the calculator stays as
        // it is.
        clickOn(widget<QCheckBox>(kv, "CBoxCDSupport"));
        typeInto(widget<SpinEdit>(kv, "ECDTotalFiles"), "500");
        typeInto(widget<SpinEdit>(kv, "ECDdiskCapacity"), "650");
        clickOn(widget<QPushButton>(kv, "BtnCalc"));
        // These checks make sure that there is something to reset. The directory and mirrored
        // texts must differ from those a show of edition 4 gives, 1792 and 5120; the 16 entered
        // for the mirrored server reads 16 × 1024 = 16384.
        ASSERT_TRUE(widget<QPushButton>(kv, "BtnDetails")->isEnabled());
        ASSERT_NE(state.Session.document().figures().NSTotalMem, 0.0f);
        ASSERT_EQ(widget<Edit>(kv, "ETdsTotalMem")->text(), "2611");
        ASSERT_EQ(widget<Edit>(kv, "EMrxTotalMem")->text(), "16384");
    }
};

// What one edition shows right after opening: the parts that are visible and the two sub-totals
// that depend on the edition.
struct EditionView {
    int osFlag;
    // Starts with a space, because it is appended directly to the caption prefix.
    const char* captionSuffix;
    bool options; // compression, suballocation and "Sub."
    bool cd;      // CD support and the OPTIVOL row
    bool mirrored;
    bool directory;
    // The two sub-total texts after a show; "0" goes with an edition that does not show the group.
    const char* directoryText;
    const char* mirroredText;
};

// GoogleTest finds this by the type of the parameter and prints it in failure messages in place of
// the raw bytes.
void PrintTo(const EditionView& e, std::ostream* os) {
    *os << "edition " << e.osFlag;
}

// The parameter comes from WithParamInterface because the calculator fixture already is a test
// class; TestWithParam would add a second test base.
class EditionShow : public Calculator, public testing::WithParamInterface<EditionView> {};

// The window is first filled in edition 4, closed and then opened in the edition under test.
// Leftovers of the earlier session would show up here, also for edition 4 itself.
TEST_P(EditionShow, ResetsTheConfigurationAndAdaptsTheWindow) {
    const EditionView& e = GetParam();
    useEverything();
    closeCalculator();
    showCalculator(e.osFlag);

    // With an empty prefix the title check would prove nothing about the prefix being used.
    ASSERT_FALSE(state.CaptionPrefix.isEmpty());
    EXPECT_EQ(kv->windowTitle(), state.CaptionPrefix + e.captionSuffix);
    for (QWidget* w :
         widgets<QWidget>(kv, {"CBoxCompression", "CBoxSuballocation", "CBoxSaOS", "CBoxSaMAC", "CBoxSaNFS"}))
        EXPECT_EQ(w->isVisible(), e.options) << w->objectName().toStdString();
    EXPECT_EQ(widget<QCheckBox>(kv, "CBoxCDSupport")->isVisible(), e.cd);
    // The module dialog is not open, so isVisible() would be false for any of its children.
    // isHidden() tells whether the row itself was switched off.
    EXPECT_EQ(!widget<QCheckBox>(zlm, "CBoptivol")->isHidden(), e.cd);
    EXPECT_EQ(widget<QGroupBox>(kv, "GroupMRX")->isVisible(), e.mirrored);
    EXPECT_EQ(widget<QGroupBox>(kv, "GroupTDS")->isVisible(), e.directory);
    // Hidden in the editions with CD support as well, since the group follows the check box and
    // that starts unchecked.
    EXPECT_FALSE(widget<QGroupBox>(kv, "GroupCD")->isVisible());
    EXPECT_TRUE(widget<QGroupBox>(kv, "GroupZLM")->isVisible());
    EXPECT_TRUE(widget<QGroupBox>(kv, "GroupProducts")->isVisible());
    EXPECT_FALSE(widget<QPushButton>(kv, "BtnDetails")->isEnabled())
        << "disabled although the last showing calculated";

    std::vector<QCheckBox*> boxes =
        widgets<QCheckBox>(kv, {"CBoxDuplexMirror", "CBoxCompression", "CBoxSuballocation", "CBoxCDSupport",
                                "CBoxNSOS", "CBoxSaOS", "CBoxNSMac", "CBoxSaMAC", "CBoxNSNFS", "CBoxSaNFS"});
    // OPTIVOL belongs to the module dialog, so it cannot be looked up in the calculator with the
    // others.
    boxes.push_back(widget<QCheckBox>(zlm, "CBoptivol"));
    for (QCheckBox* box : boxes)
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(widget<RadioGroup>(kv, "RGBlocksize")->itemIndex(), 0);
    // Two kinds of fields stand side by side. The configuration returns to its starting texts, so
    // the 2048 entered as raw capacity reads "0" again, while the module and product sub-totals
    // and the values typed into the two small dialogs stay.
    const std::pair<QLineEdit*, const char*> texts[] = {
        {widget<SpinEdit>(kv, "ERawDisk"), "0"},
        {widget<SpinEdit>(kv, "EClients"), "1"},
        {widget<SpinEdit>(kv, "ETotalFiles"), "100"},
        {widget<SpinEdit>(kv, "EOS2Files"), "0"},
        {widget<SpinEdit>(kv, "EMacFiles"), "0"},
        {widget<SpinEdit>(kv, "ENFSFiles"), "0"},
        {widget<SpinEdit>(kv, "ECDTotalFiles"), "0"},
        {widget<SpinEdit>(kv, "ECDdiskCapacity"), "0"},
        {widget<Edit>(kv, "ETotalMemKB"), "0"},
        {widget<Edit>(kv, "ETotalMemMB"), "0"},
        {widget<Edit>(kv, "ETdsTotalMem"), e.directoryText},
        {widget<Edit>(kv, "EMrxTotalMem"), e.mirroredText},
        {widget<Edit>(kv, "EZlmTotalMem"), "600"},     // a module sub-total survives the show
        {widget<Edit>(kv, "EProductTotalMem"), "777"}, // and so does a product sub-total
        {widget<SpinEdit>(fileCache, "EFilecache"), "500"},
        {widget<SpinEdit>(avgFile, "EAvgFilesize"), "20"},
    };
    for (const auto& [field, text] : texts)
        EXPECT_EQ(field->text(), text) << field->objectName().toStdString();
    EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "600")
        << "OPTIVOL was unchecked with CD support";
    // Clearing the widgets is not enough: the stored figures, which the first showing had filled,
    // must be zero too.
    EXPECT_EQ(state.Session.document().figures().NSDETos2, 0.0f);
    EXPECT_EQ(state.Session.document().figures().NSTotalMem, 0.0f);
}

// The number of the edition becomes part of the test name, as in Edition4, so the numbers must
// differ from row to row.
INSTANTIATE_TEST_SUITE_P(
    Editions, EditionShow,
    testing::Values(EditionView{1, " Korvane Alto", false, true, false, false, "0", "0"},
                    EditionView{2, " Korvane Mirrax Alto", false, false, true, false, "0", "2048"},
                    EditionView{3, " Korvane Brio", true, true, false, true, "1792", "0"},
                    EditionView{4, " Korvane Mirrax Brio", true, true, true, true, "1792", "5120"},
                    EditionView{5, " Korvane Multi Brio", true, true, false, true, "1792", "0"},
                    EditionView{6, " Weblarch (Brio)", true, true, false, true, "1792", "0"}),
    [](const auto& info) { return "Edition" + std::to_string(info.param.osFlag); });

// The show writes "0", which is below the field's minimum of 256, and the field reports that 0 as
// it stands. Clicking into it and leaving it is what brings it into the range.
TEST_F(Calculator, RawCapacityReadsZeroUntilTheFieldIsEnteredAndLeft) {
    showCalculator(1);
    EXPECT_EQ(widget<SpinEdit>(kv, "ERawDisk")->value(), 0);
    QTest::mouseClick(widget<SpinEdit>(kv, "ERawDisk"), Qt::LeftButton);
    leaveField(widget<SpinEdit>(kv, "ERawDisk"));
    EXPECT_EQ(widget<SpinEdit>(kv, "ERawDisk")->text(), "256");
}

// The rows run in order on the same window, so a field listed twice starts its second row from the
// bound written in the first. Edition 3 is used because it has CD support, and the box is clicked
// first to bring up the CD group.
TEST_F(Calculator, TypedValuesOutsideTheRangeTakeTheNearestBoundWhenLeft) {
    showCalculator(3);
    clickOn(widget<QCheckBox>(kv, "CBoxCDSupport"));
    const struct {
        SpinEdit* field;
        const char* typed;
        // The text after the field has been left, not a side.
        const char* left;
    } rows[] = {
        {widget<SpinEdit>(kv, "ERawDisk"), "1000000", "900000"},
        {widget<SpinEdit>(kv, "ERawDisk"), "100", "256"},
        {widget<SpinEdit>(kv, "EClients"), "5000", "1000"},
        {widget<SpinEdit>(kv, "EClients"), "0", "1"},
        {widget<SpinEdit>(kv, "ETotalFiles"), "50", "100"},
        {widget<SpinEdit>(kv, "EOS2Files"), "12345678", "9999999"},
        {widget<SpinEdit>(kv, "ECDTotalFiles"), "-5", "0"},
        {widget<SpinEdit>(kv, "ECDdiskCapacity"), "400000", "300000"},
        {widget<SpinEdit>(kv, "ETotalFiles"), "2500000", "2000000"},
    };
    for (const auto& row : rows) {
        typeInto(row.field, row.typed);
        EXPECT_EQ(row.field->text(), row.typed) << "not bounded while typing";
        leaveField(row.field);
        EXPECT_EQ(row.field->text(), row.left) << row.field->objectName().toStdString() << " " << row.typed;
    }
    // "Calculate" takes the focus, so a typed count is bounded before it is read.
    typeInto(widget<SpinEdit>(kv, "EClients"), "5000");
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
    EXPECT_EQ(widget<SpinEdit>(kv, "EClients")->text(), "1000");
    // The figure belongs to 1000 clients. It is no plain product, which would be 1000 × 400 =
    // 400000; the cache per client shrinks as the count grows.
    EXPECT_EQ(state.Session.document().figures().FileCacheMem, 120000.0f);
}

// The odd texts stay in their fields, yet the calculation runs without a box, with 1 client and
// 100 files. Those are also the starting values, so the total equals that of an untouched edition
// 1, 2448.60.
TEST_F(Calculator, TextThatIsNoNumberReadsAsTheMinimum) {
    showCalculator(1);
    typeInto(widget<SpinEdit>(kv, "EClients"), "abc");
    typeInto(widget<SpinEdit>(kv, "ETotalFiles"), "x");
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
    EXPECT_EQ(widget<SpinEdit>(kv, "EClients")->text(), "abc");
    EXPECT_EQ(widget<SpinEdit>(kv, "ETotalFiles")->text(), "x");
    EXPECT_EQ(state.Session.document().figures().FileCacheMem, 400.0f) << "one client";
    EXPECT_EQ(state.Session.document().figures().DETsuballocMem, 0.6f) << "100 files";
    EXPECT_EQ(widget<Edit>(kv, "ETotalMemKB")->text(), "2448.60");
}

// An entry that is not on must keep the other two at their defaults: enter() skips it altogether,
// while inputs() copies all three values, and the two would no longer agree.
struct NameSpaceEntry {
    bool on = false;
    bool sub = false;
    int files = 0;
};

// A worked example, entered through the widgets; values left at their defaults are not touched.
struct Example {
    // Becomes the name of the test, so it must be unique and made of letters, digits and
    // underscores.
    const char* rule;
    int osFlag;
    int rawDisk = 0;
    int blockIndex = 0;
    bool duplexMirror = false, compression = false, suballocation = false;
    // These defaults have to equal what a show leaves in the fields, because enter() takes a
    // default as "do not touch".
    int clients = 1;
    int totalFiles = 100;
    int fileCache = 400;
    int avgFileSize = 12;
    NameSpaceEntry os2 = {}, mac = {}, nfs = {};
    bool cd = false;
    // Typed in just when cd is set, so an example without it leaves both at 0.
    int cdCapacity = 0, cdFiles = 0;
    // Goes straight into the sub-total field of the calculator, not through the module dialog.
    const char* modules = "0";
    const char* products = "0";
    // The untouched edition 1 gives 2448.60. With 500 files and a cache of 509 the files add 2.40
    // and the cache 109, which makes 2560.00.
    const char* kb = nullptr; // the given text, where the example gives one
    // The KB total divided by 1024 and rounded to a whole number: 123585.89 gives 120.69 and reads
    // "121". Halves go to the even neighbour, so 2560 / 1024 = 2.5 reads "2" and 3584 / 1024 = 3.5
    // reads "4".
    const char* mb = nullptr;
    // The file count shown after calculating, which can be higher than the one entered. With 1024
    // MB and an average size of 12, 1024 × 1024 / 12 = 87381 files fit, so 20000 is raised to
    // that; a count above what fits is kept.
    const char* filesAfter = "100";
};

void PrintTo(const Example& x, std::ostream* os) {
    *os << x.rule;
}

// Every input of the calculation, comparable and printable.
auto tied(const CalcInputs& in) {
    // The tuple gives the test a comparison and a printout of the whole structure at once. An
    // input added to the structure has to be added here too, or a difference in it goes unnoticed.
    return std::tuple(in.osFlag, in.baseCoreOS, in.rawDiskMB, in.blockIndex, in.duplexMirror, in.compression,
                      in.suballocation, in.cdSupport, in.clients, in.totalFiles, in.os2.loaded,
                      in.os2.suballocation, in.os2.files, in.mac.loaded, in.mac.suballocation, in.mac.files,
                      in.nfs.loaded, in.nfs.suballocation, in.nfs.files, in.cdTotalFiles, in.cdCapacityMB,
                      in.fileCachePerClient, in.avgFileSize, in.modulesText, in.productsText,
                      in.directoryText, in.mirroredText);
}

// Holds the two routes of an example: enter() brings it in through the widgets, inputs() builds
// the same configuration directly. A new field of the example needs a line in both.
class WorkedExample : public Calculator, public testing::WithParamInterface<Example> {
protected:
    // Relies on a window that has just been shown. The numbers compared with here repeat the
    // defaults of Example and must change together with them.
    void enter(const Example& x) {
        const auto number = [](int n) { return QString::number(n); };
        if (x.rawDisk != 0) typeInto(widget<SpinEdit>(kv, "ERawDisk"), number(x.rawDisk));
        if (x.blockIndex != 0) clickOn(widget<RadioGroup>(kv, "RGBlocksize")->item(x.blockIndex));
        const std::pair<bool, QCheckBox*> flags[] = {
            {x.duplexMirror, widget<QCheckBox>(kv, "CBoxDuplexMirror")},
            {x.compression, widget<QCheckBox>(kv, "CBoxCompression")},
            {x.suballocation, widget<QCheckBox>(kv, "CBoxSuballocation")}};
        // A click toggles, so this sets a flag just because the show has left the boxes unchecked.
        for (const auto& [on, box] : flags)
            if (on) clickOn(box);
        if (x.clients != 1) typeInto(widget<SpinEdit>(kv, "EClients"), number(x.clients));
        if (x.totalFiles != 100) typeInto(widget<SpinEdit>(kv, "ETotalFiles"), number(x.totalFiles));
        // The cache and the average file size have no field in the calculator itself; they are
        // entered in their own dialogs.
        if (x.fileCache != 400)
            inModalDialog(widget<QPushButton>(kv, "BtnFilecache"), fileCache.get(), [&] {
                typeInto(widget<SpinEdit>(fileCache, "EFilecache"), number(x.fileCache));
                clickOn(widget<QPushButton>(fileCache, "BtnFCExit"));
            });
        if (x.avgFileSize != 12)
            inModalDialog(widget<QPushButton>(kv, "BtnFilesize"), avgFile.get(), [&] {
                typeInto(widget<SpinEdit>(avgFile, "EAvgFilesize"), number(x.avgFileSize));
                clickOn(widget<QPushButton>(avgFile, "SpeedButton1"));
            });
        const std::tuple<NameSpaceEntry, QCheckBox*, SpinEdit*, QCheckBox*> spaces[] = {
            {x.os2, widget<QCheckBox>(kv, "CBoxNSOS"), widget<SpinEdit>(kv, "EOS2Files"),
             widget<QCheckBox>(kv, "CBoxSaOS")},
            {x.mac, widget<QCheckBox>(kv, "CBoxNSMac"), widget<SpinEdit>(kv, "EMacFiles"),
             widget<QCheckBox>(kv, "CBoxSaMAC")},
            {x.nfs, widget<QCheckBox>(kv, "CBoxNSNFS"), widget<SpinEdit>(kv, "ENFSFiles"),
             widget<QCheckBox>(kv, "CBoxSaNFS")}};
        // The box comes first, then the count and last "Sub.". An example with sub set needs an
        // edition that shows the "Sub." boxes, which editions 1 and 2 do not.
        for (const auto& [entry, files, count, sub] : spaces) {
            if (!entry.on) continue;
            clickOn(files);
            typeInto(count, number(entry.files));
            if (entry.sub) clickOn(sub);
        }
        if (x.cd) {
            // The CD fields are in a group that stays hidden until this box is checked.
            clickOn(widget<QCheckBox>(kv, "CBoxCDSupport"));
            typeInto(widget<SpinEdit>(kv, "ECDdiskCapacity"), number(x.cdCapacity));
            typeInto(widget<SpinEdit>(kv, "ECDTotalFiles"), number(x.cdFiles));
        }
        // The texts are C strings, and comparing two of them directly would compare addresses,
        // hence the QString. Checking CD support above does not touch this sub-total, so a "0"
        // here still holds.
        if (QString(x.modules) != "0") typeInto(widget<Edit>(kv, "EZlmTotalMem"), x.modules);
        if (QString(x.products) != "0") typeInto(widget<Edit>(kv, "EProductTotalMem"), x.products);
    }

    static CalcInputs inputs(const Example& x) {
        // Starts from the inputs of a freshly shown edition. The base system and the directory and
        // mirrored texts are not set below and keep the values of that edition.
        CalcInputs in = shownInputs(x.osFlag);
        in.rawDiskMB = x.rawDisk;
        in.blockIndex = x.blockIndex;
        in.duplexMirror = x.duplexMirror;
        in.compression = x.compression;
        in.suballocation = x.suballocation;
        in.clients = x.clients;
        in.totalFiles = x.totalFiles;
        in.fileCachePerClient = x.fileCache;
        in.avgFileSize = x.avgFileSize;
        in.os2 = {x.os2.on, x.os2.sub, x.os2.files};
        in.mac = {x.mac.on, x.mac.sub, x.mac.files};
        in.nfs = {x.nfs.on, x.nfs.sub, x.nfs.files};
        in.cdSupport = x.cd;
        in.cdCapacityMB = x.cdCapacity;
        in.cdTotalFiles = x.cdFiles;
        in.modulesText = x.modules;
        in.productsText = x.products;
        return in;
    }
};

// Checks an example in three stages: the inputs read from the widgets, the texts shown after
// calculating, and the stored figures.
TEST_P(WorkedExample, GivesTheFiguresOfTheEstimate) {
    const Example& x = GetParam();
    showCalculator(x.osFlag);
    enter(x);
    // Compared before the click, because calculating may raise the file count. A mismatch here
    // points to the fields and not to the arithmetic.
    EXPECT_EQ(tied(state.Session.document().inputs()), tied(inputs(x)))
        << "the configuration as the calculation reads it";
    clickOn(widget<QPushButton>(kv, "BtnCalc"));

    Figures expected;
    // Runs the calculation without the window: it fills the figures passed to it and returns the
    // texts.
    const CalcResult core = calculate(inputs(x), expected);
    // The fixed texts pin the results themselves; the comparison with calculate() that follows can
    // show just that the window and the calculation agree.
    if (x.kb) {
        EXPECT_EQ(widget<Edit>(kv, "ETotalMemKB")->text(), x.kb);
        EXPECT_EQ(widget<Edit>(kv, "ETotalMemMB")->text(), x.mb);
    }
    EXPECT_EQ(widget<Edit>(kv, "ETotalMemKB")->text().toStdString(), core.texts.totalKB);
    EXPECT_EQ(widget<Edit>(kv, "ETotalMemMB")->text().toStdString(), core.texts.totalMB);
    EXPECT_EQ(widget<SpinEdit>(kv, "ETotalFiles")->text(), x.filesAfter);
    // Goes through the table of figures by member pointer, so that a failure names the figure that
    // differs.
    for (const FigureField& figure : kFigureFields)
        EXPECT_EQ(state.Session.document().figures().*figure.member, expected.*figure.member) << figure.name;
    EXPECT_TRUE(widget<QPushButton>(kv, "BtnDetails")->isEnabled());
}

// The first six rows are the editions as shown; the others each aim at one rule. Two of them
// depend on the number format. A KB sum of 2289.125 must read 2289.13, where rounding halves to
// even would give 2289.12. The products value of 123454344 brings the total to about 123456792,
// where a float moves in steps of 8, so the .60 is lost and the text, cut to eleven characters,
// ends in one decimal.
INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExample,
    testing::Values(Example{.rule = "Edition1AfterTheShow", .osFlag = 1, .kb = "2448.60", .mb = "2"},
                    Example{
                        .rule = "Edition2AddsTheMirroredServer", .osFlag = 2, .kb = "10640.60", .mb = "10"},
                    Example{.rule = "Edition3AddsDirectoryServices", .osFlag = 3, .kb = "7312.60", .mb = "7"},
                    Example{.rule = "Edition4AddsBoth", .osFlag = 4, .kb = "17552.60", .mb = "17"},
                    Example{.rule = "Edition5", .osFlag = 5, .kb = "8336.60", .mb = "8"},
                    Example{.rule = "Edition6", .osFlag = 6, .kb = "7312.60", .mb = "7"},
                    Example{.rule = "FullEdition3",
                            .osFlag = 3,
                            .rawDisk = 2048,
                            .blockIndex = 1,
                            .duplexMirror = true,
                            .compression = true,
                            .suballocation = true,
                            .clients = 250,
                            .totalFiles = 50000,
                            .os2 = {true, true, 100000},
                            .mac = {true, false, 20000},
                            .cd = true,
                            .cdCapacity = 650,
                            .cdFiles = 10000,
                            .modules = "1500",
                            .kb = "82239.77",
                            .mb = "80",
                            .filesAfter = "87381"},
                    Example{.rule = "FilesRaisedToWhatFits",
                            .osFlag = 1,
                            .rawDisk = 1024,
                            .clients = 60,
                            .totalFiles = 20000,
                            .kb = "28771.84",
                            .mb = "28",
                            .filesAfter = "87381"},
                    Example{.rule = "MoreFilesThanFitStay",
                            .osFlag = 4,
                            .rawDisk = 4096,
                            .blockIndex = 4,
                            .suballocation = true,
                            .clients = 600,
                            .totalFiles = 500000,
                            .kb = "123585.89",
                            .mb = "121",
                            .filesAfter = "500000"},
                    Example{.rule = "TieSuggestsTheEvenTwo",
                            .osFlag = 1,
                            .totalFiles = 500,
                            .fileCache = 509,
                            .kb = "2560.00",
                            .mb = "2",
                            .filesAfter = "500"},
                    Example{.rule = "TieSuggestsTheEvenFour",
                            .osFlag = 1,
                            .totalFiles = 500,
                            .fileCache = 1533,
                            .kb = "3584.00",
                            .mb = "4",
                            .filesAfter = "500"},
                    Example{.rule = "KbTextRoundsHalfAwayFromZero",
                            .osFlag = 1,
                            .clients = 505,
                            .totalFiles = 500,
                            .fileCache = 1,
                            .kb = "2289.13",
                            .mb = "2",
                            .filesAfter = "500"},
                    Example{.rule = "RaisedFilesStopAtTheMaximum",
                            .osFlag = 1,
                            .rawDisk = 900000,
                            .avgFileSize = 1,
                            .filesAfter = "2000000"},
                    Example{.rule = "ElevenCharactersCutTheLastDecimal",
                            .osFlag = 1,
                            .products = "123454344",
                            .kb = "123456792.0",
                            .mb = "120563"}),
    [](const auto& info) { return std::string(info.param.rule); });

// The message names the field by its group, as a screen reader names it.
TEST_F(Calculator, BadSubTotalShowsTheConversionMessageAndKeepsTheResults) {
    // The first calculation fails before it has written a total, so the totals still read the "0"
    // of the show.
    showCalculator(1);
    typeInto(widget<Edit>(kv, "EProductTotalMem"), "abc");
    expectBox(BoxKind::Error, "Installed Products: 'abc' is not a valid integer value");
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
    EXPECT_TRUE(widget<QPushButton>(kv, "BtnDetails")->isEnabled())
        << "statistics are enabled before the failing step";
    EXPECT_EQ(widget<Edit>(kv, "ETotalMemKB")->text(), "0");

    typeInto(widget<Edit>(kv, "EProductTotalMem"), "0");
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
    ASSERT_EQ(widget<Edit>(kv, "ETotalMemKB")->text(), "2448.60");
    // Now a good result is on display, and the bad text is in the other sub-total. The client
    // count changes along with it, to show how far the failing calculation gets.
    typeInto(widget<Edit>(kv, "EZlmTotalMem"), "1x");
    typeInto(widget<SpinEdit>(kv, "EClients"), "50");
    expectBox(BoxKind::Error, "Loaded ZLMs: '1x' is not a valid integer value");
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
    EXPECT_EQ(widget<Edit>(kv, "ETotalMemKB")->text(), "2448.60");
    EXPECT_EQ(widget<Edit>(kv, "ETotalMemMB")->text(), "2");
    // 50 clients × 400 = 20000 is already the new figure, although the totals above still belong
    // to one client.
    EXPECT_EQ(state.Session.document().figures().FileCacheMem, 20000.0f)
        << "the figures before the failing step are stored";

    ASSERT_TRUE(kv->isVisible());
    typeInto(widget<Edit>(kv, "EZlmTotalMem"), "100");
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
    // Correcting the text is enough to go on: 2448.60 - 400 + 20000 + 100 = 22148.60, with the one
    // client's cache replaced by that of 50 and 100 added for the modules.
    EXPECT_EQ(widget<Edit>(kv, "ETotalMemKB")->text(), "22148.60");
}

// A sub-total text from a server file may hold control bytes and a NUL: the message quotes each
// visibly, as the estimator and the comparison do, and none reaches the box raw.
TEST_F(Calculator, TheConversionMessageQuotesControlBytesVisibly) {
    // The length is given because the text contains a NUL, at which a plain C string would end. It
    // counts all 48 bytes, the last line break included, and must be adapted when the text
    // changes.
    const auto file = dir.write(
        "server.mqs", std::string_view("[server]\nedition = 3\nmodules-kb = 1\x1B]0;PWNED\x07\0x\n", 48));
    ASSERT_TRUE(kv->commands().read(file));
    kv->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kv.get()));
    // The field holds the bytes as they were in the file, 13 with the NUL, so the quoting seen
    // below is done for the message and not while reading.
    ASSERT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text().toStdString(),
              std::string("1\x1B]0;PWNED\x07\0x", 13));
    // Escape and bell appear as \x1B and \x07, the NUL as \0 followed by the plain x, while the
    // printable characters stay as they are.
    expectBox(BoxKind::Error, "Loaded ZLMs: '1\\x1B]0;PWNED\\x07\\0x' is not a valid integer value");
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
}

TEST_F(Calculator, CdSupportSwitchesTheCdGroupAndTheOptivolRow) {
    showCalculator(3);
    // One click has two effects: the group appears in the calculator, and OPTIVOL is checked in
    // the module dialog, which is not open at the time.
    clickOn(widget<QCheckBox>(kv, "CBoxCDSupport"));
    EXPECT_TRUE(widget<QGroupBox>(kv, "GroupCD")->isVisible());
    EXPECT_TRUE(widget<QCheckBox>(zlm, "CBoptivol")->isChecked());
    EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "150") << "the dialog's total follows at once";
    EXPECT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text(), "0")
        << "the calculator's sub-total only when the dialog closes";

    typeInto(widget<SpinEdit>(kv, "ECDTotalFiles"), "10000");
    typeInto(widget<SpinEdit>(kv, "ECDdiskCapacity"), "650");
    // The clear button empties the two CD fields but leaves CD support on, unlike unchecking the
    // box further down.
    clickOn(widget<QToolButton>(kv, "BtnCDClear"));
    EXPECT_EQ(widget<SpinEdit>(kv, "ECDTotalFiles")->text(), "0");
    EXPECT_EQ(widget<SpinEdit>(kv, "ECDdiskCapacity")->text(), "0");
    EXPECT_TRUE(widget<QCheckBox>(kv, "CBoxCDSupport")->isChecked());

    typeInto(widget<SpinEdit>(kv, "ECDTotalFiles"), "10000");
    typeInto(widget<SpinEdit>(kv, "ECDdiskCapacity"), "650");
    // Switching CD support off takes everything back: the group goes, its typed values return to
    // "0", and OPTIVOL and its 150 leave the dialog's total.
    clickOn(widget<QCheckBox>(kv, "CBoxCDSupport"));
    EXPECT_FALSE(widget<QGroupBox>(kv, "GroupCD")->isVisible());
    EXPECT_EQ(widget<SpinEdit>(kv, "ECDTotalFiles")->text(), "0");
    EXPECT_EQ(widget<SpinEdit>(kv, "ECDdiskCapacity")->text(), "0");
    EXPECT_FALSE(widget<QCheckBox>(zlm, "CBoptivol")->isChecked());
    EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "0");

    clickOn(widget<QCheckBox>(kv, "CBoxCDSupport"));
    inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), zlm.get(), [&] {
        EXPECT_TRUE(widget<QCheckBox>(zlm, "CBoptivol")->isChecked());
        // With CD support on, the OPTIVOL row is locked, so the dialog cannot contradict the
        // calculator's check box.
        EXPECT_FALSE(widget<QCheckBox>(zlm, "CBoptivol")->isEnabled());
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "150");
        clickOn(widget<QPushButton>(zlm, "BtnZLMExit"));
    });
    // Closing the dialog is what carries its total over, even though nothing was changed in it.
    EXPECT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text(), "150");
}

TEST_F(Calculator, ClearingANameSpaceZeroesOnlyItsFigureAndTheTotal) {
    showCalculator(3);
    clickOn(widget<QCheckBox>(kv, "CBoxNSOS"));
    typeInto(widget<SpinEdit>(kv, "EOS2Files"), "100000");
    clickOn(widget<QCheckBox>(kv, "CBoxSaOS"));
    clickOn(widget<QCheckBox>(kv, "CBoxNSMac"));
    typeInto(widget<SpinEdit>(kv, "EMacFiles"), "20000");
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
    // The figures grow with the file counts: 20000 files without "Sub." give 120, which is 0.006
    // each, and 100000 files with it give 1100, or 0.011 each.
    ASSERT_EQ(state.Session.document().figures().NSDETos2, 1100.0f);
    ASSERT_EQ(state.Session.document().figures().NSDETmac, 120.0f);
    ASSERT_EQ(state.Session.document().figures().NSTotalMem, 1220.0f);

    // Unchecking drops this name space's figure and the sum, which goes to 0 and not to the
    // remaining 1100; a new sum needs a new calculation. The typed count stays, ready for checking
    // the box again.
    clickOn(widget<QCheckBox>(kv, "CBoxNSMac"));
    EXPECT_EQ(state.Session.document().figures().NSDETmac, 0.0f);
    EXPECT_EQ(state.Session.document().figures().NSTotalMem, 0.0f);
    EXPECT_EQ(state.Session.document().figures().NSDETos2, 1100.0f) << "kept until the next calculation";
    EXPECT_EQ(widget<SpinEdit>(kv, "EMacFiles")->text(), "20000");

    // The clear button goes further than unchecking one box: all three name spaces lose their
    // marks and their counts, and the OS/2 figure kept so far goes as well.
    clickOn(widget<QToolButton>(kv, "BtnNSClear"));
    for (QCheckBox* box :
         widgets<QCheckBox>(kv, {"CBoxNSOS", "CBoxSaOS", "CBoxNSMac", "CBoxSaMAC", "CBoxNSNFS", "CBoxSaNFS"}))
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    for (SpinEdit* count : widgets<SpinEdit>(kv, {"EOS2Files", "EMacFiles", "ENFSFiles"}))
        EXPECT_EQ(count->text(), "0");
    EXPECT_EQ(state.Session.document().figures().NSDETos2, 0.0f);
    EXPECT_TRUE(widget<QCheckBox>(kv, "CBoxSaOS")->isVisible()) << "edition 3 shows the \"Sub.\" boxes";
}

// A result is calculated first so that there is something the help button could disturb.
TEST_F(Calculator, HelpShowsItsMessageAndChangesNothing) {
    showCalculator(1);
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
    expectBox(BoxKind::Information, "HELP catalog still not implemented. Sorry");
    clickOn(widget<QPushButton>(kv, "BtnHelp"));
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(kv->isVisible());
    EXPECT_EQ(widget<Edit>(kv, "ETotalMemKB")->text(), "2448.60");
}

// Two ways of treating a window that is not there: these buttons are disabled from the start,
// while the one for the statistics is clicked after a calculation and does nothing, without a box.
TEST_F(Calculator, WindowsOfOtherSubsystemsOpenOnlyOnceTheyExist) {
    showCalculator(3);
    EXPECT_FALSE(widget<QPushButton>(kv, "BtnProducts")->isEnabled());
    EXPECT_FALSE(widget<QToolButton>(kv, "BtnNSHelp")->isEnabled());
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
    clickOn(widget<QPushButton>(kv, "BtnDetails")); // no statistics window yet: nothing happens
    EXPECT_TRUE(kv->isVisible());
    EXPECT_TRUE(boxes().empty());
}

// Leaving the dialog by its close box keeps the typed 509, just as its own button would, and
// closing and reopening the calculator does not reset it.
TEST_F(Calculator, ExitClosesAndKeepsTheDialogsValues) {
    showCalculator(1);
    inModalDialog(widget<QPushButton>(kv, "BtnFilecache"), fileCache.get(), [&] {
        typeInto(widget<SpinEdit>(fileCache, "EFilecache"), "509");
        fileCache->close(); // the close box
    });
    closeCalculator();
    showCalculator(1);
    typeInto(widget<SpinEdit>(kv, "ETotalFiles"), "500");
    clickOn(widget<QPushButton>(kv, "BtnCalc"));
    // The total proves that the kept value is used and not just displayed: 2448.60 + 109 for the
    // cache + 2.40 for the 400 additional files = 2560.00.
    EXPECT_EQ(widget<Edit>(kv, "ETotalMemKB")->text(), "2560.00");
}

} // namespace
} // namespace mq::test
