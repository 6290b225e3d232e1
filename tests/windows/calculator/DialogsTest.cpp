/*
 * Drives the calculator and its sizing dialogs as a user would, and checks which numbers reach the
 * calculator's fields and at what moment. A test shows the calculator for an edition, then gives
 * inModalDialog an opener button, a dialog and the steps to do while it is open; what follows that
 * call reads the result of the close. The windows outlive a close, so values typed in one opening
 * are met again in the next and the order of the blocks in a test matters.
 */
#include "CalculatorWindows.h"
#include "model/Calculation.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace mq::test {
namespace {

using Dialogs = CalculatorWindows;
using ui::Edit;
using ui::SpinEdit;

// The rows fit a base of 1792 plus 8.192 for a user or other object, shown in whole KB: 100 and
// 100 add 1638.4 and give 3430, while 1 and 0 add 8.192 and give 1800.
TEST_F(Dialogs, DirectoryServicesTotalOnOk) {
    showCalculator(3);
    const struct {
        const char* users;
        const char* others;
        const char* total;
    } rows[] = {
        {"0", "0", "1792"}, {"100", "100", "3430"},    {"125", "0", "2816"},
        {"1", "0", "1800"}, {"1000", "1000", "18176"}, {"1000000", "1000000", "16385792"},
    };
    // One dialog serves the rows in turn, so both counts are typed anew; a count left out would
    // still be that of the row before.
    for (const auto& row : rows) {
        inModalDialog(widget<QPushButton>(kv, "BtnTDS"), tds.get(), [&] {
            typeInto(widget<SpinEdit>(tds, "EuserObj"), row.users);
            typeInto(widget<SpinEdit>(tds, "EotherObj"), row.others);
            clickOn(widget<QPushButton>(tds, "BtnTDSok"));
        });
        EXPECT_EQ(widget<Edit>(tds, "ETotalTDSmem")->text(), row.total) << row.users << " + " << row.others;
        EXPECT_EQ(widget<Edit>(kv, "ETdsTotalMem")->text(), row.total);
    }
}

TEST_F(Dialogs, DirectoryServicesCloseBoxHandsOverTheLastTotalAndClearWaitsForTheClose) {
    showCalculator(3);
    inModalDialog(widget<QPushButton>(kv, "BtnTDS"), tds.get(), [&] {
        typeInto(widget<SpinEdit>(tds, "EuserObj"), "100");
        typeInto(widget<SpinEdit>(tds, "EotherObj"), "100");
        clickOn(widget<QPushButton>(tds, "BtnTDSok"));
    });
    // Closed without "Ok", the new counts do not enter the total: 1000 and 1000 would give 18176,
    // yet both windows keep the 3430 of the last "Ok".
    inModalDialog(widget<QPushButton>(kv, "BtnTDS"), tds.get(), [&] {
        typeInto(widget<SpinEdit>(tds, "EuserObj"), "1000");
        typeInto(widget<SpinEdit>(tds, "EotherObj"), "1000");
        tds->close();
    });
    EXPECT_EQ(widget<Edit>(tds, "ETotalTDSmem")->text(), "3430");
    EXPECT_EQ(widget<Edit>(kv, "ETdsTotalMem")->text(), "3430");

    // Clearing recomputes the dialog's own total at once, 0 and 0 giving 1792, but the calculator
    // keeps 3430 until the close. Both have to be read while the dialog is open, since afterwards
    // they agree.
    inModalDialog(widget<QPushButton>(kv, "BtnTDS"), tds.get(), [&] {
        clickOn(widget<QToolButton>(tds, "BtnClr"));
        EXPECT_TRUE(tds->isVisible());
        EXPECT_EQ(widget<SpinEdit>(tds, "EuserObj")->text(), "0");
        EXPECT_EQ(widget<SpinEdit>(tds, "EotherObj")->text(), "0");
        EXPECT_EQ(widget<Edit>(tds, "ETotalTDSmem")->text(), "1792");
        EXPECT_EQ(widget<Edit>(kv, "ETdsTotalMem")->text(), "3430");
        tds->close();
    });
    EXPECT_EQ(widget<Edit>(kv, "ETdsTotalMem")->text(), "1792");
}

TEST_F(Dialogs, DirectoryServicesCountTypedFarBeyondItsRangeGivesNoNegativeTotal) {
    showCalculator(3);
    // The typing order matters. Were the user count typed first, going on to the other field would
    // leave it, and leaving a field is what puts its value at the bound.
    inModalDialog(widget<QPushButton>(kv, "BtnTDS"), tds.get(), [&] {
        typeInto(widget<SpinEdit>(tds, "EotherObj"), "1000000");
        typeInto(widget<SpinEdit>(tds, "EuserObj"), "2147483647"); // still focused: "Ok" takes no focus
        clickOn(widget<QPushButton>(tds, "BtnTDSok"));
    });
    // 16385792 is the total for 1000000 of both, so a larger one shows that the typed count was
    // taken. At 8.192 a user it comes to some 17.6 billion, beyond 32 bits, hence toLongLong; ok
    // tells a real number from text that cannot be read.
    bool ok = false;
    EXPECT_GT(widget<Edit>(tds, "ETotalTDSmem")->text().toLongLong(&ok), 16385792)
        << widget<Edit>(tds, "ETotalTDSmem")->text().toStdString();
    EXPECT_TRUE(ok);
}

// One memory size as the dialog shows it in three units, each 1024 times the one before: 5 MB,
// 5120 KB and 5242880 bytes.
struct MirroredDefault {
    int osFlag;
    const char* mb;
    const char* kb;
    const char* bytes;
};

// GoogleTest finds this by argument lookup, so it has to stay in the struct's namespace; without
// it a failure would print the parameter as raw bytes.
void PrintTo(const MirroredDefault& d, std::ostream* os) {
    *os << "edition " << d.osFlag;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// beside the one the fixture already has.
class MirroredServerShow : public Dialogs, public testing::WithParamInterface<MirroredDefault> {};

// Every show starts at the edition's default while the memory was never set; once the user set it,
// a show shows it. Each close hands the total over.
TEST_P(MirroredServerShow, StartsAtTheEditionsDefaultAndHandsItOverOnClose) {
    const MirroredDefault& d = GetParam();
    showCalculator(d.osFlag);
    // A total that is neither edition's default, so that the check after the close proves a
    // hand-over and not a value that was there before.
    typeInto(widget<Edit>(kv, "EMrxTotalMem"), "9");
    // The second round shows that opening and closing without an edit does not count as setting
    // the memory: the default appears again.
    for (int show = 0; show < 2; ++show) {
        inModalDialog(widget<QPushButton>(kv, "BtnMRX"), mrx.get(), [&] {
            EXPECT_EQ(widget<SpinEdit>(mrx, "EmrxIOmem")->text(), d.mb);
            EXPECT_EQ(widget<Edit>(mrx, "ETotalMRXmem")->text(), d.kb);
            EXPECT_EQ(widget<Edit>(mrx, "IOStartAdr")->text(), d.bytes);
            mrx->close(); // the close box
        });
        EXPECT_EQ(widget<Edit>(kv, "EMrxTotalMem")->text(), d.kb);
    }
    // From here on the memory is set by the user. 7 MB are handed over as 7168 KB, and the last
    // opening has to show 7 instead of the edition's default.
    inModalDialog(widget<QPushButton>(kv, "BtnMRX"), mrx.get(), [&] {
        typeInto(widget<SpinEdit>(mrx, "EmrxIOmem"), "7");
        mrx->close();
    });
    EXPECT_EQ(widget<Edit>(kv, "EMrxTotalMem")->text(), "7168");
    inModalDialog(widget<QPushButton>(kv, "BtnMRX"), mrx.get(), [&] {
        EXPECT_EQ(widget<SpinEdit>(mrx, "EmrxIOmem")->text(), "7") << "the memory set is shown";
        mrx->close();
    });
    EXPECT_EQ(widget<Edit>(kv, "EMrxTotalMem")->text(), "7168");
}

// The name generator yields suffixes such as Edition2, so the editions must differ between the
// values, as test names have to be unique.
INSTANTIATE_TEST_SUITE_P(Editions, MirroredServerShow,
                         testing::Values(MirroredDefault{2, "2", "2048", "2097152"},
                                         MirroredDefault{4, "5", "5120", "5242880"}),
                         [](const auto& info) { return "Edition" + std::to_string(info.param.osFlag); });

// Both texts are read after typing with the field not yet left. 300 is above the range and counts
// as 256 MB, thus 262144 KB, and an empty field counts as 2 MB, thus 2048 KB.
TEST_F(Dialogs, MirroredServerTextsFollowTheAssignedMemoryAtOnce) {
    showCalculator(4);
    inModalDialog(widget<QPushButton>(kv, "BtnMRX"), mrx.get(), [&] {
        const struct {
            const char* typed;
            const char* kb;
            const char* bytes;
        } rows[] = {
            {"16", "16384", "16777216"},
            {"", "2048", "2097152"},        // reads as the minimum
            {"300", "262144", "268435456"}, // taken at the bound it turns into when left
        };
        for (const auto& row : rows) {
            typeInto(widget<SpinEdit>(mrx, "EmrxIOmem"), row.typed);
            EXPECT_EQ(widget<Edit>(mrx, "ETotalMRXmem")->text(), row.kb) << row.typed;
            EXPECT_EQ(widget<Edit>(mrx, "IOStartAdr")->text(), row.bytes) << row.typed;
        }
        // The arrow key is a second way to change the value: one step up from 16 gives 17 MB, and
        // 17 times 1024 is 17408. "Ok" then hands that over.
        typeInto(widget<SpinEdit>(mrx, "EmrxIOmem"), "16");
        QTest::keyClick(widget<SpinEdit>(mrx, "EmrxIOmem"), Qt::Key_Up);
        EXPECT_EQ(widget<Edit>(mrx, "ETotalMRXmem")->text(), "17408");
        clickOn(widget<QPushButton>(mrx, "BtnMRXok"));
    });
    EXPECT_EQ(widget<Edit>(kv, "EMrxTotalMem")->text(), "17408");
}

// The totals give away the sizes of the rows: both boxes make 800, and 200 stays when CBkitman is
// unchecked, so it stands for 600. CBwatcher adds 70, which makes 220 with the 150 typed.
TEST_F(Dialogs, ModulesTotalFollowsTheRowsAndTheOtherModules) {
    showCalculator(3);
    inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), zlm.get(), [&] {
        clickOn(widget<QCheckBox>(zlm, "CBkitman"));
        clickOn(widget<QCheckBox>(zlm, "CBqueman"));
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "800");
        clickOn(widget<QCheckBox>(zlm, "CBkitman"));
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "200");
        clickOn(widget<QCheckBox>(zlm, "CBqueman"));
        clickOn(widget<QCheckBox>(zlm, "CBwatcher"));
        typeInto(widget<mq::ui::SpinEdit>(zlm, "EotherZLM"), "150");
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "220");
        // Typing and leaving are told apart: 200000 plus 70 shows as 200070 until the field is
        // left, then the value drops to 100000 and the total follows to 100070.
        typeInto(widget<mq::ui::SpinEdit>(zlm, "EotherZLM"), "200000");
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "200070") << "not bounded while typing";
        leaveField(widget<mq::ui::SpinEdit>(zlm, "EotherZLM"));
        EXPECT_EQ(widget<mq::ui::SpinEdit>(zlm, "EotherZLM")->text(), "100000");
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "100070");
        typeInto(widget<mq::ui::SpinEdit>(zlm, "EotherZLM"), "12a");
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "70")
            << "text that is no number counts as 0";
        typeInto(widget<mq::ui::SpinEdit>(zlm, "EotherZLM"), "150");
        // The calculator still shows 0 although the dialog's total has changed many times; the
        // hand-over comes with the close alone.
        EXPECT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text(), "0");
        zlm->close(); // the close box hands over as "Ok" does
    });
    EXPECT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text(), "220");
}

// A show of the calculator resets the directory sub-total while its dialog keeps its values: the
// Details button says what the dialog still holds, and says nothing once the field shows it again.
// A modules total typed over by hand is named the same way.
TEST_F(Dialogs, DetailsButtonNamesTheTotalItsDialogStillHolds) {
    showCalculator(3);
    QPushButton* details = widget<QPushButton>(kv, "BtnTDS");
    EXPECT_EQ(details->toolTip(), "");
    inModalDialog(details, tds.get(), [&] {
        typeInto(widget<SpinEdit>(tds, "EuserObj"), "100");
        typeInto(widget<SpinEdit>(tds, "EotherObj"), "100");
        clickOn(widget<QPushButton>(tds, "BtnTDSok"));
    });
    ASSERT_EQ(widget<Edit>(kv, "ETdsTotalMem")->text(), "3430");
    EXPECT_EQ(details->toolTip(), "") << "the field shows what the dialog holds";
    // Closing and showing again, here with another edition, is what sets the field back to 1792
    // while the dialog keeps its 100 and 100.
    closeCalculator();
    showCalculator(4);
    ASSERT_EQ(widget<Edit>(kv, "ETdsTotalMem")->text(), "1792");
    EXPECT_EQ(details->toolTip(), "The dialog still holds 3430 KB from its last use");
    // "Ok" without any edit hands the held 3430 over again, so field and dialog agree and the hint
    // goes away.
    inModalDialog(details, tds.get(), [&] { clickOn(widget<QPushButton>(tds, "BtnTDSok")); });
    EXPECT_EQ(details->toolTip(), "");

    EXPECT_EQ(widget<QPushButton>(kv, "BtnZLMs")->toolTip(), "");
    // The modules dialog was not opened in this test and holds 0, so a typed 50 is enough to make
    // the two differ.
    typeInto(widget<Edit>(kv, "EZlmTotalMem"), "50");
    EXPECT_EQ(widget<QPushButton>(kv, "BtnZLMs")->toolTip(), "The dialog still holds 0 KB from its last use");
}

// "Ok" takes no focus: a value still typed is handed over as the total shows it. Closing the window
// is not leaving the field, so the window shows the same total when it opens again; the exit and
// the bound come when the user leaves the field inside the window.
TEST_F(Dialogs, ModulesValueTypedWhenOkIsPressedIsBoundedOnlyWhenTheFieldIsLeft) {
    // CBkitman counts 600, so 200000 typed gives 200600, and the bound of 100000 gives 100600 once
    // the field is left.
    showCalculator(3);
    inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), zlm.get(), [&] {
        clickOn(widget<QCheckBox>(zlm, "CBkitman"));
        typeInto(widget<mq::ui::SpinEdit>(zlm, "EotherZLM"), "200000");
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "200600");
        clickOn(widget<QPushButton>(zlm, "BtnZLMExit"));
    });
    EXPECT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text(), "200600");
    EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "200600")
        << "closing changed the window behind the user's back";
    // Focus has to be back in the field on reopening, for otherwise leaveField would have no exit
    // to cause and the bound would not be applied.
    inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), zlm.get(), [&] {
        EXPECT_EQ(widget<mq::ui::SpinEdit>(zlm, "EotherZLM")->text(), "200000");
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "200600");
        EXPECT_TRUE(widget<mq::ui::SpinEdit>(zlm, "EotherZLM")->hasFocus());
        leaveField(widget<mq::ui::SpinEdit>(zlm, "EotherZLM"));
        EXPECT_EQ(widget<mq::ui::SpinEdit>(zlm, "EotherZLM")->text(), "100000");
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "100600");
        clickOn(widget<QPushButton>(zlm, "BtnZLMExit"));
    });
    EXPECT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text(), "100600");
}

// The file cache and average file size dialogs hand over no total: the calculation reads their
// field. A value typed outside the range and closed with "Ok" (which takes no focus) is put at the
// nearest bound as the dialog closes, so that the dialog shows the value the calculation and the
// report use, and a typed 0 never divides by zero.
TEST_F(Dialogs, SmallDialogsShowTheBoundedValueTheCalculationUses) {
    // The rows carry all that differs between the two dialogs. The member pointer names the
    // calculation input a dialog feeds, so one loop can set the expected value and also look up
    // its default.
    const struct {
        const char* rule;
        const char* opener;
        QWidget* dialog;
        const char* field;
        const char* ok;
        const char* typed;
        const char* bounded;
        std::int32_t CalcInputs::*input;
    } rows[] = {
        {"file cache above its range", "BtnFilecache", fileCache.get(), "EFilecache", "BtnFCExit", "9999",
         "5000", &CalcInputs::fileCachePerClient},
        {"average file size below its range", "BtnFilesize", avgFile.get(), "EAvgFilesize", "SpeedButton1",
         "0", "1", &CalcInputs::avgFileSize},
    };
    for (const auto& row : rows) {
        showCalculator(3);
        inModalDialog(widget<QPushButton>(kv, row.opener), row.dialog, [&] {
            typeInto(widget<SpinEdit>(row.dialog, row.field), row.typed);
            clickOn(widget<QPushButton>(row.dialog, row.ok));
        });
        EXPECT_EQ(widget<SpinEdit>(row.dialog, row.field)->text(), row.bounded) << row.rule;
        clickOn(widget<QPushButton>(kv, "BtnCalc"));
        // The expected total comes from a calculation of its own, in which just the row's input
        // differs from the edition's. The comparison holds only while the other fields stand at
        // their defaults.
        mq::CalcInputs in = shownInputs(3);
        in.*row.input = QString(row.bounded).toInt();
        mq::Figures expected;
        mq::calculate(in, expected);
        EXPECT_EQ(state.Session.document().figures().TotalSRVkb, expected.TotalSRVkb) << row.rule;
        inModalDialog(widget<QPushButton>(kv, row.opener), row.dialog, [&] {
            EXPECT_EQ(widget<SpinEdit>(row.dialog, row.field)->text(), row.bounded)
                << row.rule << ", reopened";
            // Puts the default back before the next row. The dialog keeps its value, so a file
            // cache of 5000 would otherwise enter the calculation of the average file size row,
            // whose expected inputs do not have it.
            typeInto(widget<SpinEdit>(row.dialog, row.field),
                     QString::fromStdString(std::to_string(CalcInputs{}.*row.input)));
            clickOn(widget<QPushButton>(row.dialog, row.ok));
        });
        closeCalculator();
    }
}

// CD support checks CBoptivol, which counts 150. With 600 for CBkitman, 50 for CBfardesk and 50
// typed the total is 850, and clearing leaves the 150.
TEST_F(Dialogs, ModulesClearKeepsOptivolOnlyWithCdSupport) {
    showCalculator(3);
    clickOn(widget<QCheckBox>(kv, "CBoxCDSupport"));
    inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), zlm.get(), [&] {
        clickOn(widget<QCheckBox>(zlm, "CBkitman"));
        clickOn(widget<QCheckBox>(zlm, "CBfardesk"));
        typeInto(widget<mq::ui::SpinEdit>(zlm, "EotherZLM"), "50");
        ASSERT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "850");
        clickOn(widget<QToolButton>(zlm, "BtnZLMclear"));
        for (QCheckBox* row : {widget<QCheckBox>(zlm, "CBkitman"), widget<QCheckBox>(zlm, "CBqueman"),
                               widget<QCheckBox>(zlm, "CBwatcher"), widget<QCheckBox>(zlm, "CBrecbase"),
                               widget<QCheckBox>(zlm, "CBbasekit"), widget<QCheckBox>(zlm, "CBrouteplan"),
                               widget<QCheckBox>(zlm, "CBfardesk")})
            EXPECT_FALSE(row->isChecked()) << row->objectName().toStdString();
        EXPECT_TRUE(widget<QCheckBox>(zlm, "CBoptivol")->isChecked());
        EXPECT_EQ(widget<mq::ui::SpinEdit>(zlm, "EotherZLM")->text(), "0");
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "150");
        EXPECT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text(), "0") << "clearing hands nothing over";
        clickOn(widget<QPushButton>(zlm, "BtnZLMExit"));
    });
    EXPECT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text(), "150");

    // A second click takes CD support away again. Now clearing has to uncheck CBoptivol as well
    // and bring the total to 0; the 700 asserted first makes sure there was something to clear.
    clickOn(widget<QCheckBox>(kv, "CBoxCDSupport"));
    inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), zlm.get(), [&] {
        clickOn(widget<QCheckBox>(zlm, "CBrecbase"));
        ASSERT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "700");
        clickOn(widget<QToolButton>(zlm, "BtnZLMclear"));
        EXPECT_FALSE(widget<QCheckBox>(zlm, "CBrecbase")->isChecked());
        EXPECT_FALSE(widget<QCheckBox>(zlm, "CBoptivol")->isChecked());
        EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "0");
        clickOn(widget<QPushButton>(zlm, "BtnZLMExit"));
    });
    EXPECT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text(), "0");
}

TEST_F(Dialogs, Edition2HidesOptivolAfterUncheckingIt) {
    showCalculator(3);
    clickOn(widget<QCheckBox>(kv, "CBoxCDSupport"));
    // The modules dialog has not been opened yet: the calculator's check box reaches into it while
    // it is closed, and its total is already up to date.
    ASSERT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "150");
    closeCalculator();
    showCalculator(2);
    EXPECT_FALSE(widget<QCheckBox>(zlm, "CBoptivol")->isChecked());
    // isHidden is asked here because isVisible is false for any child of a closed window, while
    // isHidden tells that this box itself was hidden.
    EXPECT_TRUE(widget<QCheckBox>(zlm, "CBoptivol")->isHidden());
    EXPECT_EQ(widget<mq::ui::Edit>(zlm, "ETotalmem")->text(), "0");
    // With the dialog open isVisible means something, and CBfardesk serves as the counter-check
    // that rows do show. The close then hands over 0, not the 150 from edition 3.
    inModalDialog(widget<QPushButton>(kv, "BtnZLMs"), zlm.get(), [&] {
        EXPECT_FALSE(widget<QCheckBox>(zlm, "CBoptivol")->isVisible());
        EXPECT_TRUE(widget<QCheckBox>(zlm, "CBfardesk")->isVisible());
        clickOn(widget<QPushButton>(zlm, "BtnZLMExit"));
    });
    EXPECT_EQ(widget<Edit>(kv, "EZlmTotalMem")->text(), "0");
}

} // namespace
} // namespace mq::test
