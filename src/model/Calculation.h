#pragma once

#include "model/Configuration.h"
#include "model/Numbers.h"

#include <cstdint>
#include <optional>

namespace mq {

// The estimate in the calculator's order of steps. Every product, quotient and sum runs in
// long double; every store into a figure is a conversion to float. The phases are separate so that
// the calculator can write the raised total files into its field and read it back between them.

// Disk, block and file figures (MediaMem .. DETcompMem).
void calcDisk(const CalcInputs& in, Figures& f);

// The total files after the raise: Round(AvgFileNumber) kept within the field's range when the
// field holds fewer files than fit on the disk, otherwise nothing (the field does not change).
std::optional<std::int32_t> raisedTotalFiles(std::int32_t totalFiles, const Figures& f);

// Directory entry, file cache, name-space and optical-volume figures for the given total files.
void calcMemory(const CalcInputs& in, std::int32_t totalFiles, Figures& f);

// The total with the sub-totals that count for the edition, and the two result texts. A sub-total
// text that is not a whole number throws ConversionError; what was stored before stays stored.
ResultTexts calcTotal(const CalcInputs& in, Figures& f);

// The sub-total texts as whole numbers, for calculations that repeat on the same texts: only those
// the edition counts are read (the others are 0). Throws ConversionError as calcTotal does, for the
// first text it reads in its order that is not a whole number.
struct SubTotals {
    std::int32_t modules = 0;
    std::int32_t products = 0;
    std::int32_t directory = 0;
    std::int32_t mirrored = 0;
};
SubTotals readSubTotals(const CalcInputs& in);

// TotalSRVkb as calcTotal stores it, from sub-totals read before; the result texts are left to
// resultTexts(), which depends on nothing else.
void calcTotalOf(const CalcInputs& in, const SubTotals& subTotals, Figures& f);
ResultTexts resultTexts(float totalKb);

// The suggested size of a total: Round(total x 2^-10) in whole megabytes, ties to even.
inline std::int64_t suggestedMB(float totalKb) {
    return roundHalfEven(static_cast<long double>(totalKb) * 0.0009765625f);
}

struct CalcResult {
    std::int32_t totalFiles; // as the field holds it afterwards
    ResultTexts texts;
};

// All phases, as "Calculate" runs them. Throws ConversionError like calcTotal.
CalcResult calculate(const CalcInputs& in, Figures& f);

// The phases without the result texts, on sub-totals read before; returns the total files.
std::int32_t calculateFigures(const CalcInputs& in, const SubTotals& subTotals, Figures& f);

// The client file cache rule; leaves `current` for a count outside 1..1000.
float fileCacheMemory(std::int32_t clients, std::int32_t perClient, float current);

} // namespace mq
