/*
 * Takes a finished server memory total apart again to show what it is made of. Both
 * memoryBreakdown overloads hand their figures and sub-total texts to one shared routine, which
 * repeats the sum in long double, sorts the terms and books the difference from the stored total
 * as a last term. memoryShares then turns such a list into text. Nothing is kept between calls.
 */
#include "model/Breakdown.h"

#include "model/Edition.h"
#include "model/Numbers.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace mq {

namespace {

using ld = long double;

// Indexed by the value of MemoryPart, so the order must follow the enum; a swapped pair would
// still compile.
constexpr std::array<std::string_view, kMemoryPartCount> kKeys{
    "BaseCoreOS",       "MediaMem",   "DETtotalMem", "CacheFATmem",  "FileCacheMem", "EZlmTotalMem",
    "EProductTotalMem", "CDTotalMem", "NSTotalMem",  "ETdsTotalMem", "EMrxTotalMem", "rounding"};

struct SubTotalTexts {
    std::string_view modules, products, directory, mirrored;
};

// The terms in the order the calculation adds them; the sum is taken in that order.
std::vector<MemoryTerm> breakdown(std::int32_t osFlag, std::int32_t baseCoreOS, const Figures& f,
                                  const SubTotalTexts& texts) {
    std::vector<MemoryTerm> terms{
        {MemoryPart::BaseCoreOS, static_cast<ld>(baseCoreOS)},
        {MemoryPart::MediaMem, f.MediaMem},
        {MemoryPart::DETtotalMem, f.DETtotalMem},
        {MemoryPart::CacheFATmem, f.CacheFATmem},
        {MemoryPart::FileCacheMem, f.FileCacheMem},
        {MemoryPart::Modules, static_cast<ld>(parseInt(texts.modules))},
        {MemoryPart::Products, static_cast<ld>(parseInt(texts.products))},
        {MemoryPart::CDTotalMem, f.CDTotalMem},
        {MemoryPart::NSTotalMem, f.NSTotalMem},
    };
    if (editionOf(osFlag).countsDirectory)
        terms.push_back({MemoryPart::Directory, static_cast<ld>(parseInt(texts.directory))});
    if (editionOf(osFlag).countsMirrored)
        terms.push_back({MemoryPart::Mirrored, static_cast<ld>(parseInt(texts.mirrored))});
    // Summed before the sort, because long double addition can round differently in another order.
    ld sum = 0;
    for (const MemoryTerm& t : terms)
        sum += t.kb;
    std::stable_sort(terms.begin(), terms.end(),
                     [](const MemoryTerm& a, const MemoryTerm& b) { return a.kb > b.kb; });
    // Appended after the sort, so it stays last whatever its size or sign. Between 131072 and
    // 262144 kb floats lie 1/64 kb apart, so one store can shift the total by up to 0.0078 kb.
    if (const ld rounding = static_cast<ld>(f.TotalSRVkb) - sum; rounding != 0)
        terms.push_back({MemoryPart::Rounding, rounding});
    return terms;
}

std::string trimmed(std::string s) {
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

} // namespace

std::string_view memoryPartKey(MemoryPart part) {
    return kKeys[static_cast<std::size_t>(part)];
}

std::vector<MemoryTerm> memoryBreakdown(const CalcInputs& in, const Figures& figures) {
    return breakdown(in.osFlag, in.baseCoreOS, figures,
                     {in.modulesText, in.productsText, in.directoryText, in.mirroredText});
}

std::vector<MemoryTerm> memoryBreakdown(const ReportSnapshot& s) {
    return breakdown(s.OSFlag, s.BaseCoreOS, s.figures,
                     {s.EZlmTotalMem, s.EProductTotalMem, s.ETdsTotalMem, s.EMrxTotalMem});
}

// Must test the same texts under the same edition conditions as breakdown, or a snapshot that
// passes here could still throw there.
bool breakdownParses(const ReportSnapshot& s) {
    return tryParseInt(s.EZlmTotalMem) && tryParseInt(s.EProductTotalMem) &&
           (!editionOf(s.OSFlag).countsDirectory || tryParseInt(s.ETdsTotalMem)) &&
           (!editionOf(s.OSFlag).countsMirrored || tryParseInt(s.EMrxTotalMem));
}

std::vector<MemoryShare> memoryShares(const std::vector<MemoryTerm>& terms, float total) {
    const ld whole = total;
    std::vector<MemoryShare> shares;
    shares.reserve(terms.size());
    for (const MemoryTerm& t : terms) {
        if (t.part == MemoryPart::Rounding && std::fabs(t.kb) < 0.005L)
            continue; // it would show as 0.00: only the exact sum needs it
        // A term of 1792 kb in a total of 7168 kb gets "25.00" as its percentage.
        shares.push_back({t.part, t.kb, trimmed(figureText(t.kb, 2)),
                          whole != 0 ? trimmed(figureText(t.kb / whole * 100, 2)) : "-"});
    }
    return shares;
}

} // namespace mq
