/*
 * Separates the options of a folder scan from the rest of a command line, writes a finished
 * measurement as JSON or CSV, formats the progress line and catches Ctrl+C while a guard lives.
 * The JSON and CSV writers both take their names and order from one list of figures, so the two
 * formats stay in step. InterruptGuard and its signal handler share a single process-wide flag,
 * which a running measurement can poll through interrupted().
 */
#include "cli/Scan.h"

#include "cli/Arguments.h"
#include "cli/Estimate.h"
#include "server/Options.h"
#include "settings/VisibleText.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace mq::cli {

using server::UsageError;

namespace {

std::atomic<bool> gInterrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// A handler may do very little: it sets the lock-free flag and returns, leaving the stopping to
// the code that polls it.
extern "C" void onInterrupt(int) {
    gInterrupted.store(true);
}

std::string optionName(std::string_view name) {
    return "option '--" + std::string(name) + "'";
}

} // namespace

ScanArguments takeScanArguments(const std::vector<std::string_view>& args) {
    ScanArguments scan;
    // Indexed like kScanOptionNames, so the two orders must agree. Slot 0 is null because "scan"
    // takes a folder and is handled before this table is read.
    bool* flags[] = {nullptr, &scan.crossMounts, &scan.oneFileSystem, &scan.usedBytes};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto [arg, inlineValue] = splitArgument(args[i]);
        // An argument without "--" gets an empty name, which matches no scan option: a bare "scan"
        // goes to the rest.
        const std::string_view name = arg.starts_with("--") ? arg.substr(2) : std::string_view{};
        std::size_t which = kScanOptionNames.size();
        for (std::size_t k = 0; k < kScanOptionNames.size(); ++k)
            if (kScanOptionNames[k] == name) which = k;
        if (which == kScanOptionNames.size()) {
            // Another option: it and its values stay, and no value of it is read as an option.
            scan.rest.push_back(args[i]);
            if (const auto id = server::findOption(name); id && !inlineValue) {
                const std::size_t values = *id == server::Opt::Compare                    ? 2
                                           : server::info(*id).kind == server::Kind::Flag ? 0
                                                                                          : 1;
                // The values are copied whatever they look like: in "--modules --scan", the second
                // word is the value of the first and starts no scan. An inline value, as in
                // "--modules=x", leaves nothing to skip.
                for (std::size_t v = 0; v < values && i + 1 < args.size(); ++v)
                    scan.rest.push_back(args[++i]);
            }
            continue;
        }
        if (which == 0) {
            if (scan.given) throw UsageError(optionName(name) + " given twice");
            if (inlineValue)
                scan.folder = std::string(*inlineValue);
            else if (i + 1 < args.size())
                scan.folder = std::string(args[++i]);
            else
                throw UsageError(optionName(name) + " needs a folder");
            // Catches "--scan=" and an empty argument after "--scan".
            if (scan.folder.empty()) throw UsageError(optionName(name) + " needs a folder");
            scan.given = true;
            continue;
        }
        if (inlineValue) throw UsageError(optionName(name) + " takes no value");
        if (*flags[which]) throw UsageError(optionName(name) + " given twice");
        *flags[which] = true;
    }
    // Checked after the loop so that the order does not matter: "--cross-mounts --scan /srv" is
    // accepted.
    for (std::size_t k = 1; k < kScanOptionNames.size(); ++k)
        if (*flags[k] && !scan.given)
            throw UsageError(optionName(kScanOptionNames[k]) + " needs option '--scan'");
    if (scan.crossMounts && scan.oneFileSystem)
        throw UsageError("option '--cross-mounts' cannot be given with option '--one-file-system'");
    return scan;
}

namespace {

const char* kindName(server::MeasureProblem::Kind kind) {
    switch (kind) {
    case server::MeasureProblem::Kind::RefusedFolder:
        return "refused-folder";
    case server::MeasureProblem::Kind::RefusedFile:
        return "refused-file";
    case server::MeasureProblem::Kind::Vanished:
        return "vanished";
    case server::MeasureProblem::Kind::Failed:
        break;
    }
    return "failed";
}

// The figures in their order: each a name with a number, a text, or neither (no average of no
// files: null in JSON, an empty cell in CSV).
struct Figure {
    std::string name;
    std::optional<std::uint64_t> number;
    std::optional<std::string> text;
};

// Adding a figure here adds it to both formats. Each block size gives two entries named after it,
// so 4 kb yields "blocks4k" and "slackBytes4k".
std::vector<Figure> figures(const server::FolderMeasure& m) {
    std::vector<Figure> f{
        {"folder", {}, visibleText(m.folder)},
        {"files", m.files, {}},
        {"bytes", m.bytes, {}},
        {"averageKb",
         m.average ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(m.average->kb)) : std::nullopt,
         {}},
        {"folders", m.folders, {}},
        {"hardLinksSkipped", m.extraLinks, {}},
        {"symlinksSkipped", m.symlinks, {}},
        {"specialsSkipped", m.specials, {}},
        {"mountsSkipped", m.mountsSkipped, {}},
        {"capacityBytes", m.capacityBytes, {}},
        {"freeBytes", m.freeBytes, {}},
        {"availableBytes", m.availableBytes, {}},
        {"usedBytes", m.usedBytes(), {}},
    };
    for (const server::BlockUse& b : m.blocks) {
        const std::string k = std::to_string(b.blockKb) + "k";
        f.push_back({"blocks" + k, b.blocks, {}});
        f.push_back({"slackBytes" + k, b.slackBytes, {}});
    }
    for (auto [name, value] :
         {std::pair{"refusedFolders", m.refusedFolders}, std::pair{"refusedFiles", m.refusedFiles},
          std::pair{"vanished", m.vanished}, std::pair{"failed", m.failed}})
        f.push_back({name, value, {}});
    return f;
}

std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

} // namespace

void appendScanJson(const server::FolderMeasure& m, std::string& out) {
    // The first figure is preceded by the opening brace and the later ones by a comma; this relies
    // on the list never being empty.
    char sep = '{';
    for (const Figure& f : figures(m)) {
        out += sep;
        sep = ',';
        appendJsonString(f.name, out);
        out += ':';
        if (f.text)
            appendJsonString(*f.text, out);
        else
            out += f.number ? std::to_string(*f.number) : "null";
    }
    out += ",\"problems\":[";
    for (std::size_t i = 0; i < m.problems.size(); ++i) {
        const server::MeasureProblem& p = m.problems[i];
        out += i ? ",{\"kind\":" : "{\"kind\":";
        appendJsonString(kindName(p.kind), out);
        out += ",\"path\":";
        appendJsonString(p.path, out);
        out += ",\"reason\":";
        appendJsonString(p.reason(), out);
        out += '}';
    }
    out += "],\"seconds\":" + secondsText(m.seconds) + '}';
}

// Header and row grow together, one cell per figure with a comma after each, also after an empty
// cell. The seconds therefore close both lines. The individual problems have no column; their
// counts do.
void appendScanCsv(const server::FolderMeasure& m, std::string& out) {
    std::string header, row;
    for (const Figure& f : figures(m)) {
        header += f.name + ',';
        if (f.text)
            appendCsvText(*f.text, row);
        else if (f.number)
            row += std::to_string(*f.number);
        row += ',';
    }
    out += header + "seconds\n" + row + secondsText(m.seconds) + '\n';
}

std::string progressLine(const server::MeasureProgress& p, std::size_t columns) {
    char figures[160];
    // No time may have passed at the first report; the rate is then 0 rather than a division by
    // zero.
    const double rate = p.seconds > 0 ? static_cast<double>(p.files) / p.seconds : 0;
    const double gb = static_cast<double>(p.bytes) / (1024.0 * 1024 * 1024);
    std::snprintf(figures, sizeof figures, "memquill-estimate: %llu files, %.1f GB, %.0f files/s, in ",
                  static_cast<unsigned long long>(p.files), gb, rate);
    std::string line = figures;
    // The folder's end is what tells folders apart: a long path keeps its end. The path is visible
    // text, so cutting it at a byte that starts no UTF-8 character is avoided by cutting at one.
    const std::size_t room = columns > line.size() + 4 ? columns - line.size() - 1 : 0;
    std::string_view folder = p.folder;
    if (folder.size() > room) {
        // Three bytes of the room go to the dots: with room for 10 and a path of 25 bytes, the cut
        // is at 18 and the last 7 bytes stay.
        std::size_t cut = folder.size() - (room > 3 ? room - 3 : 0);
        // Bytes of the form 10xxxxxx continue a character. Moving forward past them can only
        // shorten what is kept, so the room still suffices.
        while (cut < folder.size() && (static_cast<unsigned char>(folder[cut]) & 0xC0) == 0x80)
            ++cut;
        line += "...";
        folder = folder.substr(cut);
    }
    line += folder;
    return line;
}

InterruptGuard::InterruptGuard() {
    // Cleared before the handler is in place: clearing it afterwards could lose a Ctrl+C that came
    // in between.
    gInterrupted.store(false);
    struct sigaction action {};
    // The flags stay 0, without SA_RESTART, so a blocking call that the signal interrupts can fail
    // with EINTR instead of being resumed.
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    installed_ = sigaction(SIGINT, &action, &previous_) == 0;
    // Where Ctrl+C was ignored (a job started in the background by a shell without job control),
    // it stays ignored.
    if (installed_ && !(previous_.sa_flags & SA_SIGINFO) && previous_.sa_handler == SIG_IGN) {
        // Clearing installed_ keeps the destructor from restoring a second time. The SA_SIGINFO
        // test comes first because with that flag the handler is held in sa_sigaction, not in
        // sa_handler.
        sigaction(SIGINT, &previous_, nullptr);
        installed_ = false;
    }
}

InterruptGuard::~InterruptGuard() {
    if (installed_) sigaction(SIGINT, &previous_, nullptr);
}

// The flag belongs to the process, not to one guard: it keeps its value after a guard ends, until
// the next one is constructed.
const std::atomic<bool>& InterruptGuard::interrupted() {
    return gInterrupted;
}

} // namespace mq::cli
