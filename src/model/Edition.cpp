#include "model/Edition.h"

namespace mq {

const Edition* findEdition(std::int32_t osFlag) {
    if (osFlag < 1 || osFlag > static_cast<std::int32_t>(kEditions.size())) return nullptr;
    return &kEditions[static_cast<std::size_t>(osFlag - 1)];
}

} // namespace mq
