/*
 * Computes the server memory estimate in phases that share one Figures object: disk figures first,
 * then the possible raise of the file count, then the memory figures, then the total. Each phase
 * reads what the earlier ones stored there, already rounded to float, so neither the order nor the
 * points of rounding can change without changing results. One route parses the sub-total texts
 * while totalling and also returns result texts; the other takes sub-totals parsed beforehand, for
 * repeated runs.
 */
#include "model/Calculation.h"

#include "model/Edition.h"
#include "model/Numbers.h"

#include <string>

namespace mq {

namespace {
using ld = long double;
// The fractions that binary cannot hold exactly are long double, since a float literal would bring
// its own error into the products; the float constants below are exact.
constexpr ld kMediaPerMB = 0.1L;
constexpr ld kFatPerBlock = 0.008L;
constexpr ld kDetSuballoc = 0.011L;
constexpr ld kDetPlain = 0.006L;
constexpr float kHalf = 0.5f;
constexpr float kKbPerMB = 1024.0f;
constexpr float kCompressionMem = 250.0f;

float store(ld value) {
    return static_cast<float>(value);
}

float detMemory(std::int32_t files, bool suballocation) {
    return store(static_cast<ld>(files) * (suballocation ? kDetSuballoc : kDetPlain));
}
} // namespace

void calcDisk(const CalcInputs& in, Figures& f) {
    const ld raw = in.rawDiskMB;
    f.MediaMem = store(raw * kMediaPerMB);
    f.UsableDiskMB = in.duplexMirror ? store(raw * kHalf) : store(raw);
    // Index 0 gives 4 and index 4 gives 64; DiskBlocksMB then runs from 256 down to 16.
    f.BlockSize = store(static_cast<ld>(1 << (in.blockIndex + 2)));
    // 1024 / BlockSize: a power of two divided by a power of two is exact in any width, so the
    // quotient is taken as a shift instead of a long double division on the hot path.
    f.DiskBlocksMB = store(static_cast<ld>(static_cast<std::int32_t>(kKbPerMB) >> (in.blockIndex + 2)));
    f.TotalDiskBlocks = store(static_cast<ld>(f.UsableDiskMB) * f.DiskBlocksMB);
    f.AvgFileSize = store(in.avgFileSize);
    // Needs UsableDiskMB and AvgFileSize stored above: 1024 MB at 12 kb a file gives about
    // 87381.33 files.
    f.AvgFileNumber = store(static_cast<ld>(f.UsableDiskMB) * kKbPerMB / f.AvgFileSize);
    f.CacheFATmem = store(kFatPerBlock * f.TotalDiskBlocks);
    f.DETcompMem = in.compression ? kCompressionMem : 0.0f;
}

// With 87381.33 files fitting, a count of 100 is raised to 87381. That is still below the
// unrounded figure, so a second run raises again, to the same 87381.
std::optional<std::int32_t> raisedTotalFiles(std::int32_t totalFiles, const Figures& f) {
    if (static_cast<ld>(totalFiles) < static_cast<ld>(f.AvgFileNumber))
        return clampToRange(roundHalfEven(f.AvgFileNumber), fields::TotalFiles.minimum,
                            fields::TotalFiles.maximum);
    return std::nullopt;
}

// Later clients cost less: the first 100 count in full, the next 150 half, the next 250 a quarter
// and the rest an eighth. The bases 175 (100 + 75) and 237.5 (175 + 62.5) are what the earlier
// bands add up to, so the curve has no jump. For 300 clients at 400 kb: 0.25 x 400 x 50 + 175 x
// 400 = 75000 kb.
float fileCacheMemory(std::int32_t clients, std::int32_t perClient, float current) {
    const ld c = clients;
    const ld p = perClient;
    if (clients >= 1 && clients <= 99)
        return store(static_cast<ld>(static_cast<std::int64_t>(clients) * perClient));
    if (clients >= 100 && clients <= 249)
        return store(p * kHalf * (c - 100) + static_cast<ld>(100 * static_cast<std::int64_t>(perClient)));
    if (clients >= 250 && clients <= 499)
        return store(p * 0.25f * (c - 250) + static_cast<ld>(175 * static_cast<std::int64_t>(perClient)));
    if (clients >= 500 && clients <= 1000) return store(p * 0.125f * (c - 500) + static_cast<ld>(237.5f) * p);
    return current;
}

void calcMemory(const CalcInputs& in, std::int32_t totalFiles, Figures& f) {
    f.DETsuballocMem = detMemory(totalFiles, in.suballocation);
    f.DETtotalMem = store(static_cast<ld>(f.DETcompMem) + f.DETsuballocMem);
    f.FileCacheMem = fileCacheMemory(in.clients, in.fileCachePerClient, f.FileCacheMem);
    // A name space that is not loaded keeps the figure f came in with, and the sum below still
    // counts it; in a fresh Figures that is 0.
    if (in.os2.loaded) f.NSDETos2 = detMemory(in.os2.files, in.os2.suballocation);
    if (in.mac.loaded) f.NSDETmac = detMemory(in.mac.files, in.mac.suballocation);
    if (in.nfs.loaded) f.NSDETnfs = detMemory(in.nfs.files, in.nfs.suballocation);
    f.NSTotalMem = store(static_cast<ld>(f.NSDETos2) + f.NSDETmac + f.NSDETnfs);
    if (in.cdSupport) {
        // Counts 16 blocks per megabyte, so 650 MB gives 10400 blocks and 83.2 kb.
        f.CDFAT = store(static_cast<ld>(static_cast<std::int64_t>(in.cdCapacityMB) * 16) * kFatPerBlock);
        f.CDDET = store(static_cast<ld>(in.cdTotalFiles) * kDetPlain);
    } else {
        f.CDFAT = 0;
        f.CDDET = 0;
    }
    f.CDTotalMem = store(static_cast<ld>(f.CDFAT) + f.CDDET);
}

ResultTexts calcTotal(const CalcInputs& in, Figures& f) {
    // Both texts are parsed before the first store, so a bad one leaves TotalSRVkb as it was; a
    // bad directory or mirrored text throws after the partial total is stored.
    const std::int32_t modules = parseInt(in.modulesText, "EZlmTotalMem");
    const std::int32_t products = parseInt(in.productsText, "EProductTotalMem");
    f.TotalSRVkb = store(static_cast<ld>(in.baseCoreOS) + f.MediaMem + f.DETtotalMem + f.CacheFATmem +
                         f.FileCacheMem + modules + products + f.CDTotalMem + f.NSTotalMem);
    if (editionOf(in.osFlag).countsDirectory)
        f.TotalSRVkb = store(static_cast<ld>(parseInt(in.directoryText, "ETdsTotalMem")) + f.TotalSRVkb);
    if (editionOf(in.osFlag).countsMirrored)
        f.TotalSRVkb = store(static_cast<ld>(parseInt(in.mirroredText, "EMrxTotalMem")) + f.TotalSRVkb);
    // Both texts are built in place: moving a short text just written byte by byte would stall on
    // store forwarding.
    return ResultTexts{figureTextOfFloat(f.TotalSRVkb, 2), std::to_string(suggestedMB(f.TotalSRVkb))};
}

SubTotals readSubTotals(const CalcInputs& in) {
    SubTotals s;
    s.modules = parseInt(in.modulesText, "EZlmTotalMem");
    s.products = parseInt(in.productsText, "EProductTotalMem");
    if (editionOf(in.osFlag).countsDirectory) s.directory = parseInt(in.directoryText, "ETdsTotalMem");
    if (editionOf(in.osFlag).countsMirrored) s.mirrored = parseInt(in.mirroredText, "EMrxTotalMem");
    return s;
}

// The same steps as calcTotal, in the same widths.
void calcTotalOf(const CalcInputs& in, const SubTotals& s, Figures& f) {
    f.TotalSRVkb = store(static_cast<ld>(in.baseCoreOS) + f.MediaMem + f.DETtotalMem + f.CacheFATmem +
                         f.FileCacheMem + s.modules + s.products + f.CDTotalMem + f.NSTotalMem);
    // Kept as separate float stores like those in calcTotal; merging them into one sum could
    // change the last bits of the total.
    if (editionOf(in.osFlag).countsDirectory)
        f.TotalSRVkb = store(static_cast<ld>(s.directory) + f.TotalSRVkb);
    if (editionOf(in.osFlag).countsMirrored) f.TotalSRVkb = store(static_cast<ld>(s.mirrored) + f.TotalSRVkb);
}

ResultTexts resultTexts(float totalKb) {
    // Ties go to the even megabyte: 20992 kb is 20.5 MB and gives "20", while 22016 kb is 21.5 MB
    // and gives "22".
    return ResultTexts{figureTextOfFloat(totalKb, 2), std::to_string(suggestedMB(totalKb))};
}

std::int32_t calculateFigures(const CalcInputs& in, const SubTotals& subTotals, Figures& f) {
    calcDisk(in, f);
    std::int32_t totalFiles = in.totalFiles;
    // The raised count goes to calcMemory and back to the caller; in.totalFiles itself stays
    // unchanged.
    if (auto raised = raisedTotalFiles(totalFiles, f)) totalFiles = *raised;
    calcMemory(in, totalFiles, f);
    calcTotalOf(in, subTotals, f);
    return totalFiles;
}

CalcResult calculate(const CalcInputs& in, Figures& f) {
    calcDisk(in, f);
    std::int32_t totalFiles = in.totalFiles;
    if (auto raised = raisedTotalFiles(totalFiles, f)) totalFiles = *raised;
    calcMemory(in, totalFiles, f);
    // Totalling comes last, so when a text fails to parse, f already holds the new disk and memory
    // figures.
    return {totalFiles, calcTotal(in, f)};
}

} // namespace mq
