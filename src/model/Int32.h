#pragma once

#include <cstdint>

namespace mq {

// The original's 32-bit whole-number arithmetic: a sum or product that leaves 32 bits wraps
// modulo 2^32 (overflow checks off) instead of being undefined. Only reachable with values typed
// far outside a spin field's range while the field still has the focus.
constexpr std::int32_t wrap32(std::int64_t value) {
    return static_cast<std::int32_t>(value);
}

} // namespace mq
