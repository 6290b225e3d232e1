// The products window and the modules dialog without widgets: a user action runs the handlers in
// their order, and a control a handler changes runs its own handler, as on screen.
#include "model/ModulesModel.h"
#include "model/ProductsModel.h"
#include "model/ReportBuilder.h"

#include <gtest/gtest.h>

namespace {

using mq::ProductsModel;
using mq::Protocol;

#define EXPECT_FIGURE(actual, expected) EXPECT_EQ(static_cast<double>(actual), (expected))

constexpr std::size_t kSaa = static_cast<std::size_t>(Protocol::Saa);
constexpr std::size_t kPpp = static_cast<std::size_t>(Protocol::Ppp);

TEST(ProductsModel, CheckingSnaChecksSaaThroughItsOwnClickAndHoldsIt) {
    ProductsModel p;
    p.setEdition(3);
    p.checkRouter(true);
    // The base 12200 kb and 200 buffers of 1518 bytes.
    EXPECT_EQ(p.controls().EProdTotalmem, "12496");
    p.checkProtocol(Protocol::Sna, true);
    EXPECT_TRUE(p.controls().protocols[kSaa]);
    EXPECT_FALSE(p.controls().protocolEnabled[kSaa]);
    // SNA 500 and SAA 2000 kb, two protocols of 100 buffers more.
    EXPECT_FIGURE(p.figures().RouterMem, 12200.0 + 2500.0 + 400.0 * 1518.0 / 1024.0);
    EXPECT_EQ(p.controls().TotalRcvBuf, "400");
    // Unchecking SNA unchecks SAA and lets the user work it again.
    p.checkProtocol(Protocol::Sna, false);
    EXPECT_FALSE(p.controls().protocols[kSaa]);
    EXPECT_TRUE(p.controls().protocolEnabled[kSaa]);
    EXPECT_FIGURE(p.figures().RouterMem, 12200.0 + 200.0 * 1518.0 / 1024.0);
}

TEST(ProductsModel, ExtraBuffersCountFromTheRoutersNextEventAndPppLinksOnlyWhilePppIsChecked) {
    ProductsModel p;
    p.setEdition(1);
    p.checkRouter(true);
    p.typeExtraBuffers("100");
    EXPECT_EQ(p.receiveBuffers(), 200);
    p.checkProtocol(Protocol::Ppp, true);
    EXPECT_TRUE(p.controls().ELinkPPP.enabled());
    EXPECT_EQ(p.receiveBuffers(), 400);
    p.typePppLinks("2");
    EXPECT_FIGURE(p.routerState().ProtocolMem[kPpp], 300.0);
    // Unchecking PPP empties and disables the links field; the page's clear resets the rest.
    p.checkProtocol(Protocol::Ppp, false);
    EXPECT_EQ(p.controls().ELinkPPP.text(), "0");
    EXPECT_FALSE(p.controls().ELinkPPP.enabled());
    p.clearPage(1);
    EXPECT_FALSE(p.controls().CBoxQRXenabled);
    EXPECT_FALSE(p.controls().routerPartsEnabled);
    EXPECT_EQ(p.controls().EPktRcvBuffers.text(), "0");
    EXPECT_FIGURE(p.figures().RouterMem, 0.0);
    EXPECT_EQ(p.controls().EProdTotalmem, "0");
}

TEST(ProductsModel, GroupwareFallsBackToDisabledBelowEditionThree) {
    ProductsModel p;
    p.setEdition(2);
    p.selectGroupware(1);
    EXPECT_EQ(p.controls().RBtnPostora, 0);
    EXPECT_FALSE(p.controls().groupwarePartsEnabled);
    EXPECT_EQ(p.controls().EProdTotalmem, "0");

    p.setEdition(3);
    p.selectGroupware(1);
    EXPECT_TRUE(p.controls().WarningLabelShown);
    EXPECT_EQ(p.controls().EditProcTyp, "486, better Pentium-90");
    p.typeGroupwareField(ProductsModel::GroupwareField::Users, "300");
    EXPECT_EQ(p.controls().EditProcTyp, "Pentium-133");
    p.selectAccessMode(1);
    EXPECT_EQ(p.controls().EditProcTyp, "Pentium-90");
    // Disabling resets the users to the field's minimum and empties the suggestion.
    p.selectGroupware(0);
    EXPECT_EQ(p.controls().EUser.text(), "1");
    EXPECT_EQ(p.controls().RBtnAccessMode, -1);
    EXPECT_EQ(p.controls().EditProcTyp, "");
    EXPECT_EQ(p.controls().EditRAM, "0");
    EXPECT_FIGURE(p.figures().GroupwareMem, 0.0);
}

TEST(ProductsModel, VideoStartsWithOneClientAndTheSnapshotReadsTheBoxesAndFigures) {
    ProductsModel p;
    p.checkVideo(true);
    EXPECT_EQ(p.controls().EVideoClnts.text(), "1");
    EXPECT_FIGURE(p.figures().VideoMem, 400.0);
    p.typeVideoClients("3");
    p.checkAgent(mq::Agent::Nms, true);
    EXPECT_EQ(p.controls().EProdTotalmem, "5000");
    const mq::ProductsSnapshot s = mq::productsSnapshot(p);
    EXPECT_TRUE(s.CBVideo);
    EXPECT_TRUE(s.CBNMS);
    EXPECT_FALSE(s.CBKVC);
    EXPECT_FIGURE(s.VideoMem, 1000.0);
    EXPECT_FIGURE(s.AgentsMem, 4000.0);
}

TEST(ModulesModel, OptivolFollowsTheCdSupportBoxThroughAClear) {
    mq::ModulesModel m;
    m.checkRow(mq::kOptivolIndex, true);
    m.checkRow(0, true);
    m.typeOtherModules("50");
    EXPECT_EQ(m.controls().ETotalmem, "800");
    m.clear(true);
    EXPECT_TRUE(m.controls().rows[mq::kOptivolIndex]);
    EXPECT_FALSE(m.controls().rows[0]);
    EXPECT_EQ(m.controls().EotherZLM.text(), "0");
    EXPECT_EQ(m.controls().ETotalmem, "150");
    m.clear(false);
    EXPECT_FALSE(m.controls().rows[mq::kOptivolIndex]);
    EXPECT_EQ(m.stdZlmMem(), 0);
    EXPECT_EQ(m.controls().ETotalmem, "0");
}

} // namespace
