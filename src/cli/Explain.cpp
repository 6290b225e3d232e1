/*
 * Explains a finished estimate by pairing each term of its memory breakdown with a short text
 * about the inputs behind it. Both public functions take their terms from memoryBreakdown and pass
 * each term's part to driverOf, which builds the text itself or picks a helper for it.
 * contributions keeps the kilobytes as numbers, while explainText lays out the ready-made texts of
 * memoryShares in columns. The estimate, the document and the given options must belong to the
 * same run, or the texts would describe other inputs than those behind the figures.
 */
#include "cli/Explain.h"

#include "model/Breakdown.h"
#include "model/Edition.h"
#include "model/Numbers.h"
#include "server/ServerDocument.h"

#include <string>
#include <vector>

namespace mq::cli {

namespace {

using ld = long double;

std::string inQuotes(std::string_view s) {
    return "'" + std::string(s) + "'";
}

std::string optionText(const Given& given, Opt id) {
    return std::string(info(id).name) + " " + given.value(id);
}

std::string kbText(ld value) {
    return figureText(value, 0);
}

// Whether a sizing dialog was used: one of its options was given. A sub-total's text, where given
// beside them, is what the calculator's field holds.
bool dialogGiven(const Given& given, SubTotal subTotal) {
    // One option of the dialog is enough; a raw option of the same sub-total does not count as
    // using it.
    for (const OptionInfo& o : kOptionTable)
        if (o.subTotal == subTotal && !o.raw && given.has(o.id)) return true;
    return false;
}

// A given modules-kb is tested first, so it alone is named even when options of the dialog are
// given beside it.
std::string modulesDriver(const Estimate& e, const ServerDocument& server, const Given& given) {
    if (given.has(Opt::ModulesKb)) return "modules-kb " + inQuotes(given.value(Opt::ModulesKb));
    if (!dialogGiven(given, SubTotal::Modules)) return "modules dialog not used";
    std::string s = "modules dialog: ";
    // A modules option with an empty value reads as "no rows", which keeps the text from having a
    // gap before the comma that follows.
    s +=
        given.has(Opt::Modules) && !given.value(Opt::Modules).empty() ? given.value(Opt::Modules) : "no rows";
    if (e.calc.cdSupport) s += ", optivol (follows CD support)";
    s += ", other " + std::to_string(server.modules().controls().EotherZLM.value()) + " kb";
    return s;
}

std::string productsDriver(const Estimate& e, const Given& given) {
    if (given.has(Opt::ProductsKb)) return "products-kb " + inQuotes(given.value(Opt::ProductsKb));
    if (!dialogGiven(given, SubTotal::Products)) return "products window not used";
    const ProductFigures& f = e.products.figures;
    const std::pair<const char*, float> pages[] = {
        {"MacMem", f.MacMem},     {"RouterMem", f.RouterMem},   {"AgentsMem", f.AgentsMem},
        {"VideoMem", f.VideoMem}, {"ConnectMem", f.ConnectMem}, {"GroupwareMem", f.GroupwareMem}};
    std::string s = "products window:";
    bool any = false;
    // Pages at zero are left out. The first one shown follows the colon after a space and later
    // ones after a comma, which is what `any` keeps track of.
    for (const auto& [name, value] : pages)
        if (value != 0) {
            s += (any ? ", " : " ") + std::string(name) + " " + kbText(value);
            any = true;
        }
    // A window that was used but adds nothing gets its own wording, distinct from "not used"
    // above.
    return any ? s : s + " nothing sized";
}

// Lists the loaded name spaces; the still empty text marks the first one, which gets no comma.
// With os2 at 5000 files and suballocation, and nfs at 200 files, the result is "os2-files 5000
// with sub., nfs-files 200".
std::string nameSpacesDriver(const CalcInputs& in) {
    std::string s;
    const std::pair<const char*, const NameSpaceInput*> spaces[] = {
        {"os2", &in.os2}, {"mac", &in.mac}, {"nfs", &in.nfs}};
    for (const auto& [name, ns] : spaces)
        if (ns->loaded) {
            s += (s.empty() ? "" : ", ") + std::string(name) + "-files " + std::to_string(ns->files);
            if (ns->suballocation) s += " with sub.";
        }
    return s.empty() ? "no name space loaded" : s;
}

// Compares the estimate's file count with the one in its inputs. Any difference is worded as a
// raise, so this relies on the estimate's count not being the lower one.
std::string filesDriver(const Estimate& e) {
    const CalcInputs& in = e.calc;
    std::string s;
    if (e.totalFiles != in.totalFiles)
        s = "total-files raised from " + std::to_string(in.totalFiles) + " to " +
            std::to_string(e.totalFiles) + " (so many files of avg-file-kb " +
            std::to_string(in.avgFileSize) + " fit on the usable disk)";
    else
        s = "total-files " + std::to_string(e.totalFiles);
    // The factors and the 250 kb are literal text here, so a change to the calculation's own
    // constants has to be repeated in these strings.
    s += in.suballocation ? " x 0.011 kb (suballocation)" : " x 0.006 kb";
    if (in.compression) s += ", compression 250 kb";
    return s;
}

// Shared by the MediaMem and CacheFATmem terms, so both word a missing raw-mb alike.
std::string rawDriver(const Given& given) {
    return given.has(Opt::RawMb) ? optionText(given, Opt::RawMb) : "raw-mb not given (0, as after a show)";
}

// The inputs that drive a term of the total.
std::string driverOf(MemoryPart part, const Estimate& e, const ServerDocument& server, const Given& given) {
    const CalcInputs& in = e.calc;
    // Without a default label a compiler can warn about a part that has no case; such a part would
    // end up with the empty text after the switch.
    switch (part) {
    case MemoryPart::BaseCoreOS: {
        std::string_view caption = findEdition(in.osFlag)->buttonCaption;
        // Trailing spaces of the caption would otherwise stand before the closing parenthesis.
        while (caption.ends_with(' '))
            caption.remove_suffix(1);
        return "edition " + std::to_string(in.osFlag) + " (" + std::string(caption) + ")";
    }
    case MemoryPart::MediaMem:
        return rawDriver(given) + " x 0.1 kb";
    case MemoryPart::DETtotalMem:
        return filesDriver(e);
    case MemoryPart::CacheFATmem:
        // The block size doubles with each index: 0 gives block-kb 4, 2 gives 16 and 4 gives 64.
        return rawDriver(given) + (in.duplexMirror ? ", mirror" : "") + ", block-kb " +
               std::to_string(4 << in.blockIndex);
    case MemoryPart::FileCacheMem:
        return "clients " + std::to_string(in.clients) + ", file-cache-kb " +
               std::to_string(in.fileCachePerClient);
    case MemoryPart::Modules:
        return modulesDriver(e, server, given);
    case MemoryPart::Products:
        return productsDriver(e, given);
    case MemoryPart::CDTotalMem:
        return in.cdSupport ? "cd-mb " + std::to_string(in.cdCapacityMB) + ", cd-files " +
                                  std::to_string(in.cdTotalFiles)
                            : "no CD support";
    case MemoryPart::NSTotalMem:
        return nameSpacesDriver(in);
    case MemoryPart::Directory: {
        const ServerDocument::DirectoryDialog& d = server.directory();
        // As with the modules, the direct figure is tested before the dialog, and the default is
        // named only when neither was given.
        return given.has(Opt::TdsKb) ? "tds-kb " + inQuotes(given.value(Opt::TdsKb))
               : dialogGiven(given, SubTotal::Directory)
                   ? "tds-users " + std::to_string(d.userObjects.value()) + ", tds-other " +
                         std::to_string(d.otherObjects.value())
                   : "edition default (the directory without objects)";
    }
    case MemoryPart::Mirrored:
        // When both are given, mrx-kb is named and mrx-mb is not.
        return given.has(Opt::MrxKb)   ? "mrx-kb " + inQuotes(given.value(Opt::MrxKb))
               : given.has(Opt::MrxMb) ? "mrx-mb " + given.value(Opt::MrxMb)
                                       : "edition default (the dialog's " +
                                             std::to_string(editionOf(in.osFlag).mirroredDefaultMb) + " MB)";
    case MemoryPart::Rounding:
        return "the total is stored as a 4-byte figure";
    }
    return {};
}

} // namespace

// Keeps the order and the unformatted kilobytes of the breakdown, since rounding a term here would
// break the exact sum.
std::vector<Contribution> contributions(const Estimate& e, const ServerDocument& server, const Given& given) {
    std::vector<Contribution> terms;
    for (const MemoryTerm& t : memoryBreakdown(e.calc, e.figures))
        terms.push_back({std::string(memoryPartKey(t.part)), t.kb, driverOf(t.part, e, server, given)});
    return terms;
}

namespace {

// Text that already fills the width is returned whole: a long figure shifts its row instead of
// losing digits.
std::string padLeft(std::string s, std::size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

std::string padRight(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Removes leading spaces only. For a text of nothing but spaces the search returns npos, and the
// erase then empties it.
std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

} // namespace

std::string explainText(const Estimate& e, const ServerDocument& server, const Given& given) {
    std::string text =
        "Total server memory " + trimmed(e.texts.totalKB) + " kb, suggested " + e.texts.totalMB + " MB\n";
    // The widths 12, 9 and 18 and the two spaces are repeated for each row below; they must change
    // together to keep the columns aligned.
    text += padLeft("kb", 12) + padLeft("%", 9) + "  " + padRight("figure", 18) + "driven by\n";
    // The rows the windows' chart shows, with what drives each.
    for (const MemoryShare& share : memoryShares(memoryBreakdown(e.calc, e.figures), e.figures.TotalSRVkb))
        text += padLeft(share.kbText, 12) + padLeft(share.percentText, 9) + "  " +
                padRight(std::string(memoryPartKey(share.part)), 18) +
                driverOf(share.part, e, server, given) + "\n";
    return text;
}

} // namespace mq::cli
