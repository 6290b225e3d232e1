// The four built-in pages worked through their widgets, with the figures to the last bit.

#include "windows/products/ProductsTest.h"

#include "model/ReportBuilder.h"
#include "widgets/LabelEffect.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

using mq::test::leaveField;
using mq::test::typeInto;

using mq::test::ProductsTest;
using mq::test::widget;

// The values are notebook tab indices, passed as they are to setCurrentIndex, so they have to
// follow the order of the tabs.
enum Page { Mac = 0, Router = 1, Agents = 2, Groupware = 3 };

// Macintosh services.

TEST_F(ProductsTest, MacEnableShows500AndAddsItToTheTotalAtOnce) {
    open(Mac);
    click(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "500");
    EXPECT_EQ(total(), "500");
    EXPECT_FIGURE(state.Session.document().products().figures().MacMem, 500.0);
    for (std::size_t i = 0; i < macFields().size(); ++i) {
        EXPECT_TRUE(macFields()[i]->isEnabled()) << i;
        EXPECT_TRUE(macLabels()[i]->isEnabled()) << i;
    }
    EXPECT_TRUE(widget<QLabel>(prod, "LabelMac8")->isEnabled());
}

TEST_F(ProductsTest, MacAfpSessionsRecalculateWhileTypingTheOthersOnlyWhenLeft) {
    open(Mac);
    click(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    typeInto(widget<mq::ui::SpinEdit>(prod, "EMacAfpSess"), "10");
    // The focus check shows that the new total came from typing and not from an exit: 500 + 10 x
    // 12 = 620.
    EXPECT_TRUE(widget<mq::ui::SpinEdit>(prod, "EMacAfpSess")->hasFocus());
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "620");
    EXPECT_EQ(total(), "620");

    typeInto(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy"), "3");
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "620") << "not before the field is left";
    leaveField(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy"));
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "674"); // 500 + 10 x 12 + 3 x 18
    EXPECT_EQ(total(), "674");
}

TEST_F(ProductsTest, MacBusyAdspShows554OnlyAfterLeavingAndOkTakesNoFocus) {
    open(Mac);
    click(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    typeInto(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy"), "3");
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "500");
    leaveField(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy"));
    // 500 + 3 x 18 = 554, the same figure the field would have given at once if it recalculated
    // while typing.
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "554");
    EXPECT_EQ(total(), "554");

    // Typed but not left: "Ok" does not take the focus, so the change never reaches the total.
    typeInto(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy"), "5");
    QTest::mouseClick(widget<QPushButton>(prod, "BtnProdExit"), Qt::LeftButton);
    EXPECT_FALSE(prod->isVisible());
    // Had the 5 been counted, this would be 500 + 5 x 18 = 590.
    EXPECT_EQ(handedOver(), "554");
}

// Closing the window is not leaving the field: what "Ok" handed over is what the window shows when
// it opens again, and the field's exit runs when the user leaves it inside the window.
TEST_F(ProductsTest, MacValueTypedWhenOkIsPressedCountsOnlyWhenLeftAfterReopening) {
    open(Mac);
    click(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    typeInto(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy"), "3");
    QTest::mouseClick(widget<QPushButton>(prod, "BtnProdExit"), Qt::LeftButton);
    // The typed 3 is still uncounted, so only the 500 of the enable box is handed over.
    EXPECT_EQ(handedOver(), "500");
    EXPECT_EQ(total(), "500") << "closing changed the window behind the user's back";
    open(Mac);
    EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy")->text(), "3");
    EXPECT_EQ(total(), "500");
    // The field must still hold the focus after reopening, so that the step below is a real
    // leaving and brings in the 3 x 18.
    EXPECT_TRUE(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy")->hasFocus());
    leaveField(widget<mq::ui::SpinEdit>(prod, "EMacAdspBusy"));
    EXPECT_EQ(total(), "554");
}

TEST_F(ProductsTest, MacValuesAboveTheRangeCountUntilTheFieldIsLeft) {
    open(Mac);
    click(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    typeInto(widget<mq::ui::SpinEdit>(prod, "EMacAfpSess"), "1500");
    // The range is not applied while typing: 500 + 1500 x 12 = 18500. Leaving cuts the value to
    // 1000 and recalculates, which gives 500 + 1000 x 12 = 12500.
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "18500");
    leaveField(widget<mq::ui::SpinEdit>(prod, "EMacAfpSess"));
    EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "EMacAfpSess")->text(), "1000");
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "12500");

    // A field that recalculates only when left counts what it holds once left, not what was typed.
    typeInto(widget<mq::ui::SpinEdit>(prod, "EMacConns"), "2000");
    leaveField(widget<mq::ui::SpinEdit>(prod, "EMacConns"));
    EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "EMacConns")->text(), "1000");
    // The 1000 left in the field adds 10 each to the 12500 from before. Counting the typed 2000
    // would show 32500.
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "22500");
    EXPECT_FIGURE(state.Session.document().products().figures().MacMem, 22500.0);
}

TEST_F(ProductsTest, MacUncheckingRemovesTheWholeFigureAndZeroesEveryField) {
    // The management system's 4000 is put into the total first, so that the test can tell removing
    // the Macintosh figure from clearing the whole total.
    open(Agents);
    click(widget<QCheckBox>(prod, "CBNMS"));
    widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(Mac);
    click(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    // Each field gets the same 2, so the result checks the sum of all the weights, 102, in one go.
    // Every field is also left, because typing alone does not make all of them recalculate.
    for (mq::ui::SpinEdit* field : macFields()) {
        typeInto(field, "2");
        leaveField(field);
    }
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "704"); // 500 + 2 x 102
    EXPECT_EQ(total(), "4704");

    click(widget<QCheckBox>(prod, "CBoxKVMacEnable"));
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EMacTotal")->text(), "0");
    EXPECT_FIGURE(state.Session.document().products().figures().MacMem, 0.0);
    // 4704 - 704: the products of the other page keep their share.
    EXPECT_EQ(total(), "4000");
    for (std::size_t i = 0; i < macFields().size(); ++i) {
        EXPECT_EQ(macFields()[i]->text(), "0") << i;
        EXPECT_FALSE(macFields()[i]->isEnabled()) << i;
        EXPECT_FALSE(macLabels()[i]->isEnabled()) << i;
    }
    EXPECT_FALSE(widget<QLabel>(prod, "LabelMac8")->isEnabled());
}

// Router.

struct EnableCase {
    // Becomes part of the test's name, so it has to be unique in the suite and made of letters and
    // digits only.
    const char* name;
    std::int32_t osFlag;
    double routerMem;
    const char* total;
};

class RouterEnable : public ProductsTest, public testing::WithParamInterface<EnableCase> {};

// The 200 buffers of 1518 bytes take 200 x 1518 / 1024 = 296.484375 kb. What remains is the
// edition's base: 10200 for edition 1 and 12200 for edition 3.
TEST_P(RouterEnable, GivesTheEditionsBasePlus200EthernetBuffers) {
    const EnableCase& c = GetParam();
    setEdition(c.osFlag);
    open(Router);
    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "200");
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, c.routerMem);
    EXPECT_EQ(total(), c.total);
    EXPECT_EQ(widget<mq::ui::RadioGroup>(prod, "RGbuffersize")->itemIndex(), 0);
    for (QCheckBox* box : protocolBoxes())
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    // The link count stays out of reach although the router is on; it waits for its own protocol
    // box.
    EXPECT_FALSE(widget<mq::ui::SpinEdit>(prod, "ELinkPPP")->isEnabled());
    // The list type is spelled out because the pointers have different classes, from which a bare
    // braced list could not deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{
             widget<QGroupBox>(prod, "Protocols"), widget<mq::ui::RadioGroup>(prod, "RGbuffersize"),
             widget<QLabel>(prod, "LabelTotBuffers"), widget<mq::ui::Edit>(prod, "TotalRcvBuf"),
             widget<mq::ui::SpinEdit>(prod, "EPktRcvBuffers")})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Editions, RouterEnable,
                         testing::Values(EnableCase{"Edition1", 1, 10496.484375, "10496"},
                                         EnableCase{"Edition3", 3, 12496.484375, "12496"}),
                         [](const testing::TestParamInfo<EnableCase>& info) {
                             // Without this the cases would be numbered, and a failure would not
                             // show which edition it belongs to.
                             return std::string(info.param.name);
                         });

// TCP/IP adds 1000 kb and 100 buffers: 12200 + 1000 + 300 x 1518 / 1024 = 13644.7265625. The
// second buffer size changes only the bytes per buffer, to 4520, so the count stays at 300 and the
// memory becomes 13200 + 1324.21875.
TEST_F(ProductsTest, RouterTcpIpOnEthernetThenTokenRing) {
    open(Router);
    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    click(widget<QCheckBox>(prod, "CBtcpip"));
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "300");
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 13644.7265625);
    click(widget<mq::ui::RadioGroup>(prod, "RGbuffersize")->item(1));
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "300");
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 14524.21875);
    EXPECT_EQ(total(), "14524");
}

TEST_F(ProductsTest, RouterSnaChecksSaaAndGreysItOutUntilUnchecked) {
    open(Router);
    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    click(widget<QCheckBox>(prod, "CBsna"));
    EXPECT_TRUE(widget<QCheckBox>(prod, "CBsaa")->isChecked());
    EXPECT_FALSE(widget<QCheckBox>(prod, "CBsaa")->isEnabled());
    // Two protocols are on now, each with its 100 buffers: 200 + 2 x 100. The memory is 12200 +
    // 2500 for the pair + 400 x 1518 / 1024 = 15292.96875.
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "400");
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 15292.96875);

    // Unchecking has to take back both boxes and both lots of buffers, which brings the figure
    // exactly to where enabling the router left it.
    click(widget<QCheckBox>(prod, "CBsna"));
    EXPECT_FALSE(widget<QCheckBox>(prod, "CBsaa")->isChecked());
    EXPECT_TRUE(widget<QCheckBox>(prod, "CBsaa")->isEnabled());
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "200");
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 12496.484375);

    // With the other box off, this one works on its own again and is worth its own 100 buffers.
    click(widget<QCheckBox>(prod, "CBsaa"));
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "300");
    click(widget<QCheckBox>(prod, "CBsaa"));
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "200");
}

TEST_F(ProductsTest, RouterPppLinks) {
    open(Router);
    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    click(widget<QCheckBox>(prod, "CBppp"));
    EXPECT_TRUE(widget<mq::ui::SpinEdit>(prod, "ELinkPPP")->isEnabled());
    typeInto(widget<mq::ui::SpinEdit>(prod, "ELinkPPP"), "4");
    // ProtocolMem is indexed by the Protocol value. Each link takes 150 kb, so 4 links take 600,
    // and the figure below is 12200 + 600 + 300 x 1518 / 1024. It is reached while typing, without
    // leaving the field.
    EXPECT_FIGURE(state.Session.document().products().routerState().ProtocolMem[static_cast<std::size_t>(
                      mq::Protocol::Ppp)],
                  600.0);
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "300");
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 13244.7265625);

    click(widget<QCheckBox>(prod, "CBppp"));
    EXPECT_FALSE(widget<mq::ui::SpinEdit>(prod, "ELinkPPP")->isEnabled());
    // Unchecking also resets the count, so checking the box again does not bring back the 4 links.
    EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "ELinkPPP")->text(), "0");
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 12496.484375);
}

// Neither typing nor leaving the extra buffers field recalculates. The value waits until another
// router control is used.
TEST_F(ProductsTest, RouterExtraBuffersEnterOnlyAtTheNextRouterEvent) {
    open(Router);
    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    typeInto(widget<mq::ui::SpinEdit>(prod, "EPktRcvBuffers"), "100");
    leaveField(widget<mq::ui::SpinEdit>(prod, "EPktRcvBuffers"));
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "200");
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 12496.484375);
    click(widget<QCheckBox>(prod, "CBtcpip"));
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "300");
    // The state counts 200 + 100 for TCP/IP + 100 extra, while the field on display leaves the
    // extra ones out and shows 300. The memory follows the 400: 12200 + 1000 + 592.96875.
    EXPECT_EQ(state.Session.document().products().routerState().TotalRcvBufs, 400);
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 13792.96875);
}

// Changing the edition leaves the old figure standing. The next click takes the base of edition 1,
// so the result is 10200 + 1000 + 444.7265625 and not a mixture of both editions.
TEST_F(ProductsTest, RouterReadsTheEditionOnlyWhenItRecalculates) {
    open(Router);
    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    setEdition(1);
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 12496.484375);
    click(widget<QCheckBox>(prod, "CBtcpip"));
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 11644.7265625);
}

TEST_F(ProductsTest, RouterTotalRoundsHalvesAwayFromZero) {
    // 768 Ethernet buffers take 1138.5 kb: 12200 + 1138.5 shows as "13339", not the even "13338".
    open(Router);
    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    // 200 buffers come with the router, and 568 more make the 768 that end in an exact half.
    typeInto(widget<mq::ui::SpinEdit>(prod, "EPktRcvBuffers"), "568");
    leaveField(widget<mq::ui::SpinEdit>(prod, "EPktRcvBuffers"));
    // Switching the size there and back supplies the router event that brings in the extra
    // buffers, and ends on the Ethernet size that the expected figure needs.
    click(widget<mq::ui::RadioGroup>(prod, "RGbuffersize")->item(1));
    click(widget<mq::ui::RadioGroup>(prod, "RGbuffersize")->item(0));
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 13338.5);
    EXPECT_EQ(total(), "13339");
}

TEST_F(ProductsTest, RouterUncheckingEnableRemovesTheWholeFigure) {
    // The 2000 from the agents page has to survive when the router's figure is taken out below.
    open(Agents);
    click(widget<QCheckBox>(prod, "CBKVC"));
    widget<QTabWidget>(prod, "TabBook")->setCurrentIndex(Router);
    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    click(widget<QCheckBox>(prod, "CBsna"));
    click(widget<QCheckBox>(prod, "CBppp"));
    typeInto(widget<mq::ui::SpinEdit>(prod, "ELinkPPP"), "3");
    // The third size is 4520 bytes, like the second. The 2950 in the total is 2500 for the SNA
    // pair + 3 x 150 for the links, and the 500 buffers are 200 + 3 x 100. They take 2207.03125
    // kb, so the sum of 19357.03125 shows as "19357".
    click(widget<mq::ui::RadioGroup>(prod, "RGbuffersize")->item(2));
    EXPECT_EQ(total(), "19357"); // 2000 + 12200 + 2950 + 500 buffers of 4520 bytes

    click(widget<QCheckBox>(prod, "CBoxQRXenabled"));
    EXPECT_EQ(total(), "2000");
    EXPECT_FIGURE(state.Session.document().products().figures().RouterMem, 0.0);
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "TotalRcvBuf")->text(), "0");
    // The third size was chosen above, so index 0 shows that the choice is reset and not just
    // greyed out.
    EXPECT_EQ(widget<mq::ui::RadioGroup>(prod, "RGbuffersize")->itemIndex(), 0);
    EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "ELinkPPP")->text(), "0");
    for (QCheckBox* box : protocolBoxes()) {
        EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             widget<mq::ui::SpinEdit>(prod, "ELinkPPP"), widget<QGroupBox>(prod, "Protocols"),
             widget<mq::ui::RadioGroup>(prod, "RGbuffersize"), widget<QLabel>(prod, "LabelTotBuffers"),
             widget<mq::ui::Edit>(prod, "TotalRcvBuf"), widget<mq::ui::SpinEdit>(prod, "EPktRcvBuffers")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // This label is not greyed out with the rest of the page.
    EXPECT_TRUE(widget<QLabel>(prod, "Label3")->isEnabled());
}

// Management agents.

TEST_F(ProductsTest, AgentsManagementSystemAndAgentsAreARunningSum) {
    open(Agents);
    click(widget<QCheckBox>(prod, "CBNMS"));
    click(widget<QCheckBox>(prod, "CBnmsAgent"));
    EXPECT_FIGURE(state.Session.document().products().figures().AgentsMem, 6000.0);
    click(widget<QCheckBox>(prod, "CBNMS"));
    EXPECT_FIGURE(state.Session.document().products().figures().AgentsMem, 2000.0);
    EXPECT_EQ(total(), "2000");
}

TEST_F(ProductsTest, AgentsVideoClients) {
    open(Agents);
    click(widget<QCheckBox>(prod, "CBVideo"));
    EXPECT_TRUE(widget<mq::ui::SpinEdit>(prod, "EVideoClnts")->isEnabled());
    // Checking the box starts the count at 1, which gives 100 + 1 x 300 = 400.
    EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "EVideoClnts")->text(), "1");
    EXPECT_FIGURE(state.Session.document().products().figures().VideoMem, 400.0);

    // What one typed client count gives before and after the field is left. The two differ only
    // when the value is above the range.
    struct Step {
        const char* typed;
        double whileTyping;
        const char* shownWhenLeft;
        double whenLeft;
    };
    // The figure is 100 + 300 for each client. 250 is the highest count kept: 300 clients make
    // 90100 while typing, and leaving cuts the count to 250 and the figure to 75100.
    for (const Step& s :
         {Step{"10", 3100, "10", 3100}, Step{"250", 75100, "250", 75100}, Step{"300", 90100, "250", 75100}}) {
        typeInto(widget<mq::ui::SpinEdit>(prod, "EVideoClnts"), s.typed);
        EXPECT_FIGURE(state.Session.document().products().figures().VideoMem, s.whileTyping) << s.typed;
        leaveField(widget<mq::ui::SpinEdit>(prod, "EVideoClnts"));
        EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "EVideoClnts")->text(), s.shownWhenLeft) << s.typed;
        EXPECT_FIGURE(state.Session.document().products().figures().VideoMem, s.whenLeft) << s.typed;
    }

    click(widget<QCheckBox>(prod, "CBVideo"));
    EXPECT_FIGURE(state.Session.document().products().figures().VideoMem, 0.0);
    EXPECT_FALSE(widget<mq::ui::SpinEdit>(prod, "EVideoClnts")->isEnabled());
    // Switched off, the field shows 0, although switching on starts at 1.
    EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "EVideoClnts")->text(), "0");
    EXPECT_EQ(total(), "0");
}

TEST_F(ProductsTest, AgentsAllFiveBoxesWithOneClient) {
    open(Agents);
    for (QCheckBox* box : {widget<QCheckBox>(prod, "CBNMS"), widget<QCheckBox>(prod, "CBnmsAgent"),
                           widget<QCheckBox>(prod, "CBtrafAgent"), widget<QCheckBox>(prod, "CBKVC"),
                           widget<QCheckBox>(prod, "CBVideo")})
        click(box);
    // The first three boxes share AgentsMem, 4000 + 2000 + 2000, while the other two have figures
    // of their own. The total is 8000 + 2000 + 400.
    const mq::ProductFigures& f = state.Session.document().products().figures();
    EXPECT_FIGURE(f.AgentsMem, 8000.0);
    EXPECT_FIGURE(f.ConnectMem, 2000.0);
    EXPECT_FIGURE(f.VideoMem, 400.0);
    EXPECT_EQ(total(), "10400");

    // The snapshot is a second way to read the same state, so it has to agree with both the boxes
    // and the figures.
    const mq::ProductsSnapshot s = mq::productsSnapshot(state.Session.document().products());
    EXPECT_TRUE(s.CBNMS && s.CBnmsAgent && s.CBtrafAgent && s.CBKVC && s.CBVideo);
    EXPECT_FALSE(s.CBoxKVMacEnable || s.CBoxQRXenabled);
    EXPECT_FIGURE(s.AgentsMem, 8000.0);
    EXPECT_FIGURE(s.ConnectMem, 2000.0);
    EXPECT_FIGURE(s.VideoMem, 400.0);
}

// Groupware server.

TEST_F(ProductsTest, GroupwareVersion5WithOneUser) {
    open(Groupware);
    click(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->item(1));
    EXPECT_EQ(widget<mq::ui::RadioGroup>(prod, "RBtnAccessMode")->itemIndex(), 0);
    EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "EUser")->text(), "1");
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EditProcTyp")->text(), "486, better Pentium-90");
    EXPECT_FIGURE(state.Session.document().products().figures().GroupwareMem, 9567.232421875);
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EditRAM")->text(), "9567");
    EXPECT_EQ(total(), "9567");
    // isHidden tells whether the label itself was hidden, whatever the state of its parents.
    EXPECT_FALSE(widget<mq::ui::LabelEffect>(prod, "WarningLabel")->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{
             widget<mq::ui::RadioGroup>(prod, "RBtnAccessMode"), widget<mq::ui::SpinEdit>(prod, "EUser"),
             widget<QLabel>(prod, "EUserLabel"), widget<mq::ui::Edit>(prod, "EditProcTyp"),
             widget<mq::ui::Edit>(prod, "EditRAM"), widget<QLabel>(prod, "ProcLabel"),
             widget<QLabel>(prod, "RamLabel"), widget<QLabel>(prod, "Threads"),
             widget<QLabel>(prod, "MLabel"), widget<QLabel>(prod, "TCPLabel"),
             widget<mq::ui::SpinEdit>(prod, "EFileThreads"), widget<mq::ui::SpinEdit>(prod, "ETcpThreads")})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

// One server setup and what the page makes of it. The counts are texts because they are typed into
// the fields as a user would; the access mode is an item index.
struct GroupwareCase {
    const char* name;
    const char* users;
    int accessMode;
    const char* fileThreads;
    const char* tcpThreads;
    const char* processor;
    double groupwareMem;
};

class GroupwareUsers : public ProductsTest, public testing::WithParamInterface<GroupwareCase> {};

// Checks the suggested processor and the memory together, because they do not follow the same
// inputs: the access mode changes the first and leaves the second alone.
TEST_P(GroupwareUsers, SuggestTheProcessorAndSizeTheServer) {
    const GroupwareCase& c = GetParam();
    open(Groupware);
    click(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->item(1));
    // Item 0 is already selected once the version is chosen, and clicking a selected item is no
    // change, so only another mode is clicked.
    if (c.accessMode != 0) click(widget<mq::ui::RadioGroup>(prod, "RBtnAccessMode")->item(c.accessMode));
    // Each field is left before the next is typed into, so the results do not depend on which of
    // them recalculate while typing.
    for (auto [field, text] : {std::pair{widget<mq::ui::SpinEdit>(prod, "EUser"), c.users},
                               std::pair{widget<mq::ui::SpinEdit>(prod, "EFileThreads"), c.fileThreads},
                               std::pair{widget<mq::ui::SpinEdit>(prod, "ETcpThreads"), c.tcpThreads}}) {
        typeInto(field, text);
        leaveField(field);
    }
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EditProcTyp")->text(), c.processor);
    EXPECT_FIGURE(state.Session.document().products().figures().GroupwareMem, c.groupwareMem);
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EditRAM")->text(), total()) << "kilobytes, like the total";
}

// The memory grows by about 44 kb for each user, without a jump from 250 to 251, where the
// processor does change: 20531.2 to 20575.2. Direct mapped access suggests a smaller processor for
// the same 300 users and the same memory. In the last case the users alone would come to about
// 53555 kb; the 12 and 30 threads make up the rest.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupwareUsers,
    testing::Values(GroupwareCase{"Users300ClientServer", "300", 0, "0", "0", "Pentium-133", 22732.798828125},
                    GroupwareCase{"Users300DirectMapped", "300", 1, "0", "0", "Pentium-90", 22732.798828125},
                    GroupwareCase{"Users100", "100", 0, "0", "0", "486, better Pentium-90", 13926.400390625},
                    GroupwareCase{"Users250StillTheSmallest", "250", 0, "0", "0", "486, better Pentium-90",
                                  20531.19921875},
                    GroupwareCase{"Users251", "251", 0, "0", "0", "Pentium-133", 20575.232421875},
                    GroupwareCase{"Users1000WithThreads", "1000", 0, "12", "30", "Pentium Pro 200",
                                  139571.203125}),
    [](const testing::TestParamInfo<GroupwareCase>& info) { return std::string(info.param.name); });

TEST_F(ProductsTest, GroupwareAccessModeRecalculatesWhenLeft) {
    open(Groupware);
    click(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->item(1));
    // A text that no calculation can produce serves as a marker: as long as it stands, the total
    // has not been written again.
    typeInto(widget<mq::ui::Edit>(prod, "EProdTotalmem"), "typed");
    // The selected item again: no click; leaving the group is its exit.
    click(widget<mq::ui::RadioGroup>(prod, "RBtnAccessMode")->item(0));
    EXPECT_EQ(total(), "typed");
    leaveField(widget<mq::ui::RadioGroup>(prod, "RBtnAccessMode")->item(0));
    EXPECT_EQ(total(), "9567");
}

TEST_F(ProductsTest, GroupwareStaysDisabledForEditions1And2) {
    // Both editions run in the same window, so the second round also starts from what the refused
    // choice of the first left behind.
    for (std::int32_t edition : {1, 2}) {
        setEdition(edition);
        open(Groupware);
        click(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->item(1));
        // The choice jumps back to the first item, so the page shows the server as off and not as
        // chosen without a figure.
        EXPECT_EQ(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->itemIndex(), 0) << edition;
        EXPECT_FIGURE(state.Session.document().products().figures().GroupwareMem, 0.0);
        EXPECT_EQ(total(), "0") << edition;
        EXPECT_FALSE(widget<mq::ui::SpinEdit>(prod, "EUser")->isEnabled()) << edition;
        EXPECT_TRUE(widget<mq::ui::LabelEffect>(prod, "WarningLabel")->isHidden()) << edition;
    }
}

TEST_F(ProductsTest, GroupwareDisabledRemovesTheFigureAndShowsOneUser) {
    open(Groupware);
    click(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->item(1));
    // More than one user is needed here: with the starting value of 1, the check below could not
    // tell a reset from a field left alone. The figure of 22732.798828125 shows as "22733".
    typeInto(widget<mq::ui::SpinEdit>(prod, "EUser"), "300");
    leaveField(widget<mq::ui::SpinEdit>(prod, "EUser"));
    EXPECT_EQ(total(), "22733");

    click(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->item(0));
    EXPECT_FIGURE(state.Session.document().products().figures().GroupwareMem, 0.0);
    EXPECT_EQ(total(), "0");
    // Unlike the video clients, which go to 0, the user count returns to 1 when its product is
    // switched off.
    EXPECT_EQ(widget<mq::ui::SpinEdit>(prod, "EUser")->text(), "1");
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EditRAM")->text(), "0");
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EditProcTyp")->text(), "");
    // An index of -1 means that no access mode is selected at all, which differs from the first
    // mode, index 0, that choosing the version sets.
    EXPECT_EQ(widget<mq::ui::RadioGroup>(prod, "RBtnAccessMode")->itemIndex(), -1);
    EXPECT_TRUE(widget<mq::ui::LabelEffect>(prod, "WarningLabel")->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{
             widget<mq::ui::RadioGroup>(prod, "RBtnAccessMode"), widget<mq::ui::SpinEdit>(prod, "EUser"),
             widget<QLabel>(prod, "EUserLabel"), widget<mq::ui::Edit>(prod, "EditProcTyp"),
             widget<mq::ui::Edit>(prod, "EditRAM"), widget<QLabel>(prod, "ProcLabel"),
             widget<QLabel>(prod, "RamLabel"), widget<QLabel>(prod, "Threads"),
             widget<QLabel>(prod, "MLabel"), widget<QLabel>(prod, "TCPLabel"),
             widget<mq::ui::SpinEdit>(prod, "EFileThreads"), widget<mq::ui::SpinEdit>(prod, "ETcpThreads")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The version choice has to stay usable, as it is the way to switch the server on again.
    EXPECT_TRUE(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->isEnabled());
    EXPECT_TRUE(widget<QToolButton>(prod, "BtnPQHelp")->isEnabled());
}

TEST_F(ProductsTest, GroupwareWarningIsDrawnWithADropShadow) {
    open(Groupware);
    click(widget<mq::ui::RadioGroup>(prod, "RBtnPostora")->item(1));
    mq::ui::LabelEffect* warning = widget<mq::ui::LabelEffect>(prod, "WarningLabel");
    // Here the label has to be really on screen, parents included, since its width and its pixels
    // are checked below.
    ASSERT_TRUE(warning->isVisible());
    EXPECT_EQ(warning->text(), "Preliminary Calculation");
    EXPECT_EQ(warning->toolTip(), "This calculation is not exact yet!");
    EXPECT_EQ(warning->font().pixelSize(), 15);
    EXPECT_EQ(warning->font().family(), "Times New Roman");
    EXPECT_EQ(warning->shadowColor(), QColor(Qt::gray));
    EXPECT_EQ(warning->shadowDepth(), 2);
    // A label narrower than its size hint would cut off the text while the checks above still
    // passed.
    EXPECT_LE(warning->sizeHint().width(), warning->width()) << "not clipped";

    // Black text over its grey copy: both colours are on the drawn label.
    const QImage image = warning->grab().toImage();
    // One pixel of the exact colour is enough for each. Pixels at the edges of letters may be
    // blended and match neither colour, so the test does not count them.
    bool black = false, grey = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            black = black || c == QColor(Qt::black);
            grey = grey || c == QColor(Qt::gray);
        }
    EXPECT_TRUE(black);
    EXPECT_TRUE(grey);
}

} // namespace
