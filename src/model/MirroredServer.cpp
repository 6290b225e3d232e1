/*
 * Clamps the assigned megabytes first, so both texts derive from one bounded value.
 */
#include "model/MirroredServer.h"

#include "model/Numbers.h"

namespace mq {

MrxTexts mrxTexts(std::int32_t assignedMB) {
    const std::int32_t mb =
        clampToRange(assignedMB, kAssignedMemoryField.minimum, kAssignedMemoryField.maximum);
    const std::int32_t kb = mb * 1024;
    // At most 256 x 1024 x 1024 = 268435456.
    return {std::to_string(kb), std::to_string(kb * 1024)};
}

} // namespace mq
