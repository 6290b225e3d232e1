#include "core/Numbers.h"

#include "core/Errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace mq {

std::optional<std::int32_t> tryParseInt(std::string_view text) {
    // The common case first: up to nine plain decimal digits.
    if (!text.empty() && text.size() <= 9) {
        std::int32_t value = 0;
        bool plain = true;
        for (char c : text) {
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (plain)
            return value;
    }
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const std::uint64_t limit = negative ? 2147483648ULL : 2147483647ULL;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    return static_cast<std::int32_t>(value);
}

std::string conversionMessage(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 32);
    message += '\'';
    message += text;
    message += "' is not a valid integer value";
    return message;
}

std::int32_t parseInt(std::string_view text) {
    if (auto value = tryParseInt(text))
        return *value;
    throw ConversionError(conversionMessage(text));
}

std::int32_t spinRead(std::string_view text, std::int32_t minimum) {
    auto value = tryParseInt(text);
    return value ? *value : minimum;
}

std::int64_t roundHalfEven(long double value) {
    // The default rounding mode is to nearest with ties to even; llrintl is one x87 store, where
    // nearbyintl saves and restores the whole floating-point environment.
    return static_cast<std::int64_t>(std::llrintl(value));
}

namespace {

// Appends the digits of |value| with `decimals` decimals, rounded half away from zero, exactly: the
// value is split into its 64-bit significand and a power of two, so no step rounds. Returns the end
// of the written text, or nullptr when the value is too large for this exact path.
char* exactFixed(long double magnitude, int decimals, char* out) {
    // The x87 extended layout: a 64-bit significand with its integer bit, then sign and exponent.
    static_assert(std::numeric_limits<long double>::digits == 64, "needs the 80-bit extended type");
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &magnitude, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&magnitude) + 8, sizeof signAndExponent);
    const int biasedExponent = signAndExponent & 0x7fff;
    // magnitude = significand * 2^-fractionBits (denormals have the exponent of the smallest normal)
    const int fractionBits = 16383 + 63 - (biasedExponent == 0 ? 1 : biasedExponent);
    if (fractionBits <= 0 && significand != 0)
        return nullptr;
    std::uint64_t integerPart = 0;
    unsigned __int128 fraction = 0; // in units of 2^-fractionBits; below 2^-64 nothing can round up
    if (significand == 0 || fractionBits >= 128) {
    } else if (fractionBits >= 64) {
        fraction = significand;
    } else {
        integerPart = significand >> fractionBits;
        fraction = significand & ((std::uint64_t{1} << fractionBits) - 1);
    }
    std::uint64_t scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    std::uint64_t decimalPart = 0;
    if (fraction != 0) {
        const unsigned __int128 scaled = fraction * scale; // below 2^64 * 10^decimals
        unsigned __int128 whole = scaled >> fractionBits;
        const unsigned __int128 remainder = scaled - (whole << fractionBits);
        if (remainder >= (static_cast<unsigned __int128>(1) << (fractionBits - 1)))
            ++whole;
        if (whole >= scale) {
            whole -= scale;
            ++integerPart;
        }
        decimalPart = static_cast<std::uint64_t>(whole);
    }
    out = std::to_chars(out, out + 24, integerPart).ptr;
    if (decimals > 0) {
        *out++ = '.';
        for (int d = decimals - 1; d >= 0; --d) {
            out[d] = static_cast<char>('0' + decimalPart % 10);
            decimalPart /= 10;
        }
        out += decimals;
    }
    return out;
}

} // namespace

std::string figureText(long double value, int decimals) {
    if (!std::isfinite(value))
        return std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    std::size_t width = 10;
    if (value > -1.0L && value < 1e9L) {
        const std::int64_t rounded = roundHalfEven(value);
        if (rounded >= 0 && rounded <= 999999999) {
            width = 1;
            for (std::int64_t bound = 10; rounded >= bound; bound *= 10)
                ++width;
        }
    }
    char buffer[5200]; // room for the largest extended value written in full
    char* start = buffer + 16; // room for the padding in front
    char* end = start;
    if (std::signbit(value) && value != 0.0L)
        *end++ = '-';
    if (char* written = exactFixed(std::fabs(value), decimals, end)) {
        end = written;
    } else {
        end += std::snprintf(end, sizeof buffer - 32, "%.*Lf", decimals, std::fabs(value));
    }
    const auto length = static_cast<std::size_t>(end - start);
    if (length < width) {
        start -= width - length;
        std::memset(start, ' ', width - length);
    }
    return std::string(start, std::min<std::size_t>(static_cast<std::size_t>(end - start), 11));
}

} // namespace mq
