#include "cli/Explain.h"

#include "model/Breakdown.h"
#include "model/Edition.h"
#include "model/Numbers.h"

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

std::string modulesDriver(const Estimate& e, const ServerRequest& r, const Given& given) {
    if (!r.modules)
        return given.has(Opt::ModulesKb) ? "modules-kb " + inQuotes(given.value(Opt::ModulesKb))
                                         : "modules dialog not used";
    std::string s = "modules dialog: ";
    s +=
        given.has(Opt::Modules) && !given.value(Opt::Modules).empty() ? given.value(Opt::Modules) : "no rows";
    if (e.calc.cdSupport) s += ", optivol (follows CD support)";
    s += ", other " + std::to_string(r.modules->controls().EotherZLM.value()) + " kb";
    return s;
}

std::string productsDriver(const Estimate& e, const Given& given) {
    if (!e.products)
        return given.has(Opt::ProductsKb) ? "products-kb " + inQuotes(given.value(Opt::ProductsKb))
                                          : "products window not used";
    const ProductFigures& f = e.products->figures;
    const std::pair<const char*, float> pages[] = {
        {"MacMem", f.MacMem},     {"RouterMem", f.RouterMem},   {"AgentsMem", f.AgentsMem},
        {"VideoMem", f.VideoMem}, {"ConnectMem", f.ConnectMem}, {"GroupwareMem", f.GroupwareMem}};
    std::string s = "products window:";
    bool any = false;
    for (const auto& [name, value] : pages)
        if (value != 0) {
            s += (any ? ", " : " ") + std::string(name) + " " + kbText(value);
            any = true;
        }
    return any ? s : s + " nothing sized";
}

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

std::string filesDriver(const Estimate& e) {
    const CalcInputs& in = e.calc;
    std::string s;
    if (e.totalFiles != in.totalFiles)
        s = "total-files raised from " + std::to_string(in.totalFiles) + " to " +
            std::to_string(e.totalFiles) + " (so many files of avg-file-kb " +
            std::to_string(in.avgFileSize) + " fit on the usable disk)";
    else
        s = "total-files " + std::to_string(e.totalFiles);
    s += in.suballocation ? " x 0.011 kb (suballocation)" : " x 0.006 kb";
    if (in.compression) s += ", compression 250 kb";
    return s;
}

std::string rawDriver(const Given& given) {
    return given.has(Opt::RawMb) ? optionText(given, Opt::RawMb) : "raw-mb not given (0, as after a show)";
}

// The inputs that drive a term of the total.
std::string driverOf(MemoryPart part, const Estimate& e, const ServerRequest& r, const Given& given) {
    const CalcInputs& in = e.calc;
    switch (part) {
    case MemoryPart::BaseCoreOS: {
        std::string_view caption = findEdition(in.osFlag)->buttonCaption;
        while (caption.ends_with(' '))
            caption.remove_suffix(1);
        return "edition " + std::to_string(in.osFlag) + " (" + std::string(caption) + ")";
    }
    case MemoryPart::MediaMem:
        return rawDriver(given) + " x 0.1 kb";
    case MemoryPart::DETtotalMem:
        return filesDriver(e);
    case MemoryPart::CacheFATmem:
        return rawDriver(given) + (in.duplexMirror ? ", mirror" : "") + ", block-kb " +
               std::to_string(4 << in.blockIndex);
    case MemoryPart::FileCacheMem:
        return "clients " + std::to_string(in.clients) + ", file-cache-kb " +
               std::to_string(in.fileCachePerClient);
    case MemoryPart::Modules:
        return modulesDriver(e, r, given);
    case MemoryPart::Products:
        return productsDriver(e, given);
    case MemoryPart::CDTotalMem:
        return in.cdSupport ? "cd-mb " + std::to_string(in.cdCapacityMB) + ", cd-files " +
                                  std::to_string(in.cdTotalFiles)
                            : "no CD support";
    case MemoryPart::NSTotalMem:
        return nameSpacesDriver(in);
    case MemoryPart::Directory:
        return r.directory ? "tds-users " + std::to_string(r.directory->userObjects) + ", tds-other " +
                                 std::to_string(r.directory->otherObjects)
               : given.has(Opt::TdsKb) ? "tds-kb " + inQuotes(given.value(Opt::TdsKb))
                                       : "edition default (the directory without objects)";
    case MemoryPart::Mirrored:
        return r.mirroredMB ? "mrx-mb " + std::to_string(*r.mirroredMB)
               : given.has(Opt::MrxKb)
                   ? "mrx-kb " + inQuotes(given.value(Opt::MrxKb))
                   : "edition default (the dialog's " + std::to_string(in.osFlag == 2 ? 2 : 5) + " MB)";
    case MemoryPart::Rounding:
        return "the total is stored as a 4-byte figure";
    }
    return {};
}

} // namespace

std::vector<Contribution> contributions(const Estimate& e, const ServerRequest& r, const Given& given) {
    std::vector<Contribution> terms;
    for (const MemoryTerm& t : memoryBreakdown(e.calc, e.figures))
        terms.push_back({std::string(memoryPartKey(t.part)), t.kb, driverOf(t.part, e, r, given)});
    return terms;
}

namespace {

std::string padLeft(std::string s, std::size_t width) {
    if (s.size() < width) s.insert(0, width - s.size(), ' ');
    return s;
}

std::string padRight(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

} // namespace

std::string explainText(const Estimate& e, const ServerRequest& r, const Given& given) {
    std::string text =
        "Total server memory " + trimmed(e.texts.totalKB) + " kb, suggested " + e.texts.totalMB + " MB\n";
    text += padLeft("kb", 12) + padLeft("%", 9) + "  " + padRight("figure", 18) + "driven by\n";
    // The rows the windows' chart shows, with what drives each.
    for (const MemoryShare& share : memoryShares(memoryBreakdown(e.calc, e.figures), e.figures.TotalSRVkb))
        text += padLeft(share.kbText, 12) + padLeft(share.percentText, 9) + "  " +
                padRight(std::string(memoryPartKey(share.part)), 18) + driverOf(share.part, e, r, given) +
                "\n";
    return text;
}

} // namespace mq::cli
