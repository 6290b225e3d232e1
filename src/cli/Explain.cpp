#include "cli/Explain.h"

#include "model/Edition.h"
#include "model/MirroredServer.h"
#include "model/Numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>
#include <variant>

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
    for (const OptionInfo& o : kOptionTable)
        if (o.subTotal == subTotal && !o.raw && given.has(o.id)) return true;
    return false;
}

std::string modulesDriver(const Estimate& e, const ServerDocument& server, const Given& given) {
    if (given.has(Opt::ModulesKb)) return "modules-kb " + inQuotes(given.value(Opt::ModulesKb));
    if (!dialogGiven(given, SubTotal::Modules)) return "modules dialog not used";
    std::string s = "modules dialog: ";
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

} // namespace

std::vector<Contribution> contributions(const Estimate& e, const ServerDocument& server, const Given& given) {
    const CalcInputs& in = e.calc;
    const Figures& f = e.figures;
    const Edition& edition = *findEdition(in.osFlag);
    std::string_view caption = edition.buttonCaption;
    while (caption.ends_with(' '))
        caption.remove_suffix(1);
    std::vector<Contribution> terms;
    terms.push_back({"BaseCoreOS", static_cast<ld>(in.baseCoreOS),
                     "edition " + std::to_string(in.osFlag) + " (" + std::string(caption) + ")"});
    terms.push_back({"MediaMem", f.MediaMem, rawDriver(given) + " x 0.1 kb"});
    terms.push_back({"DETtotalMem", f.DETtotalMem, filesDriver(e)});
    terms.push_back({"CacheFATmem", f.CacheFATmem,
                     rawDriver(given) + (in.duplexMirror ? ", mirror" : "") + ", block-kb " +
                         std::to_string(4 << in.blockIndex)});
    terms.push_back({"FileCacheMem", f.FileCacheMem,
                     "clients " + std::to_string(in.clients) + ", file-cache-kb " +
                         std::to_string(in.fileCachePerClient)});
    terms.push_back(
        {"EZlmTotalMem", static_cast<ld>(parseInt(in.modulesText)), modulesDriver(e, server, given)});
    terms.push_back(
        {"EProductTotalMem", static_cast<ld>(parseInt(in.productsText)), productsDriver(e, given)});
    terms.push_back({"CDTotalMem", f.CDTotalMem,
                     in.cdSupport ? "cd-mb " + std::to_string(in.cdCapacityMB) + ", cd-files " +
                                        std::to_string(in.cdTotalFiles)
                                  : "no CD support"});
    terms.push_back({"NSTotalMem", f.NSTotalMem, nameSpacesDriver(in)});
    if (countsDirectory(in.osFlag)) {
        const ServerDocument::DirectoryDialog& d = server.directory();
        std::string driver = given.has(Opt::TdsKb) ? "tds-kb " + inQuotes(given.value(Opt::TdsKb))
                             : dialogGiven(given, SubTotal::Directory)
                                 ? "tds-users " + std::to_string(d.userObjects.value()) + ", tds-other " +
                                       std::to_string(d.otherObjects.value())
                                 : "edition default (the directory without objects)";
        terms.push_back({"ETdsTotalMem", static_cast<ld>(parseInt(in.directoryText)), std::move(driver)});
    }
    if (countsMirrored(in.osFlag)) {
        std::string driver = given.has(Opt::MrxKb)   ? "mrx-kb " + inQuotes(given.value(Opt::MrxKb))
                             : given.has(Opt::MrxMb) ? "mrx-mb " + given.value(Opt::MrxMb)
                                                     : "edition default (the dialog's " +
                                                           std::to_string(mrxDefaultMB(in.osFlag)) + " MB)";
        terms.push_back({"EMrxTotalMem", static_cast<ld>(parseInt(in.mirroredText)), std::move(driver)});
    }
    ld sum = 0;
    for (const Contribution& c : terms)
        sum += c.kb;
    std::stable_sort(terms.begin(), terms.end(),
                     [](const Contribution& a, const Contribution& b) { return a.kb > b.kb; });
    if (const ld rounding = static_cast<ld>(f.TotalSRVkb) - sum; rounding != 0)
        terms.push_back({"rounding", rounding, "the total is stored as a 4-byte figure"});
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

// A right-aligned cell that keeps one blank before its text however long the text is.
std::string cell(const std::string& s, std::size_t width) {
    return s.size() < width ? padLeft(s, width) : " " + s;
}

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

} // namespace

std::string explainText(const Estimate& e, const ServerDocument& server, const Given& given) {
    const ld total = e.figures.TotalSRVkb;
    std::string text =
        "Total server memory " + trimmed(e.texts.totalKB) + " kb, suggested " + e.texts.totalMB + " MB\n";
    text += padLeft("kb", 12) + padLeft("%", 9) + "  " + padRight("figure", 18) + "driven by\n";
    for (const Contribution& c : contributions(e, server, given)) {
        if (c.name == "rounding" && std::fabs(c.kb) < 0.005L)
            continue; // it would print as 0.00: only the exact sum needs it
        const std::string percent = total != 0 ? trimmed(figureText(c.kb / total * 100, 2)) : "-";
        text += padLeft(trimmed(figureText(c.kb, 2)), 12) + padLeft(percent, 9) + "  " +
                padRight(c.name, 18) + c.drivenBy + "\n";
    }
    return text;
}

namespace {

using Value = std::variant<std::int32_t, float, std::string>;

std::vector<std::pair<std::string, Value>> values(const Estimate& e) {
    std::vector<std::pair<std::string, Value>> v;
    forEachResultValue(e, [&](std::string_view name, auto value) {
        if constexpr (std::is_same_v<decltype(value), std::string_view>)
            v.emplace_back(std::string(name), std::string(value));
        else
            v.emplace_back(std::string(name), value);
    });
    return v;
}

std::string show(const Value& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) {
        char buffer[32];
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, *f).ptr);
    }
    const std::string& s = std::get<std::string>(v);
    return s.empty() ? "\"\"" : trimmed(s);
}

// A decimal text as the result texts hold it ("  -5.00", "82239.77"), or nothing.
std::optional<ld> decimalOf(const std::string& text) {
    const std::string s = trimmed(text);
    if (s.empty() || s.find_first_not_of("-0123456789.") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const ld v = std::strtold(s.c_str(), &end);
    return end == s.c_str() + s.size() ? std::optional<ld>(v) : std::nullopt;
}

std::string signedText(std::string text) {
    text = trimmed(std::move(text));
    return text.starts_with('-') || text == "0" || text == "0.00" ? text : "+" + text;
}

std::string difference(const Value& a, const Value& b) {
    if (std::holds_alternative<std::int32_t>(a))
        return signedText(
            std::to_string(std::int64_t{std::get<std::int32_t>(b)} - std::get<std::int32_t>(a)));
    if (std::holds_alternative<float>(a)) {
        // The difference of two 4-byte figures, shown as the figure it would be.
        const float d = static_cast<float>(static_cast<ld>(std::get<float>(b)) - std::get<float>(a));
        return signedText(show(d));
    }
    const std::string& sa = std::get<std::string>(a);
    const std::string& sb = std::get<std::string>(b);
    if (const auto ia = tryParseInt(sa), ib = tryParseInt(sb); ia && ib)
        return signedText(std::to_string(std::int64_t{*ib} - *ia));
    if (const auto da = decimalOf(sa), db = decimalOf(sb); da && db)
        return signedText(figureText(*db - *da, sa.find('.') != std::string::npos ? 2 : 0));
    return sa == sb ? "same" : "differs";
}

std::string inputText(const Given& given, Opt id) {
    if (given.has(id)) return info(id).kind == Kind::Flag ? "true" : given.value(id);
    return info(id).defaultValue.empty() ? "-" : std::string(info(id).defaultValue);
}

} // namespace

std::string compareText(const std::string& fileA, const Estimate& a, const Given& givenA,
                        const std::string& fileB, const Estimate& b, const Given& givenB) {
    std::string text = "A: " + fileA + "\nB: " + fileB + "\n\n";
    constexpr std::size_t nameWidth = 18, valueWidth = 16;
    text += padRight("figure", nameWidth) + cell("A", valueWidth) + cell("B", valueWidth) +
            cell("B - A", valueWidth) + "\n";
    const auto va = values(a), vb = values(b);
    for (std::size_t i = 0; i < va.size(); ++i)
        text += padRight(va[i].first, nameWidth) + cell(show(va[i].second), valueWidth) +
                cell(show(vb[i].second), valueWidth) +
                cell(difference(va[i].second, vb[i].second), valueWidth) + "\n";
    std::string inputs;
    for (std::size_t i = 0; i < kServerOptionCount; ++i) {
        const auto id = static_cast<Opt>(i);
        const std::string ia = inputText(givenA, id), ib = inputText(givenB, id);
        if (ia != ib)
            inputs += padRight(std::string(info(id).name), nameWidth) + cell(ia, valueWidth) +
                      cell(ib, valueWidth) + "\n";
    }
    text += "\n";
    text += inputs.empty() ? "The inputs are the same.\n"
                           : padRight("input", nameWidth) + cell("A", valueWidth) + cell("B", valueWidth) +
                                 "\n" + inputs;
    return text;
}

} // namespace mq::cli
