#include "CalculatorWindows.h"
#include "model/Calculation.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace mq::test {
namespace {

using Dialogs = CalculatorWindows;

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
    for (const auto& row : rows) {
        inDialog(kv->BtnTDS, tds.get(), [&] {
            type(tds->EuserObj, row.users);
            type(tds->EotherObj, row.others);
            click(tds->BtnTDSok);
        });
        EXPECT_EQ(tds->ETotalTDSmem->text(), row.total) << row.users << " + " << row.others;
        EXPECT_EQ(kv->ETdsTotalMem->text(), row.total);
    }
}

TEST_F(Dialogs, DirectoryServicesCloseBoxHandsOverTheLastTotalAndClearWaitsForTheClose) {
    showCalculator(3);
    inDialog(kv->BtnTDS, tds.get(), [&] {
        type(tds->EuserObj, "100");
        type(tds->EotherObj, "100");
        click(tds->BtnTDSok);
    });
    inDialog(kv->BtnTDS, tds.get(), [&] {
        type(tds->EuserObj, "1000");
        type(tds->EotherObj, "1000");
        tds->close();
    });
    EXPECT_EQ(tds->ETotalTDSmem->text(), "3430");
    EXPECT_EQ(kv->ETdsTotalMem->text(), "3430");

    inDialog(kv->BtnTDS, tds.get(), [&] {
        click(tds->BtnClr);
        EXPECT_TRUE(tds->isVisible());
        EXPECT_EQ(tds->EuserObj->text(), "0");
        EXPECT_EQ(tds->EotherObj->text(), "0");
        EXPECT_EQ(tds->ETotalTDSmem->text(), "1792");
        EXPECT_EQ(kv->ETdsTotalMem->text(), "3430");
        tds->close();
    });
    EXPECT_EQ(kv->ETdsTotalMem->text(), "1792");
}

TEST_F(Dialogs, DirectoryServicesCountTypedFarBeyondItsRangeGivesNoNegativeTotal) {
    showCalculator(3);
    inDialog(kv->BtnTDS, tds.get(), [&] {
        type(tds->EotherObj, "1000000");
        type(tds->EuserObj, "2147483647"); // still focused: "Ok" takes no focus
        click(tds->BtnTDSok);
    });
    bool ok = false;
    EXPECT_GT(tds->ETotalTDSmem->text().toLongLong(&ok), 16385792) << tds->ETotalTDSmem->text().toStdString();
    EXPECT_TRUE(ok);
}

struct MirroredDefault {
    int osFlag;
    const char* mb;
    const char* kb;
    const char* bytes;
};

void PrintTo(const MirroredDefault& d, std::ostream* os) {
    *os << "edition " << d.osFlag;
}

class MirroredServerShow : public Dialogs, public testing::WithParamInterface<MirroredDefault> {};

TEST_P(MirroredServerShow, StartsAtTheEditionsDefaultAndHandsItOverOnClose) {
    const MirroredDefault& d = GetParam();
    showCalculator(d.osFlag);
    type(kv->EMrxTotalMem, "9");
    for (int show = 0; show < 2; ++show) {
        inDialog(kv->BtnMRX, mrx.get(), [&] {
            EXPECT_EQ(mrx->EmrxIOmem->text(), d.mb);
            EXPECT_EQ(mrx->ETotalMRXmem->text(), d.kb);
            EXPECT_EQ(mrx->IOStartAdr->text(), d.bytes);
            type(mrx->EmrxIOmem, "7");
            type(mrx->EmrxIOmem, d.mb);
            mrx->close(); // the close box
        });
        EXPECT_EQ(kv->EMrxTotalMem->text(), d.kb);
        mrx->EmrxIOmem->setText("100"); // every show starts again at the default
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, MirroredServerShow,
                         testing::Values(MirroredDefault{2, "2", "2048", "2097152"},
                                         MirroredDefault{4, "5", "5120", "5242880"}),
                         [](const auto& info) { return "Edition" + std::to_string(info.param.osFlag); });

TEST_F(Dialogs, MirroredServerTextsFollowTheAssignedMemoryAtOnce) {
    showCalculator(4);
    inDialog(kv->BtnMRX, mrx.get(), [&] {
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
            type(mrx->EmrxIOmem, row.typed);
            EXPECT_EQ(mrx->ETotalMRXmem->text(), row.kb) << row.typed;
            EXPECT_EQ(mrx->IOStartAdr->text(), row.bytes) << row.typed;
        }
        type(mrx->EmrxIOmem, "16");
        QTest::keyClick(mrx->EmrxIOmem, Qt::Key_Up);
        EXPECT_EQ(mrx->ETotalMRXmem->text(), "17408");
        click(mrx->BtnMRXok);
    });
    EXPECT_EQ(kv->EMrxTotalMem->text(), "17408");
}

TEST_F(Dialogs, ModulesTotalFollowsTheRowsAndTheOtherModules) {
    showCalculator(3);
    inDialog(kv->BtnZLMs, zlm.get(), [&] {
        click(zlm->CBkitman);
        click(zlm->CBqueman);
        EXPECT_EQ(zlm->ETotalmem->text(), "800");
        click(zlm->CBkitman);
        EXPECT_EQ(zlm->ETotalmem->text(), "200");
        click(zlm->CBqueman);
        click(zlm->CBwatcher);
        type(zlm->EotherZLM, "150");
        EXPECT_EQ(zlm->ETotalmem->text(), "220");
        type(zlm->EotherZLM, "200000");
        EXPECT_EQ(zlm->ETotalmem->text(), "200070") << "not bounded while typing";
        leave(zlm->EotherZLM);
        EXPECT_EQ(zlm->EotherZLM->text(), "100000");
        EXPECT_EQ(zlm->ETotalmem->text(), "100070");
        type(zlm->EotherZLM, "12a");
        EXPECT_EQ(zlm->ETotalmem->text(), "70") << "text that is no number counts as 0";
        type(zlm->EotherZLM, "150");
        EXPECT_EQ(kv->EZlmTotalMem->text(), "0");
        zlm->close(); // the close box hands over as "Ok" does
    });
    EXPECT_EQ(kv->EZlmTotalMem->text(), "220");
}

// "Ok" takes no focus: a value still typed is handed over as the total shows it. Closing the window
// is not leaving the field, so the window shows the same total when it opens again; the exit and
// the bound come when the user leaves the field inside the window.
TEST_F(Dialogs, ModulesValueTypedWhenOkIsPressedIsBoundedOnlyWhenTheFieldIsLeft) {
    showCalculator(3);
    inDialog(kv->BtnZLMs, zlm.get(), [&] {
        click(zlm->CBkitman);
        type(zlm->EotherZLM, "200000");
        EXPECT_EQ(zlm->ETotalmem->text(), "200600");
        click(zlm->BtnZLMExit);
    });
    EXPECT_EQ(kv->EZlmTotalMem->text(), "200600");
    EXPECT_EQ(zlm->ETotalmem->text(), "200600") << "closing changed the window behind the user's back";
    inDialog(kv->BtnZLMs, zlm.get(), [&] {
        EXPECT_EQ(zlm->EotherZLM->text(), "200000");
        EXPECT_EQ(zlm->ETotalmem->text(), "200600");
        EXPECT_TRUE(zlm->EotherZLM->hasFocus());
        leave(zlm->EotherZLM);
        EXPECT_EQ(zlm->EotherZLM->text(), "100000");
        EXPECT_EQ(zlm->ETotalmem->text(), "100600");
        click(zlm->BtnZLMExit);
    });
    EXPECT_EQ(kv->EZlmTotalMem->text(), "100600");
}

// The average file size dialog hands over no total: the calculation reads the field, bounded, so a
// typed 0 never divides by zero.
TEST_F(Dialogs, AverageFileSizeTypedBelowTheRangeIsReadBounded) {
    showCalculator(3);
    inDialog(kv->BtnFilesize, avgFile.get(), [&] {
        type(avgFile->EAvgFilesize, "0");
        click(avgFile->SpeedButton1);
    });
    EXPECT_EQ(avgFile->EAvgFilesize->text(), "0") << "closing is not leaving the field";
    click(kv->BtnCalc);
    EXPECT_EQ(static_cast<double>(kv->figures().AvgFileSize), 1.0);
    mq::CalcInputs in = shownInputs(3);
    in.avgFileSize = 1;
    mq::Figures expected;
    mq::calcDisk(in, expected);
    EXPECT_EQ(static_cast<double>(kv->figures().AvgFileNumber), static_cast<double>(expected.AvgFileNumber));
}

TEST_F(Dialogs, ModulesClearKeepsOptivolOnlyWithCdSupport) {
    showCalculator(3);
    click(kv->CBoxCDSupport);
    inDialog(kv->BtnZLMs, zlm.get(), [&] {
        click(zlm->CBkitman);
        click(zlm->CBfardesk);
        type(zlm->EotherZLM, "50");
        ASSERT_EQ(zlm->ETotalmem->text(), "850");
        click(zlm->BtnZLMclear);
        for (QCheckBox* row : {zlm->CBkitman, zlm->CBqueman, zlm->CBwatcher, zlm->CBrecbase, zlm->CBbasekit,
                               zlm->CBrouteplan, zlm->CBfardesk})
            EXPECT_FALSE(row->isChecked()) << row->objectName().toStdString();
        EXPECT_TRUE(zlm->CBoptivol->isChecked());
        EXPECT_EQ(zlm->EotherZLM->text(), "0");
        EXPECT_EQ(zlm->ETotalmem->text(), "150");
        EXPECT_EQ(kv->EZlmTotalMem->text(), "0") << "clearing hands nothing over";
        click(zlm->BtnZLMExit);
    });
    EXPECT_EQ(kv->EZlmTotalMem->text(), "150");

    click(kv->CBoxCDSupport);
    inDialog(kv->BtnZLMs, zlm.get(), [&] {
        click(zlm->CBrecbase);
        ASSERT_EQ(zlm->ETotalmem->text(), "700");
        click(zlm->BtnZLMclear);
        EXPECT_FALSE(zlm->CBrecbase->isChecked());
        EXPECT_FALSE(zlm->CBoptivol->isChecked());
        EXPECT_EQ(zlm->ETotalmem->text(), "0");
        click(zlm->BtnZLMExit);
    });
    EXPECT_EQ(kv->EZlmTotalMem->text(), "0");
}

TEST_F(Dialogs, Edition2HidesOptivolAfterUncheckingIt) {
    showCalculator(3);
    click(kv->CBoxCDSupport);
    ASSERT_EQ(zlm->ETotalmem->text(), "150");
    closeCalculator();
    showCalculator(2);
    EXPECT_FALSE(zlm->CBoptivol->isChecked());
    EXPECT_TRUE(zlm->CBoptivol->isHidden());
    EXPECT_EQ(zlm->ETotalmem->text(), "0");
    inDialog(kv->BtnZLMs, zlm.get(), [&] {
        EXPECT_FALSE(zlm->CBoptivol->isVisible());
        EXPECT_TRUE(zlm->CBfardesk->isVisible());
        click(zlm->BtnZLMExit);
    });
    EXPECT_EQ(kv->EZlmTotalMem->text(), "0");
}

} // namespace
} // namespace mq::test
