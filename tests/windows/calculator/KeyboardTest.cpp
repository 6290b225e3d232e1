// The calculator and its dialogs worked from the keyboard only: the focus moves by Tab, buttons are
// pressed by Space and Enter, the dialogs' "Ok" by Enter and their close by Escape.
#include "CalculatorWindows.h"
#include "support/UserActions.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

using mq::test::CalculatorWindows;
using mq::test::widget;

using mq::test::focused;
using mq::test::press;
using mq::test::typeIntoFocused;

using mq::test::tabTo;

class CalculatorKeys : public CalculatorWindows {
protected:
    // Opens `dialog` by Tab and Space on `opener`, runs `work` in it; `work` must close it.
    void inDialogByKeys(QPushButton* opener, QWidget* dialog, const std::function<void()>& work) {
        tabTo(opener);
        bool ran = false;
        QTimer::singleShot(0, dialog, [&] {
            ran = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            work();
            if (dialog->isVisible()) {
                ADD_FAILURE() << dialog->objectName().toStdString() << " stayed open";
                dialog->close();
            }
        });
        press(Qt::Key_Space);
        EXPECT_TRUE(ran) << dialog->objectName().toStdString() << " was not shown";
        kv->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(kv.get()));
    }
    QString calculate() {
        tabTo(widget<QPushButton>(kv, "BtnCalc"));
        press(Qt::Key_Return);
        return widget<QLineEdit>(kv, "ETotalMemKB")->text();
    }
};

TEST_F(CalculatorKeys, TabVisitsTheControlsRowByRowAndEachGroupAsAWhole) {
    showCalculator(4);
    ASSERT_EQ(focused(), widget<QPushButton>(kv, "BtnCalc"));
    std::vector<std::string> visited;
    do {
        visited.push_back(focused()->objectName().toStdString());
        press(Qt::Key_Tab);
    } while (focused() != widget<QPushButton>(kv, "BtnCalc") && visited.size() < 60);
    // Statistics is off until a calculation; the products and help buttons wait for their windows.
    const std::vector<std::string> expected{
        "BtnCalc",       "CBoxNSOS",      "EOS2Files",        "CBoxSaOS",        "CBoxNSMac",
        "EMacFiles",     "CBoxSaMAC",     "CBoxNSNFS",        "ENFSFiles",       "CBoxSaNFS",
        "BtnZLMs",       "EZlmTotalMem",  "ETotalMemKB",      "ETotalMemMB",     "EProductTotalMem",
        "BtnTDS",        "ETdsTotalMem",  "BtnMRX",           "EMrxTotalMem",    "ERawDisk",
        "CBoxCDSupport", "RGBlocksize_0", "CBoxDuplexMirror", "CBoxCompression", "CBoxSuballocation",
        "EClients",      "ETotalFiles",   "BtnFilecache",     "BtnFilesize",     "BtnExitCalc",
        "BtnHelp"};
    EXPECT_EQ(visited, expected);
}

TEST_F(CalculatorKeys, EnterCalculatesOnTheFocusedButtonAndTheResultIsAnnounced) {
    showCalculator(4);
    tabTo(widget<QLineEdit>(kv, "EClients"));
    typeIntoFocused("250");
    const QString real = calculate();
    EXPECT_NE(real, "0");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget<QLineEdit>(kv, "ETotalMemKB"));
    EXPECT_EQ(face->text(QAccessible::Value), real);
    EXPECT_EQ(face->text(QAccessible::Name), "Real (kb):");
    EXPECT_EQ(
        QAccessible::queryAccessibleInterface(widget<QLineEdit>(kv, "ETotalMemMB"))->text(QAccessible::Value),
        widget<QLineEdit>(kv, "ETotalMemMB")->text());
}

// Each dialog, its field and a value typed there and not left: "Ok" by Enter gives what "Ok" by a
// click gives, and the typed value counts (the result differs from the one without it).
struct DialogRow {
    const char* name;
    const char* opener;
    const char* dialog;
    const char* field;
    const char* typed;
};
void PrintTo(const DialogRow& row, std::ostream* os) {
    *os << row.name;
}

class DialogEnter : public CalculatorKeys, public testing::WithParamInterface<DialogRow> {};

TEST_P(DialogEnter, PressesOkExactlyAsAClickDoes) {
    const DialogRow& row = GetParam();
    std::vector<QString> results;
    for (int path = 0; path < 3; ++path) { // untouched, "Ok" clicked, Enter
        showCalculator(4);
        QWidget* dialogWindow = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == row.dialog) dialogWindow = w;
        ASSERT_TRUE(dialogWindow) << row.dialog;
        inDialogByKeys(widget<QPushButton>(kv, row.opener), dialogWindow, [&] {
            auto* field = widget<QLineEdit>(dialogWindow, row.field);
            tabTo(field);
            if (path > 0) typeIntoFocused(row.typed);
            QPushButton* ok = nullptr;
            for (QPushButton* b : dialogWindow->findChildren<QPushButton*>())
                if (b->focusPolicy() == Qt::NoFocus) ok = b;
            ASSERT_TRUE(ok);
            if (path == 1)
                QTest::mouseClick(ok, Qt::LeftButton);
            else
                press(Qt::Key_Return);
            EXPECT_FALSE(dialogWindow->isVisible());
        });
        results.push_back(calculate());
        closeCalculator();
    }
    EXPECT_NE(results[1], results[0]) << "the typed value counts";
    EXPECT_EQ(results[2], results[1]) << "Enter and a click differ";
}

INSTANTIATE_TEST_SUITE_P(
    Calculator, DialogEnter,
    testing::Values(DialogRow{"FileCache", "BtnFilecache", "FormFileCache", "EFilecache", "900"},
                    DialogRow{"AvgFile", "BtnFilesize", "FormAvgFile", "EAvgFilesize", "1"},
                    DialogRow{"Modules", "BtnZLMs", "FormZLM", "EotherZLM", "700"},
                    DialogRow{"Directory", "BtnTDS", "FormTDS", "EuserObj", "5000"},
                    DialogRow{"Mirrored", "BtnMRX", "FormMRX", "EmrxIOmem", "16"}),
    [](const testing::TestParamInfo<DialogRow>& info) { return std::string(info.param.name); });

// A dialog of fields opens on its first field, so that typing goes where the user expects; the file
// cache dialog used to open on its read-only text. (The modules dialog opens on its first box.)
TEST_F(CalculatorKeys, ADialogOfFieldsOpensOnItsFirstField) {
    const DialogRow rows[] = {{"FileCache", "BtnFilecache", "FormFileCache", "EFilecache", ""},
                              {"AvgFile", "BtnFilesize", "FormAvgFile", "EAvgFilesize", ""},
                              {"Directory", "BtnTDS", "FormTDS", "EuserObj", ""},
                              {"Mirrored", "BtnMRX", "FormMRX", "EmrxIOmem", ""}};
    showCalculator(4);
    for (const DialogRow& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* dialogWindow = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == row.dialog) dialogWindow = w;
        ASSERT_TRUE(dialogWindow) << row.dialog;
        inDialogByKeys(widget<QPushButton>(kv, row.opener), dialogWindow, [&] {
            EXPECT_EQ(focused(), widget<QLineEdit>(dialogWindow, row.field))
                << (focused() ? focused()->objectName().toStdString() : "nothing") << " has the focus";
            press(Qt::Key_Escape);
        });
    }
}

TEST_F(CalculatorKeys, EscapeClosesADialogAsItsCloseBoxDoesAndHandsTheTotalOver) {
    showCalculator(4);
    inDialogByKeys(widget<QPushButton>(kv, "BtnTDS"), tds.get(), [&] {
        tabTo(widget<QLineEdit>(tds, "EuserObj"));
        typeIntoFocused("5000");
        press(Qt::Key_Tab); // leaving the field does not compute; the total stays
        press(Qt::Key_Escape);
        EXPECT_FALSE(tds->isVisible());
    });
    EXPECT_EQ(widget<QLineEdit>(kv, "ETdsTotalMem")->text(), widget<QLineEdit>(tds, "ETotalTDSmem")->text());
}

TEST_F(CalculatorKeys, TheClearKeyClearsTheNameSpacesWhileAFieldKeepsTheFocus) {
    showCalculator(4);
    tabTo(widget<QCheckBox>(kv, "CBoxNSMac"));
    press(Qt::Key_Space);
    ASSERT_TRUE(widget<QCheckBox>(kv, "CBoxNSMac")->isChecked());
    tabTo(widget<QLineEdit>(kv, "EMacFiles"));
    typeIntoFocused("4000");
    press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(widget<QCheckBox>(kv, "CBoxNSMac")->isChecked());
    EXPECT_EQ(widget<QLineEdit>(kv, "EMacFiles")->text(), "0");
    EXPECT_EQ(focused(), widget<QLineEdit>(kv, "EMacFiles"));
}

} // namespace
