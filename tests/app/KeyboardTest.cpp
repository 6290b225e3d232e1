// The shell's windows from the keyboard: the main window's buttons in their places and its menu by
// its mnemonic, the about box's OK by Enter, a help window closed by Escape, the statistics
// window's detail buttons by Tab.
#include "app/AppTest.h"
#include "support/UserActions.h"

#include "app/About.h"
#include "app/MQUIL.h"
#include "windows/calculator/KVCalc.h"
#include "windows/help/HLPns.h"
#include "windows/sizing/KVmrx.h"
#include "windows/stats/KVstats.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

using mq::test::AppTest;
using mq::test::widget;

using mq::test::focused;
using mq::test::press;

// Presses Tab until the control of this name has the focus.
void tabTo(const char* name) {
    // Stops at once when the control already has the focus, and also when nothing has it. The
    // limit of 20 presses ends the search for a control that is missing from the Tab order; the
    // assertion below then reports it.
    for (int i = 0; i < 20 && focused() && focused()->objectName() != name; ++i)
        press(Qt::Key_Tab);
    // ASSERT_TRUE leaves only this helper, so the calling test goes on with the failure recorded.
    ASSERT_TRUE(focused() && focused()->objectName() == name) << name << " is not reached by Tab";
}

// Each test starts with the about box closed and the main window active, which key presses sent to
// the focused control depend on.
class ShellKeys : public AppTest {
protected:
    void SetUp() override {
        startUp();
        forms.MainForm->show();
        // The about box comes up after the main window is shown, so events have to run until it is
        // visible.
        ASSERT_TRUE(QTest::qWaitFor([this] { return forms.AboutBox->isVisible(); }));
        forms.AboutBox->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(forms.AboutBox));
        press(Qt::Key_Return); // the about box's OK
        ASSERT_FALSE(forms.AboutBox->isVisible());
        forms.MainForm->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(forms.MainForm));
    }
};

TEST_F(ShellKeys, TabVisitsTheEditionButtonsRowByRowAndEnterOpensTheCalculator) {
    tabTo("BtnKVMB");
    std::vector<std::string> visited;
    // Records a name before each Tab, so the starting button comes first. The walk ends when the
    // focus is back on it, or after 10 names; that is more than the six expected, so a wrong cycle
    // fails the comparison instead of looping on.
    do {
        visited.push_back(focused()->objectName().toStdString());
        press(Qt::Key_Tab);
    } while (focused()->objectName() != "BtnKVMB" && visited.size() < 10);
    const std::vector<std::string> expected{"BtnKVMB", "BtnKVMA", "BtnKVB", "BtnKVA", "BtnKVBM", "BtnWL"};
    EXPECT_EQ(visited, expected);

    tabTo("BtnKVB");
    bool shown = false;
    // Set before the key press, because Enter opens the calculator modally and press returns only
    // once it is closed. The callback runs inside that wait, and its close() ends it.
    QTimer::singleShot(0, forms.FormKV, [&] {
        shown = forms.FormKV->isVisible();
        EXPECT_TRUE(forms.FormKV->windowTitle().endsWith("Brio"));
        forms.FormKV->close();
    });
    press(Qt::Key_Return);
    EXPECT_TRUE(shown);
}

// Korvane Mirrax Alto from the keyboard, Total Clients typed and left by Tab, then the mirrored-server
// dialog: the memory typed there and Enter press its Ok, and the dialog hands the memory over.
TEST_F(ShellKeys, EnterPressesOkInTheMirroredDialogAfterACalculatorFieldWasEdited) {
    tabTo("BtnKVMA");
    // All start as false, so a callback that never runs fails the checks.
    bool calculator = false, dialog = false, closedByEnter = false;
    QTimer::singleShot(0, forms.FormKV, [&] {
        calculator = QTest::qWaitForWindowActive(forms.FormKV);
        EXPECT_TRUE(forms.FormKV->windowTitle().endsWith("Mirrax Alto"));
        auto* clients = widget<QLineEdit>(forms.FormKV, "EClients");
        mq::test::typeInto(clients, "150");
        mq::test::leaveField(clients);
        QWidget* mrx = forms.FormMRX;
        for (int attempt = 0; attempt < 3; ++attempt) {
            // The dialog is modal over the calculator, so its callback too is queued before the
            // click that opens it. mrx is copied because it is a local of the outer callback.
            QTimer::singleShot(0, mrx, [&, mrx] {
                dialog = QTest::qWaitForWindowActive(mrx);
                mq::test::typeIntoFocused("16");
                press(Qt::Key_Return);
                // Noted before the fallback close below, which keeps a dialog that ignored Enter
                // from blocking the test without hiding the failure.
                closedByEnter = !mrx->isVisible();
                if (mrx->isVisible()) mrx->close();
            });
            QTest::mouseClick(widget<QPushButton>(forms.FormKV, "BtnMRX"), Qt::LeftButton);
            EXPECT_TRUE(dialog);
            EXPECT_TRUE(closedByEnter) << "attempt " << attempt;
            // The 16 typed in the dialog arrives in the calculator as 16 * 1024 = 16384.
            EXPECT_EQ(widget<QLineEdit>(forms.FormKV, "EMrxTotalMem")->text(), "16384");
        }
        forms.FormKV->close();
    });
    press(Qt::Key_Return);
    EXPECT_TRUE(calculator);
}

TEST_F(ShellKeys, TheMenuOpensByItsMnemonicsAndEscapeClosesAHelpWindow) {
    press(Qt::Key_H, Qt::AltModifier);
    auto* help = forms.MainForm->findChild<QMenu*>("Help1");
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitFor([help] { return help->isVisible(); }));
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());

    // A modeless window returns control at once, so no timer is needed here.
    forms.FormHelpNS->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(forms.FormHelpNS));
    press(Qt::Key_Escape);
    EXPECT_FALSE(forms.FormHelpNS->isVisible());
}

TEST_F(ShellKeys, TabReachesTheReportsDetailButtonAndSpacePressesIt) {
    forms.FormStats->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(forms.FormStats));
    // Read before the key press, since it decides which button to look for: BtnLessD when details
    // are on, BtnMoreD when they are off. Space must then turn the flag to its opposite.
    const bool more = state.MoreDetails;
    QToolButton* button = widget<QToolButton>(forms.FormStats, more ? "BtnLessD" : "BtnMoreD");
    for (int i = 0; i < 10 && focused() != button; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), button);
    press(Qt::Key_Space);
    EXPECT_EQ(state.MoreDetails, !more);
    press(Qt::Key_Escape);
    EXPECT_FALSE(forms.FormStats->isVisible());
}

} // namespace
