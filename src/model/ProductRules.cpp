/*
 * Calculates the memory figures of the products window in kilobytes and formats them as texts. A
 * change on a page first updates that page's figure in ProductFigures, then recalcProducts adds
 * the six figures into the total; the two Start functions and resetRouter leave the total alone,
 * so a recalculation has to follow them. Router clicks alter single protocol entries in
 * RouterState, which recalcRouter then sums afresh. All state lives in the structures the caller
 * passes in.
 */
#include "model/ProductRules.h"

#include "model/Edition.h"
#include "model/Int32.h"
#include "model/Numbers.h"

namespace mq {

namespace {
using ld = long double;

// Sums are formed in long double and narrowed once, here; adding floats directly could round after
// every step and change the last digits.
float store(ld value) {
    return static_cast<float>(value);
}

constexpr std::int32_t kBuffersPerProtocol = 100;
constexpr std::int32_t kBaseBuffers = 200;
constexpr float kEthernetBufferBytes = 1518;
constexpr float kTokenRingBufferBytes = 4520; // also FDDI
// Exactly 1/1024, a power of two, so the factor itself brings no rounding error.
constexpr float kKbPerByte = 0.0009765625f;

constexpr float kCoreEngineKb = 4096;
constexpr float kIndexerKb = 4096;
constexpr float kStackKb = 1331.2f;
constexpr ld kKbPerThread = 2048;
constexpr ld kKbPerActiveUser = 44.032L;

// The enumerator's number is the index into kProtocols and both arrays of RouterState, so their
// orders must stay the same.
std::size_t indexOf(Protocol p) {
    return static_cast<std::size_t>(p);
}
} // namespace

std::string productsFigureText(float value) {
    return figureText(value, 0);
}

std::string recalcProducts(ProductFigures& f) {
    // Casting the first operand is enough: the additions run from left to right, so each one is
    // then done in long double.
    f.TotalProdMem = store(static_cast<ld>(f.AgentsMem) + f.VideoMem + f.ConnectMem + f.MacMem + f.RouterMem +
                           f.GroupwareMem);
    return productsFigureText(f.TotalProdMem);
}

MacTexts recalcMac(const MacInputs& in, ProductFigures& f) {
    // Summed in 64 bits and reduced afterwards. 3 AFP sessions and 2 Mac connections give 500 + 36
    // + 20 = 556. Counts within their fields' ranges reach at most 102500, so wrap32 matters only
    // for values typed beyond them.
    std::int64_t sum = kMacBaseKb;
    for (std::size_t i = 0; i < kMacFields.size(); ++i)
        sum += std::int64_t{kMacFields[i].weightKb} * in.counts[i];
    f.MacMem = static_cast<float>(wrap32(sum));
    MacTexts texts;
    texts.macTotal = productsFigureText(f.MacMem);
    texts.productsTotal = recalcProducts(f);
    return texts;
}

MacTexts macEnableClick(const MacInputs& in, ProductFigures& f) {
    MacTexts texts;
    texts.macTotal = in.enabled ? std::to_string(kMacBaseKb) : "0";
    f.MacMem = in.enabled ? static_cast<float>(kMacBaseKb) : 0.0f;
    texts.productsTotal = recalcProducts(f);
    return texts;
}

RouterTexts recalcRouter(const RouterInputs& in, std::int32_t osFlag, RouterState& s, ProductFigures& f) {
    s.RouterBaseMem = editionOf(osFlag).routerBaseKb;
    ld protocolSum = 0;
    std::int32_t flags = 0;
    for (std::size_t i = 0; i < kProtocolCount; ++i) {
        protocolSum += s.ProtocolMem[i];
        flags += s.ProtocolBufs[i];
    }
    s.ProtocolSumMem = store(protocolSum);
    // With TCP/IP and SNA checked, flags is 2 and buffers 400, which is the text shown. 50 extra
    // buffers make 450, and at 1518 bytes each they take about 667.09 kb.
    const std::int32_t buffers = flags * kBuffersPerProtocol + kBaseBuffers;
    RouterTexts texts;
    texts.totalRcvBuf = figureText(buffers, 0);
    s.TotalRcvBufs = wrap32(std::int64_t{buffers} + in.extraBuffers);
    // While RcvBufSize is still 0 the buffers add nothing, so resetRouter or bufferSizeClick has
    // to set it first.
    s.RcvBufMem = store(static_cast<ld>(s.TotalRcvBufs) * s.RcvBufSize * kKbPerByte);
    f.RouterMem = store(static_cast<ld>(s.RouterBaseMem) + s.ProtocolSumMem + s.RcvBufMem);
    texts.productsTotal = recalcProducts(f);
    return texts;
}

void setProtocolEntry(RouterState& s, Protocol p, bool checked) {
    const std::size_t i = indexOf(p);
    s.ProtocolMem[i] = checked ? kProtocols[i].memoryKb : 0.0f;
    // recalcRouter adds these flags up and multiplies them, so they must be 0 or 1. PPP gets a
    // flag but 0 kb from the table; its memory comes from pppLinksChange.
    s.ProtocolBufs[i] = checked ? 1 : 0;
}

RouterTexts protocolClick(Protocol p, const RouterInputs& in, std::int32_t osFlag, RouterState& s,
                          ProductFigures& f) {
    setProtocolEntry(s, p, in.checked(p));
    return recalcRouter(in, osFlag, s, f);
}

// Only the entry changes here. The caller applies the returned step to the SAA box and then calls
// snaClickFinish, which brings the figures up to date.
SaaStep snaClickStart(const RouterInputs& in, RouterState& s) {
    const bool sna = in.checked(Protocol::Sna);
    setProtocolEntry(s, Protocol::Sna, sna);
    return {sna, saaOperable(sna)};
}

RouterTexts snaClickFinish(const RouterInputs& in, std::int32_t osFlag, RouterState& s, ProductFigures& f) {
    // Taken from the SNA box, not the SAA box, so it replaces whatever the SAA entry held since
    // snaClickStart. Both together then count 2500 kb.
    setProtocolEntry(s, Protocol::Saa, in.checked(Protocol::Sna));
    return recalcRouter(in, osFlag, s, f);
}

RouterTexts pppLinksChange(const RouterInputs& in, std::int32_t osFlag, RouterState& s, ProductFigures& f) {
    // While the field is disabled the entry stays as it was, but the recalculation still runs. 4
    // links give 600 kb.
    if (in.pppLinksEnabled)
        s.ProtocolMem[indexOf(Protocol::Ppp)] =
            static_cast<float>(wrap32(std::int64_t{kPppKbPerLink} * in.pppLinks));
    return recalcRouter(in, osFlag, s, f);
}

RouterTexts bufferSizeClick(const RouterInputs& in, std::int32_t osFlag, RouterState& s, ProductFigures& f) {
    if (in.medium == 0)
        s.RcvBufSize = kEthernetBufferBytes;
    else if (in.medium == 1 || in.medium == 2)
        s.RcvBufSize = kTokenRingBufferBytes;
    return recalcRouter(in, osFlag, s, f);
}

std::string resetRouter(RouterState& s, ProductFigures& f) {
    // This also zeroes RcvBufSize, so the Ethernet size has to be assigned after it.
    s = RouterState{};
    s.RcvBufSize = kEthernetBufferBytes;
    f.RouterMem = 0;
    return "0";
}

std::string agentClick(Agent a, const AgentsInputs& in, ProductFigures& f) {
    const bool checked = a == Agent::Nms ? in.nms : a == Agent::NmsAgent ? in.nmsAgent : in.trafficAgent;
    const float size = a == Agent::Nms ? kNmsKb : kAgentKb;
    // A running sum: call this exactly once per change of a box, as a repeated call would count
    // the size twice. The sizes are whole numbers that a float holds exactly, so unchecking gives
    // back the former value.
    f.AgentsMem =
        checked ? store(static_cast<ld>(f.AgentsMem) + size) : store(static_cast<ld>(f.AgentsMem) - size);
    return recalcProducts(f);
}

std::string connectClick(const AgentsInputs& in, ProductFigures& f) {
    f.ConnectMem = in.connect ? kConnectKb : 0.0f;
    return recalcProducts(f);
}

// VideoMem is not touched until recalcVideo runs with the new client count. Checking the box
// suggests 1 client, which then gives 300 + 100 = 400 kb.
VideoClientsStep videoClickStart(const AgentsInputs& in, AgentsState& s) {
    s.VideoBaseMem = in.video ? kVideoBaseKb : 0.0f;
    return {in.video, in.video ? 1 : 0};
}

std::string recalcVideo(const AgentsInputs& in, const AgentsState& s, ProductFigures& f) {
    const std::int32_t clientsMem = wrap32(std::int64_t{in.videoClients} * kVideoKbPerClient);
    f.VideoMem = store(static_cast<ld>(clientsMem) + s.VideoBaseMem);
    return recalcProducts(f);
}

std::optional<std::string_view> processorSuggestion(std::int32_t users, int accessMode) {
    if (users >= 1 && users <= 250) return "486, better Pentium-90";
    // An access mode of -1, no selection, is treated like "Direct Mapped".
    if (users >= 251 && users <= 500) return accessMode == 0 ? "Pentium-133" : "Pentium-90";
    if (users >= 501 && users <= 1000) return "Pentium Pro 200";
    return std::nullopt;
}

std::string groupwareRamText(float groupwareMem) {
    return figureText(groupwareMem, 0);
}

GroupwareTexts recalcGroupware(const GroupwareInputs& in, std::int32_t osFlag, GroupwareParts& parts,
                               ProductFigures& f) {
    GroupwareTexts texts;
    // For an edition without groupware, GroupwareMem and the parts keep their values, and ram and
    // processor stay unset.
    if (editionOf(osFlag).groupware) {
        if (auto suggestion = processorSuggestion(in.users, in.accessMode))
            texts.processor = std::string(*suggestion);
        parts.CoreEngineMem = kCoreEngineKb;
        parts.IndexerMem = kIndexerKb;
        parts.StackMem = kStackKb;
        parts.TcpThreadMem = store(static_cast<ld>(in.tcpThreads) * kKbPerThread);
        parts.FileThreadMem = store(static_cast<ld>(in.fileThreads) * kKbPerThread);
        parts.ActiveUserMem = store(static_cast<ld>(in.users) * kKbPerActiveUser);
        // One user without threads needs 4096 + 4096 + 1331.2 + 44.032 = 9567.232 kb, shown as
        // "9567".
        f.GroupwareMem = store(static_cast<ld>(parts.CoreEngineMem) + parts.IndexerMem + parts.StackMem +
                               parts.TcpThreadMem + parts.FileThreadMem + parts.ActiveUserMem);
        texts.ram = groupwareRamText(f.GroupwareMem);
    }
    texts.productsTotal = recalcProducts(f);
    return texts;
}

GroupwareTexts disableGroupware(ProductFigures& f) {
    GroupwareTexts texts;
    f.GroupwareMem = 0;
    texts.ram = groupwareRamText(f.GroupwareMem);
    // A set but empty text clears the field; leaving the optional unset would keep the old
    // suggestion on display.
    texts.processor = std::string();
    texts.productsTotal = recalcProducts(f);
    return texts;
}

} // namespace mq

namespace mq {

// Works on its own copy, so the caller's inputs stay as typed. A count of 5000 becomes 1000 and -3
// becomes 0; the result is meant to be passed to recalcMac.
MacInputs boundedMacInputs(MacInputs in) {
    for (std::size_t i = 0; i < kMacFields.size(); ++i)
        in.counts[i] = clampToRange(in.counts[i], kMacFields[i].spin.minimum, kMacFields[i].spin.maximum);
    return in;
}

} // namespace mq
