#pragma once

#include "model/Configuration.h"
#include "server/ServerDocument.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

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

// A usage error: bad options, bad values, options that do not go together. `option`, when set, is
// the option the message is about, so that a sizing file can name the line it came from.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message, std::optional<Opt> option = std::nullopt)
        : std::runtime_error(message), option(option) {}
    std::optional<Opt> option;
};

// A value as messages quote it: whole when short, else its start (never part of a UTF-8 character)
// and its length, so that a message stays short whatever the input; its bytes shown visibly
// (settings/VisibleText.h), so that it is safe to print.
std::string excerpt(std::string_view text);

// The canonical name of item `index` of a list or choice: a module or router protocol in the
// window's order, a medium, a groupware access mode, an output format.
std::string_view canonicalName(Opt id, std::size_t index);

// Where a set of options came from: how they are named in messages.
enum class Source : std::uint8_t {
    CommandLine, // option '--clients'
    File,        // key 'clients' (the message gets the file and the line in front)
    Batch,       // key 'clients'
};

// The options given for one server (and the tool options, on the command line): each value is
// checked and normalised when it is set (numbers as decimal text, names as their canonical names).
class Given {
public:
    explicit Given(Source source = Source::CommandLine) : source_(source) {}

    bool has(Opt id) const { return (present_ & bit(id)) != 0; }
    // One bit per option, by its place in Opt.
    std::uint64_t present() const { return present_; }
    const std::string& value(Opt id) const { return entries_[index(id)].value; }
    std::int32_t number(Opt id, std::int32_t fallback) const {
        return has(id) ? entries_[index(id)].number : fallback;
    }
    // The line of a sizing file the option came from; 0 for the command line.
    int line(Opt id) const { return entries_[index(id)].line; }
    Source source() const { return source_; }

    // Checks and stores one value (flags take "true"); `line` is the sizing file's line or 0.
    // Throws UsageError naming the option, also when it was already given from the same source.
    void set(Opt id, std::string_view value, int line = 0);
    void erase(Opt id) {
        entries_[index(id)] = Entry{};
        present_ &= ~bit(id);
    }
    // Forgets every option; the values keep their room for the next batch line.
    void clear() {
        for (std::uint64_t touched = touched_; touched != 0; touched &= touched - 1) {
            Entry& e = entries_[static_cast<std::size_t>(std::countr_zero(touched))];
            e.line = 0;
            e.value.clear();
        }
        present_ = touched_ = 0;
    }

    // "option '--x'" or "key 'x'" as this set's source names it.
    std::string name(Opt id) const;

    // The command line over a sizing file: the command line's values replace the file's, and a
    // sub-total given on the command line (as its text or by its dialog) drops the file's other way
    // of giving that sub-total.
    void overrideWith(const Given& commandLine);

private:
    struct Entry {
        int line = 0;
        Source source = Source::CommandLine;
        std::int32_t number = 0; // the value of a number option
        std::string value;
    };
    static std::size_t index(Opt id) { return static_cast<std::size_t>(id); }
    static std::uint64_t bit(Opt id) { return std::uint64_t{1} << index(id); }
    static_assert(kOptionCount <= 64, "one bit per option");
    Source source_;
    std::uint64_t present_ = 0;
    std::uint64_t touched_ = 0; // entries written since the last clear()
    std::array<Entry, kOptionCount> entries_{};
};

// Collects command-line arguments (without the program name) into `given`; --compare takes two
// values, which are returned in order. Throws UsageError.
void collectArguments(const std::vector<std::string_view>& args, Given& given,
                      std::array<std::string, 2>* compareFiles = nullptr);

// Builds the server from the given options the way a user enters it: the edition, a show of the
// calculator, its fields (CD support first, which checks OPTIVOL), then each sizing dialog that was
// used, worked and closed so that it hands its total over, then the sub-total texts typed into the
// calculator. A sizing file may give a sub-total's text beside its dialog's options: the dialog as
// the user left it, and the text the calculator's field holds (typed over, or handed over before
// the dialog changed again); elsewhere the two exclude each other. Throws UsageError naming the
// option at fault.
ServerDocument buildServer(const Given& given);
// The same into `server`, which is first made a fresh document again: a batch reuses one document
// and so builds none per server. When it throws, `server` is left part built.
void buildServer(const Given& given, ServerDocument& server);

} // namespace mq::server
