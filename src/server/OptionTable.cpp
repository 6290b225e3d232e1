/*
 * Holds the table of options with their kinds, ranges, fallbacks and sub-totals, and the look-ups
 * built on it. The table's order is the backbone: an option's position equals its Opt value, so
 * the bit sets and the name index can be computed from it at compile time and a found position
 * turned straight back into an Opt. Option names are matched exactly through a hash table, while
 * the values of list and choice options are matched loosely, by nameIndex, to an index that
 * canonicalName turns back into the standard spelling.
 */
#include "server/OptionTable.h"

#include "model/DirectoryServices.h"
#include "model/MirroredServer.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace mq::server {

namespace {

// The range is copied from the field's specification, so the option and the calculator field
// cannot drift apart. An empty fallback means the entry carries no default text.
constexpr OptionInfo number(Opt id, std::string_view name, const FieldSpec& field,
                            std::string_view fallback = {}, SubTotal subTotal = SubTotal::None) {
    return {id, name, Kind::Number, field.minimum, field.maximum, subTotal, false, fallback};
}
constexpr OptionInfo flag(Opt id, std::string_view name, SubTotal subTotal = SubTotal::None) {
    return {id, name, Kind::Flag, 0, 0, subTotal};
}
// An option that only the editions with `fact` offer.
constexpr OptionInfo onlyWhere(bool Edition::*fact, OptionInfo option) {
    // The option arrives by value, so this changes a copy and can wrap any of the other builders
    // inside the constant table.
    option.offeredBy = fact;
    return option;
}
constexpr OptionInfo ofKind(Opt id, std::string_view name, Kind kind, SubTotal subTotal = SubTotal::None,
                            bool raw = false) {
    return {id, name, kind, 0, 0, subTotal, raw};
}

// The option's range is the edition table's numbers.
constexpr FieldSpec kEditionRange{"OSFlag", kEditions.front().osFlag, kEditions.back().osFlag, 1, "", ""};
constexpr FieldSpec kBlockSizeRange{"RGBlocksize", 4, 64, 1, "", ""};
constexpr FieldSpec kCrossingRange{"crossing", 0, 2147483647, 1, "", ""}; // megabytes
constexpr FieldSpec kHeadroomRange{"headroom", 0, 1000, 1, "", ""};       // per cent
constexpr SubTotal P = SubTotal::Products;
constexpr bool Edition::*O = &Edition::showsOptions; // compression, suballocation and "Sub." boxes
constexpr bool Edition::*G = &Edition::groupware;

} // namespace

// In Opt order: the echo under "inputs" and the CSV columns follow it.
constexpr std::array<OptionInfo, kOptionCount> kOptionTable{{
    number(Opt::Edition, "edition", kEditionRange),
    number(Opt::RawMb, "raw-mb", fields::RawDisk),
    number(Opt::BlockKb, "block-kb", kBlockSizeRange, "4"),
    flag(Opt::Mirror, "mirror"),
    onlyWhere(O, flag(Opt::Compression, "compression")),
    onlyWhere(O, flag(Opt::Suballocation, "suballocation")),
    number(Opt::Clients, "clients", fields::Clients, "1"),
    number(Opt::TotalFiles, "total-files", fields::TotalFiles, "100"),
    number(Opt::FileCacheKb, "file-cache-kb", fields::FileCache, "400"),
    number(Opt::AvgFileKb, "avg-file-kb", fields::AvgFilesize, "12"),
    number(Opt::Os2Files, "os2-files", fields::OS2Files),
    onlyWhere(O, flag(Opt::Os2Sub, "os2-sub")),
    number(Opt::MacFiles, "mac-files", fields::MacFiles),
    onlyWhere(O, flag(Opt::MacSub, "mac-sub")),
    number(Opt::NfsFiles, "nfs-files", fields::NFSFiles),
    onlyWhere(O, flag(Opt::NfsSub, "nfs-sub")),
    onlyWhere(&Edition::showsCD, number(Opt::CdFiles, "cd-files", fields::CDTotalFiles)),
    onlyWhere(&Edition::showsCD, number(Opt::CdMb, "cd-mb", fields::CDCapacity)),
    ofKind(Opt::ModulesKb, "modules-kb", Kind::Text, SubTotal::Modules, true),
    ofKind(Opt::ProductsKb, "products-kb", Kind::Text, SubTotal::Products, true),
    ofKind(Opt::TdsKb, "tds-kb", Kind::Text, SubTotal::Directory, true),
    ofKind(Opt::MrxKb, "mrx-kb", Kind::Text, SubTotal::Mirrored, true),
    onlyWhere(&Edition::showsDirectory,
              number(Opt::TdsUsers, "tds-users", kUserObjectsField, {}, SubTotal::Directory)),
    onlyWhere(&Edition::showsDirectory,
              number(Opt::TdsOther, "tds-other", kOtherObjectsField, {}, SubTotal::Directory)),
    onlyWhere(&Edition::showsMirrored,
              number(Opt::MrxMb, "mrx-mb", kAssignedMemoryField, {}, SubTotal::Mirrored)),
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
    onlyWhere(G, flag(Opt::Groupware, "groupware", P)),
    onlyWhere(G, number(Opt::GroupwareUsers, "groupware-users", kUsersField, {}, P)),
    onlyWhere(G, ofKind(Opt::GroupwareAccess, "groupware-access", Kind::Choice, P)),
    onlyWhere(G, number(Opt::GroupwareFileThreads, "groupware-file-threads", kFileThreadsField, {}, P)),
    onlyWhere(G, number(Opt::GroupwareTcpThreads, "groupware-tcp-threads", kTcpThreadsField, {}, P)),
    ofKind(Opt::Report, "report", Kind::Choice),
    ofKind(Opt::Settings, "settings", Kind::Text),
    flag(Opt::Explain, "explain"),
    ofKind(Opt::Config, "config", Kind::Text),
    ofKind(Opt::Batch, "batch", Kind::Text),
    ofKind(Opt::Format, "format", Kind::Choice),
    ofKind(Opt::Compare, "compare", Kind::Text),
    ofKind(Opt::Sweep, "sweep", Kind::Text),
    number(Opt::Crossing, "crossing", kCrossingRange),
    number(Opt::Headroom, "headroom", kHeadroomRange),
    flag(Opt::Help, "help"),
    flag(Opt::Version, "version"),
}};

// One row for each SubTotal, with column 0 for ordinary options and column 1 for raw ones; an
// option sets the bit numbered by its Opt value. In the Modules row, modules-kb at position 18
// sets bit 18 of the raw column, while modules and modules-other-kb set bits 25 and 26 of the
// other. The None row stays zero. Opt values must stay below 64 to fit the word.
constexpr std::array<std::array<std::uint64_t, 2>, 5> kSubTotalBits = [] {
    std::array<std::array<std::uint64_t, 2>, 5> bits{};
    for (const OptionInfo& o : kOptionTable)
        if (o.subTotal != SubTotal::None)
            bits[static_cast<std::size_t>(o.subTotal)][o.raw ? 1 : 0] |= std::uint64_t{1}
                                                                         << static_cast<int>(o.id);
    return bits;
}();

namespace {

// findOption casts a table position to Opt, so an entry out of place would make a name yield
// another option. The assertion below turns such a slip into a build error.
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
    // memcpy cannot run during constant evaluation, so the compile-time table is built with the
    // shifting loop further down and run-time look-ups take this branch. Both must give the same
    // word for the same bytes, or names would be searched for in the wrong slots.
    if (!std::is_constant_evaluated()) {
        // Starting from zero matters when fewer than eight bytes are copied: the upper bytes then
        // stay zero, as they do in the loop.
        std::uint64_t word = 0;
        std::memcpy(&word, s.data() + at, bytes); // the table is built for a little-endian target
        return word;
    }
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        word |= std::uint64_t{static_cast<unsigned char>(s[at + i])} << (8 * i);
    return word;
}
// The two reads may overlap, which lets them cover short names without padding or reading past the
// end. "mac-files" gives "mac-file" and "ac-files", and "batch" gives "batc" and "atch". Names
// over 16 bytes have a middle that is not hashed, so names differing only there share a hash and
// are told apart by the full comparison in findOption.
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
        // For one to three bytes the first, middle and last are packed together: "nms" gives all
        // three letters, and a single letter is simply read three times.
        head = littleEndianWord(name, 0, 1) | littleEndianWord(name, n / 2, 1) << 8 |
               littleEndianWord(name, n - 1, 1) << 16;
    }
    // The length is mixed in as well as the bytes. Multiplication carries low bits upwards, which
    // is why the slot is taken from the top of the result.
    return ((head * 0x9E3779B97F4A7C15u) ^ tail ^ n) * 0x63071F851393C7F7u;
}
static_assert(std::endian::native == std::endian::little,
              "the option table reads names as little-endian words");
constexpr std::size_t kNameSlots = 256; // a power of two, four times the options
constexpr int kNameShift = 56;          // the hash's top eight bits pick the slot
// Ties the shift to the table size: 64 - 56 = 8 bits give slots 0 to 255, so the first probe needs
// no bounds check. Changing one constant means changing the other.
static_assert(kNameSlots == std::size_t{1} << (64 - kNameShift));
using NameTable = std::array<std::int8_t, kNameSlots>; // index into kOptionTable, or -1
constexpr NameTable kByName = [] {
    NameTable table{};
    for (auto& slot : table)
        slot = -1;
    // A taken slot sends the entry to the next one, wrapping from 255 to 0. The search ends
    // because there are far fewer options than slots, and the int8_t entries can hold positions
    // only up to 127.
    for (std::size_t i = 0; i < kOptionTable.size(); ++i) {
        std::size_t slot = nameHash(kOptionTable[i].name) >> kNameShift;
        while (table[slot] >= 0)
            slot = (slot + 1) & (kNameSlots - 1);
        table[slot] = static_cast<std::int8_t>(i);
    }
    return table;
}();

// Names in lists and choices compare without case, blanks, "-", "/", ".", "_" and quotes, so that
// "TCP/IP", "tcp-ip" and "tcpip" are one name, and so are "Fardesk" and "\"Fardesk\"".
constexpr bool ignoredInNames(char c) {
    return c == ' ' || c == '-' || c == '/' || c == '.' || c == '"' || c == '_' || c == '\t';
}
constexpr char lowered(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Walks both names at once and skips ignored characters on each side separately, so nothing is
// copied. For "TCP/IP" and "tcp-ip" the first three letters match, then "/" and "-" are passed
// over and "IP" is compared with "ip".
bool sameName(std::string_view a, std::string_view b) {
    std::size_t i = 0, j = 0;
    while (true) {
        while (i < a.size() && ignoredInNames(a[i]))
            ++i;
        while (j < b.size() && ignoredInNames(b[j]))
            ++j;
        // Tested after the skipping, so trailing ignored characters do not count. If only one name
        // has run out, the other still holds a significant character and they differ.
        if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
        if (lowered(a[i++]) != lowered(b[j++])) return false;
    }
}

namespace {

// To sameName an empty name and "--" are equal, so names without a significant character are
// turned away before any comparison.
bool hasNameChars(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return !ignoredInNames(c); });
}

constexpr std::array<std::string_view, 3> kMediumNames{"ethernet", "tokenring", "fddi"};
constexpr std::array<std::string_view, 2> kAccessNames{"client-server", "direct-mapped"};
constexpr std::array<std::string_view, 2> kReportNames{"normal", "detailed"};
constexpr std::array<std::string_view, 2> kFormatNames{"json", "csv"};

// Joins the names for a message: three give "ethernet, tokenring or fddi" and two give "json or
// csv".
template <std::size_t N> std::string namesList(const std::array<std::string_view, N>& names) {
    std::string s;
    for (std::size_t i = 0; i < N; ++i) {
        if (i) s += i + 1 == N ? " or " : ", ";
        s += names[i];
    }
    return s;
}

} // namespace

std::optional<std::size_t> nameIndex(Opt id, std::string_view name) {
    if (!hasNameChars(name)) return std::nullopt;
    const auto among = [&](const auto& names) -> std::optional<std::size_t> {
        // The exact pass saves the looser comparison for the usual spelling, and lets an exact
        // match win over an earlier name that is only loosely equal.
        for (std::size_t i = 0; i < names.size(); ++i) // the canonical spelling, as most lines give it
            if (names[i] == name) return i;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (sameName(names[i], name)) return i;
        return std::nullopt;
    };
    switch (id) {
    case Opt::RouterProtocols:
        if (auto i = among(kProtocolNames)) return i;
        // The caption is accepted as well as the short name. The position in kProtocols is
        // returned as if it were one in kProtocolNames, so both arrays must keep the same order.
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

// The index is not checked: it must be one that nameIndex returned for the same id. An option
// without a name list gives an empty view.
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

// Follows the same probe order as the building of kByName, so an entry moved on by a collision is
// still found. Case and punctuation count here, unlike in sameName.
std::optional<Opt> findOption(std::string_view name) {
    for (std::size_t slot = nameHash(name) >> kNameShift;; slot = (slot + 1) & (kNameSlots - 1)) {
        const int i = kByName[slot]; // NOLINT(bugprone-signed-char-misuse): -1 marks an empty slot
        // An empty slot proves the name absent, since an entry with this hash would have been
        // placed here or earlier on the path. The table keeps empty slots, so the loop ends for
        // unknown names too.
        if (i < 0) return std::nullopt;
        if (kOptionTable[static_cast<std::size_t>(i)].name == name) return static_cast<Opt>(i);
    }
}

} // namespace mq::server
