/*
 * Turns the result of comparing two servers into text in the chosen language. shownComparison
 * translates the figure rows and the input rows with the help of two lookup tables and the
 * settings, and returns headers, titles and rows as finished strings. comparisonLines then lays
 * these out as padded plain-text lines and no longer needs the settings. Both steps rely on the
 * same column order (mark, name, A, B and, for figures, the difference), so the columns can't be
 * changed in one of them alone.
 */
#include "windows/compare/CompareView.h"

#include "model/Edition.h"
#include "server/OptionTable.h"
#include "settings/KeyTables.h"
#include "widgets/LocalNumbers.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace mq::ui {

namespace {

namespace c = texts::compare;
using Key = texts::TextKey;

// The unit goes in brackets behind the name, not behind the values. None also serves where the
// label itself states the unit, as "Real (kb):" does, so that it isn't shown twice.
enum class Unit { None, Kb, Mb };

// A figure of the estimate: the report's label (a heading first where the label alone is not
// clear) and its unit.
struct FigureName {
    // Compared as exact text with the name of a comparison row. A misspelt id causes no error: the
    // row is then shown with its raw name and values.
    std::string_view id;
    std::vector<Key> label;
    Unit unit;
};

constexpr Key kNamespaces{"F33", "Namespaces:"};

// The order of the entries doesn't decide the order on screen, which follows the comparison's
// rows. The search stops at the first match, so a second entry with the same id would have no
// effect.
const FigureName kFigureNames[] = {
    {"OSFlag", {c::Edition}, Unit::None},
    {"BaseCoreOS", {{"F19", "Core OS base memory:"}}, Unit::Kb},
    {"FileCacheMem", {{"F16", "Client file cache:"}}, Unit::Kb},
    {"BlockSize", {{"F25", "Volume block size:"}}, Unit::Kb},
    {"UsableDiskMB", {{"F21", "Usable disk capacity:"}}, Unit::Mb},
    {"TotalDiskBlocks", {{"F27", "Total volume blocks:"}}, Unit::None},
    {"DiskBlocksMB", {{"F26", "Blocks per MB:"}}, Unit::None},
    {"MediaMem", {{"F28", "Media memory:"}}, Unit::Kb},
    {"DETcompMem", {{"F32", "DET for compression:"}}, Unit::Kb},
    {"DETsuballocMem", {{"F31", "DET for the files:"}}, Unit::Kb},
    {"DETtotalMem", {{"F30", "Directory entry tables (DET):"}}, Unit::Kb},
    {"CacheFATmem", {{"F29", "FAT cache:"}}, Unit::Kb},
    {"CDTotalMem", {{"F34", "CD volumes:"}}, Unit::Kb},
    {"CDFAT", {{"F36", "CD FAT:"}}, Unit::Kb},
    {"CDDET", {{"F35", "CD directory entries:"}}, Unit::Kb},
    {"TotalSRVkb", {{"F38", "Total server memory:"}}, Unit::Kb},
    {"NSDETmac", {kNamespaces, {"F47", "Macintosh:"}}, Unit::Kb},
    {"NSDETos2", {kNamespaces, {"F48", "OS/2:"}}, Unit::Kb},
    {"NSDETnfs", {kNamespaces, {"F49", "NFS:"}}, Unit::Kb},
    {"NSTotalMem", {kNamespaces}, Unit::Kb},
    {"AvgFileNumber", {{"F24", "Total files (by avg. filesize):"}}, Unit::None},
    {"AvgFileSize", {{"F22", "Average filesize:"}}, Unit::Kb},
    {"ETotalFiles", {{"F23", "Total files (as entered):"}}, Unit::None},
    {"ETotalMemKB", {{"D14", "Real (kb):"}}, Unit::None},
    {"ETotalMemMB", {{"D15", "Suggested (mb):"}}, Unit::None},
    {"EZlmTotalMem", {{"F12", "Loaded ZLMs:"}}, Unit::Kb},
    {"EProductTotalMem", {{"F37", "Installed products:"}}, Unit::Kb},
    {"ETdsTotalMem", {{"F13", "Tessaly Directory Services:"}}, Unit::Kb},
    {"EMrxTotalMem", {{"F14", "Mirrax:"}}, Unit::Kb},
    {"MacMem", {{"F40", "Korvane for Macintosh:"}}, Unit::Kb},
    {"RouterMem", {{"F41", "QRX router:"}}, Unit::Kb},
    {"AgentsMem", {{"F42", "Network management and agents:"}}, Unit::Kb},
    {"VideoMem", {{"F46", "Korvane Video:"}}, Unit::Kb},
    {"ConnectMem", {{"F45", "Korvane Connect:"}}, Unit::Kb},
    {"GroupwareMem", {c::GroupwareMemory}, Unit::Kb},
    {"TotalProdMem", {{"K2", "Total products memory (kb):"}}, Unit::None},
    {"TotalRcvBufs", {{"F41", "QRX router:"}, {"K16", "Total PckRcvBuf:"}}, Unit::None},
    {"EditProcTyp", {{"K30", "Suggested Processortype:"}}, Unit::None},
    {"format", {c::ResultFormat}, Unit::None},
    {"version", {c::ToolVersion}, Unit::None},
};

// An input of the server: the calculator's or its dialog's label, its window or group first where
// the label alone is not clear.
struct InputName {
    // A row is matched through the name that server::info gives for this option, so the table
    // needs no copy of the option names.
    server::Opt id;
    std::vector<Key> label;
    Unit unit;
};

using server::Opt;
constexpr Key kOs2{"F48", "OS/2:"}, kMac{"F47", "Macintosh:"}, kNfs{"F49", "NFS:"}, kFiles{"D9", "Files:"},
    kSuballocation{"D36", "Suballocation"}, kCd{"F34", "CD volumes:"}, kTds{"G1", "TDS Details"},
    kMrx{"H1", "Mirrax Details"}, kZlm{"I1", "Loaded ZLMs"}, kMacPage{"K5", "KV for Mac"},
    kRouter{"F41", "QRX router:"}, kEnable{"K3", "Enable"};

// RawMb has no unit because its label already says MB, while the label of ModulesKb says only
// "Loaded ZLMs" and needs the kb added.
const InputName kInputNames[] = {
    {Opt::Edition, {c::Edition}, Unit::None},
    {Opt::RawMb, {{"D2", "Raw Capacity (MB):"}}, Unit::None},
    {Opt::BlockKb, {{"D24", "Blocksize"}}, Unit::Kb},
    {Opt::Mirror, {{"D21", "Duplex/Mirror"}}, Unit::None},
    {Opt::Compression, {{"D22", "Compression"}}, Unit::None},
    {Opt::Suballocation, {{"D23", "Suballocation"}}, Unit::None},
    {Opt::Clients, {{"D4", "Total Clients:"}}, Unit::None},
    {Opt::TotalFiles, {{"D5", "Total Files:"}}, Unit::None},
    {Opt::FileCacheKb, {{"C10", "Filecache per client (kb):"}}, Unit::None},
    {Opt::AvgFileKb, {{"E1", "Average Filezise on server (kb):"}}, Unit::None},
    {Opt::Os2Files, {kNamespaces, kOs2, kFiles}, Unit::None},
    {Opt::Os2Sub, {kNamespaces, kOs2, kSuballocation}, Unit::None},
    {Opt::MacFiles, {kNamespaces, kMac, kFiles}, Unit::None},
    {Opt::MacSub, {kNamespaces, kMac, kSuballocation}, Unit::None},
    {Opt::NfsFiles, {kNamespaces, kNfs, kFiles}, Unit::None},
    {Opt::NfsSub, {kNamespaces, kNfs, kSuballocation}, Unit::None},
    {Opt::CdFiles, {kCd, kFiles}, Unit::None},
    {Opt::CdMb, {kCd, {"D18", "Total Capacity:"}}, Unit::Mb},
    {Opt::ModulesKb, {{"D10", "Loaded ZLMs"}}, Unit::Kb},
    {Opt::ProductsKb, {{"D12", "Installed Products"}}, Unit::Kb},
    {Opt::TdsKb, {{"D25", "Tessaly Directory Services"}}, Unit::Kb},
    {Opt::MrxKb, {{"D26", "Mirrax"}}, Unit::Kb},
    {Opt::TdsUsers, {kTds, {"G2", "User Objects (for all replicas on this server):"}}, Unit::None},
    {Opt::TdsOther, {kTds, {"G3", "Other Objects (usually the same as user objects):"}}, Unit::None},
    {Opt::MrxMb, {kMrx, {"H2", "Assigned Memory (MB):"}}, Unit::None},
    {Opt::Modules, {kZlm, {"I2", "Standard modules"}}, Unit::None},
    {Opt::ModulesOtherKb, {kZlm, {"I3", "Other modules:"}}, Unit::Kb},
    {Opt::MacServices, {kMacPage, kEnable}, Unit::None},
    {Opt::MacAfpSessions, {kMacPage, {"K7", "Active AFP sessions:"}}, Unit::None},
    {Opt::MacConnections, {kMacPage, {"K8", "Mac Connections:"}}, Unit::None},
    {Opt::MacPrintServers, {kMacPage, {"K9", "ORPEX Print Server:"}}, Unit::None},
    {Opt::MacPrintSpoolers, {kMacPage, {"K10", "ORPEX Print Spooler:"}}, Unit::None},
    {Opt::MacUsersPrinting, {kMacPage, {"K11", "User Concurrently Printing:"}}, Unit::None},
    {Opt::MacAdsp, {kMacPage, {"K12", "ADSP Connections:"}}, Unit::None},
    {Opt::MacAdspBusy, {kMacPage, {"K13", "Busy ADSP Connections:"}}, Unit::None},
    {Opt::Router, {kRouter, kEnable}, Unit::None},
    {Opt::RouterProtocols, {kRouter, {"K14", "Protocols"}}, Unit::None},
    {Opt::RouterPppLinks, {kRouter, c::PppLinks}, Unit::None},
    {Opt::RouterMedium, {kRouter, {"K15", "Packet Receive Buffer Size"}}, Unit::None},
    {Opt::RouterExtraBuffers, {kRouter, c::ExtraBuffers}, Unit::None},
    {Opt::Nms, {{"K17", "Network Management System"}}, Unit::None},
    {Opt::NmsAgent, {{"K18", "NMS Agent"}}, Unit::None},
    {Opt::TrafilonAgent, {{"K19", "Trafilon Agent"}}, Unit::None},
    {Opt::Connect, {{"F45", "Korvane Connect:"}}, Unit::None},
    {Opt::VideoClients, {{"F46", "Korvane Video:"}, {"K20", "Clients:"}}, Unit::None},
    {Opt::Groupware, {c::Groupware, {"K22", "Version 5"}}, Unit::None},
    {Opt::GroupwareUsers, {c::Groupware, {"K26", "Active Users"}}, Unit::None},
    {Opt::GroupwareAccess, {c::Groupware, {"K23", "Access Mode"}}, Unit::None},
    {Opt::GroupwareFileThreads, {c::Groupware, {"K27", "Threads"}, {"K28", "Message File:"}}, Unit::None},
    {Opt::GroupwareTcpThreads, {c::Groupware, {"K27", "Threads"}, {"K29", "TCP-Handler:"}}, Unit::None},
};

// Looks up and formats words for one comparison. It keeps a reference to the settings reader, so
// it must not outlive it; shownComparison uses it as a local for the length of one call.
class Words {
public:
    explicit Words(const SettingsReader& settings) : settings_(settings), numbers_(settings) {}

    QString text(const Key& key) const {
        return QString::fromStdString(settings_.text(key.key, key.english));
    }

    // A label as a name: without its mnemonic and the colon that ends it.
    QString label(const Key& key) const {
        // The first trim exposes a colon that is followed by spaces, the second removes a space
        // that stood before it: "&Files : " becomes "Files". All ampersands go, not only the
        // first.
        QString l = text(key);
        l.remove('&');
        l = l.trimmed();
        while (l.endsWith(':'))
            l.chop(1);
        return l.trimmed();
    }

    // Joins the parts from the general to the particular: the parts for Os2Files give "Namespaces
    // – OS/2 – Files" with the English texts, and BlockKb with its unit gives "Blocksize (kb)".
    QString name(const std::vector<Key>& parts, Unit unit) const {
        QStringList names;
        for (const Key& part : parts)
            names << label(part);
        QString n = names.join(QString::fromUtf8(" \u2013 "));
        if (unit == Unit::Kb) n += " (" + label({"F53", "kb"}) + ")";
        if (unit == Unit::Mb) n += " (" + label({"F54", "mb"}) + ")";
        return n;
    }

    QString number(const std::string& value) const { return numbers_.number(value); }

    // An edition is stored as its number but shown with the caption of its button. A value that
    // isn't a number of one or two digits, or that findEdition doesn't know, is passed on to
    // number() instead.
    QString edition(const std::string& value) const {
        const auto flag = tryParseEdition(value);
        if (const Edition* e = flag ? findEdition(*flag) : nullptr)
            return QString::fromUtf8(e->buttonCaption.data(), static_cast<int>(e->buttonCaption.size()));
        return number(value);
    }

    // The difference column: a number in the language's form, else its word.
    QString difference(const std::string& value) const {
        // The comparison delivers these two fixed English words in place of a number; they are
        // codes to be matched here, not text to be shown.
        if (value == "same") return text(c::Same);
        if (value == "differs") return text(c::Differs);
        return number(value);
    }

private:
    static std::optional<std::int32_t> tryParseEdition(const std::string& value) {
        // With one or two digits and nothing else, std::stoi can neither throw nor overflow. "12"
        // passes, while "", "-1" and "100" give no edition.
        if (value.empty() || value.size() > 2 || value.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::stoi(value);
    }

    const SettingsReader& settings_;
    LocalNumbers numbers_;
};

// An input's value in the language's words.
QString inputValue(const Words& words, Opt id, const std::string& value) {
    const server::OptionInfo& option = server::info(id);
    // Flags are decided by the kind of the option, before the checks on single options, so a new
    // flag needs no case here. Whatever isn't exactly "true" reads as No.
    if (option.kind == server::Kind::Flag) return words.text(value == "true" ? c::Yes : c::No);
    if (id == Opt::Edition) return words.edition(value);
    // The access mode and the router medium are stored as code words. A word that isn't listed
    // falls through to number() at the end, so a new one needs its own line.
    if (id == Opt::GroupwareAccess) {
        if (value == "client-server") return words.text({"K24", "Client/Server"});
        if (value == "direct-mapped") return words.text({"K25", "Direct Mapped"});
    }
    if (id == Opt::RouterMedium) {
        if (value == "ethernet") return "Ethernet";
        if (value == "tokenring") return "Token Ring";
        if (value == "fddi") return "FDDI";
    }
    return words.number(value);
}

// A figure's value in the language's words.
QString figureValue(const Words& words, std::string_view id, const std::string& value) {
    if (id == "OSFlag") return words.edition(value);
    if (id == "EditProcTyp") {
        // The value tested for is a pair of quote characters, not an empty string; it is shown as
        // a dash.
        if (value == "\"\"") return "-";
        const texts::TextKey processor = texts::Processor486;
        // The value arrives as the English text, which is compared with the English side of the
        // key to find the translation. Other processor names are shown unchanged.
        if (value == processor.english) return words.text(processor);
        return QString::fromStdString(value);
    }
    // A version isn't a quantity, so it bypasses the number formatting.
    if (id == "version") return QString::fromStdString(value);
    return words.number(value);
}

// Pads a cell to `width` characters: names to the left, values to the right.
QString padded(const QString& text, qsizetype width, bool right) {
    // Here `right` means that the text ends at the right edge, with the spaces in front. A text
    // longer than the width is returned whole, not cut.
    return right ? text.rightJustified(width, ' ') : text.leftJustified(width, ' ');
}

} // namespace

QString differsMark() {
    return QString::fromUtf8("\u2260");
}

ShownComparison shownComparison(const QString& nameA, const QString& nameB,
                                const server::Comparison& comparison, const SettingsReader& settings) {
    const Words words(settings);
    ShownComparison shown;
    shown.serverA = words.text(c::ServerA).arg(nameA);
    shown.serverB = words.text(c::ServerB).arg(nameB);
    shown.figureHeader = {"", words.text(c::Figure), "A", "B", words.text(c::Difference)};
    shown.inputHeader = {"", words.text(c::Input), "A", "B"};
    // The title depends on the unfiltered list of inputs. When that is empty, the title itself
    // states the result and comparisonLines adds no table below it.
    shown.inputsTitle =
        comparison.inputs.empty() ? words.text(c::SameInputs) : words.text(c::DifferingInputs);
    for (const server::CompareRow& row : comparison.figures) {
        // The row starts with the raw texts, which remain if the table has no entry for it. Only
        // the difference is put into words at once, since that needs no entry.
        ShownRow r{QString::fromStdString(row.name), QString::fromStdString(row.a),
                   QString::fromStdString(row.b), words.difference(row.difference), row.differs};
        const auto named = std::find_if(std::begin(kFigureNames), std::end(kFigureNames),
                                        [&](const FigureName& f) { return f.id == row.name; });
        if (named != std::end(kFigureNames)) {
            r.name = words.name(named->label, named->unit);
            r.a = figureValue(words, named->id, row.a);
            r.b = figureValue(words, named->id, row.b);
            // Names have no difference of their own: they are the same or they differ.
            if (named->id == "OSFlag" || named->id == "EditProcTyp" || named->id == "version")
                r.difference = words.text(row.differs ? c::Differs : c::Same);
        }
        shown.figures.push_back(std::move(r));
    }
    for (const server::CompareRow& row : comparison.inputs) {
        // The difference stays empty because the input table has no such column.
        ShownRow r{QString::fromStdString(row.name),
                   QString::fromStdString(row.a),
                   QString::fromStdString(row.b),
                   {},
                   row.differs};
        const auto named =
            std::find_if(std::begin(kInputNames), std::end(kInputNames),
                         [&](const InputName& i) { return server::info(i.id).name == row.name; });
        if (named != std::end(kInputNames)) {
            r.name = words.name(named->label, named->unit);
            r.a = inputValue(words, named->id, row.a);
            r.b = inputValue(words, named->id, row.b);
        }
        shown.inputs.push_back(std::move(r));
    }
    return shown;
}

// With onlyDiffering, equal rows are left out of both tables, while the server names, the titles
// and the header of the figures remain.
std::vector<ShownLine> comparisonLines(const ShownComparison& shown, bool onlyDiffering) {
    std::vector<ShownLine> lines{{shown.serverA}, {shown.serverB}, {""}};
    // One table: its header and its rows, every column as wide as its longest text.
    const auto table = [&](const QStringList& header, const std::vector<ShownRow>& rows, bool difference) {
        // Holds pointers into the rows of `shown`, which outlives this call, so no row is copied.
        std::vector<const ShownRow*> kept;
        for (const ShownRow& row : rows)
            if (!onlyDiffering || row.differs) kept.push_back(&row);
        const qsizetype columns = header.size();
        std::vector<qsizetype> width(static_cast<std::size_t>(columns), 0);
        // Must give as many cells as the header has columns, five with the difference and four
        // without, because the loops below index the cells by the header's size. The local `c`
        // hides the namespace alias of that name.
        const auto cells = [&](const ShownRow& row) {
            QStringList c{row.differs ? differsMark() : QString(), row.name, row.a, row.b};
            if (difference) c << row.difference;
            return c;
        };
        // The widths start from the header and grow with the kept rows only, so hiding equal rows
        // can also make the table narrower.
        for (qsizetype i = 0; i < columns; ++i)
            width[static_cast<std::size_t>(i)] = header[i].size();
        for (const ShownRow* row : kept) {
            const QStringList c = cells(*row);
            for (qsizetype i = 0; i < columns; ++i)
                width[static_cast<std::size_t>(i)] =
                    std::max(width[static_cast<std::size_t>(i)], c[i].size());
        }
        const auto line = [&](const QStringList& c) {
            QString text;
            for (qsizetype i = 0; i < columns; ++i) {
                // The mark is set off by one space, the other columns by two. With widths 1, 5, 3
                // and 2, the cells "≠", "Files", "10" and "7" give "≠ Files   10   7".
                if (i > 0) text += i == 1 ? " " : "  ";
                text += padded(c[i], width[static_cast<std::size_t>(i)], i >= 2);
            }
            // Padding or an empty last cell can leave spaces at the end, which are dropped; those
            // at the start stay, since they keep unmarked rows in line with marked ones.
            while (text.endsWith(' '))
                text.chop(1);
            return text;
        };
        lines.push_back({line(header)});
        for (const ShownRow* row : kept)
            lines.push_back({line(cells(*row)), row->differs});
    };
    table(shown.figureHeader, shown.figures, true);
    lines.push_back({""});
    lines.push_back({shown.inputsTitle});
    // The inputs table is skipped only if there are no inputs at all. If there are some but
    // onlyDiffering drops them, the header still appears.
    if (!shown.inputs.empty()) table(shown.inputHeader, shown.inputs, false);
    return lines;
}

} // namespace mq::ui
