/*
 * Adds in 64 bits, then wraps: 2147483647 + 1 gives "-2147483648".
 */
#include "model/ModuleRules.h"

#include "model/Int32.h"

namespace mq {

std::string modulesTotalText(std::int32_t otherModules, std::int32_t stdZlmMem) {
    return std::to_string(wrap32(std::int64_t{otherModules} + stdZlmMem));
}

} // namespace mq
