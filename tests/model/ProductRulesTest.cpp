/*
 * Checks the memory estimates of the products window: each page's rules write their own figures
 * into a shared mq::ProductFigures, and recalcProducts adds those up into the total on display.
 * The router, agents and groupware fixtures stand in for the page's event handlers. Their setters
 * return early when a value does not change, and otherwise store it, call the matching rule and
 * keep the returned texts, much as a control fires a change event. Setters call one another the
 * way one control's change triggers another's, so the order of steps inside them is part of what
 * is tested.
 */
#include "model/ProductRules.h"
#include "model/Edition.h"
#include "model/Numbers.h"

#include <gtest/gtest.h>

#include <string>

// Figures compare to the last bit: the expected value is a double, so a literal that no float can
// hold fails instead of being rounded to the figure.
#define EXPECT_FIGURE(actual, expected) EXPECT_EQ(static_cast<double>(actual), (expected))

namespace {

using mq::Protocol;

TEST(ProductsTotal, AddsTheSixFiguresAndShowsTheRoundedWhole) {
    mq::ProductFigures f;
    f.AgentsMem = 4000;
    f.ConnectMem = 2000;
    EXPECT_EQ(mq::recalcProducts(f), "6000");
    EXPECT_FIGURE(f.TotalProdMem, 6000.0);

    // Assigning {} clears the figures and the total of the first half. The new sum is 500 +
    // 10496.484375 + 400 + 9567.232421875 = 20963.716796875, so the total keeps its fraction and
    // only the text is rounded, to 20964.
    f = {};
    f.MacMem = 500;
    f.RouterMem = 10496.484375f;
    f.VideoMem = 400;
    f.GroupwareMem = 9567.232421875f;
    EXPECT_EQ(mq::recalcProducts(f), "20964");
    EXPECT_FIGURE(f.TotalProdMem, 20963.716796875);
}

// 12.5 is exact in binary, so it is a true half. Rounding halves to the even digit would give 12,
// which is why 13 tells the two rules apart.
TEST(ProductsTotal, HalvesRoundAwayFromZero) {
    mq::ProductFigures f;
    f.MacMem = 12.5f;
    EXPECT_EQ(mq::recalcProducts(f), "13");
    f.MacMem = 12.4f;
    EXPECT_EQ(mq::recalcProducts(f), "12");
    EXPECT_EQ(mq::productsFigureText(12.5f), "13");
    EXPECT_EQ(mq::productsFigureText(12.4f), "12");
}

TEST(ProductsClear, ClearsThePageOnDisplayOnly) {
    EXPECT_EQ(mq::productPageAt(0), mq::ProductPage::Mac);
    EXPECT_EQ(mq::productPageAt(1), mq::ProductPage::Router);
    EXPECT_EQ(mq::productPageAt(2), mq::ProductPage::Agents);
    EXPECT_EQ(mq::productPageAt(3), mq::ProductPage::Groupware);
    EXPECT_EQ(mq::productPageAt(4), mq::ProductPage::Extension);
    // An index past the last named page also falls to Extension, so the lookup has an answer for
    // it instead of reading out of range.
    EXPECT_EQ(mq::productPageAt(9), mq::ProductPage::Extension);
}

TEST(ProductsClear, OnAnExtensionPageRewritesTheTotalFromTheFigures) {
    mq::ProductFigures f;
    f.RouterMem = 12496.484375f;
    // recalcProducts receives only the figures, so whatever text stood in the field cannot
    // influence the result and is simply replaced.
    std::string shown = "typed by the user";
    shown = mq::recalcProducts(f);
    EXPECT_EQ(shown, "12496");
}

// One row sets a single count and leaves the others at zero, so macMem is 500 plus that one
// product. The rule text is printed on failure to tell the rows apart.
struct MacCase {
    const char* rule;
    mq::MacField field;
    std::int32_t value;
    float macMem;
    const char* text;
};

class MacRecalc : public testing::TestWithParam<MacCase> {};

TEST_P(MacRecalc, Adds500AndTheWeightedCounts) {
    const MacCase& c = GetParam();
    mq::MacInputs in;
    in.enabled = true;
    in.counts[c.field] = c.value;
    mq::ProductFigures f;
    // A figure of another page is present so that productsTotal must differ from macTotal. With 10
    // AFP sessions the Mac figure is 500 + 10 x 12 = 620 and the products total is 2620.
    f.AgentsMem = 2000;
    const mq::MacTexts t = mq::recalcMac(in, f);
    EXPECT_FIGURE(f.MacMem, c.macMem) << c.rule;
    EXPECT_EQ(t.macTotal, c.text) << c.rule;
    EXPECT_EQ(t.productsTotal, mq::figureText(2000.0L + c.macMem, 0)) << c.rule;
}

// The rows pin one weight each: 12 for AFP sessions, 18 for busy ADSP connections (500 + 3 x 18 =
// 554), and the rest as named. 1001 sessions give 12512 because recalcMac does not clamp; clamping
// is a separate step. In the wrapping row 2147483647 x 12 leaves -12 in 32 bits, hence 500 - 12 =
// 488.
INSTANTIATE_TEST_SUITE_P(
    Cases, MacRecalc,
    testing::Values(MacCase{"nothing entered", mq::MacAfpSess, 0, 500, "500"},
                    MacCase{"10 AFP sessions", mq::MacAfpSess, 10, 620, "620"},
                    MacCase{"3 busy ADSP connections", mq::MacAdspBusy, 3, 554, "554"},
                    MacCase{"connections weigh 10", mq::MacConns, 7, 570, "570"},
                    MacCase{"print servers weigh 20", mq::MacPSrv, 2, 540, "540"},
                    MacCase{"print spoolers weigh 20", mq::MacPSpool, 2, 540, "540"},
                    MacCase{"users printing weigh 20", mq::MacUserPrn, 2, 540, "540"},
                    MacCase{"ADSP connections weigh 2", mq::MacAdsp, 5, 510, "510"},
                    MacCase{"typed above 1000 counts while typing", mq::MacAfpSess, 1001, 12512, "12512"},
                    MacCase{"clamped to 1000 on leaving", mq::MacAfpSess, 1000, 12500, "12500"},
                    MacCase{"32-bit arithmetic wraps", mq::MacAfpSess, 2147483647, 488, "488"}));

TEST(MacRecalc, OnlyAfpSessionsRecalculateWhileTyping) {
    // Walks the field table itself, so a field added later is held to the same rule. The
    // comparison relies on MacAfpSess being the index of its row in kMacFields.
    for (std::size_t i = 0; i < mq::kMacFields.size(); ++i)
        EXPECT_EQ(mq::kMacFields[i].recalcOnChange, i == mq::MacAfpSess) << mq::kMacFields[i].spin.name;
}

TEST(MacRecalc, AllFieldsTogether) {
    mq::MacInputs in;
    in.enabled = true;
    // The initializer follows the index order of the Mac fields, with AFP sessions first and busy
    // ADSP connections last. Reordering those indexes would silently give these numbers other
    // weights.
    in.counts = {10, 1, 1, 1, 1, 1, 3};
    mq::ProductFigures f;
    EXPECT_EQ(mq::recalcMac(in, f).macTotal, "746"); // 500 + 120 + 10 + 20 + 20 + 20 + 2 + 54
}

TEST(MacEnable, Checking500AndUncheckingRemovesTheFigure) {
    mq::MacInputs in;
    mq::ProductFigures f;
    f.AgentsMem = 4000;
    in.enabled = true;
    mq::MacTexts t = mq::macEnableClick(in, f);
    EXPECT_EQ(t.macTotal, "500");
    EXPECT_EQ(t.productsTotal, "4500");

    in.counts[mq::MacAfpSess] = 10;
    EXPECT_EQ(mq::recalcMac(in, f).productsTotal, "4620");

    // Unchecking: step 1 sets EMacAfpSess to 0, whose change recalculates with the others' values;
    // then the handler sets its own result.
    in.enabled = false;
    in.counts[mq::MacAfpSess] = 0;
    // A nonzero count is left in place for the recalculation in the middle, so the zero checked at
    // the end has to come from macEnableClick and not from inputs that were empty all along.
    in.counts[mq::MacAdspBusy] = 3;
    mq::recalcMac(in, f);
    in.counts = {};
    t = mq::macEnableClick(in, f);
    EXPECT_FIGURE(f.MacMem, 0.0);
    EXPECT_EQ(t.macTotal, "0");
    EXPECT_EQ(t.productsTotal, "4000");
}

// the router page as its handlers drive it (see the recipe in ProductRules.h).

class RouterPage : public testing::Test {
protected:
    std::int32_t osFlag = 3;
    mq::RouterInputs in;
    mq::RouterState state;
    mq::ProductFigures figures;
    bool saaEnabled = false;
    std::string totalRcvBuf = "0";
    std::string productsTotal = "0";

    void show(const mq::RouterTexts& t) {
        totalRcvBuf = t.totalRcvBuf;
        productsTotal = t.productsTotal;
    }
    std::size_t at(Protocol p) const { return static_cast<std::size_t>(p); }

    void setBox(Protocol p, bool on) {
        // A box that already has the wanted state causes no event. This also lets reset() run over
        // all the protocols without recalculating for those already unchecked.
        if (in.protocols[at(p)] == on) return;
        in.protocols[at(p)] = on;
        if (p == Protocol::Sna) {
            // SNA drives SAA: the first half of the click decides SAA's state, the nested setBox
            // then runs SAA's own click if that state changes, and only afterwards does the second
            // half compute the result. Finishing earlier would calculate with the old SAA box.
            const mq::SaaStep step = mq::snaClickStart(in, state);
            setBox(Protocol::Saa, step.saaChecked);
            saaEnabled = step.saaOperable;
            show(mq::snaClickFinish(in, osFlag, state, figures));
        } else if (p == Protocol::Ppp) {
            // The links are set to 0 while the field is still enabled, so on unchecking the change
            // runs as an ordinary one and the field is disabled after it. On checking, the field
            // has to be enabled first.
            if (on) {
                in.pppLinksEnabled = mq::pppLinksOperable(on);
                setLinks(0);
            } else {
                setLinks(0);
                in.pppLinksEnabled = mq::pppLinksOperable(on);
            }
            show(mq::protocolClick(p, in, osFlag, state, figures));
        } else {
            show(mq::protocolClick(p, in, osFlag, state, figures));
        }
    }
    void setLinks(std::int32_t links) {
        if (in.pppLinks == links) return;
        in.pppLinks = links;
        // While the field is disabled a nonzero entry is put back to 0 by a nested change, and the
        // outer call then recalculates with that 0. The nested call ends because a third call
        // finds the value already 0.
        if (!in.pppLinksEnabled) setLinks(0);
        show(mq::pppLinksChange(in, osFlag, state, figures));
    }
    void selectMedium(int index) {
        if (in.medium == index) return;
        in.medium = index;
        show(mq::bufferSizeClick(in, osFlag, state, figures));
    }
    // Returns every input to its default through the setters, so each real change still
    // recalculates on the way. resetRouter comes last to overwrite what those events left behind.
    // It yields only the receive buffer text, so callers must refresh productsTotal themselves.
    void reset() {
        selectMedium(0);
        in.extraBuffers = 0;
        for (std::size_t i = 0; i < mq::kProtocolCount; ++i)
            setBox(static_cast<Protocol>(i), false);
        setLinks(0);
        totalRcvBuf = mq::resetRouter(state, figures);
    }
    void enable() {
        in.enabled = true;
        reset();
        selectMedium(0);
        saaEnabled = true;
        // Needed even though reset() may have fired events: resetRouter has just cleared the
        // figures, and on a page already at its defaults no setter would fire at all. This call
        // brings in the base figure and the first 200 buffers.
        show(mq::recalcRouter(in, osFlag, state, figures));
        productsTotal = mq::recalcProducts(figures);
    }
    void disable() {
        in.enabled = false;
        reset();
        // Set after reset(), because unchecking SNA inside it can make SAA operable again.
        saaEnabled = false;
        in.pppLinksEnabled = false;
        productsTotal = mq::recalcProducts(figures);
    }
};

// Edition 1 has a base of 10200. The 200 buffers of 1518 bytes add 200 x 1518 / 1024 = 296.484375,
// giving 10496.484375.
TEST_F(RouterPage, EnablingWithEdition1) {
    osFlag = 1;
    EXPECT_FIGURE(state.RcvBufSize, 0.0); // before the first enable
    enable();
    EXPECT_EQ(totalRcvBuf, "200");
    EXPECT_FIGURE(figures.RouterMem, 10496.484375);
    EXPECT_EQ(productsTotal, "10496");
    EXPECT_FIGURE(state.RcvBufSize, 1518.0);
    EXPECT_FIGURE(state.RcvBufMem, 296.484375);
}

TEST_F(RouterPage, EnablingWithEdition3) {
    enable();
    EXPECT_EQ(totalRcvBuf, "200");
    EXPECT_FIGURE(figures.RouterMem, 12496.484375);
    EXPECT_EQ(productsTotal, "12496");
}

// TCP/IP adds 1000 and 100 buffers to the edition 3 base of 12200. On Ethernet that is 13200 + 300
// x 1518 / 1024 = 13644.7265625; with 4520 bytes per buffer it becomes 13200 + 1324.21875 =
// 14524.21875.
TEST_F(RouterPage, TcpIpOnEthernetThenTokenRing) {
    enable();
    setBox(Protocol::TcpIp, true);
    EXPECT_EQ(totalRcvBuf, "300");
    EXPECT_FIGURE(figures.RouterMem, 13644.7265625);
    selectMedium(1);
    EXPECT_EQ(totalRcvBuf, "300");
    EXPECT_FIGURE(figures.RouterMem, 14524.21875);
    selectMedium(2); // FDDI has the TokenRing size
    EXPECT_FIGURE(figures.RouterMem, 14524.21875);
    selectMedium(-1); // no selection keeps the size
    EXPECT_FIGURE(figures.RouterMem, 14524.21875);
}

TEST_F(RouterPage, SnaChecksSaaAndGreysItOut) {
    enable();
    setBox(Protocol::Sna, true);
    EXPECT_TRUE(in.checked(Protocol::Saa));
    EXPECT_FALSE(saaEnabled);
    // SNA and the SAA it checks count as two protocols, each with 100 buffers on top of the 200.
    // The figure is 12200 + 2500 + 400 x 1518 / 1024 = 15292.96875.
    EXPECT_EQ(totalRcvBuf, "400");
    EXPECT_FIGURE(figures.RouterMem, 15292.96875);
    EXPECT_FIGURE(state.ProtocolSumMem, 2500.0);

    setBox(Protocol::Sna, false);
    EXPECT_FALSE(in.checked(Protocol::Saa));
    EXPECT_TRUE(saaEnabled);
    EXPECT_EQ(totalRcvBuf, "200");
    EXPECT_FIGURE(figures.RouterMem, 12496.484375);
}

TEST_F(RouterPage, SaaAloneAndBack) {
    enable();
    setBox(Protocol::Saa, true);
    EXPECT_EQ(totalRcvBuf, "300");
    setBox(Protocol::Saa, false);
    EXPECT_EQ(totalRcvBuf, "200");
}

TEST_F(RouterPage, PppWithFourLinks) {
    enable();
    setBox(Protocol::Ppp, true);
    EXPECT_TRUE(in.pppLinksEnabled);
    setLinks(4);
    // Each link counts 150, so four give 600. The buffers grow by 100 for the protocol as a whole
    // and not per link: 12200 + 600 + 444.7265625 = 13244.7265625.
    EXPECT_FIGURE(state.ProtocolMem[at(Protocol::Ppp)], 600.0);
    EXPECT_EQ(totalRcvBuf, "300");
    EXPECT_FIGURE(figures.RouterMem, 13244.7265625);

    setBox(Protocol::Ppp, false);
    EXPECT_FALSE(in.pppLinksEnabled);
    EXPECT_EQ(in.pppLinks, 0);
    EXPECT_EQ(totalRcvBuf, "200");
    EXPECT_FIGURE(figures.RouterMem, 12496.484375);
}

TEST_F(RouterPage, PppLinksWhileTheFieldIsDisabledAddNothing) {
    enable();
    // Written directly because setLinks would put the value back to 0 first. That way
    // pppLinksChange itself sees 4 links with the field disabled and has to ignore them.
    in.pppLinks = 4; // as if the text changed while the field is disabled
    mq::pppLinksChange(in, osFlag, state, figures);
    EXPECT_FIGURE(state.ProtocolMem[at(Protocol::Ppp)], 0.0);
    EXPECT_FIGURE(figures.RouterMem, 12496.484375);
}

TEST_F(RouterPage, ExtraBuffersEnterOnlyAtTheNextEvent) {
    enable();
    in.extraBuffers = 100; // typed: EPktRcvBuffers has no event
    EXPECT_FIGURE(figures.RouterMem, 12496.484375);
    EXPECT_EQ(state.TotalRcvBufs, 200);
    setBox(Protocol::TcpIp, true);
    // The displayed count leaves the extra buffers out, while state.TotalRcvBufs includes them:
    // 200 + 100 for TCP/IP + 100 extra = 400. The memory follows the larger number, 13200 +
    // 592.96875.
    EXPECT_EQ(totalRcvBuf, "300");
    EXPECT_EQ(state.TotalRcvBufs, 400);
    EXPECT_FIGURE(figures.RouterMem, 13792.96875);
}

TEST_F(RouterPage, TheEditionIsReadAtTheNextRecalculation) {
    enable();
    osFlag = 1;
    EXPECT_FIGURE(figures.RouterMem, 12496.484375);
    setBox(Protocol::TcpIp, true);
    // The base drops from 12200 to 10200 only now, so the result is 10200 + 1000 + 444.7265625.
    // Changing osFlag alone leaves the stored figure as it was.
    EXPECT_FIGURE(figures.RouterMem, 11644.7265625);
}

TEST_F(RouterPage, DisablingRemovesTheWholeFigure) {
    figures.AgentsMem = 4000;
    enable();
    setBox(Protocol::Sna, true);
    setBox(Protocol::Ppp, true);
    setLinks(3);
    selectMedium(1);
    in.extraBuffers = 50;                          // not counted: no event follows
    // The 2950 is 2500 for SNA with SAA plus 3 links x 150, and the 500 buffers are 200 plus 100
    // for each of the three protocols.
    EXPECT_FIGURE(figures.RouterMem, 17357.03125); // 12200 + 2950 + 500 buffers of 4520 bytes
    EXPECT_EQ(productsTotal, "21357");
    disable();
    EXPECT_EQ(productsTotal, "4000");
    EXPECT_EQ(totalRcvBuf, "0");
    EXPECT_FIGURE(figures.RouterMem, 0.0);
    EXPECT_EQ(in.medium, 0);
    EXPECT_EQ(in.extraBuffers, 0);
    EXPECT_EQ(in.protocols, (std::array<bool, mq::kProtocolCount>{}));
    EXPECT_EQ(state.TotalRcvBufs, 0);
    // Disabling clears the buffer count and the sums, but the buffer size stays at that of medium
    // 0. It is 0 only before the first enable, so it cannot serve as a sign that the page is off.
    EXPECT_FIGURE(state.RcvBufSize, 1518.0);
    EXPECT_FIGURE(state.ProtocolSumMem, 0.0);
    EXPECT_FIGURE(state.RouterBaseMem, 0.0);
}

TEST_F(RouterPage, ClearOnThisPageAfterDisablingResetsAgain) {
    enable();
    setBox(Protocol::TcpIp, true);
    disable(); // unchecking CBoxQRXenabled
    // Everything is already at its default, so the setters return early and only resetRouter acts.
    // Enabling afterwards must give the plain starting figure again, which shows that no sum
    // carries over.
    reset();
    productsTotal = mq::recalcProducts(figures);
    EXPECT_EQ(productsTotal, "0");
    enable();
    EXPECT_FIGURE(figures.RouterMem, 12496.484375);
}

// the agents page as its handlers drive it.

class AgentsPage : public testing::Test {
protected:
    mq::AgentsInputs in;
    mq::AgentsState state;
    mq::ProductFigures figures;
    bool clientsEnabled = false;
    std::string productsTotal = "0";

    void setAgent(mq::Agent a, bool on) {
        bool& box = a == mq::Agent::Nms ? in.nms : a == mq::Agent::NmsAgent ? in.nmsAgent : in.trafficAgent;
        // agentClick works as a running sum, adding or removing the clicked agent's share. Without
        // this guard, setting a box to the state it already has would count that share twice.
        if (box == on) return;
        box = on;
        productsTotal = mq::agentClick(a, in, figures);
    }
    void setConnect(bool on) {
        if (in.connect == on) return;
        in.connect = on;
        productsTotal = mq::connectClick(in, figures);
    }
    void setClients(std::int32_t clients) {
        if (in.videoClients == clients) return;
        in.videoClients = clients;
        productsTotal = mq::recalcVideo(in, state, figures);
    }
    // Clamps to the field's range only when the field is left. If the value was in range,
    // setClients sees no change and nothing is recalculated.
    void leaveClients() {
        const auto& field = mq::kVideoClientsField;
        setClients(mq::clampToRange(in.videoClients, field.minimum, field.maximum));
    }
    void setVideo(bool on) {
        if (in.video == on) return;
        in.video = on;
        // The start step gives the new client count, 1 on checking and 0 on unchecking, which
        // setClients then applies with its own recalculation. The last recalcVideo covers the case
        // where the count already matched and setClients returned early.
        const mq::VideoClientsStep step = mq::videoClickStart(in, state);
        clientsEnabled = step.clientsEnabled;
        setClients(step.clients);
        productsTotal = mq::recalcVideo(in, state, figures);
    }
    float page() const { return figures.AgentsMem + figures.ConnectMem + figures.VideoMem; }
};

TEST_F(AgentsPage, ManagementSystemAndAgentAreARunningSum) {
    setAgent(mq::Agent::Nms, true);
    setAgent(mq::Agent::NmsAgent, true);
    EXPECT_FIGURE(figures.AgentsMem, 6000.0);
    // Only the 4000 of the management system leaves the sum; the 2000 of its agent stays. The
    // traffic agent then adds another 2000.
    setAgent(mq::Agent::Nms, false);
    EXPECT_FIGURE(figures.AgentsMem, 2000.0);
    setAgent(mq::Agent::TrafficAgent, true);
    EXPECT_FIGURE(figures.AgentsMem, 4000.0);
}

TEST_F(AgentsPage, ManagementSystemAndRemoteAccessShow6000) {
    setAgent(mq::Agent::Nms, true);
    setConnect(true);
    EXPECT_EQ(productsTotal, "6000");
    setConnect(false);
    EXPECT_FIGURE(figures.ConnectMem, 0.0);
    EXPECT_EQ(productsTotal, "4000");
}

TEST_F(AgentsPage, VideoClients) {
    setVideo(true);
    EXPECT_TRUE(clientsEnabled);
    EXPECT_EQ(in.videoClients, 1);
    EXPECT_FIGURE(figures.VideoMem, 400.0);
    setClients(10);
    // The figure is 100 plus 300 per client: 100 + 10 x 300 = 3100, and 75100 at the maximum of
    // 250 clients.
    EXPECT_FIGURE(figures.VideoMem, 3100.0);
    setClients(250);
    EXPECT_FIGURE(figures.VideoMem, 75100.0);
}

TEST_F(AgentsPage, ClientsTypedAboveTheRangeCountUntilLeaving) {
    setVideo(true);
    setClients(300);
    EXPECT_FIGURE(figures.VideoMem, 90100.0);
    leaveClients();
    EXPECT_EQ(in.videoClients, 250);
    EXPECT_FIGURE(figures.VideoMem, 75100.0);
}

TEST_F(AgentsPage, UncheckingVideoRemovesItsFigure) {
    setVideo(true);
    setClients(10);
    setVideo(false);
    EXPECT_FALSE(clientsEnabled);
    EXPECT_EQ(in.videoClients, 0);
    EXPECT_FIGURE(figures.VideoMem, 0.0);
    EXPECT_FIGURE(state.VideoBaseMem, 0.0);
    EXPECT_EQ(productsTotal, "0");
}

TEST_F(AgentsPage, AllFiveBoxesWithOneClient) {
    setAgent(mq::Agent::Nms, true);
    setAgent(mq::Agent::NmsAgent, true);
    setAgent(mq::Agent::TrafficAgent, true);
    setConnect(true);
    setVideo(true);
    // 4000 + 2000 + 2000 for the agents, 2000 for remote access and 400 for video with its first
    // client.
    EXPECT_FIGURE(page(), 10400.0);
    EXPECT_EQ(productsTotal, "10400");
}

TEST_F(AgentsPage, ClearKeepsTheOtherPagesInTheTotal) {
    figures.MacMem = 500;
    figures.RouterMem = 12496.484375f;
    setAgent(mq::Agent::Nms, true);
    setVideo(true);
    setClients(5);
    setAgent(mq::Agent::Nms, false);
    setAgent(mq::Agent::NmsAgent, false);
    setAgent(mq::Agent::TrafficAgent, false);
    setConnect(false);
    setVideo(false);
    clientsEnabled = false;
    setClients(0);
    productsTotal = mq::recalcProducts(figures);
    // The other pages' 500 + 12496.484375 = 12996.484375 must survive, so clearing this page may
    // bring down its own figures only.
    EXPECT_EQ(productsTotal, "12996");
    EXPECT_FIGURE(page(), 0.0);
}

TEST(VideoRecalc, IntegerProductWraps) {
    mq::AgentsInputs in;
    in.videoClients = 7158279; // 7158279 x 300 = 2147483700, past 32 bits
    mq::AgentsState s;
    mq::ProductFigures f;
    mq::recalcVideo(in, s, f);
    // Floats just below 2^31 in size are 128 apart, so -2147483596, which is 52 away from -2^31,
    // rounds to it.
    EXPECT_FIGURE(f.VideoMem, -2147483648.0); // -2147483596 stored as a float
}

// the groupware page as its handlers drive it.

class GroupwarePage : public testing::Test {
protected:
    std::int32_t osFlag = 3;
    mq::GroupwareInputs in;
    mq::GroupwareParts parts;
    mq::ProductFigures figures;
    std::string processor;
    std::string ram;
    std::string productsTotal = "0";

    void show(const mq::GroupwareTexts& t) {
        // A missing text means the field keeps what it shows. This is how a processor suggestion
        // outlives a user count for which there is none, so the parts must not be cleared here.
        if (t.processor) processor = *t.processor;
        if (t.ram) ram = *t.ram;
        productsTotal = t.productsTotal;
    }
    void change() { show(mq::recalcGroupware(in, osFlag, parts, figures)); }
    // Clamps before comparing, as a value set from code is bounded at once, whereas type() lets an
    // out-of-range value through as during typing. Setting users to 0 therefore ends at the
    // field's minimum of 1.
    void set(std::int32_t& field, std::int32_t value, const mq::FieldSpec& range) {
        value = mq::clampToRange(value, range.minimum, range.maximum); // set from code
        if (field == value) return;
        field = value;
        change();
    }
    void type(std::int32_t& field, std::int32_t value) {
        if (field == value) return;
        field = value;
        change();
    }
    void setAccessMode(int index) {
        if (in.accessMode == index) return;
        in.accessMode = index;
        change();
    }
    void selectPostora(int index) {
        if (in.postora == index) return;
        in.postora = index;
        // An edition without groupware puts the selection back through a nested call that runs the
        // whole disabling branch. The outer call then finds postora at 0 and takes the same
        // branch, now with little left to change.
        if (!mq::editionOf(osFlag).groupware) selectPostora(0);
        if (in.postora == 0) {
            setAccessMode(-1);
            set(in.users, 0, mq::kUsersField);
            // Cleared after the access mode and users have been set, since their change events may
            // still write texts.
            processor.clear();
            ram.clear();
            set(in.fileThreads, 0, mq::kFileThreadsField);
            set(in.tcpThreads, 0, mq::kTcpThreadsField);
            // Comes last so that the events fired by the fields above cannot bring the figure
            // back. It also supplies the final RAM text, which is "0" and not empty.
            show(mq::disableGroupware(figures));
        } else {
            setAccessMode(0);
            // Recalculates even if the access mode was already 0, in which case setAccessMode
            // fires no change.
            change();
        }
    }
};

TEST_F(GroupwarePage, Version5WithOneUser) {
    selectPostora(1);
    EXPECT_EQ(in.accessMode, 0);
    EXPECT_EQ(processor, "486, better Pentium-90");
    // The figure is a fixed 9523.2 plus 44.032 for each user. The expected decimals are the
    // nearest float values, which is why they look slightly off.
    EXPECT_FIGURE(figures.GroupwareMem, 9567.232421875);
    EXPECT_EQ(ram, "9567");
    EXPECT_EQ(productsTotal, "9567");
    EXPECT_FIGURE(parts.StackMem, 1331.199951171875);
    EXPECT_FIGURE(parts.ActiveUserMem, 44.032001495361328125);
}

TEST_F(GroupwarePage, ThreeHundredUsersByAccessMode) {
    selectPostora(1);
    type(in.users, 300);
    EXPECT_EQ(processor, "Pentium-133");
    EXPECT_FIGURE(figures.GroupwareMem, 22732.798828125);
    // The access mode changes only the suggested processor; the memory for 300 users, 9523.2 +
    // 13209.6, stays the same.
    setAccessMode(1);
    EXPECT_EQ(processor, "Pentium-90");
    EXPECT_FIGURE(figures.GroupwareMem, 22732.798828125);
}

struct GroupwareCase {
    const char* rule;
    std::int32_t users;
    int accessMode;
    std::int32_t fileThreads;
    std::int32_t tcpThreads;
    double groupwareMem;
    const char* processor;
    const char* ram;
};

class GroupwareRecalc : public testing::TestWithParam<GroupwareCase> {};

TEST_P(GroupwareRecalc, GivesTheFigureAndTheSuggestion) {
    const GroupwareCase& c = GetParam();
    const mq::GroupwareInputs in{1, c.accessMode, c.users, c.fileThreads, c.tcpThreads};
    mq::GroupwareParts parts;
    mq::ProductFigures f;
    const mq::GroupwareTexts t = mq::recalcGroupware(in, 3, parts, f);
    EXPECT_FIGURE(f.GroupwareMem, c.groupwareMem) << c.rule;
    // An absent processor is turned into "(kept)" so that rows outside the user range can state
    // that no new suggestion is given.
    EXPECT_EQ(t.processor.value_or("(kept)"), c.processor) << c.rule;
    EXPECT_EQ(t.ram, c.ram) << c.rule;
    EXPECT_EQ(t.productsTotal, c.ram) << c.rule;
}

// The rows sit on both sides of the limits at 250 and 500 users, where the suggestion changes, and
// just outside the range at 0 and 1001, where memory is still calculated but no processor is
// named. 1000 users alone would need 9523.2 + 44032 = 53555.2, so the threads in that row account
// for the other 86016.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupwareRecalc,
    testing::Values(
        GroupwareCase{"one user", 1, 0, 0, 0, 9567.232421875, "486, better Pentium-90", "9567"},
        GroupwareCase{"100 users", 100, 0, 0, 0, 13926.400390625, "486, better Pentium-90", "13926"},
        GroupwareCase{"250 users still the smallest", 250, 0, 0, 0, 20531.19921875, "486, better Pentium-90",
                      "20531"},
        GroupwareCase{"251 users client/server", 251, 0, 0, 0, 20575.232421875, "Pentium-133", "20575"},
        GroupwareCase{"251 users direct mapped", 251, 1, 0, 0, 20575.232421875, "Pentium-90", "20575"},
        GroupwareCase{"300 users client/server", 300, 0, 0, 0, 22732.798828125, "Pentium-133", "22733"},
        GroupwareCase{"300 users direct mapped", 300, 1, 0, 0, 22732.798828125, "Pentium-90", "22733"},
        GroupwareCase{"no access mode counts as not client/server", 500, -1, 0, 0, 31539.19921875,
                      "Pentium-90", "31539"},
        GroupwareCase{"501 users", 501, 0, 0, 0, 31583.23046875, "Pentium Pro 200", "31583"},
        GroupwareCase{"1000 users with threads", 1000, 0, 12, 30, 139571.203125, "Pentium Pro 200", "139571"},
        GroupwareCase{"typed 0 users keeps the suggestion", 0, 0, 0, 0, 9523.2001953125, "(kept)", "9523"},
        GroupwareCase{"typed 1001 users keeps the suggestion", 1001, 0, 0, 0, 53599.23046875, "(kept)",
                      "53599"}));

TEST_F(GroupwarePage, ASuggestionIsKeptForUsersOutsideTheRange) {
    selectPostora(1);
    type(in.users, 600);
    type(in.users, 1500); // while typing
    EXPECT_EQ(processor, "Pentium Pro 200");
}

TEST_F(GroupwarePage, Edition1StaysDisabled) {
    osFlag = 1;
    figures.AgentsMem = 4000;
    productsTotal = mq::recalcProducts(figures);
    selectPostora(1);
    EXPECT_EQ(in.postora, 0);
    EXPECT_FIGURE(figures.GroupwareMem, 0.0);
    EXPECT_EQ(productsTotal, "4000");
    EXPECT_EQ(processor, "");
    // "0" instead of an empty text shows that the disabling steps ran, although the page never
    // became active.
    EXPECT_EQ(ram, "0");
}

TEST_F(GroupwarePage, DisablingRemovesTheFigureAndLeavesOneUserShown) {
    figures.MacMem = 500;
    selectPostora(1);
    type(in.users, 1000);
    type(in.fileThreads, 12);
    type(in.tcpThreads, 30);
    EXPECT_EQ(productsTotal, "140071");
    selectPostora(0);
    // The handler asks for 0 users, but the field's minimum raises it to 1, while the thread
    // fields can go down to 0.
    EXPECT_EQ(in.users, 1);
    EXPECT_EQ(in.fileThreads, 0);
    EXPECT_EQ(in.tcpThreads, 0);
    EXPECT_EQ(in.accessMode, -1);
    EXPECT_FIGURE(figures.GroupwareMem, 0.0);
    EXPECT_EQ(ram, "0");
    EXPECT_EQ(processor, "");
    EXPECT_EQ(productsTotal, "500");
}

TEST_F(GroupwarePage, AnEditionChangeFreezesTheFigureUntilDisabled) {
    selectPostora(1);
    type(in.users, 300);
    osFlag = 2;
    type(in.users, 100);
    EXPECT_FIGURE(figures.GroupwareMem, 22732.798828125);
    EXPECT_EQ(processor, "Pentium-133");
    EXPECT_EQ(ram, "22733");
    figures.MacMem = 500;
    type(in.users, 101);
    // The groupware figure and its texts stay frozen in this edition, yet each change still adds
    // up the total afresh: 22732.8 + 500 = 23232.8. Disabling is what finally removes the frozen
    // part.
    EXPECT_EQ(productsTotal, "23233");
    selectPostora(0);
    EXPECT_EQ(productsTotal, "500");
}

TEST(GroupwareRam, ShowsKilobytes) {
    EXPECT_EQ(mq::groupwareRamText(9567.232421875f), "9567");
    EXPECT_EQ(mq::kGroupwareRamCaption, "Estimated Requirement (kb):");
}

TEST(MacExit, CountsEachFieldWithinItsRange) {
    mq::MacInputs in;
    in.enabled = true;
    // Covers values above the maximum, below zero, exactly on both bounds and inside. The bounded
    // copy is what recalcMac then receives, because it takes the counts as they are.
    in.counts = {1001, 2000, -5, 3, 0, 1000, 7};
    const mq::MacInputs bounded = mq::boundedMacInputs(in);
    EXPECT_EQ(bounded.counts, (std::array<std::int32_t, 7>{1000, 1000, 0, 3, 0, 1000, 7}));
    EXPECT_TRUE(bounded.enabled);
    mq::ProductFigures f;
    EXPECT_EQ(mq::recalcMac(bounded, f).macTotal, "24686"); // 500 + 12000 + 10000 + 60 + 2000 + 126
}

TEST(ProductsWindowWidth, ShowsTheEditorStripOnlyForDebugExactlyYes) {
    EXPECT_EQ(mq::productsWindowWidth("YES"), 474);
    // The match is exact: a different case, a trailing space or an empty text all give the narrow
    // width.
    for (const char* other : {"NO", "yes", "YES ", "", "ERROR"})
        EXPECT_EQ(mq::productsWindowWidth(other), 328) << other;
}

} // namespace
