#include "server/Options.h"
#include "model/DirectoryServices.h"
#include "model/Edition.h"
#include "model/MirroredServer.h"
#include "model/ModuleRules.h"
#include "model/Numbers.h"
#include "model/ProductRules.h"
#include "settings/VisibleText.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace mq::server {

namespace {

constexpr OptionInfo number(Opt id, std::string_view name, const FieldSpec& field,
                            std::string_view fallback = {}, SubTotal subTotal = SubTotal::None) {
    return {id, name, Kind::Number, field.minimum, field.maximum, subTotal, false, fallback};
}
constexpr OptionInfo flag(Opt id, std::string_view name, SubTotal subTotal = SubTotal::None) {
    return {id, name, Kind::Flag, 0, 0, subTotal};
}
constexpr OptionInfo ofKind(Opt id, std::string_view name, Kind kind, SubTotal subTotal = SubTotal::None,
                            bool raw = false) {
    return {id, name, kind, 0, 0, subTotal, raw};
}

// The option's range is the edition table's numbers.
constexpr FieldSpec kEditionRange{"OSFlag", kEditions.front().osFlag, kEditions.back().osFlag, 1, "", ""};
constexpr FieldSpec kBlockSizeRange{"RGBlocksize", 4, 64, 1, "", ""};
constexpr FieldSpec kCrossingRange{"crossing", 0, 2147483647, 1, "", ""}; // megabytes
constexpr SubTotal P = SubTotal::Products;

} // namespace

// In Opt order: the echo under "inputs" and the CSV columns follow it.
constexpr std::array<OptionInfo, kOptionCount> kOptionTable{{
    number(Opt::Edition, "edition", kEditionRange),
    number(Opt::RawMb, "raw-mb", fields::RawDisk),
    number(Opt::BlockKb, "block-kb", kBlockSizeRange, "4"),
    flag(Opt::Mirror, "mirror"),
    flag(Opt::Compression, "compression"),
    flag(Opt::Suballocation, "suballocation"),
    number(Opt::Clients, "clients", fields::Clients, "1"),
    number(Opt::TotalFiles, "total-files", fields::TotalFiles, "100"),
    number(Opt::FileCacheKb, "file-cache-kb", fields::FileCache, "400"),
    number(Opt::AvgFileKb, "avg-file-kb", fields::AvgFilesize, "12"),
    number(Opt::Os2Files, "os2-files", fields::OS2Files),
    flag(Opt::Os2Sub, "os2-sub"),
    number(Opt::MacFiles, "mac-files", fields::MacFiles),
    flag(Opt::MacSub, "mac-sub"),
    number(Opt::NfsFiles, "nfs-files", fields::NFSFiles),
    flag(Opt::NfsSub, "nfs-sub"),
    number(Opt::CdFiles, "cd-files", fields::CDTotalFiles),
    number(Opt::CdMb, "cd-mb", fields::CDCapacity),
    ofKind(Opt::ModulesKb, "modules-kb", Kind::Text, SubTotal::Modules, true),
    ofKind(Opt::ProductsKb, "products-kb", Kind::Text, SubTotal::Products, true),
    ofKind(Opt::TdsKb, "tds-kb", Kind::Text, SubTotal::Directory, true),
    ofKind(Opt::MrxKb, "mrx-kb", Kind::Text, SubTotal::Mirrored, true),
    number(Opt::TdsUsers, "tds-users", kUserObjectsField, {}, SubTotal::Directory),
    number(Opt::TdsOther, "tds-other", kOtherObjectsField, {}, SubTotal::Directory),
    number(Opt::MrxMb, "mrx-mb", kAssignedMemoryField, {}, SubTotal::Mirrored),
    ofKind(Opt::Modules, "modules", Kind::List, SubTotal::Modules),
    number(Opt::ModulesOtherKb, "modules-other-kb", kOtherModulesField, {}, SubTotal::Modules),
    flag(Opt::MacServices, "mac-services", P),
    number(Opt::MacAfpSessions, "mac-afp-sessions", kMacFields[MacAfpSess].spin, {}, P),
    number(Opt::MacConnections, "mac-connections", kMacFields[MacConns].spin, {}, P),
    number(Opt::MacPrintServers, "mac-print-servers", kMacFields[MacPSrv].spin, {}, P),
    number(Opt::MacPrintSpoolers, "mac-print-spoolers", kMacFields[MacPSpool].spin, {}, P),
    number(Opt::MacUsersPrinting, "mac-users-printing", kMacFields[MacUserPrn].spin, {}, P),
    number(Opt::MacAdsp, "mac-adsp", kMacFields[MacAdsp].spin, {}, P),
    number(Opt::MacAdspBusy, "mac-adsp-busy", kMacFields[MacAdspBusy].spin, {}, P),
    flag(Opt::Router, "router", P),
    ofKind(Opt::RouterProtocols, "router-protocols", Kind::List, P),
    number(Opt::RouterPppLinks, "router-ppp-links", kPppLinksField, {}, P),
    ofKind(Opt::RouterMedium, "router-medium", Kind::Choice, P),
    number(Opt::RouterExtraBuffers, "router-extra-buffers", kExtraBuffersField, {}, P),
    flag(Opt::Nms, "nms", P),
    flag(Opt::NmsAgent, "nms-agent", P),
    flag(Opt::TrafilonAgent, "trafilon-agent", P),
    flag(Opt::Connect, "connect", P),
    number(Opt::VideoClients, "video-clients", kVideoClientsField, {}, P),
    flag(Opt::Groupware, "groupware", P),
    number(Opt::GroupwareUsers, "groupware-users", kUsersField, {}, P),
    ofKind(Opt::GroupwareAccess, "groupware-access", Kind::Choice, P),
    number(Opt::GroupwareFileThreads, "groupware-file-threads", kFileThreadsField, {}, P),
    number(Opt::GroupwareTcpThreads, "groupware-tcp-threads", kTcpThreadsField, {}, P),
    ofKind(Opt::Report, "report", Kind::Choice),
    ofKind(Opt::Settings, "settings", Kind::Text),
    flag(Opt::Explain, "explain"),
    ofKind(Opt::Config, "config", Kind::Text),
    ofKind(Opt::Batch, "batch", Kind::Text),
    ofKind(Opt::Format, "format", Kind::Choice),
    ofKind(Opt::Compare, "compare", Kind::Text),
    ofKind(Opt::Sweep, "sweep", Kind::Text),
    number(Opt::Crossing, "crossing", kCrossingRange),
    flag(Opt::Help, "help"),
    flag(Opt::Version, "version"),
}};

namespace {

constexpr bool tableInOptOrder() {
    for (std::size_t i = 0; i < kOptionTable.size(); ++i)
        if (static_cast<std::size_t>(kOptionTable[i].id) != i) return false;
    return true;
}
static_assert(tableInOptOrder(), "kOptionTable must list the options in Opt order");

// The options by name: an open-addressed table, for the look-up of every key of every batch line.
// A name is hashed by its length and at most two words read from its two ends, so a look-up reads no
// name byte by byte. The second multiplier puts each of today's option names in a slot of its own; a
// name added later that shares a slot costs one more probe, nothing else.
constexpr std::uint64_t littleEndianWord(std::string_view s, std::size_t at, std::size_t bytes) {
    if (!std::is_constant_evaluated()) {
        std::uint64_t word = 0;
        std::memcpy(&word, s.data() + at, bytes); // the table is built for a little-endian target
        return word;
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(s[at + i])} << (8 * i);
    return word;
}
constexpr std::uint64_t nameHash(std::string_view name) {
    const std::size_t n = name.size();
    std::uint64_t head = 0, tail = 0;
    if (n >= 8) {
        head = littleEndianWord(name, 0, 8);
        tail = littleEndianWord(name, n - 8, 8);
    } else if (n >= 4) {
        head = littleEndianWord(name, 0, 4);
        tail = littleEndianWord(name, n - 4, 4);
    } else if (n > 0) {
        head = littleEndianWord(name, 0, 1) | littleEndianWord(name, n / 2, 1) << 8 |
               littleEndianWord(name, n - 1, 1) << 16;
    }
    return ((head * 0x9E3779B97F4A7C15u) ^ tail ^ n) * 0x63071F851393C7F7u;
}
static_assert(std::endian::native == std::endian::little,
              "the option table reads names as little-endian words");
constexpr std::size_t kNameSlots = 256; // a power of two, four times the options
constexpr int kNameShift = 56;          // the hash's top eight bits pick the slot
static_assert(kNameSlots == std::size_t{1} << (64 - kNameShift));
using NameTable = std::array<std::int8_t, kNameSlots>; // index into kOptionTable, or -1
constexpr NameTable kByName = [] {
    NameTable table{};
    for (auto& slot : table)
        slot = -1;
    for (std::size_t i = 0; i < kOptionTable.size(); ++i) {
        std::size_t slot = nameHash(kOptionTable[i].name) >> kNameShift;
        while (table[slot] >= 0)
            slot = (slot + 1) & (kNameSlots - 1);
        table[slot] = static_cast<std::int8_t>(i);
    }
    return table;
}();

std::string inQuotes(std::string_view s) {
    return "'" + excerpt(s) + "'";
}

// Names in lists and choices compare without case, blanks, "-", "/", ".", "_" and quotes, so that
// "TCP/IP", "tcp-ip" and "tcpip" are one name, and so are "Fardesk" and "\"Fardesk\"".
constexpr bool ignoredInNames(char c) {
    return c == ' ' || c == '-' || c == '/' || c == '.' || c == '"' || c == '_' || c == '\t';
}
constexpr char lowered(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (true) {
        while (i < a.size() && ignoredInNames(a[i]))
            ++i;
        while (j < b.size() && ignoredInNames(b[j]))
            ++j;
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (lowered(a[i++]) != lowered(b[j++])) return false;
    }
}

bool containsOptivol(std::string_view list) {
    while (true) {
        const auto comma = list.find(',');
        if (sameName(list.substr(0, comma), "optivol")) return true;
        if (comma == std::string_view::npos) return false;
        list.remove_prefix(comma + 1);
    }
}

bool hasNameChars(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return !ignoredInNames(c); });
}

constexpr std::array<std::string_view, kProtocolCount> kProtocolNames{
    "qnp-qtp", "tcp-ip", "appletalk", "frame-relay", "x25", "ppp", "saa", "sna", "dlsw"};
constexpr std::array<std::string_view, kOptivolIndex> kModuleNames{
    "kitman", "queman", "watcher", "recbase", "basekit", "routeplan", "fardesk"};
constexpr std::array<std::string_view, 3> kMediumNames{"ethernet", "tokenring", "fddi"};
constexpr std::array<std::string_view, 2> kAccessNames{"client-server", "direct-mapped"};
constexpr std::array<std::string_view, 2> kReportNames{"normal", "detailed"};
constexpr std::array<std::string_view, 2> kFormatNames{"json", "csv"};

template <std::size_t N> std::string namesList(const std::array<std::string_view, N>& names) {
    std::string s;
    for (std::size_t i = 0; i < N; ++i) {
        if (i) s += i + 1 == N ? " or " : ", ";
        s += names[i];
    }
    return s;
}

// The index of a name among the canonical names (or, for protocols, the captions of the page).
std::optional<std::size_t> nameIndex(Opt id, std::string_view name) {
    if (!hasNameChars(name)) return std::nullopt;
    const auto among = [&](const auto& names) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < names.size(); ++i) // the canonical spelling, as most lines give it
            if (names[i] == name) return i;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (sameName(names[i], name)) return i;
        return std::nullopt;
    };
    switch (id) {
    case Opt::RouterProtocols:
        if (auto i = among(kProtocolNames)) return i;
        for (std::size_t i = 0; i < kProtocols.size(); ++i)
            if (sameName(kProtocols[i].caption, name)) return i;
        return std::nullopt;
    case Opt::Modules:
        return among(kModuleNames);
    case Opt::RouterMedium:
        return among(kMediumNames);
    case Opt::GroupwareAccess:
        return among(kAccessNames);
    case Opt::Format:
        return among(kFormatNames);
    default:
        return std::nullopt;
    }
}

std::string acceptedNames(Opt id) {
    switch (id) {
    case Opt::RouterProtocols:
        return namesList(kProtocolNames);
    case Opt::Modules:
        return namesList(kModuleNames);
    case Opt::RouterMedium:
        return namesList(kMediumNames);
    case Opt::GroupwareAccess:
        return namesList(kAccessNames);
    case Opt::Report:
        return namesList(kReportNames);
    case Opt::Format:
        return namesList(kFormatNames);
    default:
        return {};
    }
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

std::optional<bool> flagValue(std::string_view text) {
    for (std::string_view yes : {"true", "yes", "on", "1"})
        if (sameName(text, yes)) return true;
    for (std::string_view no : {"false", "no", "off", "0"})
        if (sameName(text, no)) return false;
    return std::nullopt;
}

} // namespace

std::string_view canonicalName(Opt id, std::size_t index) {
    switch (id) {
    case Opt::RouterProtocols:
        return kProtocolNames[index];
    case Opt::Modules:
        return kModuleNames[index];
    case Opt::RouterMedium:
        return kMediumNames[index];
    case Opt::GroupwareAccess:
        return kAccessNames[index];
    case Opt::Format:
        return kFormatNames[index];
    default:
        return {};
    }
}

std::string excerpt(std::string_view text) {
    constexpr std::size_t kWhole = 64, kStart = 48;
    if (text.size() <= kWhole) return visibleText(text);
    std::size_t cut = kStart;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) // a continuation byte
        --cut;
    return visibleText(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::optional<Opt> findOption(std::string_view name) {
    for (std::size_t slot = nameHash(name) >> kNameShift;; slot = (slot + 1) & (kNameSlots - 1)) {
        const int i = kByName[slot];
        if (i < 0) return std::nullopt;
        if (kOptionTable[static_cast<std::size_t>(i)].name == name) return static_cast<Opt>(i);
    }
}

std::string Given::name(Opt id) const {
    const Entry& e = entries_[index(id)];
    const Source source = has(id) ? e.source : source_;
    if (source == Source::CommandLine) return "option " + inQuotes("--" + std::string(info(id).name));
    return "key " + inQuotes(info(id).name);
}

void Given::set(Opt id, std::string_view value, int line) {
    const OptionInfo& o = info(id);
    Entry& e = entries_[index(id)];
    const Source source = line > 0 ? Source::File : source_;
    const bool given = has(id);
    const auto fail = [&](const std::string& what) {
        // The message names the option as this value gives it, and points at its line.
        touched_ |= bit(id);
        e.source = source;
        e.line = line;
        throw UsageError(name(id) + " " + what, id);
    };
    if (given && e.source == source) fail("is given twice");
    // The normal form goes straight into the entry once the value has passed its checks, so that
    // the entry's room is reused line after line; a list is built up first.
    std::int32_t number = 0;
    switch (o.kind) {
    case Kind::Flag: {
        const auto on = flagValue(value);
        if (!on) fail("is true or false, not " + inQuotes(value));
        if (!*on) {
            erase(id);
            return;
        }
        e.value.assign("true");
        break;
    }
    case Kind::Number: {
        const auto n = tryParseInt(value);
        if (!n) fail("needs a whole number, not " + inQuotes(value));
        if (*n < o.minimum || *n > o.maximum)
            fail("must lie between " + std::to_string(o.minimum) + " and " + std::to_string(o.maximum) +
                 ", not " + excerpt(value));
        number = *n;
        // Plain digits are already the normal form, as batch lines mostly give them.
        if (!value.empty() && value.size() <= 10 && value.front() > '0' &&
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            e.value.assign(value);
        else
            e.value = std::to_string(*n);
        break;
    }
    case Kind::Text:
        e.value.assign(value);
        break;
    case Kind::Choice: {
        if (id == Opt::Report) {
            // The report levels are matched exactly: no other spelling is accepted.
            if (value != "normal" && value != "detailed")
                fail("must be " + acceptedNames(id) + ", not " + inQuotes(value));
            e.value.assign(value);
            break;
        }
        const auto i = nameIndex(id, value);
        if (!i) fail("must be " + acceptedNames(id) + ", not " + inQuotes(value));
        e.value.assign(canonicalName(id, *i));
        break;
    }
    case Kind::List: {
        if (id == Opt::Modules && containsOptivol(value))
            fail("cannot list OPTIVOL: it follows CD support ('--cd-mb', '--cd-files') as in the window");
        std::array<bool, std::max(kModuleNames.size(), kProtocolNames.size())> seen{};
        const std::size_t names = id == Opt::Modules ? kModuleNames.size() : kProtocolNames.size();
        std::string_view rest = value;
        bool emptyList = trimBlanks(rest).empty();
        while (!emptyList) {
            const auto comma = rest.find(',');
            const std::string_view item = trimBlanks(rest.substr(0, comma));
            const auto i = nameIndex(id, item);
            if (!i)
                fail(item.empty() ? "has an empty name in " + inQuotes(value)
                                  : "takes " + acceptedNames(id) + ", not " + inQuotes(item));
            if (seen[*i]) fail("names " + std::string(canonicalName(id, *i)) + " twice");
            seen[*i] = true;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        // Canonical names in the window's order.
        std::string normal;
        for (std::size_t i = 0; i < names; ++i)
            if (seen[i]) {
                if (!normal.empty()) normal += ',';
                normal += canonicalName(id, i);
            }
        e.value = std::move(normal);
        break;
    }
    }
    present_ |= bit(id);
    touched_ |= bit(id);
    e.line = line;
    e.source = source;
    e.number = number;
}

void Given::overrideWith(const Given& commandLine) {
    for (const OptionInfo& o : kOptionTable) {
        if (!commandLine.has(o.id)) continue;
        if (o.subTotal != SubTotal::None)
            for (const OptionInfo& other : kOptionTable)
                if (other.subTotal == o.subTotal && other.raw != o.raw) erase(other.id);
    }
    for (const OptionInfo& o : kOptionTable)
        if (commandLine.has(o.id)) {
            entries_[index(o.id)] = commandLine.entries_[index(o.id)];
            present_ |= bit(o.id);
            touched_ |= bit(o.id);
        }
}

void collectArguments(const std::vector<std::string_view>& args, Given& given,
                      std::array<std::string, 2>* compareFiles) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const auto id = arg.starts_with("--") ? findOption(arg.substr(2)) : std::nullopt;
        if (!id) throw UsageError("unknown option " + inQuotes(arg));
        const OptionInfo& o = info(*id);
        if (o.kind == Kind::Flag) {
            if (inlineValue) throw UsageError(given.name(*id) + " takes no value", *id);
            given.set(*id, "true");
            continue;
        }
        if (*id == Opt::Compare) {
            if (inlineValue || i + 2 >= args.size())
                throw UsageError(given.name(*id) + " needs two sizing files", *id);
            given.set(*id, args[i + 1]);
            if (compareFiles) *compareFiles = {std::string(args[i + 1]), std::string(args[i + 2])};
            i += 2;
            continue;
        }
        std::string_view value;
        if (inlineValue)
            value = *inlineValue;
        else if (i + 1 < args.size())
            value = args[++i];
        else
            throw UsageError(given.name(*id) + " needs a value", *id);
        given.set(*id, value);
    }
}

namespace {

// The options of each sub-total as bits of Given::present(), [sub-total][raw].
using SubTotalMasks = std::array<std::array<std::uint64_t, 2>, 5>;
constexpr SubTotalMasks kSubTotalMasks = [] {
    SubTotalMasks masks{};
    for (const OptionInfo& o : kOptionTable)
        if (o.subTotal != SubTotal::None)
            masks[static_cast<std::size_t>(o.subTotal)][o.raw ? 1 : 0] |= std::uint64_t{1}
                                                                          << static_cast<int>(o.id);
    return masks;
}();

// Which of `names` a stored list holds. Given::set stores a list as canonical names in the order of
// `names`, so one pass over it answers for every name.
template <std::size_t N>
std::array<bool, N> listed(std::string_view list, const std::array<std::string_view, N>& names) {
    std::array<bool, N> found{};
    for (std::size_t i = 0; i < N && !list.empty(); ++i) {
        const std::string_view name = names[i];
        if (!list.starts_with(name) || (list.size() > name.size() && list[name.size()] != ',')) continue;
        found[i] = true;
        list.remove_prefix(std::min(list.size(), name.size() + 1));
    }
    return found;
}

class Builder {
public:
    explicit Builder(const Given& given) : g_(given) {}

    [[noreturn]] void fail(Opt id, const std::string& what) const {
        throw UsageError(g_.name(id) + " " + what, id);
    }

    // An option the edition's calculator does not show.
    void offeredOnlyIf(Opt id, bool offered, const Edition& edition) const {
        if (g_.has(id) && !offered) fail(id, "is not offered for edition " + std::to_string(edition.osFlag));
    }

    // The first given option of a sub-total, on its raw or its dialog side.
    std::optional<Opt> firstOf(SubTotal subTotal, bool raw) const {
        const std::uint64_t given =
            g_.present() & kSubTotalMasks[static_cast<std::size_t>(subTotal)][raw ? 1 : 0];
        if (given == 0) return std::nullopt;
        return static_cast<Opt>(std::countr_zero(given));
    }

    void exclusive(SubTotal subTotal, std::string_view what) const {
        const auto& masks = kSubTotalMasks[static_cast<std::size_t>(subTotal)];
        if ((g_.present() & masks[0]) == 0 || (g_.present() & masks[1]) == 0) return; // the common case
        fail(*firstOf(subTotal, false), "cannot be given with " + g_.name(*firstOf(subTotal, true)) +
                                            ": both set the " + std::string(what));
    }

    // A name space's "Sub." box needs its "Files:" box, and only editions that show it have one.
    void nameSpace(Opt files, Opt sub, const Edition& edition) const {
        if (!g_.has(sub)) return;
        offeredOnlyIf(sub, edition.showsOptions, edition);
        if (!g_.has(files)) fail(sub, "needs " + g_.name(files));
    }

    bool anyOf(std::initializer_list<Opt> ids) const {
        return std::any_of(ids.begin(), ids.end(), [&](Opt id) { return g_.has(id); });
    }

    // The products window as a user works through it before closing it:
    //   Macintosh page   "Enable", then each field typed and left in table order.
    //   router page      "Enable", then the extra buffers typed, the medium selected, the protocols
    //                    checked in the page's order (SNA checks SAA; PPP enables its links field), the
    //                    PPP links typed. The extra buffers enter at the first event after them.
    //   agents page      the boxes in the page's order; "Korvane Video" sets one client, then the
    //                    clients are typed.
    //   groupware page   "Version 5", then the access mode, the users, the message file threads and
    //                    the TCP threads.
    void products(const Edition& edition, ProductsModel& p) const {
        static_assert(kMacFieldOptions.size() == kMacFields.size(), "an option per Macintosh field");
        std::array<bool, kProtocolCount> protocols{};
        bool anyProtocol = false;
        if (g_.has(Opt::RouterProtocols)) {
            protocols = listed(g_.value(Opt::RouterProtocols), kProtocolNames);
            anyProtocol = std::find(protocols.begin(), protocols.end(), true) != protocols.end();
        }
        if (g_.has(Opt::RouterPppLinks) && !protocols[static_cast<std::size_t>(Protocol::Ppp)])
            fail(Opt::RouterPppLinks, "needs ppp in " + g_.name(Opt::RouterProtocols) +
                                          ": the links field is usable only while PPP is checked");
        const int medium = g_.has(Opt::RouterMedium)
                               ? static_cast<int>(*nameIndex(Opt::RouterMedium, g_.value(Opt::RouterMedium)))
                               : 0;
        // The extra buffers field has no event of its own: its value counts only at a later router
        // event, a protocol or a medium click.
        if (g_.has(Opt::RouterExtraBuffers) && !anyProtocol && medium == 0)
            fail(Opt::RouterExtraBuffers, "counts only at a later event of the router page: give " +
                                              g_.name(Opt::RouterProtocols) +
                                              " or a medium other than ethernet");
        for (Opt id : kGroupwareOptions)
            if (g_.has(id) && !edition.groupware)
                fail(id, "is not offered for edition " + std::to_string(edition.osFlag) +
                             ": the groupware page works for " +
                             editionsWhere([](const Edition& e) { return e.groupware; }, " to "));

        p.setEdition(edition.osFlag);
        bool mac = g_.has(Opt::MacServices);
        for (Opt id : kMacFieldOptions)
            mac = mac || g_.has(id);
        if (mac) {
            p.checkMac(true);
            for (std::size_t i = 0; i < kMacFieldOptions.size(); ++i)
                if (g_.has(kMacFieldOptions[i])) {
                    p.typeMacField(static_cast<MacField>(i), g_.value(kMacFieldOptions[i]));
                    p.leaveMacField(static_cast<MacField>(i));
                }
        }

        if (anyOf({Opt::Router, Opt::RouterProtocols, Opt::RouterPppLinks, Opt::RouterMedium,
                   Opt::RouterExtraBuffers})) {
            p.checkRouter(true);
            if (g_.has(Opt::RouterExtraBuffers)) p.typeExtraBuffers(g_.value(Opt::RouterExtraBuffers));
            p.selectMedium(medium);
            for (std::size_t i = 0; i < kProtocolCount; ++i)
                if (protocols[i]) p.checkProtocol(static_cast<Protocol>(i), true);
            if (g_.has(Opt::RouterPppLinks)) p.typePppLinks(g_.value(Opt::RouterPppLinks));
        }

        p.checkAgent(Agent::Nms, g_.has(Opt::Nms));
        p.checkAgent(Agent::NmsAgent, g_.has(Opt::NmsAgent));
        p.checkAgent(Agent::TrafficAgent, g_.has(Opt::TrafilonAgent));
        p.checkConnect(g_.has(Opt::Connect));
        if (g_.has(Opt::VideoClients)) {
            p.checkVideo(true);
            p.typeVideoClients(g_.value(Opt::VideoClients));
        }

        if (std::any_of(kGroupwareOptions.begin(), kGroupwareOptions.end(),
                        [&](Opt id) { return g_.has(id); })) {
            using Field = ProductsModel::GroupwareField;
            p.selectGroupware(1);
            if (g_.has(Opt::GroupwareAccess))
                p.selectAccessMode(
                    static_cast<int>(*nameIndex(Opt::GroupwareAccess, g_.value(Opt::GroupwareAccess))));
            if (g_.has(Opt::GroupwareUsers))
                p.typeGroupwareField(Field::Users, g_.value(Opt::GroupwareUsers));
            if (g_.has(Opt::GroupwareFileThreads))
                p.typeGroupwareField(Field::FileThreads, g_.value(Opt::GroupwareFileThreads));
            if (g_.has(Opt::GroupwareTcpThreads))
                p.typeGroupwareField(Field::TcpThreads, g_.value(Opt::GroupwareTcpThreads));
        }
    }

    // The loaded modules dialog: the rows are ticked, then the other modules typed. OPTIVOL has
    // followed the calculator's CD support box already.
    void modules(ServerDocument& server) const {
        if (g_.has(Opt::Modules)) {
            const auto ticked = listed(g_.value(Opt::Modules), kModuleNames);
            for (std::size_t row = 0; row < ticked.size(); ++row)
                if (ticked[row]) server.checkModule(row, true);
        }
        if (g_.has(Opt::ModulesOtherKb)) server.typeOtherModules(g_.value(Opt::ModulesOtherKb));
    }

private:
    const Given& g_;
};

int blockIndexOf(std::int32_t kb) {
    for (int index = 0; index < kBlockSizeCount; ++index)
        if ((4 << index) == kb) return index;
    return -1;
}

} // namespace

namespace {

// A fresh document with the edition selected and the calculator shown, made once per edition: a
// copy of it costs less than building and showing one, and a batch makes one per server.
const ServerDocument& shownDocument(const Edition& edition) {
    static const std::vector<ServerDocument> documents = [] {
        std::vector<ServerDocument> all(kEditions.size());
        for (std::size_t i = 0; i < kEditions.size(); ++i) {
            all[i].selectEdition(kEditions[i].osFlag, kEditions[i].baseCoreOS);
            all[i].showCalculator();
        }
        return all;
    }();
    return documents[static_cast<std::size_t>(&edition - kEditions.data())];
}

} // namespace

ServerDocument buildServer(const Given& given) {
    ServerDocument server;
    buildServer(given, server);
    return server;
}

void buildServer(const Given& given, ServerDocument& server) {
    const Builder b(given);
    if (!given.has(Opt::Edition)) throw UsageError(given.name(Opt::Edition) + " is required", Opt::Edition);
    const Edition& edition = *findEdition(given.number(Opt::Edition, 0));
    b.offeredOnlyIf(Opt::Compression, edition.showsOptions, edition);
    b.offeredOnlyIf(Opt::Suballocation, edition.showsOptions, edition);
    const int blockIndex = blockIndexOf(given.number(Opt::BlockKb, 4));
    if (blockIndex < 0)
        b.fail(Opt::BlockKb, "must be 4, 8, 16, 32 or 64, not " + excerpt(given.value(Opt::BlockKb)));
    b.nameSpace(Opt::Os2Files, Opt::Os2Sub, edition);
    b.nameSpace(Opt::MacFiles, Opt::MacSub, edition);
    b.nameSpace(Opt::NfsFiles, Opt::NfsSub, edition);
    const bool cdSupport = given.has(Opt::CdFiles) || given.has(Opt::CdMb);
    if (cdSupport && !edition.showsCD)
        b.fail(given.has(Opt::CdFiles) ? Opt::CdFiles : Opt::CdMb,
               "is not offered for edition " + std::to_string(edition.osFlag) + ": it has no CD support");
    if (given.source() != Source::File) {
        b.exclusive(SubTotal::Modules, "modules sub-total");
        b.exclusive(SubTotal::Products, "products sub-total");
        b.exclusive(SubTotal::Directory, "directory services sub-total");
        b.exclusive(SubTotal::Mirrored, "mirrored-server sub-total");
    }

    server = shownDocument(edition);
    const auto type = [&](Opt id, Field field) {
        if (given.has(id)) server.typeField(field, given.value(id), given.number(id, 0));
    };
    server.checkCdSupport(cdSupport);
    type(Opt::RawMb, Field::RawCapacity);
    server.selectBlockSize(blockIndex);
    server.checkMirror(given.has(Opt::Mirror));
    server.checkCompression(given.has(Opt::Compression));
    server.checkSuballocation(given.has(Opt::Suballocation));
    type(Opt::Clients, Field::Clients);
    type(Opt::TotalFiles, Field::TotalFiles);
    const auto nameSpace = [&](NameSpace ns, Opt files, Opt sub, Field field) {
        if (!given.has(files)) return;
        server.checkNameSpace(ns, true);
        type(files, field);
        server.checkNameSpaceSub(ns, given.has(sub));
    };
    nameSpace(NameSpace::Os2, Opt::Os2Files, Opt::Os2Sub, Field::Os2Files);
    nameSpace(NameSpace::Mac, Opt::MacFiles, Opt::MacSub, Field::MacFiles);
    nameSpace(NameSpace::Nfs, Opt::NfsFiles, Opt::NfsSub, Field::NfsFiles);
    type(Opt::CdFiles, Field::CdFiles);
    type(Opt::CdMb, Field::CdCapacity);
    if (given.has(Opt::FileCacheKb)) {
        server.typeFileCache(given.value(Opt::FileCacheKb));
        server.closeFileCache();
    }
    if (given.has(Opt::AvgFileKb)) {
        server.typeAverageFileSize(given.value(Opt::AvgFileKb));
        server.closeAverageFileSize();
    }

    // Each dialog that was used is worked, then closed, which hands its total over.
    if (b.firstOf(SubTotal::Modules, false)) {
        b.modules(server);
        server.closeModules();
    }
    if (b.firstOf(SubTotal::Products, false)) {
        b.products(edition, server.products());
        server.closeProducts();
    }
    const bool directory = b.firstOf(SubTotal::Directory, false).has_value();
    if (directory) {
        b.offeredOnlyIf(Opt::TdsUsers, edition.showsDirectory, edition);
        b.offeredOnlyIf(Opt::TdsOther, edition.showsDirectory, edition);
    }
    b.offeredOnlyIf(Opt::MrxMb, edition.showsMirrored, edition);
    if (directory) {
        server.typeUserObjects(given.has(Opt::TdsUsers) ? given.value(Opt::TdsUsers) : "0");
        server.typeOtherObjects(given.has(Opt::TdsOther) ? given.value(Opt::TdsOther) : "0");
        server.okDirectory();
        server.closeDirectory();
    }
    if (given.has(Opt::MrxMb)) {
        server.showMirrored();
        server.typeAssignedMemory(given.value(Opt::MrxMb));
        server.okMirrored();
        server.closeMirrored();
    }
    // The sub-total texts typed into the calculator.
    const std::pair<Opt, Total> texts[] = {{Opt::ModulesKb, Total::Modules},
                                           {Opt::ProductsKb, Total::Products},
                                           {Opt::TdsKb, Total::Directory},
                                           {Opt::MrxKb, Total::Mirrored}};
    for (const auto& [id, total] : texts)
        if (given.has(id)) server.typeTotal(total, given.value(id));
}

} // namespace mq::server
