#pragma once

#include "model/Configuration.h"
#include "settings/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

// What the report reads from the products window: the check boxes that decide the detailed
// products lines, and the page figures printed on them (4-byte floats, kb).
struct ProductsSnapshot {
    bool CBoxKVMacEnable = false;
    bool CBoxQRXenabled = false;
    bool CBNMS = false;
    bool CBnmsAgent = false;
    bool CBtrafAgent = false;
    bool CBKVC = false;
    bool CBVideo = false;
    float MacMem = 0;
    float RouterMem = 0;
    float AgentsMem = 0; // management system and both agents together
    float ConnectMem = 0;
    float VideoMem = 0;
};

// The state the report shows, taken at the moment of the run. The spin fields hold their values as
// the spin field rule reads them; the sub-totals hold the calculator's texts, parsed only when
// their line is printed.
struct ReportSnapshot {
    std::int32_t OSFlag = 0;
    std::int32_t BaseCoreOS = 0;
    Figures figures;
    std::int32_t EClients = 1;
    std::int32_t ETotalFiles = 100;
    std::int32_t EFilecache = 400; // the file cache dialog's cache per client
    std::string EZlmTotalMem = "0";
    std::string ETdsTotalMem = "0";
    std::string EMrxTotalMem = "0";
    std::string EProductTotalMem = "0";
    ProductsSnapshot products;
    bool MoreDetails = false;
};

// The snapshot of a calculated server: the calculator's inputs as they stand (the sub-total texts,
// the clients, the file cache per client), the figures of its last calculation and the total files it
// showed, and what the products window holds.
ReportSnapshot reportSnapshot(const CalcInputs& in, const Figures& figures, std::int32_t totalFiles,
                              const ProductsSnapshot& products, bool moreDetails);

// Where the report goes: BuildReport empties it, then appends line by line, so that the lines
// appended before a failure stay in it (the statistics window's text view implements this).
class ReportView {
public:
    virtual ~ReportView() = default;
    virtual void clear() = 0;
    virtual void append(std::string line) = 0;
};

// A plain list of report lines.
class ReportLines : public ReportView {
public:
    void clear() override { lines.clear(); }
    void append(std::string line) override { lines.push_back(std::move(line)); }
    std::vector<std::string> lines;
};

// The label column is capped: "Stats_Spacing" comes from a user-edited file, and a huge value would
// otherwise ask for gigabytes of blanks on every line. No label can be wider than an INI value.
inline constexpr std::int32_t kMaxLabelColumn = 1024;

// The figure text with 0 or 2 decimals, padded with leading blanks to 10 (0 decimals) or 13
// (2 decimals) characters; a longer text is left as it is.
std::string ReportFigure(int decimals, long double value);

// Builds the statistics report into `view`. Reads "Stats_Spacing" and the report labels from the
// language section of `settings`. Throws FatalSettingsError when the language or its probe key
// "F1" is missing (the view is left as it was), and ConversionError when "Stats_Spacing" (the
// message names the file, the line and the key) or a printed sub-total text is not a whole number
// (the lines appended before it stay).
void BuildReport(const ReportSnapshot& snapshot, const SettingsReader& settings, ReportView& view);

// The same, returning a fresh list of lines; throws as above.
std::vector<std::string> BuildReport(const ReportSnapshot& snapshot, const SettingsReader& settings);

} // namespace mq
