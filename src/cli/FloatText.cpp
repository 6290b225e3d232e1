#include "cli/FloatText.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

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
        // The digits of n with the point k places from the right ("0." and zeros in front below 1).
        char digits[24];
        const auto length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
        if (negative) *out++ = '-';
        if (length <= k) {
            *out++ = '0';
            *out++ = '.';
            std::memset(out, '0', static_cast<std::size_t>(k - length));
            out += k - length;
            std::memcpy(out, digits, static_cast<std::size_t>(length));
            out += length;
        } else {
            std::memcpy(out, digits, static_cast<std::size_t>(length - k));
            out += length - k;
            *out++ = '.';
            std::memcpy(out, digits + length - k, static_cast<std::size_t>(k));
            out += k;
        }
        return out;
    }
    return nullptr;
}

char* writeWholeFloat(std::int32_t value, char* out) {
    char digits[16];
    const std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    const int n = static_cast<int>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    int k = n; // the significant digits
    while (k > 1 && digits[k - 1] == '0')
        --k;
    if (value < 0) *out++ = '-';
    if (k + (k > 1 ? 1 : 0) + 4 < n) { // d[.ddd]e+XX is shorter
        *out++ = digits[0];
        if (k > 1) {
            *out++ = '.';
            std::memcpy(out, digits + 1, static_cast<std::size_t>(k - 1));
            out += k - 1;
        }
        const int exponent = n - 1;
        *out++ = 'e';
        *out++ = '+';
        *out++ = static_cast<char>('0' + exponent / 10);
        *out++ = static_cast<char>('0' + exponent % 10);
        return out;
    }
    std::memcpy(out, digits, static_cast<std::size_t>(n));
    return out + n;
}

} // namespace mq::cli
