#include "cli/FloatText.h"

#include <bit>
#include <cstdint>

namespace mq::cli {

char* writeShortFloat(float value, char* out) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const int biasedExponent = static_cast<int>((bits >> 23) & 0xff);
    const std::uint32_t fraction = bits & ((std::uint32_t{1} << 23) - 1);
    // 0.001 <= |value| < 2^23, where a value that is not whole is written in fixed notation.
    if (biasedExponent < 117 || biasedExponent >= 150 || (negative ? -value : value) < 0.001f) return nullptr;
    // |value| = m x 2^-e with 1 <= e <= 33.
    const std::uint64_t m = fraction | (std::uint32_t{1} << 23);
    const int e = 150 - biasedExponent;
    if ((m & ((std::uint64_t{1} << e) - 1)) == 0) return nullptr; // a whole number
    // Below a power of two the next float down is half as far as the next one up.
    const bool narrowBelow = fraction == 0;
    std::uint64_t scale = 10;
    for (int k = 1; k <= 11; ++k, scale *= 10) {
        // n / 10^k is the k-decimal number nearest to |value| (ties to even), and it reads back as
        // the float when it lies within half the gap to a neighbour; in units of 2^-e / 10^k, all
        // below 2^61 (m < 2^24, 10^k < 2^37):
        const std::uint64_t exact = m * scale;
        std::uint64_t n = exact >> e;
        const std::uint64_t rest = exact - (n << e);
        const std::uint64_t half = std::uint64_t{1} << (e - 1);
        if (rest > half || (rest == half && (n & 1) != 0)) ++n;
        const std::uint64_t candidate = n << e;
        const bool below = candidate < exact;
        std::uint64_t twice = 2 * (below ? exact - candidate : candidate - exact);
        if (below && narrowBelow) twice *= 2;
        // Exactly half way, reading rounds to the even significand.
        if (twice > scale || (twice == scale && (m & 1) != 0)) continue;
        const std::uint64_t digits = n;
        char buffer[32];
        char* p = buffer + sizeof buffer;
        std::uint64_t rest10 = digits % scale;
        for (int d = 0; d < k; ++d, rest10 /= 10)
            *--p = static_cast<char>('0' + rest10 % 10);
        *--p = '.';
        std::uint64_t whole = digits / scale;
        do {
            *--p = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole != 0);
        if (negative) *--p = '-';
        for (; p != buffer + sizeof buffer; ++p)
            *out++ = *p;
        return out;
    }
    return nullptr;
}

} // namespace mq::cli
