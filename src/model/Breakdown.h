#pragma once

#include "model/Configuration.h"
#include "model/ReportBuilder.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

// The terms the calculation adds into the total server memory, and the rounding of its 4-byte store.
enum class MemoryPart : std::uint8_t {
    BaseCoreOS,
    MediaMem,
    DETtotalMem,
    CacheFATmem,
    FileCacheMem,
    Modules,  // EZlmTotalMem
    Products, // EProductTotalMem
    CDTotalMem,
    NSTotalMem,
    Directory, // ETdsTotalMem, for an edition that counts it (Edition::countsDirectory)
    Mirrored,  // EMrxTotalMem, for an edition that counts it (Edition::countsMirrored)
    Rounding,  // what the 4-byte store of the total added or took away
};
inline constexpr std::size_t kMemoryPartCount = static_cast<std::size_t>(MemoryPart::Rounding) + 1;

// The result key of a part ("EZlmTotalMem"); "rounding" for the rounding.
std::string_view memoryPartKey(MemoryPart part);

struct MemoryTerm {
    MemoryPart part;
    long double kb;
};

// The terms of the total, largest first (the calculation's order among equals), and, when the 4-byte
// store of the total rounded it, the rounding as a last term: the terms always add up to TotalSRVkb
// exactly. The sub-total texts are parsed as the calculation parses them: a text that is not a whole
// number throws ConversionError.
std::vector<MemoryTerm> memoryBreakdown(const CalcInputs& in, const Figures& figures);
// The same for the state the statistics report shows.
std::vector<MemoryTerm> memoryBreakdown(const ReportSnapshot& snapshot);
// Whether the sub-total texts the breakdown reads are whole numbers, so that it throws nothing.
bool breakdownParses(const ReportSnapshot& snapshot);

// A term as it is written out: its kilobytes with 2 decimals and its share of the total in percent
// with 2 decimals ("-" when the total is 0), both without leading blanks.
struct MemoryShare {
    MemoryPart part;
    long double kb;
    std::string kbText;
    std::string percentText;
};

// The terms worth writing out: every term but a rounding that would show as 0.00 kb.
std::vector<MemoryShare> memoryShares(const std::vector<MemoryTerm>& terms, float total);

} // namespace mq
