#include "model/DirectoryServices.h"

#include "model/Numbers.h"

namespace mq {

std::string tdsTotalText(std::int32_t userObjects, std::int32_t otherObjects) {
    constexpr long double kPerObjectMB = 0.008L; // the same constant as the FAT cache factor
    constexpr float kBaseMB = 1.75f;
    constexpr float kKbPerMB = 1024.0f;
    const std::int64_t objects = std::int64_t{userObjects} + otherObjects;
    const long double total = (static_cast<long double>(objects) * kPerObjectMB + kBaseMB) * kKbPerMB;
    return figureText(total, 0);
}

} // namespace mq
