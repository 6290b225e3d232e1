#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace mq {

// One of the server editions: everything the tool knows of an edition is a field of its row in
// kEditions, and nothing else names an edition by its number.
struct Edition {
    std::int32_t osFlag;            // its number: the calculator's OSFlag and the option "edition"
    std::int32_t baseCoreOS;        // kb
    std::string_view buttonName;    // the main window's button that selects it (its object name)
    std::string_view buttonCaption; // that button's caption
    std::string_view captionSuffix; // appended to the calculator's caption prefix
    // What the calculator shows.
    bool showsOptions;   // compression, suballocation and the name-space "Sub." boxes
    bool showsCD;        // CD support box and the OPTIVOL module row
    bool showsMirrored;  // mirrored-server group
    bool showsDirectory; // directory services group
    // What the calculation adds.
    bool countsDirectory; // the directory services sub-total
    bool countsMirrored;  // the mirrored-server sub-total
    // The products window and the sizing dialogs.
    bool groupware;                 // the groupware page works ("Version 5" can be chosen)
    float routerBaseKb;             // the router page's base memory
    std::int32_t mirroredDefaultMb; // where every show of the mirrored-server dialog starts
    std::string_view directoryText; // directory services sub-total text set at every show
    std::string_view mirroredText;  // mirrored-server sub-total text set at every show
};

inline constexpr std::array<Edition, 6> kEditions{{
    {.osFlag = 1,
     .baseCoreOS = 2048,
     .buttonName = "BtnKVA",
     .buttonCaption = "Korvane Alto",
     .captionSuffix = " Korvane Alto",
     .showsOptions = false,
     .showsCD = true,
     .showsMirrored = false,
     .showsDirectory = false,
     .countsDirectory = false,
     .countsMirrored = false,
     .groupware = false,
     .routerBaseKb = 10200,
     .mirroredDefaultMb = 5,
     .directoryText = "0",
     .mirroredText = "0"},
    {.osFlag = 2,
     .baseCoreOS = 8192,
     .buttonName = "BtnKVMA",
     .buttonCaption = "Korvane Mirrax Alto",
     .captionSuffix = " Korvane Mirrax Alto",
     .showsOptions = false,
     .showsCD = false,
     .showsMirrored = true,
     .showsDirectory = false,
     .countsDirectory = false,
     .countsMirrored = true,
     .groupware = false,
     .routerBaseKb = 12200,
     .mirroredDefaultMb = 2,
     .directoryText = "0",
     .mirroredText = "2048"},
    {.osFlag = 3,
     .baseCoreOS = 5120,
     .buttonName = "BtnKVB",
     .buttonCaption = "Korvane Brio",
     .captionSuffix = " Korvane Brio",
     .showsOptions = true,
     .showsCD = true,
     .showsMirrored = false,
     .showsDirectory = true,
     .countsDirectory = true,
     .countsMirrored = false,
     .groupware = true,
     .routerBaseKb = 12200,
     .mirroredDefaultMb = 5,
     .directoryText = "1792",
     .mirroredText = "0"},
    {.osFlag = 4,
     .baseCoreOS = 10240,
     .buttonName = "BtnKVMB",
     .buttonCaption = "Korvane Mirrax Brio",
     .captionSuffix = " Korvane Mirrax Brio",
     .showsOptions = true,
     .showsCD = true,
     .showsMirrored = true,
     .showsDirectory = true,
     .countsDirectory = true,
     .countsMirrored = true,
     .groupware = true,
     .routerBaseKb = 12200,
     .mirroredDefaultMb = 5,
     .directoryText = "1792",
     .mirroredText = "5120"},
    {.osFlag = 5,
     .baseCoreOS = 6144,
     .buttonName = "BtnKVBM",
     .buttonCaption = "Korvane Brio Multi",
     .captionSuffix = " Korvane Multi Brio",
     .showsOptions = true,
     .showsCD = true,
     .showsMirrored = false,
     .showsDirectory = true,
     .countsDirectory = true,
     .countsMirrored = false,
     .groupware = true,
     .routerBaseKb = 12200,
     .mirroredDefaultMb = 5,
     .directoryText = "1792",
     .mirroredText = "0"},
    {.osFlag = 6,
     .baseCoreOS = 5120,
     .buttonName = "BtnWL",
     .buttonCaption = "Weblarch ",
     .captionSuffix = " Weblarch (Brio)",
     .showsOptions = true,
     .showsCD = true,
     .showsMirrored = false,
     .showsDirectory = true,
     .countsDirectory = true,
     .countsMirrored = false,
     .groupware = true,
     .routerBaseKb = 12200,
     .mirroredDefaultMb = 5,
     .directoryText = "1792",
     .mirroredText = "0"},
}};

// What the rules read for a number outside the table, such as the 0 of a document whose edition
// is not yet selected: nothing shown that an edition may hide, nothing counted that is hidden.
inline constexpr Edition kNoEdition{.osFlag = 0,
                                    .baseCoreOS = 0,
                                    .buttonName = "",
                                    .buttonCaption = "",
                                    .captionSuffix = "",
                                    .showsOptions = false,
                                    .showsCD = true,
                                    .showsMirrored = false,
                                    .showsDirectory = false,
                                    .countsDirectory = false,
                                    .countsMirrored = false,
                                    .groupware = false,
                                    .routerBaseKb = 12200,
                                    .mirroredDefaultMb = 5,
                                    .directoryText = "0",
                                    .mirroredText = "0"};

// The editions are numbered 1, 2, ... in the table's order: a number is its row's place.
constexpr bool editionsNumberedInOrder() {
    for (std::size_t i = 0; i < kEditions.size(); ++i)
        if (kEditions[i].osFlag != static_cast<std::int32_t>(i + 1)) return false;
    return true;
}
static_assert(editionsNumberedInOrder(), "kEditions must number its rows 1, 2, ... in order");

// The row of an edition number, or nullptr outside the table.
constexpr const Edition* findEdition(std::int32_t osFlag) {
    if (osFlag < 1 || osFlag > static_cast<std::int32_t>(kEditions.size())) return nullptr;
    return &kEditions[static_cast<std::size_t>(osFlag - 1)];
}

// The row of an edition number, or kNoEdition outside the table.
constexpr const Edition& editionOf(std::int32_t osFlag) {
    const Edition* found = findEdition(osFlag);
    return found ? *found : kNoEdition;
}

// The editions that have a property, as a sentence names them: "edition 2", "editions 2 and 4",
// "editions 1, 3 and 5", and a run of three or more as "editions 3..6" (`through` in place of "..");
// "no edition" when none has it.
std::string editionsWhere(const std::function<bool(const Edition&)>& has, std::string_view through = "..");

} // namespace mq
