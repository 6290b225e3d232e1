#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace mq {

// One of the six server editions and what the calculator shows for it.
struct Edition {
    std::int32_t osFlag;
    std::int32_t baseCoreOS;        // kb
    std::string_view buttonCaption; // main window button
    std::string_view captionSuffix; // appended to the calculator's caption prefix
    bool showsOptions;              // compression, suballocation and the name-space "Sub." boxes
    bool showsCD;                   // CD support box and the OPTIVOL module row
    bool showsMirrored;             // mirrored-server group
    bool showsDirectory;            // directory services group
    std::string_view directoryText; // directory services sub-total text set at every show
    std::string_view mirroredText;  // mirrored-server sub-total text set at every show
};

inline constexpr std::array<Edition, 6> kEditions{{
    {1, 2048, "Korvane Alto", " Korvane Alto", false, true, false, false, "0", "0"},
    {2, 8192, "Korvane Mirrax Alto", " Korvane Mirrax Alto", false, false, true, false, "0", "2048"},
    {3, 5120, "Korvane Brio", " Korvane Brio", true, true, false, true, "1792", "0"},
    {4, 10240, "Korvane Mirrax Brio", " Korvane Mirrax Brio", true, true, true, true, "1792", "5120"},
    {5, 6144, "Korvane Brio Multi", " Korvane Multi Brio", true, true, false, true, "1792", "0"},
    {6, 5120, "Weblarch ", " Weblarch (Brio)", true, true, false, true, "1792", "0"},
}};

// The row of an edition number, or nullptr outside 1..6.
const Edition* findEdition(std::int32_t osFlag);

// Whether the calculation adds the directory services and the mirrored-server sub-totals.
constexpr bool countsDirectory(std::int32_t osFlag) {
    return osFlag > 2;
}
constexpr bool countsMirrored(std::int32_t osFlag) {
    return osFlag == 2 || osFlag == 4;
}

} // namespace mq
