#pragma once

#include "model/Configuration.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The loaded modules dialog's table and sums; ModulesModel runs the dialog's handlers with them.

namespace mq {

struct ModuleRow {
    int row;                   // 1..8, top to bottom
    std::string_view checkBox; // the Qt object name
    std::string_view caption;
    std::int32_t sizeKb;
    bool userOperable; // false: disabled, set by the calculator's CD support box
};

inline constexpr std::array<ModuleRow, 8> kStandardModules{{
    {1, "CBkitman", "KITMAN", 600, true},
    {2, "CBqueman", "QUEMAN", 200, true},
    {3, "CBwatcher", "WATCHER", 70, true},
    {4, "CBrecbase", "RECBASE", 700, true},
    {5, "CBbasekit", "BASEKIT", 500, true},
    {6, "CBrouteplan", "ROUTEPLAN", 210, true},
    {7, "CBfardesk", "\"Fardesk\"", 50, true},
    {8, "CBoptivol", "OPTIVOL", 150, false},
}};

// Index of the OPTIVOL row in kStandardModules; it sits below a separator line.
inline constexpr std::size_t kOptivolIndex = 7;

inline constexpr FieldSpec kOtherModulesField{"EotherZLM", 0, 100000, 50, "0", "0"};
inline constexpr std::int32_t kClearedOtherModules = 0;

// A row's click: its size is added when the box is now checked, subtracted when unchecked.
constexpr std::int32_t moduleClick(std::int32_t stdZlmMem, std::size_t index, bool checked) {
    const std::int32_t size = kStandardModules[index].sizeKb;
    return checked ? stdZlmMem + size : stdZlmMem - size;
}

// ETotalmem: decimal text of other modules + StdZlmMem, 32-bit integer addition. The other
// modules value is the spin field read (typed text, not clamped while typing; 0 when not a number).
std::string modulesTotalText(std::int32_t otherModules, std::int32_t stdZlmMem);

// Clearing: with the calculator's CD support box checked, OPTIVOL stays checked and the
// module sum becomes its 150 kb; otherwise OPTIVOL is unchecked and the sum becomes 0.
constexpr bool clearUnchecksOptivol(bool cdSupport) {
    return !cdSupport;
}
constexpr std::int32_t clearedStdZlmMem(bool cdSupport) {
    return cdSupport ? kStandardModules[kOptivolIndex].sizeKb : 0;
}

} // namespace mq
