// The products window as a whole: its texts and layout, the total, clear, close, the debug width,
// the help buttons and the road of the total into the calculator's estimate.

#include "windows/products/ProductsTest.h"

#include "model/Calculation.h"
#include "model/ReportBuilder.h"
#include "settings/KeyTables.h"
#include "widgets/EventGuard.h"
#include "widgets/LabelEffect.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPpq.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using mq::test::leaveField;
using mq::test::typeInto;

using mq::test::ProductsTest;
using mq::test::ToolEnded;
using mq::test::widget;
using mq::ui::BoxKind;
using mq::ui::Edit;

// The values are the tab indexes of the book. The tables totals in ClearPage and names in pageName
// are indexed by them, so a new order here has to be followed there.
enum Page { Mac = 0, Router = 1, Agents = 2, Groupware = 3 };

std::string withLanguage(const std::string& language) {
    std::string text = mq::test::shippedSettings();
    // The 16 characters replaced below are exactly "Language=ENGLISH"; another search text needs
    // another length.
    const auto at = text.find("Language=ENGLISH");
    if (at == std::string::npos)
        ADD_FAILURE() << "the shipped settings have no Language=ENGLISH line";
    else
        text.replace(at, 16, "Language=" + language);
    return text;
}

// Every control lies inside its parent, shows its whole caption, and overlaps no other control but
// the frames drawn around controls.
void expectLaidOut(const QWidget* container, QRect bounds = {}) {
    const std::string where = container->objectName().toStdString();
    // A default QRect is null and stands for the container's own area. The whole window passes
    // explicit bounds instead.
    if (bounds.isNull()) bounds = container->rect();
    std::vector<const QWidget*> controls;
    for (const QObject* child : container->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        // Only direct children are looked at, so nested containers need a call of their own. Child
        // windows float freely and are left out, but hidden controls are checked like visible
        // ones.
        if (!w || w->isWindow()) continue;
        const std::string name = w->objectName().toStdString();
        EXPECT_TRUE(bounds.contains(w->geometry())) << name << " sticks out of " << where;
        // These controls don't wrap or scroll here, so a size hint wider than the control means
        // that part of the caption is lost.
        if (qobject_cast<const QLabel*>(w) || qobject_cast<const QCheckBox*>(w) ||
            qobject_cast<const QRadioButton*>(w)) {
            EXPECT_LE(w->sizeHint().width(), w->width()) << name << " is cut off in " << where;
        }
        // A bevel still has to lie within the bounds; it is only left out of the overlap check,
        // since it is drawn around other controls.
        if (!dynamic_cast<const mq::ui::Bevel*>(w)) controls.push_back(w);
    }
    // Starting j after i compares each pair once and never a control with itself.
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                << controls[i]->objectName().toStdString() << " overlaps "
                << controls[j]->objectName().toStdString();
}

// Each page on display in turn, as a user sees it.
void expectWholeWindowLaidOut(TFormProd& prod) {
    // The layout editor's strip lies right of the narrow window and is cut off there.
    expectLaidOut(&prod, QRect(0, 0, 474, 272));
    // The page on display is remembered and put back at the end, so the check leaves the window on
    // the page where it found it.
    const int shown = widget<QTabWidget>(&prod, "TabBook")->currentIndex();
    for (int i = 0; i < widget<QTabWidget>(&prod, "TabBook")->count(); ++i) {
        widget<QTabWidget>(&prod, "TabBook")->setCurrentIndex(i);
        QWidget* page = widget<QTabWidget>(&prod, "TabBook")->widget(i);
        expectLaidOut(page);
        // findChildren searches recursively, so group boxes nested deeper in the page are covered
        // too.
        for (const QGroupBox* group : page->findChildren<QGroupBox*>())
            expectLaidOut(group);
    }
    widget<QTabWidget>(&prod, "TabBook")->setCurrentIndex(shown);
}

// Checks the untouched window: texts, geometry, which controls are enabled, and starting values.
// The layout check comes last because it switches through all the pages.
TEST_F(ProductsTest, StartsAsDesigned) {
    open(Mac);
    EXPECT_EQ(prod->objectName(), "FormProd");
    EXPECT_EQ(prod->windowTitle(), "Products");
    EXPECT_EQ(prod->height(), 272);
    EXPECT_EQ(widget<QTabWidget>(prod, "TabBook")->geometry(), QRect(0, 0, 321, 217));
    ASSERT_EQ(widget<QTabWidget>(prod, "TabBook")->count(), 4);
    const QStringList captions{"KV for Mac", "QRX", "Agents", "Postora"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(widget<QTabWidget>(prod, "TabBook")->tabText(i), captions[i]);
    EXPECT_EQ(widget<QTabWidget>(prod, "TabBook")->currentIndex(), Mac);

    EXPECT_EQ(total(), "0");
    EXPECT_FALSE(widget<mq::ui::Edit>(prod, "EProdTotalmem")->isReadOnly());
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EProdTotalmem")->palette().color(QPalette::Text), QColor(Qt::blue));
    EXPECT_EQ(widget<QPushButton>(prod, "BtnProdExit")->text(), "Ok");
    EXPECT_EQ(widget<QPushButton>(prod, "BtnProdExit")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(widget<QToolButton>(prod, "BtnProdClear")->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(widget<QToolButton>(prod, "BtnProdClear")->toolTip(), "Clear displayed tab-values");
    EXPECT_EQ(widget<QLabel>(prod, "RamLabel")->text(), "Estimated Requirement (kb):");

    // Only the enable boxes, the agents' boxes, the groupware switch and the help buttons work.
    for (std::size_t i = 0; i < macFields().size(); ++i)
        EXPECT_FALSE(macFields()[i]->isEnabled() || macLabels()[i]->isEnabled()) << i;
    for (QCheckBox* box : protocolBoxes())
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    // The initializer list gives the mixed control types one common pointer type, so that a single
    // loop can check them and name the one that fails.
    for (QWidget* w : std::initializer_list<QWidget*>{
             widget<QLabel>(prod, "LabelMac8"), widget<mq::ui::SpinEdit>(prod, "ELinkPPP"),
             widget<mq::ui::RadioGroup>(prod, "RGbuffersize"), widget<QLabel>(prod, "LabelTotBuffers"),
             widget<mq::ui::Edit>(prod, "TotalRcvBuf"), widget<mq::ui::SpinEdit>(prod, "EPktRcvBuffers"),
             widget<mq::ui::SpinEdit>(prod, "EVideoClnts"),
             widget<mq::ui::RadioGroup>(prod, "RBtnAccessMode"), widget<mq::ui::SpinEdit>(prod, "EUser"),
             widget<mq::ui::Edit>(prod, "EditProcTyp"), widget<mq::ui::Edit>(prod, "EditRAM"),
             widget<mq::ui::SpinEdit>(prod, "EFileThreads"), widget<mq::ui::SpinEdit>(prod, "ETcpThreads")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QWidget* w : std::initializer_list<QWidget*>{
             widget<QCheckBox>(prod, "CBoxKVMacEnable"), widget<QToolButton>(prod, "BtnMacHelp"),
             widget<QCheckBox>(prod, "CBoxQRXenabled"), widget<QLabel>(prod, "Label3"),
             widget<QCheckBox>(prod, "CBNMS"), widget<QCheckBox>(prod, "CBnmsAgent"),
             widget<QCheckBox>(prod, "CBtrafAgent"), widget<QCheckBox>(prod, "CBKVC"),
             widget<QCheckBox>(prod, "CBVideo"), widget<mq::ui::RadioGroup>(prod, "RBtnPostora"),
             widget<QToolButton>(prod, "BtnPQHelp")})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(widget<mq::ui::LabelEffect>(prod, "WarningLabel")->isHidden());
    // Empty at the start, whereas clearing the groupware page leaves "0" here, as ClearPage
    // expects.
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EditRAM")->text(), "");
    EXPECT_EQ(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->itemIndex(), 0);
    EXPECT_EQ(widget<mq::ui::RadioGroup>(prod, "RBtnAccessMode")->itemIndex(), 0);
    EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "EUser")->text(), "1");

    expectWholeWindowLaidOut(*prod);
}

// Compares the captions with what the settings reader returns for the same keys, so a reworded
// translation doesn't break the test.
TEST_F(ProductsTest, TakesItsTextsFromTheLanguageSection) {
    useSettings(withLanguage("GERMAN"));
    // The fixture built prod before the settings changed, so a second window is created to read
    // the German section.
    TFormProd german(forms, state);
    german.FormCreate();
    const mq::SettingsReader reader(state.SettingsPath);
    const auto text = [&](const char* key) { return QString::fromStdString(reader.text(key)); };
    EXPECT_EQ(german.windowTitle(), text("K1"));
    // Without this line the test would also pass if the language switch had no effect and both
    // sides came from the English section.
    EXPECT_NE(german.windowTitle(), "Products");
    EXPECT_EQ(widget<QLabel>(&german, "Label1")->text(), text("K2"));
    EXPECT_EQ(widget<QCheckBox>(&german, "CBoxKVMacEnable")->text(), text("K3"));
    // Both enable boxes share the key K3, so a change of that text shows on two pages.
    EXPECT_EQ(widget<QCheckBox>(&german, "CBoxQRXenabled")->text(), text("K3"));
    EXPECT_EQ(widget<QLabel>(&german, "LabelMac8")->text(), text("K4"));
    german.showModeless();
    expectWholeWindowLaidOut(german);
}

// Takes K1, the key of the window title, out of the settings. FormCreate runs inside runGuarded,
// and the test expects first the error box and then ToolEnded to come out of that call.
TEST_F(ProductsTest, MissingProbeKeyEndsTheTool) {
    useSettings(mq::test::settingsWithout({"K1"}));
    TFormProd window(forms, state);
    // The box is announced before the call that raises it, because that call doesn't return
    // normally.
    expectBox(BoxKind::Error, "KVprod: Missing language in MQUIL.INI file!");
    EXPECT_THROW(mq::ui::runGuarded(nullptr, [&] { window.FormCreate(); }), ToolEnded);
}

// One value of the DEBUG setting with the window width it leads to. The width also decides in the
// test whether a confirmation box is expected; name becomes the end of the test's name.
struct WidthCase {
    const char* name;
    const char* debug;
    int width;
};

class DebugWidth : public ProductsTest, public testing::WithParamInterface<WidthCase> {};

// The value is compared with its case: "YES" gives 474 pixels, while "yes" gives 328 just like
// "NO". The height stays the same in all the cases.
TEST_P(DebugWidth, ShowsTheEditorStripOnlyForYes) {
    const WidthCase& c = GetParam();
    useSettings(mq::test::settingsWithDebug(c.debug));
    TFormProd window(forms, state);
    window.FormCreate();
    window.showModeless();
    EXPECT_EQ(window.width(), c.width);
    EXPECT_EQ(window.height(), 272);
    // With the debug setting the total label's click asks before it switches the editor; No keeps it.
    if (c.width == 474)
        expectBox(mq::ui::BoxKind::Confirmation,
                  "This switches the Layout-Editor on, which is not yet ready. Continue?",
                  mq::ui::Answer::No);
    QTest::mouseClick(widget<QLabel>(&window, "Label1"), Qt::LeftButton);
    // The width is checked again because the click must not change it: without the debug setting
    // no question is expected, and with it the answer is No.
    EXPECT_EQ(window.width(), c.width);
}

INSTANTIATE_TEST_SUITE_P(Settings, DebugWidth,
                         testing::Values(WidthCase{"No", "NO", 328}, WidthCase{"Yes", "YES", 474},
                                         WidthCase{"LowerCaseYes", "yes", 328}),
                         [](const testing::TestParamInfo<WidthCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants each to be unique within the suite.
                             return std::string(info.param.name);
                         });

// The total is an editable field whose text is handed over as it stands, without parsing: " 12x"
// keeps its blank and its letter through closing and reopening. Only the next click on a page
// control replaces it with the sum of the figures, here 4000 for CBNMS plus 2000 for CBKVC.
TEST_F(ProductsTest, TypedTotalIsHandedOverUnchangedUntilAPageEventRecalculates) {
    open(Agents);
    click(widget<QCheckBox>(prod, "CBNMS"));
    typeInto(widget<mq::ui::Edit>(prod, "EProdTotalmem"), " 12x");
    prod->close();
    EXPECT_EQ(handedOver(), " 12x");

    open(Agents);
    EXPECT_EQ(total(), " 12x");
    click(widget<QCheckBox>(prod, "CBKVC"));
    EXPECT_EQ(total(), "6000");
    prod->close();
    EXPECT_EQ(handedOver(), "6000");
}

// A way to close the window, held as a function so that one test body can run them all.
struct CloseCase {
    const char* name;
    std::function<void(TFormProd&)> close;
};

class EveryClose : public ProductsTest, public testing::WithParamInterface<CloseCase> {};

// Runs the same selection through the Ok button, the close box and Escape. All three have to end
// in the same hand-over, so code that writes the total must not hang on the button alone.
TEST_P(EveryClose, HandsTheTotalToTheCalculator) {
    open(Agents);
    click(widget<QCheckBox>(prod, "CBNMS"));
    click(widget<QCheckBox>(prod, "CBKVC"));
    EXPECT_EQ(total(), "6000");
    // Still "0" although the total already reads 6000: the calculator gets nothing before the
    // close, so the later check proves that the close itself wrote it.
    EXPECT_EQ(handedOver(), "0");
    GetParam().close(*prod);
    EXPECT_FALSE(prod->isVisible());
    EXPECT_EQ(handedOver(), "6000");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, EveryClose,
    testing::Values(CloseCase{"Ok",
                              [](TFormProd& w) {
                                  QTest::mouseClick(widget<QPushButton>(&w, "BtnProdExit"), Qt::LeftButton);
                              }},
                    CloseCase{"CloseBox", [](TFormProd& w) { w.close(); }},
                    CloseCase{"Escape", [](TFormProd& w) { QTest::keyClick(&w, Qt::Key_Escape); }}),
    [](const testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

// Neither closing the window nor selecting another edition in the document may reset the products:
// the boxes, the figures and the page on display all survive until the next show.
TEST_F(ProductsTest, KeepsItsStateAndPageBetweenShowingsAndEditions) {
    open(Router);
    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(Agents);
    click(widget<QCheckBox>(prod, "CBNMS"));
    prod->close();
    setEdition(1);

    // Shown directly and not through open(), which would set the page itself and hide a lost page.
    prod->showModeless();
    EXPECT_EQ(widget<QTabWidget>(prod, "TabBook")->currentIndex(), Agents);
    EXPECT_TRUE(widget<QCheckBox>(prod, "CBNMS")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>(prod, "CBoxQRXenabled")->isChecked());
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 12496.484375);
    // The router's 12496.484375 plus 4000 for CBNMS gives 16496.484375, shown as a whole number.
    EXPECT_EQ(total(), "16496");
}

// Every page sized: Macintosh 500, router 12496.484375, agents 6000, groupware 9567.232421875.
class ClearPage : public ProductsTest, public testing::WithParamInterface<int> {
protected:
    // Puts a known figure on each page through clicks, switching to a page before using its
    // controls. The assertion at the end leaves only this helper, so the calling test still runs
    // on after a failure.
    void sizeEveryPage() {
        open(Mac);
        click(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
        widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(Router);
        click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
        widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(Agents);
        click(widget<QCheckBox>(prod, "CBNMS"));
        click(widget<QCheckBox>(prod, "CBKVC"));
        widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(Groupware);
        click(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->item(1));
        // 500 + 12496.484375 + 6000 + 9567.232421875 = 28563.716796875. The display rounds to the
        // nearest whole number, not down, hence 28564.
        ASSERT_EQ(total(), "28564");
    }
};

// Runs once for each page. The page under test must fall back to zero and cleared controls while
// the other three keep their figures and their settings, so every expectation depends on page.
TEST_P(ClearPage, ClearsOnlyThePageOnDisplay) {
    const int page = GetParam();
    sizeEveryPage();
    widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(page);
    QTest::mouseClick(widget<QToolButton>(prod, "BtnProdClear"), Qt::LeftButton);

    const mq::ProductFigures& f = state.Session.document().products().figures();
    EXPECT_FIGURE(f.MacMem, page == Mac ? 0.0 : 500.0);
    EXPECT_FIGURE(f.RouterMem, page == Router ? 0.0 : 12496.484375);
    // The agents page feeds two figures: CBNMS gives 4000 in AgentsMem and CBKVC 2000 in
    // ConnectMem. Clearing the page has to reset both.
    EXPECT_FIGURE(f.AgentsMem, page == Agents ? 0.0 : 4000.0);
    EXPECT_FIGURE(f.ConnectMem, page == Agents ? 0.0 : 2000.0);
    EXPECT_FIGURE(f.GroupwareMem, page == Groupware ? 0.0 : 9567.232421875);
    // Indexed by page: the full sum 28563.716796875 less the cleared page, rounded only
    // afterwards. Without the Mac page 28063.716796875 remains and shows as 28064; without the
    // router 16067.232421875 remains and shows as 16067.
    const char* totals[] = {"28064", "16067", "22564", "18996"};
    EXPECT_EQ(total(), totals[page]);

    EXPECT_EQ(widget<QCheckBox>(prod, "CBoxKVMacEnable")->isChecked(), page != Mac);
    EXPECT_EQ(widget<QCheckBox>(prod, "CBoxQRXenabled")->isChecked(), page != Router);
    EXPECT_EQ(widget<QCheckBox>(prod, "CBNMS")->isChecked(), page != Agents);
    // A radio group has no unchecked state to return to, so cleared means item 0, the one selected
    // at the start.
    EXPECT_EQ(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->itemIndex(), page == Groupware ? 0 : 1);
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), page == Mac ? "0" : "500");
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), page == Router ? "0" : "200");
    EXPECT_EQ(widget<QCheckBox>(prod, "CBKVC")->isChecked(), page != Agents);
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EditRAM")->text(), page == Groupware ? "0" : "9567");
}

// Turns the page index into a readable test name; the order of the names has to match the Page
// values.
std::string pageName(const testing::TestParamInfo<int>& info) {
    const char* names[] = {"Mac", "Router", "Agents", "Groupware"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Pages, ClearPage, testing::Values(Mac, Router, Agents, Groupware), pageName);

// A page added behind the four designed ones has nothing to clear. The button then leaves the
// other pages alone but still recalculates the total, so the typed text gives way to 4000 from
// CBNMS.
TEST_F(ProductsTest, ClearOnAnExtensionPageOnlyRewritesTheTotal) {
    // The tab widget takes ownership of the new page. It gets index 4, as the designed pages hold
    // 0 to 3.
    widget<QTabWidget>(prod, "TabBook")->addTab(new QWidget, "Extension");
    open(Agents);
    click(widget<QCheckBox>(prod, "CBNMS"));
    typeInto(widget<mq::ui::Edit>(prod, "EProdTotalmem"), "typed");
    widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(4);
    QTest::mouseClick(widget<QToolButton>(prod, "BtnProdClear"), Qt::LeftButton);
    EXPECT_EQ(total(), "4000");
    EXPECT_TRUE(widget<QCheckBox>(prod, "CBNMS")->isChecked());
}

// A help button and the window it opens. make creates that window and also enters it in forms,
// where the button's handler finds it; the caller owns the result.
struct HelpCase {
    const char* name;
    const char* button; // its object name
    std::function<std::unique_ptr<mq::ui::Form>(mq::ui::Forms&, mq::ui::AppState&)> make;
};

class HelpButton : public ProductsTest, public testing::WithParamInterface<HelpCase> {};

// Clicks the same button twice, first without a help window and then with one, to show that the
// handler copes with both.
TEST_P(HelpButton, ShowsItsHelpWindowModallyOnceItExists) {
    const HelpCase& c = GetParam();
    open(Mac);
    QToolButton* button = widget<QToolButton>(prod, c.button);
    click(button); // no help window yet: nothing happens
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const std::unique_ptr<mq::ui::Form> help = c.make(forms, state);
    help->FormCreate();
    bool modal = false;
    // The second click doesn't return while the modal window is open, so the check and the close
    // are queued beforehand and run inside its event loop. With help as context object, the timer
    // is dropped if the window is destroyed first.
    QTimer::singleShot(0, help.get(), [&] {
        modal = QApplication::activeModalWidget() == help.get();
        help->close();
    });
    click(button);
    EXPECT_TRUE(modal);
    EXPECT_FALSE(help->isVisible());
    // The help window is destroyed when the test ends, so forms must not keep its address. Both
    // entries are cleared because the body doesn't know which one the case has set.
    forms.FormHLPmac = nullptr;
    forms.FormHLPpq = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, HelpButton,
    testing::Values(
        HelpCase{"Macintosh", "BtnMacHelp",
                 [](mq::ui::Forms& forms, mq::ui::AppState& state) -> std::unique_ptr<mq::ui::Form> {
                     // forms gets only the plain address; ownership goes to the test through the
                     // returned pointer.
                     auto help = std::make_unique<TFormHLPmac>(forms, state);
                     forms.FormHLPmac = help.get();
                     return help;
                 }},
        HelpCase{"Groupware", "BtnPQHelp",
                 [](mq::ui::Forms& forms, mq::ui::AppState& state) -> std::unique_ptr<mq::ui::Form> {
                     auto help = std::make_unique<TFormHLPpq>(forms, state);
                     forms.FormHLPpq = help.get();
                     return help;
                 }}),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

// Follows the products all the way: the calculator opens the window modally, the close writes the
// sub-total, and Calculate takes it into the estimate. It first takes the window out of forms to
// see the button disabled, then puts it back.
TEST_F(ProductsTest, ProductsReachTheCalculatorsEstimateAfterTheWindowCloses) {
    // Without the window, the calculator's products button does nothing.
    ASSERT_EQ(forms.FormProd.release(), prod.get());
    // Edition 3 with 5120 has to agree with the inputs set up further down, or the two estimates
    // can't match.
    state.Session.document().selectEdition(3, 5120);
    kv->showModeless();
    EXPECT_FALSE(widget<QPushButton>(kv, "BtnProducts")->isEnabled());
    // The calculator is closed and shown again so that the button is checked after a fresh show
    // with the products window back in forms.
    kv->close();
    forms.FormProd = prod.get();
    kv->showModeless();
    ASSERT_TRUE(widget<QPushButton>(kv, "BtnProducts")->isEnabled());

    bool modal = false;
    // Queued before the click on BtnProducts, which blocks until the products window closes. The
    // whole user session therefore runs from this callback, inside the modal loop.
    QTimer::singleShot(0, prod.get(), [&] {
        modal = QApplication::activeModalWidget() == prod.get();
        widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(Agents);
        click(widget<QCheckBox>(prod, "CBNMS"));
        click(widget<QCheckBox>(prod, "CBKVC"));
        QTest::mouseClick(widget<QPushButton>(prod, "BtnProdExit"), Qt::LeftButton);
        // A failed assertion in click() leaves only that helper, so this line is still reached and
        // ends the loop even when Ok didn't close the window.
        if (prod->isVisible()) prod->close(); // never leave the modal loop running
    });
    QTest::mouseClick(widget<QPushButton>(kv, "BtnProducts"), Qt::LeftButton);
    EXPECT_TRUE(modal);
    EXPECT_EQ(handedOver(), "6000");

    QTest::mouseClick(widget<QPushButton>(kv, "BtnCalc"), Qt::LeftButton);
    mq::CalcInputs in; // as the calculator holds it after a show of edition 3
    in.osFlag = 3;
    in.baseCoreOS = 5120;
    in.directoryText = "1792";
    // Calculates the expected total directly from the model, with fresh figures on each call. Only
    // productsText differs between calls, so any difference in the result comes from the products.
    const auto estimate = [&](const char* products) {
        in.productsText = products;
        mq::Figures figures;
        return mq::calculate(in, figures).texts.totalKB;
    };
    EXPECT_EQ(widget<Edit>(kv, "ETotalMemKB")->text().toStdString(), estimate("6000"));
    // Shows that the products count at all; otherwise the comparison above would also hold if the
    // calculator ignored them.
    EXPECT_NE(estimate("6000"), estimate("0"));
}

// Ticks one box on each of three pages and checks that the report's snapshot carries exactly those
// boxes and their figures.
TEST_F(ProductsTest, GivesTheReportItsBoxesAndPageFigures) {
    open(Mac);
    click(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(Router);
    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(Agents);
    click(widget<QCheckBox>(prod, "CBtrafAgent"));
    const mq::ProductsSnapshot s = mq::productsSnapshot(state.Session.document().products());
    EXPECT_TRUE(s.CBoxKVMacEnable && s.CBoxQRXenabled && s.CBtrafAgent);
    // The agents' boxes left alone must stay false, which would expose a snapshot that mixes up
    // neighbouring fields.
    EXPECT_FALSE(s.CBNMS || s.CBnmsAgent || s.CBKVC || s.CBVideo);
    EXPECT_FIGURE(s.MacMem, 500.0);
    EXPECT_FIGURE(s.RouterMem, 12496.484375);
    // CBtrafAgent alone adds 2000 to AgentsMem, while ConnectMem and VideoMem stay at zero because
    // their boxes are not ticked.
    EXPECT_FIGURE(s.AgentsMem, 2000.0);
    EXPECT_FIGURE(s.ConnectMem, 0.0);
    EXPECT_FIGURE(s.VideoMem, 0.0);
}

} // namespace
