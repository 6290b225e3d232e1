#pragma once

// The arithmetic of the products window's four pages. ProductsModel runs these from its handlers,
// in their order: each takes the page's inputs as the controls hold them when the handler runs
// (spin fields by the spin read rule), updates the figures and returns the texts the handler shows,
// the EProdTotalmem text always last. `osFlag` is the calculator's edition.

#include "model/Configuration.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq {

// the products figures and their total.

// 4-byte figures in kb, 0 at start.
struct ProductFigures {
    float MacMem = 0;
    float RouterMem = 0;
    float AgentsMem = 0;
    float VideoMem = 0;
    float ConnectMem = 0;
    float GroupwareMem = 0;
    float TotalProdMem = 0;
    bool operator==(const ProductFigures&) const = default;
};

// RecalcProducts: TotalProdMem = Agents + Video + Connect + Mac + Router + Groupware, added in this
// order in long double and stored as a float. Returns the EProdTotalmem text.
std::string recalcProducts(ProductFigures& f);

// The figure text with no decimals ("13" for 12.5, "12" for 12.4).
std::string productsFigureText(float value);

enum class ProductPage { Mac, Router, Agents, Groupware, Extension };

// Which page's clear runs for a TabBook index (4 and up: extension pages, nothing to clear).
constexpr ProductPage productPageAt(int index) {
    switch (index) {
    case 0:
        return ProductPage::Mac;
    case 1:
        return ProductPage::Router;
    case 2:
        return ProductPage::Agents;
    case 3:
        return ProductPage::Groupware;
    default:
        return ProductPage::Extension;
    }
}

// Macintosh services.

// Index of a field in kMacFields and MacInputs::counts, named after the field.
enum MacField : std::size_t { MacAfpSess, MacConns, MacPSrv, MacPSpool, MacUserPrn, MacAdsp, MacAdspBusy };

struct MacFieldSpec {
    FieldSpec spin;
    std::string_view label;
    std::string_view labelCaption;
    std::int32_t weightKb;
    bool recalcOnChange; // besides on exit
};

inline constexpr std::array<MacFieldSpec, 7> kMacFields{{
    {{"EMacAfpSess", 0, 1000, 1, "0", "0"}, "LabelMac1", "Active AFP sessions:", 12, true},
    {{"EMacConns", 0, 1000, 1, "0", "0"}, "LabelMac2", "Mac Connections:", 10, false},
    {{"EMacPSrv", 0, 1000, 1, "0", "0"}, "LabelMac3", "ORPEX Print Server:", 20, false},
    {{"EMacPSpool", 0, 1000, 1, "0", "0"}, "LabelMac4", "ORPEX Print Spooler:", 20, false},
    {{"EMacUserPrn", 0, 1000, 1, "0", "0"}, "LabelMac5", "User Concurrently Printing:", 20, false},
    {{"EMacAdsp", 0, 1000, 1, "0", "0"}, "LabelMac6", "ADSP Connections:", 2, false},
    {{"EMacAdspBusy", 0, 1000, 1, "0", "0"}, "LabelMac7", "Busy ADSP Connections:", 18, false},
}};

inline constexpr std::int32_t kMacBaseKb = 500;

struct MacInputs {
    bool enabled = false;                 // CBoxKVMacEnable
    std::array<std::int32_t, 7> counts{}; // the seven fields in MacField order
};

struct MacTexts {
    std::string macTotal;      // EMacTotal
    std::string productsTotal; // EProdTotalmem
};

// RecalcMac: 500 + the weighted counts in 32-bit integer arithmetic, stored as MacMem.
MacTexts recalcMac(const MacInputs& in, ProductFigures& f);

// The end of CBoxKVMacEnableClick: MacMem 500 and "500" when checked, 0 and "0" when not.
MacTexts macEnableClick(const MacInputs& in, ProductFigures& f);

// router and protocols.

enum class Protocol : std::size_t { QnpQtp, TcpIp, AppleTalk, FrameRelay, X25, Ppp, Saa, Sna, Dlsw };
inline constexpr std::size_t kProtocolCount = 9;

struct ProtocolRow {
    std::string_view checkBox;
    std::string_view caption;
    float memoryKb; // the entry a click sets; PPP's comes from ELinkPPP
};

// In index order, which is also ResetRouter's unchecking order.
inline constexpr std::array<ProtocolRow, kProtocolCount> kProtocols{{
    {"CBqnpqtp", "QNP/QTP", 1000},
    {"CBtcpip", "TCP/IP", 1000},
    {"CBatalk", "AppleTalk", 1000},
    {"CBframerelay", "KV Link/Frame Relay", 1000},
    {"CBlinkx25", "KV Link/X.25", 1000},
    {"CBppp", "KV Link/PPP", 0},
    {"CBsaa", "KV for SAA", 2000},
    {"CBsna", "KV Link/SNA", 500},
    {"CBdlsw", "KV DLSw", 500},
}};

inline constexpr std::int32_t kPppKbPerLink = 150;
inline constexpr FieldSpec kPppLinksField{"ELinkPPP", 0, 1000, 1, "0", "0"};
inline constexpr FieldSpec kExtraBuffersField{"EPktRcvBuffers", 0, 5000, 1, "0", "0"};

struct RouterInputs {
    bool enabled = false;                         // CBoxQRXenabled
    std::array<bool, kProtocolCount> protocols{}; // the nine boxes in Protocol order
    bool pppLinksEnabled = false;                 // whether ELinkPPP is enabled
    std::int32_t pppLinks = 0;                    // ELinkPPP
    int medium = 0;                // the network medium: 0 Ethernet, 1 TokenRing, 2 FDDI, -1 none
    std::int32_t extraBuffers = 0; // EPktRcvBuffers as it holds it now
    bool checked(Protocol p) const { return protocols[static_cast<std::size_t>(p)]; }
};

// The page's figures (RouterMem itself is in ProductFigures): what the last recalculation used.
struct RouterState {
    std::array<float, kProtocolCount> ProtocolMem{};
    std::array<std::int32_t, kProtocolCount> ProtocolBufs{};
    float RouterBaseMem = 0;
    float ProtocolSumMem = 0;
    float RcvBufMem = 0;
    float RcvBufSize = 0;          // bytes; 0 until the first reset, then 1518 or 4520
    std::int32_t TotalRcvBufs = 0; // computed plus extra buffers
    bool operator==(const RouterState&) const = default;
};

struct RouterTexts {
    std::string totalRcvBuf;   // TotalRcvBuf: the computed buffers, without the extra ones
    std::string productsTotal; // EProdTotalmem
};

// RecalcRouter: the base memory of the edition, the protocol entries, the receive buffers (computed
// and extra) at the medium's size, RouterMem; then RecalcProducts.
RouterTexts recalcRouter(const RouterInputs& in, std::int32_t osFlag, RouterState& s, ProductFigures& f);

// A protocol entry as a click sets it: the table's memory and flag 1 when checked, 0 and 0 when not.
void setProtocolEntry(RouterState& s, Protocol p, bool checked);

// The click of a protocol box other than SNA: its entry from its box in `in`, then RecalcRouter.
RouterTexts protocolClick(Protocol p, const RouterInputs& in, std::int32_t osFlag, RouterState& s,
                          ProductFigures& f);

// CBsnaClick: SNA needs SAA.
struct SaaStep {
    bool saaChecked;
    bool saaOperable;
};
// First the SNA entry; returns what the handler does to CBsaa.
SaaStep snaClickStart(const RouterInputs& in, RouterState& s);
// Last, the SAA entry once more (2000 kb and flag 1 while SNA is checked, else 0), then RecalcRouter.
RouterTexts snaClickFinish(const RouterInputs& in, std::int32_t osFlag, RouterState& s, ProductFigures& f);

constexpr bool saaOperable(bool snaChecked) {
    return !snaChecked;
}
constexpr bool pppLinksOperable(bool pppChecked) {
    return pppChecked;
}

// ELinkPPPChange: while ELinkPPP is enabled the PPP entry is 150 x links (32-bit integer product,
// stored as a float); then RecalcRouter.
RouterTexts pppLinksChange(const RouterInputs& in, std::int32_t osFlag, RouterState& s, ProductFigures& f);

// RGbuffersizeClick: 1518 bytes for item 0, 4520 for items 1 and 2, unchanged without a selection;
// then RecalcRouter.
RouterTexts bufferSizeClick(const RouterInputs& in, std::int32_t osFlag, RouterState& s, ProductFigures& f);

// The end of ResetRouter: every entry and figure 0, RouterMem 0, RcvBufSize 1518. Returns the
// TotalRcvBuf text ("0"). Runs no RecalcProducts: every caller does that afterwards.
std::string resetRouter(RouterState& s, ProductFigures& f);

// management agents.

enum class Agent { Nms, NmsAgent, TrafficAgent };

inline constexpr float kNmsKb = 4000;
inline constexpr float kAgentKb = 2000; // each of the two agents
inline constexpr float kConnectKb = 2000;
inline constexpr float kVideoBaseKb = 100;
inline constexpr std::int32_t kVideoKbPerClient = 300;
inline constexpr FieldSpec kVideoClientsField{"EVideoClnts", 0, 250, 1, "0", "0"};

struct AgentsInputs {
    bool nms = false;              // CBNMS
    bool nmsAgent = false;         // CBnmsAgent
    bool trafficAgent = false;     // CBtrafAgent
    bool connect = false;          // CBKVC
    bool video = false;            // CBVideo
    std::int32_t videoClients = 0; // EVideoClnts
};

struct AgentsState {
    float VideoBaseMem = 0;
    bool operator==(const AgentsState&) const = default;
};

// A management box's click: its size added to AgentsMem when now checked, else subtracted (a
// running sum); then RecalcProducts. Returns the EProdTotalmem text.
std::string agentClick(Agent a, const AgentsInputs& in, ProductFigures& f);

// CBKVCClick: ConnectMem 2000 or 0, then RecalcProducts.
std::string connectClick(const AgentsInputs& in, ProductFigures& f);

struct VideoClientsStep {
    bool clientsEnabled;
    std::int32_t clients; // the value the window sets
};
// The start of CBVideoClick: VideoBaseMem 100 or 0; returns what the handler does to EVideoClnts.
VideoClientsStep videoClickStart(const AgentsInputs& in, AgentsState& s);

// EVideoClntsChange, and the end of CBVideoClick: VideoMem = clients x 300 (32-bit integer
// product) + VideoBaseMem, then RecalcProducts.
std::string recalcVideo(const AgentsInputs& in, const AgentsState& s, ProductFigures& f);

// groupware server.

inline constexpr FieldSpec kUsersField{"EUser", 1, 1000, 100, "1", "1"};
inline constexpr FieldSpec kFileThreadsField{"EFileThreads", 0, 100, 1, "0", "0"};
inline constexpr FieldSpec kTcpThreadsField{"ETcpThreads", 0, 100, 1, "0", "0"};

// The caption for RamLabel: EditRAM shows GroupwareMem in kilobytes, like every other figure of
// the window, so the designed "(mb)" label is replaced.
inline constexpr std::string_view kGroupwareRamCaption = "Estimated Requirement (kb):";

struct GroupwareInputs {
    int postora = 0;              // RBtnPostora: 0 "Disabled", 1 "Version 5"
    int accessMode = 0;           // RBtnAccessMode: 0 "Client/Server", 1 "Direct Mapped", -1 none
    std::int32_t users = 1;       // EUser
    std::int32_t fileThreads = 0; // EFileThreads
    std::int32_t tcpThreads = 0;  // ETcpThreads
};

// The six parts of GroupwareMem, kb, as the last recalculation set them.
struct GroupwareParts {
    float CoreEngineMem = 0;
    float IndexerMem = 0;
    float StackMem = 0;
    float TcpThreadMem = 0;
    float FileThreadMem = 0;
    float ActiveUserMem = 0;
    bool operator==(const GroupwareParts&) const = default;
};

struct GroupwareTexts {
    std::optional<std::string> processor; // EditProcTyp; unset: the field keeps its text
    std::optional<std::string> ram;       // EditRAM; unset: the field keeps its text
    std::string productsTotal;            // EProdTotalmem
};

// The processor suggestion for U active users; nothing outside 1..1000 (the field keeps its text).
std::optional<std::string_view> processorSuggestion(std::int32_t users, int accessMode);

// EditRAM's text for a GroupwareMem figure: kilobytes, no decimals.
std::string groupwareRamText(float groupwareMem);

// RecalcGroupware: for an edition without the page only RecalcProducts; otherwise the suggestion, the six
// parts, GroupwareMem (summed in long double, stored as a float), EditRAM, then RecalcProducts.
GroupwareTexts recalcGroupware(const GroupwareInputs& in, std::int32_t osFlag, GroupwareParts& parts,
                               ProductFigures& f);

// The end of RBtnPostoraClick for "Disabled", after the controls are reset: GroupwareMem 0, EditRAM "0",
// EditProcTyp empty, RecalcProducts. The parts keep their values.
GroupwareTexts disableGroupware(ProductFigures& f);

} // namespace mq

namespace mq {

// The products window's width: the layout editor's strip to the right of x = 328 shows only when
// the "DEBUG" setting is exactly "YES".
inline constexpr int kProductsNarrowWidth = 328;
inline constexpr int kProductsWideWidth = 474;
constexpr int productsWindowWidth(std::string_view debug) {
    return debug == "YES" ? kProductsWideWidth : kProductsNarrowWidth;
}

// The Macintosh counts for the recalculation when a field is left: each count within its field's
// range, as the field holds it once the focus has gone. The exit action runs before the field puts
// a typed value back into its range, and six of the seven fields recalculate on exit only; with the
// counts as typed, MacMem would keep a value that no field shows any more.
MacInputs boundedMacInputs(MacInputs in);

} // namespace mq
