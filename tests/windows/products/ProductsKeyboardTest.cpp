// The products window worked from the keyboard only: Tab through a page, Ctrl+Tab to the next
// page, Space on a box, Enter for "Ok" and the clear key.
#include "ProductsTest.h"
#include "support/UserActions.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <string>
#include <vector>

namespace {

using mq::test::ProductsTest;
using mq::test::widget;

enum Page { Mac = 0, Router = 1, Agents = 2, Groupware = 3 };

using mq::test::focused;
using mq::test::press;

using mq::test::tabTo;

class ProductsKeys : public ProductsTest {
protected:
    // The controls Tab visits once round the window, from the page's tab.
    std::vector<std::string> tabRound() {
        QWidget* tabs = widget<QTabWidget>(prod, "TabBook")->tabBar();
        tabTo(tabs);
        std::vector<std::string> visited;
        do {
            visited.push_back(focused()->objectName().toStdString());
            press(Qt::Key_Tab);
        } while (focused() != tabs && visited.size() < 40);
        return visited;
    }
};

TEST_F(ProductsKeys, TabVisitsThePagesBoxesInTheirPlacesAndCtrlTabTurnsThePage) {
    open(Mac);
    tabTo(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    press(Qt::Key_Tab, Qt::ControlModifier);
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(widget<QTabWidget>(prod, "TabBook")->currentIndex(), Agents);

    tabTo(widget<QCheckBox>(prod, "CBNMS"));
    press(Qt::Key_Space);
    EXPECT_TRUE(widget<QCheckBox>(prod, "CBNMS")->isChecked());
    const std::vector<std::string> agents{
        "qt_tabwidget_tabbar", "CBNMS", "CBnmsAgent", "CBtrafAgent", "CBKVC", "CBVideo", "EProdTotalmem"};
    EXPECT_EQ(tabRound(), agents);

    press(Qt::Key_Tab, Qt::ControlModifier);
    const std::vector<std::string> groupware{"qt_tabwidget_tabbar", "RBtnPostora_0", "BtnPQHelp",
                                             "EProdTotalmem"};
    EXPECT_EQ(tabRound(), groupware) << "the disabled controls wait for Postora";
}

// Typed and not left: Enter hands over what a click on "Ok" hands over, the total before the
// typed value; leaving the field is what counts it.
TEST_F(ProductsKeys, EnterPressesOkWithoutLeavingTheFieldAsAClickDoes) {
    open(Mac);
    tabTo(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    press(Qt::Key_Space);
    tabTo(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy"));
    QTest::keyClicks(focused(), "3");
    press(Qt::Key_Tab);
    ASSERT_EQ(total(), "554");
    tabTo(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy"));
    press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focused(), "5");
    press(Qt::Key_Return);
    EXPECT_FALSE(prod->isVisible());
    EXPECT_EQ(handedOver(), "554");
}

// Ctrl+Tab turns the pages from every control, also from the total below the notebook, whose own
// key does not reach it; the focus stays on the total.
TEST_F(ProductsKeys, CtrlTabTurnsThePageFromTheTotalField) {
    open(Mac);
    auto* totalField = widget<QLineEdit>(prod, "EProdTotalmem");
    tabTo(totalField);
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(widget<QTabWidget>(prod, "TabBook")->currentIndex(), Router);
    EXPECT_EQ(focused(), totalField);
    press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(widget<QTabWidget>(prod, "TabBook")->currentIndex(), Mac);
    EXPECT_EQ(total(), "0") << "the keys typed nothing into the total";
}

// From a control of a page, the focus goes with the page to the new page's first control.
TEST_F(ProductsKeys, CtrlTabFromAPageMovesTheFocusToTheNextPagesFirstControl) {
    open(Mac);
    tabTo(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    press(Qt::Key_Tab, Qt::ControlModifier);
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(focused(), widget<QCheckBox>(prod, "CBNMS"));
}

// The window opens on the first control of its page, at every opening, not on the total, where a
// stray key would spoil the total.
TEST_F(ProductsKeys, OpensOnTheFirstControlOfItsPage) {
    for (const auto& [page, first] : {std::pair{Mac, "CBoxKVMacEnable"}, std::pair{Agents, "CBNMS"},
                                      std::pair{Groupware, "RBtnPostora_0"}}) {
        open(page);
        EXPECT_EQ(focused() ? focused()->objectName().toStdString() : "nothing", first) << "page " << page;
        prod->close();
    }
}

// The total stays editable; a stray key there reaches the calculator with "Ok", and the error that
// the calculation then shows names the field.
TEST_F(ProductsKeys, AStrayKeyInTheTotalIsAnErrorThatNamesTheField) {
    kv->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(kv.get()));
    open(Mac);
    tabTo(widget<QLineEdit>(prod, "EProdTotalmem"));
    press(Qt::Key_Space);
    press(Qt::Key_Return);
    ASSERT_EQ(handedOver(), " ");
    expectBox(mq::ui::BoxKind::Error, "Installed Products: ' ' is not a valid integer value");
    QTest::mouseClick(widget<QPushButton>(kv, "BtnCalc"), Qt::LeftButton);
    kv->hide();
}

TEST_F(ProductsKeys, TheClearKeyClearsThePageOnDisplay) {
    open(Agents);
    tabTo(widget<QCheckBox>(prod, "CBKVC"));
    press(Qt::Key_Space);
    ASSERT_NE(total(), "0");
    press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(widget<QCheckBox>(prod, "CBKVC")->isChecked());
    EXPECT_EQ(total(), "0");
}

} // namespace
