// Every window through the accessibility interface that screen readers use: each field, box and
// button has a name, and each field exposes the value it shows; in each shipped language and with
// extension pages and the layout editor.
#include "app/AppTest.h"
#include "support/ShippedLanguages.h"

#include "app/About.h"
#include "app/MQUIL.h"
#include "windows/calculator/KVCalc.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPns.h"
#include "windows/help/HLPpq.h"
#include "windows/products/KVprod.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVstats.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

namespace {

using mq::test::AppTest;

// Decides which elements inspect demands a name for. A role that is not listed, such as a label or
// a plain container, passes without a name, so a window that gains a new kind of control needs its
// role added here.
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::ComboBox:
    case QAccessible::PageTab:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
        return true;
    default:
        return false;
    }
}

// Every control below `face` that has no name, by object name; and every field whose value is not
// the text it shows.
void inspect(QAccessibleInterface* face, std::vector<std::string>& faults) {
    for (int i = 0; i < face->childCount(); ++i) {
        // An interface may return null for an index within its child count, and the lines below
        // use the child at once.
        QAccessibleInterface* child = face->child(i);
        if (!child) continue;
        // Some accessible elements have no QObject behind them, so the object is tested before its
        // name is read and "?" takes its place in the fault.
        const std::string name = child->object() ? child->object()->objectName().toStdString() : "?";
        // The name is trimmed first, so one made of spaces counts as missing.
        if (isControl(child->role()) && child->text(QAccessible::Name).trimmed().isEmpty())
            faults.push_back(name + " has no name");
        // The cast gives null for a missing object and for any other class, so the value
        // comparison applies to line edits alone.
        if (auto* field = qobject_cast<QLineEdit*>(child->object());
            field && child->text(QAccessible::Value) != field->text())
            faults.push_back(name + " hides its value");
        // The walk goes down through each child, whether or not it is a control itself, so fields
        // nested in group boxes and tab pages are reached.
        inspect(child, faults);
    }
}

// Runs inspect on the window's children and returns the faults; an empty list means the window
// passed. A window without an interface returns a fault of its own, because an empty list would
// read as a pass.
std::vector<std::string> faultsOf(QWidget* window) {
    std::vector<std::string> faults;
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window);
    if (!face) return {"no interface"};
    inspect(face, faults);
    return faults;
}

struct SettingsRow {
    const char* name;
    // Applied in order, each to the text the earlier ones left, and each at the first place its
    // shipped line is found.
    std::vector<std::pair<std::string, std::string>> changes; // shipped line, replacement
};
// GoogleTest finds this function by argument lookup and prints the row's name in its messages,
// where it would otherwise dump the struct's bytes.
void PrintTo(const SettingsRow& row, std::ostream* os) {
    *os << row.name;
}

// Takes the place of the empty [PRODUCTS] section. P1 names the section that describes the page.
// The label at top 30 lies beside the first field at top 26, while the second field at top 90 has
// no label in its row; ReadByName relies on that difference.
const char* const kExtensionPage = "[PRODUCTS]\nPages=1\nP1=Modems\n[Modems]\nTitle=Modems\n"
                                   "MaxLBComponent=1\nLB_1_Text=Modem lines:\nLB_1_Left=20\nLB_1_Top=30\n"
                                   "LB_1_Width=120\nMaxEDComponent=2\nED1_Text=0\nED1_Left=150\nED1_Top=26\n"
                                   "ED2_Text=0\nED2_Left=150\nED2_Top=90\nMaxCBComponent=1\nCB1_Text=ISDN\n"
                                   "CB1_Left=20\nCB1_Top=60\nCB1_Width=100\n";

class EveryWindow : public AppTest, public testing::WithParamInterface<SettingsRow> {};

TEST_P(EveryWindow, NamesEachControlAndExposesEachFieldsValue) {
    std::string text = mq::test::shippedSettings();
    for (const auto& [line, replacement] : GetParam().changes) {
        const auto at = text.find(line);
        // Stops the test when the shipped settings no longer hold the line; otherwise the row
        // would run on unchanged settings and prove nothing.
        ASSERT_NE(at, std::string::npos) << line;
        text.replace(at, line.size(), replacement);
    }
    useSettings(text);
    startUp();
    state.Session.document().selectEdition(3, 4096);
    // The list is kept by hand: a window added to the forms goes unchecked until it is named here.
    const std::vector<mq::ui::Form*> windows{
        forms.MainForm,    forms.AboutBox, forms.FormKV,   forms.FormFileCache, forms.FormZLM,
        forms.FormHelpNS,  forms.FormMRX,  forms.FormTDS,  forms.FormStats,     forms.FormHLPmac,
        forms.FormAvgFile, forms.FormProd, forms.FormHLPpq};
    for (mq::ui::Form* window : windows) {
        SCOPED_TRACE(window->objectName().toStdString());
        window->showModeless();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        if (auto* book = window->findChild<QTabWidget*>("TabBook")) {
            for (int page = 0; page < book->count(); ++page) {
                // Each page is brought to the front and the whole window walked again, so the
                // controls of every page are examined while their page is the current one.
                book->setCurrentIndex(page);
                // Comparing with an empty list, instead of asking whether the result is empty,
                // makes a failure print the faults themselves.
                EXPECT_EQ(faultsOf(window), std::vector<std::string>{}) << "page " << page;
            }
        } else {
            EXPECT_EQ(faultsOf(window), std::vector<std::string>{});
        }
        window->hide();
    }
}

// Every shipped language, then the extension pages with the layout editor.
std::vector<SettingsRow> settingsRows() {
    std::vector<SettingsRow> rows;
    for (const mq::test::ShippedLanguage& language : mq::test::kShippedLanguages)
        rows.push_back({language.name, {{"Language=ENGLISH", mq::test::settingLine(language)}}});
    rows.push_back({"ExtensionPagesAndEditor",
                    {{"Product_Extension=NO", "Product_Extension=YES"},
                     {"DEBUG=NO", "DEBUG=YES"},
                     {"[PRODUCTS]\nPages=0\n", kExtensionPage}}});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Settings, EveryWindow, testing::ValuesIn(settingsRows()),
                         [](const testing::TestParamInfo<SettingsRow>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name once, so the language names must keep to that too.
                             return std::string(info.param.name);
                         });

class ReadByName : public AppTest {};

TEST_F(ReadByName, TheReportAndTheExtensionFields) {
    std::string text = mq::test::shippedSettings();
    // The counts 20 here and 19 below are the lengths of the searched texts and must change with
    // them. If a text is not found, replace throws and the test fails.
    text.replace(text.find("Product_Extension=NO"), 20, "Product_Extension=YES");
    text.replace(text.find("[PRODUCTS]\nPages=0\n"), 19, kExtensionPage);
    useSettings(text);
    startUp();
    forms.FormProd->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms.FormProd));
    const auto nameOf = [](QObject* control) {
        return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
    };
    EXPECT_EQ(nameOf(mq::test::widget<QLineEdit>(forms.FormProd, "ED_1_1")), "Modem lines:");
    // No label stands beside the second field, so its name falls back to the page's title.
    EXPECT_EQ(nameOf(mq::test::widget<QLineEdit>(forms.FormProd, "ED_1_2")), "Modems")
        << "the page's caption";
    forms.FormProd->hide();

    forms.FormStats->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms.FormStats));
    auto* report = mq::test::widget<QPlainTextEdit>(forms.FormStats, "Memo");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(report);
    ASSERT_TRUE(face && face->textInterface());
    const QString shown = face->textInterface()->text(0, face->textInterface()->characterCount());
    // Without this check, two empty texts would satisfy the comparison below.
    EXPECT_FALSE(report->toPlainText().isEmpty());
    EXPECT_EQ(shown, report->toPlainText());
    EXPECT_EQ(nameOf(report), forms.FormStats->windowTitle());
}

} // namespace
