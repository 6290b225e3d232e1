// The sizing dialogs and the products pages through the estimator's options: each result is the
// number the window's own Qt-free rule gives for the same inputs, and the worked examples hold.
#include "CliTest.h"

#include "model/DirectoryServices.h"
#include "model/MirroredServer.h"
#include "model/ModuleRules.h"
#include "model/ProductRules.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mq::test::jsonField;
using mq::test::jsonFloat;
using mq::test::jsonText;
using mq::test::runTool;

struct Row {
    const char* rule;
    std::vector<std::string_view> args;
};

// Runs one command line that must succeed. The checks are EXPECT ones, so on a failure the output
// is still returned and the caller's own comparisons run and report too. Requiring an empty error
// stream means that a warning printed next to a good result also fails the test.
std::string json(const std::vector<std::string_view>& args) {
    const mq::test::Outcome o = runTool(args);
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    return o.out;
}

// Directory services and mirrored server.

TEST(DirectoryServicesOption, HandsOverTheDialogsTotal) {
    // The literals stand beside the rule's own result, so a change in mq::tdsTotalText itself
    // shows up as well as a change in the option. With both counts at 0 the text is 1792, not 0,
    // and 125 users raise it by 1024 to 2816. The last case puts a million in both fields to cover
    // large totals.
    const struct {
        std::int32_t users, other;
        const char* shown;
    } cases[] = {
        {0, 0, "1792"}, {100, 100, "3430"}, {125, 0, "2816"}, {1, 0, "1800"}, {1000000, 1000000, "16385792"}};
    for (const auto& c : cases) {
        // The argument list holds string views, so the digits need named strings that stay alive
        // until json returns.
        const std::string users = std::to_string(c.users), other = std::to_string(c.other);
        const std::string out = json({"--edition", "4", "--tds-users", users, "--tds-other", other});
        EXPECT_EQ(jsonText(out, "ETdsTotalMem"), mq::tdsTotalText(c.users, c.other)) << users << "+" << other;
        EXPECT_EQ(jsonText(out, "ETdsTotalMem"), c.shown);
    }
    // Either count alone: the other one stays at 0.
    EXPECT_EQ(jsonText(json({"--edition", "3", "--tds-other", "125"}), "ETdsTotalMem"),
              mq::tdsTotalText(0, 125));
}

// Editions 2 and 4 are the ones that offer this option; DialogUsage checks the refusal for edition
// 3. The sizes include both ends of the accepted range, 2 and 256.
TEST(MirroredServerOption, HandsOverTheAssignedMemoryInKilobytes) {
    for (std::string_view edition : {"2", "4"})
        for (std::int32_t mb : {2, 5, 16, 256}) {
            // The view of the std::to_string temporary is good here because the temporary lives
            // until the end of the full expression, after json has returned. Building the list in
            // a statement of its own would leave the view dangling.
            const std::string out = json({"--edition", edition, "--mrx-mb", std::to_string(mb)});
            EXPECT_EQ(jsonText(out, "EMrxTotalMem"), mq::mrxTexts(mb).totalKb) << edition << " " << mb;
        }
    // One literal fixes the unit apart from the rule: 16 MB times 1024 gives 16384 KB.
    EXPECT_EQ(jsonText(json({"--edition", "2", "--mrx-mb", "16"}), "EMrxTotalMem"), "16384");
}

// Loaded modules.

struct ModulesCase {
    // Each case states the same input twice: args as typed on the command line, and rows, other
    // and cd as the dialog's rule takes them. The two must be kept in step by hand when a case is
    // changed.
    const char* rule;
    std::vector<std::string_view> args;
    // Row indexes as mq::moduleClick takes them: the cases pair kitman with 0, queman with 1 and
    // watcher with 2. OPTIVOL has no index here, because it is set through cd.
    std::vector<std::size_t> rows;
    std::int32_t other;
    bool cd;
    const char* shown; // the worked example, where there is one
};

class ModulesOption : public testing::TestWithParam<ModulesCase> {};

// Replays the dialog by hand: each click takes the running sum and returns the new one, and the
// other modules' size joins only when the total text is made. The tool must reach the same text
// from its options.
TEST_P(ModulesOption, HandsOverTheDialogsTotal) {
    const ModulesCase& c = GetParam();
    std::int32_t sum = 0;
    // OPTIVOL is clicked from the CD flag and not from rows, since the option refuses it by name.
    // The case only has to say whether a CD option is given.
    if (c.cd) sum = mq::moduleClick(sum, mq::kOptivolIndex, true);
    for (std::size_t row : c.rows)
        sum = mq::moduleClick(sum, row, true);
    std::vector<std::string_view> args{"--edition", "3"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string out = json(args);
    EXPECT_EQ(jsonText(out, "EZlmTotalMem"), mq::modulesTotalText(c.other, sum)) << c.rule;
    // A case without a literal is checked against the rule alone.
    if (*c.shown) {
        EXPECT_EQ(jsonText(out, "EZlmTotalMem"), c.shown) << c.rule;
    }
}

// The literals can be checked against each other. OPTIVOL alone gives 150, and kitman with it 750,
// so kitman counts 600; that leaves 200 for queman in the 800 of the first case. Watcher with 150
// KB of other modules gives 220, so its row counts 70.
INSTANTIATE_TEST_SUITE_P(
    Rows, ModulesOption,
    testing::Values(
        ModulesCase{"two rows add their sizes", {"--modules", "kitman,queman"}, {0, 1}, 0, false, "800"},
        ModulesCase{"a row and other modules",
                    {"--modules", "WATCHER", "--modules-other-kb", "150"},
                    {2},
                    150,
                    false,
                    "220"},
        ModulesCase{"captions without regard to case or quotes",
                    {"--modules", " Recbase , \"Fardesk\",basekit,routeplan"},
                    {3, 4, 5, 6},
                    0,
                    false,
                    ""},
        ModulesCase{
            "CD support checks OPTIVOL", {"--modules", "kitman", "--cd-mb", "650"}, {0}, 0, true, "750"},
        ModulesCase{
            "an empty list opens the dialog", {"--modules", "", "--cd-files", "10"}, {}, 0, true, "150"},
        ModulesCase{"other modules alone", {"--modules-other-kb", "100000"}, {}, 100000, false, "100000"}));

TEST(ModulesOption, WithoutADialogOptionTheTextStaysAsTyped) {
    // CD support checks OPTIVOL in the dialog, but the calculator's text changes only when the
    // dialog is closed: the dialog was never opened here.
    EXPECT_EQ(jsonText(json({"--edition", "1", "--cd-mb", "650"}), "EZlmTotalMem"), "0");
}

// The products pages.

std::string productsText(mq::ProductFigures figures) {
    // The figures come in by value, so recalcProducts works on a copy and the caller's figures
    // stay as the page rule left them for the caller's other checks.
    return mq::recalcProducts(figures);
}

TEST(MacintoshPage, FollowsRecalcMac) {
    const struct {
        std::vector<std::string_view> args;
        // The order of the seven counts can be read from the last case: AFP sessions, connections,
        // print servers, print spoolers, users printing, ADSP connections, busy ADSP connections.
        // Its values differ from one another, so two options that were swapped would be noticed
        // wherever the rule treats them differently.
        std::array<std::int32_t, 7> counts;
    } cases[] = {
        {{"--mac-services"}, {}},
        {{"--mac-afp-sessions", "10"}, {10, 0, 0, 0, 0, 0, 0}},
        {{"--mac-afp-sessions", "1000", "--mac-connections", "7", "--mac-print-servers", "2",
          "--mac-print-spoolers", "3", "--mac-users-printing", "4", "--mac-adsp", "5", "--mac-adsp-busy",
          "6"},
         {1000, 7, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        mq::ProductFigures figures;
        mq::MacInputs in;
        // The page counts as enabled in each case, although only the first one gives
        // --mac-services: a count option on its own is enough to switch the page on.
        in.enabled = true;
        in.counts = c.counts;
        mq::recalcMac(in, figures);
        std::vector<std::string_view> args{"--edition", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string out = json(args);
        // The first two arguments are the edition, so args[2] is the case's first page option and
        // serves as its name in a failure message.
        EXPECT_EQ(jsonFloat(out, "MacMem"), figures.MacMem) << args[2];
        EXPECT_EQ(jsonText(out, "EProductTotalMem"), productsText(figures)) << args[2];
    }
}

struct RouterCase {
    const char* rule;
    // The rule takes the edition as this number, while the tool gets it as text; the test body
    // turns one into the other.
    std::int32_t osFlag;
    std::vector<std::string_view> args;
    std::vector<mq::Protocol> protocols; // as the page leaves them checked
    std::int32_t pppLinks;
    // The medium's index as the cases use it: 1 goes with tokenring, 2 with fddi, and 0 stands
    // where no medium is given.
    int medium;
    std::int32_t extraBuffers;
};

class RouterPage : public testing::TestWithParam<RouterCase> {};

// The page's final state: each checked protocol's entry, the PPP links, the medium's buffer size,
// then RecalcRouter with the extra buffers.
TEST_P(RouterPage, FollowsRecalcRouter) {
    // The expected figures come from the page's own event rules, called in a fixed order: reset,
    // protocol entries, PPP links, buffer size. State and figures are carried from one call to the
    // next, so the reset has to come first.
    const RouterCase& c = GetParam();
    mq::ProductFigures figures;
    mq::RouterState state;
    mq::resetRouter(state, figures);
    mq::RouterInputs in;
    in.enabled = true;
    // A checked protocol is recorded in two places, the inputs that say what is checked and the
    // state that holds its entry. Setting just one of them would leave the later events with a
    // half-made page.
    for (mq::Protocol p : c.protocols) {
        in.protocols[static_cast<std::size_t>(p)] = true;
        mq::setProtocolEntry(state, p, true);
    }
    // The links field follows the PPP box, as the window has it. In the cases without PPP it is
    // disabled and the number of links is 0.
    in.pppLinksEnabled = in.checked(mq::Protocol::Ppp);
    in.pppLinks = c.pppLinks;
    in.medium = c.medium;
    in.extraBuffers = c.extraBuffers;
    // Both events run for each case, also when there are no PPP links and the medium is 0. The
    // extra buffers are already in the inputs by now, which matters because they count only at an
    // event that follows their entry.
    mq::pppLinksChange(in, c.osFlag, state, figures);
    mq::bufferSizeClick(in, c.osFlag, state, figures);

    // The cases use the flags 1 and 3 only. A case with another flag would run the tool as edition
    // 3 while the rule is given its own number, so this choice has to grow with the table.
    std::vector<std::string_view> args{"--edition", c.osFlag == 1 ? "1" : "3"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string out = json(args);
    EXPECT_EQ(jsonFloat(out, "RouterMem"), figures.RouterMem) << c.rule;
    // TotalRcvBufs is a whole number in the output, so its digits are compared as text, without
    // the way through a float that RouterMem takes.
    EXPECT_EQ(jsonField(out, "TotalRcvBufs"), std::to_string(state.TotalRcvBufs)) << c.rule;
    EXPECT_EQ(jsonText(out, "EProductTotalMem"), productsText(figures)) << c.rule;
}

using P = mq::Protocol;
// The arguments also cover the spellings that are accepted: TCP/IP, tcp-ip and tcpip name one
// protocol, and TokenRing may be written with capitals. The two SNA cases expect the same checked
// boxes whether SAA is listed or not, since SNA brings SAA with it.
INSTANTIATE_TEST_SUITE_P(
    Rows, RouterPage,
    testing::Values(
        RouterCase{"enabled alone, edition 1", 1, {"--router"}, {}, 0, 0, 0},
        RouterCase{"enabled alone, edition 3", 3, {"--router"}, {}, 0, 0, 0},
        RouterCase{"one protocol", 3, {"--router-protocols", "TCP/IP"}, {P::TcpIp}, 0, 0, 0},
        RouterCase{"SNA checks SAA", 3, {"--router-protocols", "sna"}, {P::Saa, P::Sna}, 0, 0, 0},
        RouterCase{
            "SNA with SAA listed too", 3, {"--router-protocols", "saa,sna"}, {P::Saa, P::Sna}, 0, 0, 0},
        RouterCase{
            "PPP links", 3, {"--router-protocols", "ppp", "--router-ppp-links", "4"}, {P::Ppp}, 4, 0, 0},
        RouterCase{"token ring buffers",
                   3,
                   {"--router-protocols", "tcp-ip", "--router-medium", "TokenRing"},
                   {P::TcpIp},
                   0,
                   1,
                   0},
        RouterCase{"FDDI alone counts the extra buffers",
                   1,
                   {"--router-medium", "fddi", "--router-extra-buffers", "5000"},
                   {},
                   0,
                   2,
                   5000},
        RouterCase{
            "every protocol",
            3,
            {"--router-protocols", "qnp-qtp,tcpip,appletalk,frame-relay,x25,ppp,saa,sna,dlsw",
             "--router-ppp-links", "1000", "--router-extra-buffers", "17"},
            {P::QnpQtp, P::TcpIp, P::AppleTalk, P::FrameRelay, P::X25, P::Ppp, P::Saa, P::Sna, P::Dlsw},
            1000,
            0,
            17}));

// Each case turns on some of the boxes and leaves the others unset, and all three figures are
// compared each time. A box that leaked into another figure would therefore fail here. Video with
// 0 clients is a case of its own, because giving the option checks the box even when the number is
// 0.
TEST(AgentsPage, FollowsTheClickRules) {
    const struct {
        std::vector<std::string_view> args;
        bool nms, agent, trafilon, connect, video;
        std::int32_t clients;
    } cases[] = {
        {{"--nms", "--nms-agent"}, true, true, false, false, false, 0},
        {{"--trafilon-agent", "--connect"}, false, false, true, true, false, 0},
        {{"--video-clients", "0"}, false, false, false, false, true, 0},
        {{"--nms", "--nms-agent", "--trafilon-agent", "--connect", "--video-clients", "250"},
         true,
         true,
         true,
         true,
         true,
         250},
    };
    for (const auto& c : cases) {
        mq::ProductFigures figures;
        // The inputs hold the final state of all the boxes before the first click is replayed, so
        // each click rule sees the whole page and not a page that is filled in step by step.
        mq::AgentsInputs in{c.nms, c.agent, c.trafilon, c.connect, c.video, c.clients};
        if (c.nms) mq::agentClick(mq::Agent::Nms, in, figures);
        if (c.agent) mq::agentClick(mq::Agent::NmsAgent, in, figures);
        if (c.trafilon) mq::agentClick(mq::Agent::TrafficAgent, in, figures);
        // The Connect and video rules run whether or not their boxes are checked, so the expected
        // figures of an unchecked box come from the rules too and not from an assumption in this
        // test.
        mq::connectClick(in, figures);
        mq::AgentsState state;
        mq::videoClickStart(in, state);
        mq::recalcVideo(in, state, figures);
        std::vector<std::string_view> args{"--edition", "2"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string out = json(args);
        EXPECT_EQ(jsonFloat(out, "AgentsMem"), figures.AgentsMem) << args[2];
        EXPECT_EQ(jsonFloat(out, "ConnectMem"), figures.ConnectMem) << args[2];
        EXPECT_EQ(jsonFloat(out, "VideoMem"), figures.VideoMem) << args[2];
        EXPECT_EQ(jsonText(out, "EProductTotalMem"), productsText(figures)) << args[2];
    }
}

// The cases go through editions 3 to 6, the ones for which the page works. The inputs are, in
// order, the enabled flag, the access mode (1 for direct mapped), the users, the file threads and
// the TCP threads. With --groupware alone the number of users is 1, not 0.
TEST(GroupwarePage, FollowsRecalcGroupware) {
    const struct {
        std::int32_t osFlag;
        std::vector<std::string_view> args;
        mq::GroupwareInputs in;
    } cases[] = {
        {3, {"--groupware"}, {1, 0, 1, 0, 0}},
        {4, {"--groupware-users", "300"}, {1, 0, 300, 0, 0}},
        {5, {"--groupware-users", "300", "--groupware-access", "Direct Mapped"}, {1, 1, 300, 0, 0}},
        {6,
         {"--groupware-users", "1000", "--groupware-file-threads", "12", "--groupware-tcp-threads", "30",
          "--groupware-access", "client-server"},
         {1, 0, 1000, 12, 30}},
    };
    for (const auto& c : cases) {
        mq::ProductFigures figures;
        mq::GroupwareParts parts;
        const mq::GroupwareTexts texts = mq::recalcGroupware(c.in, c.osFlag, parts, figures);
        // The text is named because args keeps a view of it over several statements; a temporary
        // would be gone before json runs.
        const std::string edition = std::to_string(c.osFlag);
        std::vector<std::string_view> args{"--edition", edition};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const std::string out = json(args);
        EXPECT_EQ(jsonFloat(out, "GroupwareMem"), figures.GroupwareMem) << edition;
        // The processor text is dereferenced, so a new case must be one for which recalcGroupware
        // sets it.
        EXPECT_EQ(jsonText(out, "EditProcTyp"), *texts.processor) << edition;
        EXPECT_EQ(jsonText(out, "EProductTotalMem"), productsText(figures)) << edition;
    }
}

// The worked examples of the pages, with every page's figure in the products total.
struct Example {
    const char* rule;
    std::vector<std::string_view> args;
    // The key must name a numeric value of the result, since the figure is read with jsonFloat;
    // text values such as EProductTotalMem carry quotes and would not parse.
    const char* key;
    double value;
};

class PageExample : public testing::TestWithParam<Example> {};

TEST_P(PageExample, GivesTheFigure) {
    const Example& e = GetParam();
    const std::string out = json(e.args);
    // Exact equality is meant. The printed text reads back to the same 4-byte float, and the
    // expected literals are written out to the digits that a float of that size can hold.
    EXPECT_EQ(jsonFloat(out, e.key), static_cast<float>(e.value)) << e.rule;
    // The text is made again from TotalProdMem of the same output, which ties the printed total to
    // the printed number for each example without a second literal.
    EXPECT_EQ(jsonText(out, "EProductTotalMem"), mq::productsFigureText(jsonFloat(out, "TotalProdMem")))
        << e.rule;
}

// Some examples are meant to be read in pairs. The router costs 2000 more in edition 3 than in
// edition 1. TCP/IP gives 13644.7265625, and with 100 extra buffers 13792.96875, which is
// 148.2421875 more, so the extra buffers did count although their option stands before the
// protocols.
INSTANTIATE_TEST_SUITE_P(
    Rows, PageExample,
    testing::Values(
        Example{"enable with edition 1", {"--edition", "1", "--router"}, "RouterMem", 10496.484375},
        Example{"enable with edition 3", {"--edition", "3", "--router"}, "RouterMem", 12496.484375},
        Example{"TCP/IP", {"--edition", "3", "--router-protocols", "tcp-ip"}, "RouterMem", 13644.7265625},
        Example{"TokenRing",
                {"--edition", "3", "--router-protocols", "tcp-ip", "--router-medium", "tokenring"},
                "RouterMem",
                14524.21875},
        Example{"SNA checks SAA", {"--edition", "3", "--router-protocols", "sna"}, "RouterMem", 15292.96875},
        Example{"PPP with 4 links",
                {"--edition", "3", "--router-protocols", "ppp", "--router-ppp-links", "4"},
                "RouterMem",
                13244.7265625},
        Example{"extra buffers count at the next event",
                {"--edition", "3", "--router-extra-buffers", "100", "--router-protocols", "tcp-ip"},
                "RouterMem",
                13792.96875},
        Example{"10 AFP sessions", {"--edition", "1", "--mac-afp-sessions", "10"}, "MacMem", 620},
        Example{"3 busy ADSP connections", {"--edition", "1", "--mac-adsp-busy", "3"}, "MacMem", 554},
        Example{"management system and agent", {"--edition", "1", "--nms", "--nms-agent"}, "AgentsMem", 6000},
        Example{"video with 10 clients", {"--edition", "1", "--video-clients", "10"}, "VideoMem", 3100},
        Example{"every agents box",
                {"--edition", "1", "--nms", "--nms-agent", "--trafilon-agent", "--connect", "--video-clients",
                 "1"},
                "TotalProdMem",
                10400},
        Example{"groupware, one user", {"--edition", "3", "--groupware"}, "GroupwareMem", 9567.232421875},
        Example{"groupware, 100 users",
                {"--edition", "3", "--groupware-users", "100"},
                "GroupwareMem",
                13926.400390625},
        Example{"groupware, 1000 users and threads",
                {"--edition", "3", "--groupware-users", "1000", "--groupware-file-threads", "12",
                 "--groupware-tcp-threads", "30"},
                "GroupwareMem",
                139571.203125}));

// A total built from the pages and the same total typed in must lead to one server total. The
// management system and Connect give 6000, which leaves 2448.60 of the 8448.60 for the rest of
// edition 1.
TEST(ProductsWindow, ItsTotalEntersTheServerTotal) {
    const std::string pages = json({"--edition", "1", "--nms", "--connect"});
    const std::string typed = json({"--edition", "1", "--products-kb", "6000"});
    EXPECT_EQ(jsonText(pages, "EProductTotalMem"), "6000");
    EXPECT_EQ(jsonText(pages, "ETotalMemKB"), jsonText(typed, "ETotalMemKB"));
    EXPECT_EQ(jsonText(pages, "ETotalMemKB"), "8448.60");
}

TEST(ProductsWindow, TheDetailedReportPrintsTheCheckedBoxes) {
    mq::test::TempDir dir;
    const std::string ini =
        dir.write("labels.ini", "[MQUIL]\nLanguage=ENG\n[ENG]\nF1=x\nStats_Spacing=10\n"
                                "F40=Mac\nF41=Router\nF42=Agents\nF43=NMS agent\nF44=Trafilon\n"
                                "F45=Connect\nF46=Video\n")
            .string();
    // The agent is checked without the management system, so the agents figure is not 0 while the
    // box of the system itself stays empty. That is what the last checks need.
    const mq::test::Outcome o =
        runTool({"--edition", "3", "--nms-agent", "--mac-afp-sessions", "10", "--router-protocols", "tcp-ip",
                 "--report", "detailed", "--settings", ini});
    ASSERT_EQ(o.status, 0) << o.err;
    // The three lines are searched as one text, so their order and the absence of a line between
    // them are checked as well. The router's 13644.7265625 is printed as 13645.
    EXPECT_NE(o.out.find("\n  Mac            620 kb\n  Router       13645 kb\n   NMS agent    2000 kb\n"),
              std::string::npos)
        << o.out;
    // The management system's line follows its box, not the agents figure.
    EXPECT_EQ(o.out.find("Agents"), std::string::npos);
    // The Connect label is in the settings file, so its absence from the report comes from the
    // unchecked box and not from a missing label.
    EXPECT_EQ(o.out.find("Connect"), std::string::npos);
}

// Usage errors of the dialog and page options.
struct UsageRow {
    const char* rule;
    std::vector<std::string_view> args;
    // The message without the program name before it and the help hint after it; the test adds
    // both and compares the whole error text, so a second message would fail too.
    const char* message;
};

class DialogUsage : public testing::TestWithParam<UsageRow> {};

// Nothing may reach standard output on a usage error, so that a caller who reads results from
// there never takes a rejected run for one.
TEST_P(DialogUsage, IsRejectedWithItsMessage) {
    const UsageRow& r = GetParam();
    const mq::test::Outcome o = runTool(r.args);
    EXPECT_EQ(o.status, mq::cli::UsageFailed) << r.rule;
    EXPECT_EQ(o.out, "") << r.rule;
    EXPECT_EQ(o.err, std::string("memquill-estimate: ") + r.message + "\nTry 'memquill-estimate --help'.\n")
        << r.rule;
}

// Apart from the first three, whose subject is the edition, the rows use an edition that offers
// their option; otherwise the edition check could hide the error that is meant. The range rows lie
// one step outside a limit: 1001 above 1000, 1 below 2 and 251 above 250. KITMAN after kitman
// counts as the same module, and the message gives the lower-case name.
INSTANTIATE_TEST_SUITE_P(
    Rows, DialogUsage,
    testing::Values(
        UsageRow{"directory dialog hidden below edition 3",
                 {"--edition", "2", "--tds-users", "5"},
                 "option '--tds-users' is not offered for edition 2"},
        UsageRow{"mirrored dialog only for editions 2 and 4",
                 {"--edition", "3", "--mrx-mb", "5"},
                 "option '--mrx-mb' is not offered for edition 3"},
        UsageRow{"groupware page works from edition 3",
                 {"--edition", "1", "--groupware-users", "5"},
                 "option '--groupware-users' is not offered for edition 1: the groupware page works for "
                 "editions 3 "
                 "to 6"},
        UsageRow{
            "dialog and text of one sub-total",
            {"--edition", "3", "--tds-kb", "1", "--tds-other", "5"},
            "option '--tds-other' cannot be given with option '--tds-kb': both set the directory services "
            "sub-total"},
        UsageRow{
            "modules dialog and text",
            {"--edition", "1", "--modules-kb", "1", "--modules", "kitman"},
            "option '--modules' cannot be given with option '--modules-kb': both set the modules sub-total"},
        UsageRow{
            "a page and the products text",
            {"--edition", "1", "--products-kb", "1", "--nms"},
            "option '--nms' cannot be given with option '--products-kb': both set the products sub-total"},
        UsageRow{"mirrored dialog and text",
                 {"--edition", "2", "--mrx-mb", "3", "--mrx-kb", "1"},
                 "option '--mrx-mb' cannot be given with option '--mrx-kb': both set the mirrored-server "
                 "sub-total"},
        UsageRow{
            "OPTIVOL follows CD support",
            {"--edition", "1", "--modules", "kitman,optivol"},
            "option '--modules' cannot list OPTIVOL: it follows CD support ('--cd-mb', '--cd-files') as in "
            "the window"},
        UsageRow{
            "unknown module",
            {"--edition", "1", "--modules", "kitman,netcat"},
            "option '--modules' takes kitman, queman, watcher, recbase, basekit, routeplan or fardesk, not "
            "'netcat'"},
        UsageRow{"module twice",
                 {"--edition", "1", "--modules", "kitman,KITMAN"},
                 "option '--modules' names kitman twice"},
        UsageRow{"empty name in a list",
                 {"--edition", "1", "--router-protocols", "ppp,,sna"},
                 "option '--router-protocols' has an empty name in 'ppp,,sna'"},
        UsageRow{
            "PPP links need PPP",
            {"--edition", "1", "--router-protocols", "sna", "--router-ppp-links", "2"},
            "option '--router-ppp-links' needs ppp in option '--router-protocols': the links field is usable "
            "only while PPP is checked"},
        UsageRow{
            "extra buffers need a later event",
            {"--edition", "1", "--router-extra-buffers", "10"},
            "option '--router-extra-buffers' counts only at a later event of the router page: give option "
            "'--router-protocols' or a medium other than ethernet"},
        UsageRow{"unknown medium",
                 {"--edition", "1", "--router-medium", "wifi"},
                 "option '--router-medium' must be ethernet, tokenring or fddi, not 'wifi'"},
        UsageRow{"unknown access mode",
                 {"--edition", "3", "--groupware-access", "shared"},
                 "option '--groupware-access' must be client-server or direct-mapped, not 'shared'"},
        UsageRow{"a field's range",
                 {"--edition", "1", "--mac-afp-sessions", "1001"},
                 "option '--mac-afp-sessions' must lie between 0 and 1000, not 1001"},
        UsageRow{"assigned memory range",
                 {"--edition", "2", "--mrx-mb", "1"},
                 "option '--mrx-mb' must lie between 2 and 256, not 1"},
        UsageRow{"video clients range",
                 {"--edition", "2", "--video-clients", "251"},
                 "option '--video-clients' must lie between 0 and 250, not 251"}));

} // namespace
