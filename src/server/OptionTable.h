#pragma once

#include "model/Edition.h"
#include "model/ModuleRules.h"
#include "model/ProductRules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq::server {

// Every option of the estimator. The server options describe one server: they are the keys of a
// sizing file (--config) and of a batch line (--batch); the tool options say what to do with it.
enum class Opt : std::uint8_t {
    // the calculator
    Edition,
    RawMb,
    BlockKb,
    Mirror,
    Compression,
    Suballocation,
    Clients,
    TotalFiles,
    FileCacheKb,
    AvgFileKb,
    Os2Files,
    Os2Sub,
    MacFiles,
    MacSub,
    NfsFiles,
    NfsSub,
    CdFiles,
    CdMb,
    // the four sub-total texts as typed into the calculator
    ModulesKb,
    ProductsKb,
    TdsKb,
    MrxKb,
    // the sizing dialogs
    TdsUsers,
    TdsOther,
    MrxMb,
    Modules,
    ModulesOtherKb,
    // the products window: Macintosh services
    MacServices,
    MacAfpSessions,
    MacConnections,
    MacPrintServers,
    MacPrintSpoolers,
    MacUsersPrinting,
    MacAdsp,
    MacAdspBusy,
    // router
    Router,
    RouterProtocols,
    RouterPppLinks,
    RouterMedium,
    RouterExtraBuffers,
    // management agents
    Nms,
    NmsAgent,
    TrafilonAgent,
    Connect,
    VideoClients,
    // groupware
    Groupware,
    GroupwareUsers,
    GroupwareAccess,
    GroupwareFileThreads,
    GroupwareTcpThreads,
    // tool options
    Report,
    Settings,
    Explain,
    Config,
    Batch,
    Format,
    Compare,
    Sweep,
    Crossing,
    Headroom,
    Help,
    Version,
};

// The Macintosh services page's seven fields, in the page's order (that of kMacFields).
inline constexpr std::array<Opt, 7> kMacFieldOptions{
    Opt::MacAfpSessions,   Opt::MacConnections, Opt::MacPrintServers, Opt::MacPrintSpoolers,
    Opt::MacUsersPrinting, Opt::MacAdsp,        Opt::MacAdspBusy};
// The groupware page: its "Version 5" and its fields, in the page's order.
inline constexpr std::array<Opt, 5> kGroupwareOptions{Opt::Groupware, Opt::GroupwareUsers,
                                                      Opt::GroupwareAccess, Opt::GroupwareFileThreads,
                                                      Opt::GroupwareTcpThreads};

enum class Kind : std::uint8_t {
    Flag,   // no value; true or false in a file
    Number, // a whole number within the range
    Text,   // any text (the sub-total texts are parsed by the calculation itself)
    List,   // comma-separated names
    Choice, // one name
};

// The sub-total an option feeds: its raw text and its dialog's options exclude each other.
enum class SubTotal : std::uint8_t { None, Modules, Products, Directory, Mirrored };

struct OptionInfo {
    Opt id;
    std::string_view name; // without the leading "--"
    Kind kind;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    SubTotal subTotal = SubTotal::None;
    bool raw = false;                   // the sub-total text itself rather than a dialog input
    std::string_view defaultValue = {}; // echoed under "inputs" when the option is not given
    bool Edition::*offeredBy = nullptr; // the edition's fact that offers it; null: every edition
};

inline constexpr std::size_t kOptionCount = static_cast<std::size_t>(Opt::Version) + 1;
inline constexpr std::size_t kServerOptionCount = static_cast<std::size_t>(Opt::GroupwareTcpThreads) + 1;

// The options in Opt order.
extern const std::array<OptionInfo, kOptionCount> kOptionTable;
inline const OptionInfo& info(Opt id) {
    return kOptionTable[static_cast<std::size_t>(id)];
}
// The option of a name without the leading "--", if any.
std::optional<Opt> findOption(std::string_view name);
constexpr bool isServerOption(Opt id) {
    return static_cast<std::size_t>(id) < kServerOptionCount;
}
// The options of each sub-total as bits of Given::present() (one bit per option, by its place in
// Opt), [sub-total][raw].
extern const std::array<std::array<std::uint64_t, 2>, 5> kSubTotalBits;
// The options of a sub-total: its dialog's inputs, or (raw) its text.
inline std::uint64_t subTotalBits(SubTotal subTotal, bool raw) {
    return kSubTotalBits[static_cast<std::size_t>(subTotal)][raw ? 1 : 0];
}
// Whether the edition's windows offer the option.
inline bool offered(Opt id, const Edition& edition) {
    const auto by = info(id).offeredBy;
    return by == nullptr || edition.*by;
}

// The canonical names of the lists and choices, in the windows' order.
inline constexpr std::array<std::string_view, kProtocolCount> kProtocolNames{
    "qnp-qtp", "tcp-ip", "appletalk", "frame-relay", "x25", "ppp", "saa", "sna", "dlsw"};
inline constexpr std::array<std::string_view, kOptivolIndex> kModuleNames{
    "kitman", "queman", "watcher", "recbase", "basekit", "routeplan", "fardesk"};

// The canonical name of item `index` of a list or choice: a module or router protocol in the
// window's order, a medium, a groupware access mode, an output format.
std::string_view canonicalName(Opt id, std::size_t index);
// The index of a name among an option's canonical names (or, for protocols, the captions of the
// page). Names compare without case, blanks, "-", "/", ".", "_" and quotes (see sameName).
std::optional<std::size_t> nameIndex(Opt id, std::string_view name);
// "a, b or c": the names an option accepts, for a message.
std::string acceptedNames(Opt id);
// Whether two names are one: "TCP/IP", "tcp-ip" and "tcpip" are, and so are "Fardesk" and
// "\"Fardesk\"".
bool sameName(std::string_view a, std::string_view b);

} // namespace mq::server
