#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace mq {

// A whole-number input field of the calculator or one of its dialogs.
struct FieldSpec {
    std::string_view name;
    std::int32_t minimum;
    std::int32_t maximum;
    std::int32_t step;
    std::string_view designText; // before the first show
    std::string_view shownText;  // after every show of the calculator (the dialogs' fields keep theirs)
};

namespace fields {
inline constexpr FieldSpec RawDisk{"ERawDisk", 256, 900000, 256, "256", "0"};
inline constexpr FieldSpec Clients{"EClients", 1, 1000, 1, "5", "1"};
inline constexpr FieldSpec TotalFiles{"ETotalFiles", 100, 2000000, 1000, "100", "100"};
inline constexpr FieldSpec OS2Files{"EOS2Files", 0, 9999999, 1000, "0", "0"};
inline constexpr FieldSpec MacFiles{"EMacFiles", 0, 9999999, 1000, "0", "0"};
inline constexpr FieldSpec NFSFiles{"ENFSFiles", 0, 9999999, 1000, "0", "0"};
inline constexpr FieldSpec CDTotalFiles{"ECDTotalFiles", 0, 9999999, 1000, "0", "0"};
inline constexpr FieldSpec CDCapacity{"ECDdiskCapacity", 0, 300000, 100, "0", "0"};
inline constexpr FieldSpec FileCache{"EFilecache", 0, 5000, 100, "400", "400"};
inline constexpr FieldSpec AvgFilesize{"EAvgFilesize", 1, 1000000, 10, "12", "12"};
} // namespace fields

inline constexpr int kBlockSizeCount = 5; // "4k", "8k", "16k", "32k", "64k"

// Sub-total texts when the calculator is created.
namespace subtotals {
inline constexpr std::string_view ModulesAtCreation = "0";
inline constexpr std::string_view ProductsAtCreation = "0";
inline constexpr std::string_view DirectoryAtCreation = "1792";
inline constexpr std::string_view MirroredAtCreation = "2048";
} // namespace subtotals

struct NameSpaceInput {
    bool loaded = false;        // its "Files:" box
    bool suballocation = false; // its "Sub." box
    std::int32_t files = 0;
};

// Everything the calculation reads, as the calculator holds it right after a show.
struct CalcInputs {
    std::int32_t osFlag = 0;
    std::int32_t baseCoreOS = 0;
    std::int32_t rawDiskMB = 0;
    int blockIndex = 0;
    bool duplexMirror = false;
    bool compression = false;
    bool suballocation = false;
    bool cdSupport = false;
    std::int32_t clients = 1;
    std::int32_t totalFiles = 100;
    NameSpaceInput os2, mac, nfs;
    std::int32_t cdTotalFiles = 0;
    std::int32_t cdCapacityMB = 0;
    std::int32_t fileCachePerClient = 400;
    std::int32_t avgFileSize = 12;
    std::string modulesText = "0";
    std::string productsText = "0";
    std::string directoryText = "0";
    std::string mirroredText = "0";
};

// The twenty figures of the calculator, 4-byte floats, in declaration order.
struct Figures {
    float FileCacheMem = 0;
    float BlockSize = 0;
    float UsableDiskMB = 0;
    float TotalDiskBlocks = 0;
    float DiskBlocksMB = 0;
    float MediaMem = 0;
    float DETcompMem = 0;
    float DETsuballocMem = 0;
    float DETtotalMem = 0;
    float CacheFATmem = 0;
    float CDTotalMem = 0;
    float CDFAT = 0;
    float CDDET = 0;
    float TotalSRVkb = 0;
    float NSDETmac = 0;
    float NSDETos2 = 0;
    float NSDETnfs = 0;
    float NSTotalMem = 0;
    float AvgFileNumber = 0;
    float AvgFileSize = 0;
};

struct FigureField {
    std::string_view name;
    float Figures::*member;
};

inline constexpr std::array<FigureField, 20> kFigureFields{{
    {"FileCacheMem", &Figures::FileCacheMem},
    {"BlockSize", &Figures::BlockSize},
    {"UsableDiskMB", &Figures::UsableDiskMB},
    {"TotalDiskBlocks", &Figures::TotalDiskBlocks},
    {"DiskBlocksMB", &Figures::DiskBlocksMB},
    {"MediaMem", &Figures::MediaMem},
    {"DETcompMem", &Figures::DETcompMem},
    {"DETsuballocMem", &Figures::DETsuballocMem},
    {"DETtotalMem", &Figures::DETtotalMem},
    {"CacheFATmem", &Figures::CacheFATmem},
    {"CDTotalMem", &Figures::CDTotalMem},
    {"CDFAT", &Figures::CDFAT},
    {"CDDET", &Figures::CDDET},
    {"TotalSRVkb", &Figures::TotalSRVkb},
    {"NSDETmac", &Figures::NSDETmac},
    {"NSDETos2", &Figures::NSDETos2},
    {"NSDETnfs", &Figures::NSDETnfs},
    {"NSTotalMem", &Figures::NSTotalMem},
    {"AvgFileNumber", &Figures::AvgFileNumber},
    {"AvgFileSize", &Figures::AvgFileSize},
}};

// The two result texts of the calculator: "Real (kb)" and "Suggested (mb)".
struct ResultTexts {
    std::string totalKB = "0";
    std::string totalMB = "0";
};

} // namespace mq
