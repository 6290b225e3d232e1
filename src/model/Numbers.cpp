#include "model/Numbers.h"

#include "settings/Errors.h"
#include "settings/VisibleText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace mq {

namespace {

// The strict parse beyond plain digits: blanks, a sign, "$" and hexadecimal digits, ten digits.
[[gnu::noinline]] bool parseWholeInFull(std::string_view text, std::int32_t& out) {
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
    if (i == text.size()) return false;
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
            return false;
        magnitude = magnitude * (hex ? 16 : 10) + digit;
        if (magnitude > limit) return false;
    }
    out = static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                             : static_cast<std::int64_t>(magnitude));
    return true;
}

// The strict parse into `out`; false when the text is not a whole number. Kept apart from the
// optional: returning a value and a flag packed into one register costs a store-forwarding stall on
// the calculation's hot path (parseInt). Only the plain digits are inlined.
inline bool parseWhole(std::string_view text, std::int32_t& out) {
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
        if (plain) {
            out = value;
            return true;
        }
    }
    return parseWholeInFull(text, out);
}

} // namespace

std::optional<std::int32_t> tryParseInt(std::string_view text) {
    std::int32_t value;
    if (parseWhole(text, value)) return value;
    return std::nullopt;
}

std::string conversionMessage(std::string_view text) {
    std::string message;
    message.reserve(text.size() + 32);
    message += '\'';
    message += visibleText(text); // a control byte or a NUL from a file shows, and cuts nothing
    message += "' is not a valid integer value";
    return message;
}

namespace {
[[noreturn]] void notAWholeNumber(std::string_view text, std::string_view field) {
    throw ConversionError(conversionMessage(text), text, std::string(field));
}
} // namespace

std::int32_t parseInt(std::string_view text) {
    std::int32_t value;
    if (parseWhole(text, value)) return value;
    notAWholeNumber(text, {});
}

std::int32_t parseInt(std::string_view text, std::string_view field) {
    std::int32_t value;
    if (parseWhole(text, value)) return value;
    notAWholeNumber(text, field);
}

std::int32_t spinRead(std::string_view text, std::int32_t minimum) {
    std::int32_t value;
    return parseWhole(text, value) ? value : minimum;
}

namespace {

// A finite value as sign, significand and power of two: |value| = significand x 2^-fractionBits.
struct Binary {
    bool finite;
    bool nan;
    bool negative;
    std::uint64_t significand;
    int fractionBits;
};

Binary binaryOf(long double value) {
    // Most figures are 4-byte floats, exact as doubles: their bits come from an SSE register. Reading
    // the 10-byte extended layout goes through memory and stalls on store forwarding.
    const double asDouble = static_cast<double>(value);
    if (static_cast<long double>(asDouble) == value) {
        const auto bits = std::bit_cast<std::uint64_t>(asDouble);
        const bool negative = (bits >> 63) != 0;
        const int biasedExponent = static_cast<int>((bits >> 52) & 0x7ff);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (biasedExponent == 0x7ff) return {false, false, negative, 0, 0};
        if (biasedExponent == 0) return {true, false, negative, fraction, 1074};
        return {true, false, negative, fraction | (std::uint64_t{1} << 52), 1075 - biasedExponent};
    }
    // The x87 extended layout: a 64-bit significand with its integer bit, then sign and exponent.
    static_assert(std::numeric_limits<long double>::digits == 64, "needs the 80-bit extended type");
    std::uint64_t significand = 0;
    std::uint16_t signAndExponent = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signAndExponent, reinterpret_cast<const char*>(&value) + 8, sizeof signAndExponent);
    const bool negative = (signAndExponent & 0x8000) != 0;
    const int biasedExponent = signAndExponent & 0x7fff;
    if (biasedExponent == 0x7fff) return {false, std::isnan(value), negative, 0, 0};
    // Denormals have the exponent of the smallest normal.
    return {true, false, negative, significand, 16383 + 63 - (biasedExponent == 0 ? 1 : biasedExponent)};
}

Binary binaryOf(float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const bool negative = (bits >> 31) != 0;
    const int biasedExponent = static_cast<int>((bits >> 23) & 0xff);
    const std::uint32_t fraction = bits & ((std::uint32_t{1} << 23) - 1);
    if (biasedExponent == 0xff) return {false, fraction != 0, negative, 0, 0};
    if (biasedExponent == 0) return {true, false, negative, fraction, 149};
    return {true, false, negative, fraction | (std::uint32_t{1} << 23), 150 - biasedExponent};
}

int digitCount(std::uint64_t value) {
    int count = 1;
    for (std::uint64_t bound = 10; count < 20 && value >= bound; bound *= 10)
        ++count;
    return count;
}

// The values of 2^64 or more, written in full: no padding, and the cut keeps the first 11 characters.
[[gnu::noinline]] std::string largeFigureText(long double value, int decimals) {
    std::vector<char> buffer(5200); // room for the largest extended value written in full
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.*Lf", decimals, value);
    return std::string(buffer.data(), std::min<std::size_t>(static_cast<std::size_t>(length), 11));
}

// The figure text of the value `b` holds, into `text`: exact integer arithmetic on the value's
// bits, so no step rounds, and both roundings (ties to even for the width, half away from zero for
// the written decimals) are decided on the exact value. `value` is the same value, for the rare
// texts of 2^64 and more.
// The integer and decimal parts of integerPart + fraction x 2^-fractionBits, the decimals rounded
// half away from zero, and whether Round (ties to even) rounds the value up. In 64 bits when the
// fraction times the scale fits, as it does for every float figure.
struct Parts {
    std::uint64_t integerPart; // after a carry out of the decimals
    std::uint64_t decimalPart;
    bool roundsUp;
};

template <class Word>
Parts splitParts(std::uint64_t integerPart, Word fraction, int fractionBits, std::uint64_t scale) {
    const Word half = Word{1} << (fractionBits - 1);
    const bool roundsUp = fraction > half || (fraction == half && (integerPart & 1) != 0);
    const Word scaled = fraction * scale;
    Word whole = scaled >> fractionBits;
    if (scaled - (whole << fractionBits) >= half) ++whole;
    if (whole >= scale) {
        whole -= scale;
        ++integerPart;
    }
    return {integerPart, static_cast<std::uint64_t>(whole), roundsUp};
}

// Writes `digits` decimal digits of `value` leftwards, ending before `end`.
char* writeDigits(char* end, std::uint64_t value, int digits) {
    for (int d = 0; d < digits; ++d, value /= 10)
        *--end = static_cast<char>('0' + value % 10);
    return end;
}

// The figure text of the value `b` holds, into `text`: exact integer arithmetic on the value's
// bits, so no step rounds, and both roundings (ties to even for the width, half away from zero for
// the written decimals) are decided on the exact value. `value` is the same value, for the rare
// texts of 2^64 and more.
template <class Value> void writeFigureText(const Binary& b, Value value, int decimals, std::string& text) {
    if (!b.finite) {
        text = b.nan ? "NAN" : (b.negative ? "-INF" : "INF");
        return;
    }
    using u128 = unsigned __int128;
    // |value| = integerPart + fraction x 2^-fractionBits; below 2^-64 nothing can round up.
    std::uint64_t integerPart = 0;
    u128 fraction = 0;
    int fractionBits = b.fractionBits;
    if (b.significand == 0 || fractionBits >= 128) {
        fractionBits = 1;
    } else if (fractionBits <= 0) {
        if (-fractionBits >= std::countl_zero(b.significand)) {
            text = largeFigureText(static_cast<long double>(value), decimals);
            return;
        }
        integerPart = b.significand << -fractionBits;
        fractionBits = 1;
    } else if (fractionBits >= 64) {
        fraction = b.significand;
    } else {
        integerPart = b.significand >> fractionBits;
        fraction = b.significand & ((std::uint64_t{1} << fractionBits) - 1);
    }
    std::uint64_t scale = 1;
    for (int d = 0; d < decimals; ++d)
        scale *= 10;
    // fraction < 2^fractionBits, so fraction x scale < 2^64 when fractionBits + 7 <= 64 and scale <= 100.
    const Parts parts = fractionBits <= 57 && scale <= 100
                            ? splitParts<std::uint64_t>(integerPart, static_cast<std::uint64_t>(fraction),
                                                        fractionBits, scale)
                            : splitParts<u128>(integerPart, fraction, fractionBits, scale);
    const bool negative = b.negative && b.significand != 0; // -0 writes no sign

    // Width: the digits of Round(value) from 0 to 999999999, otherwise 10.
    std::size_t width = 10;
    if (negative) {
        if (integerPart == 0 && !parts.roundsUp) // rounds to 0
            width = 1;
    } else if (integerPart < 999999999 || (integerPart == 999999999 && !parts.roundsUp)) {
        width = static_cast<std::size_t>(digitCount(integerPart + (parts.roundsUp ? 1 : 0)));
    }

    const int integerDigits = digitCount(parts.integerPart);
    const std::size_t length =
        static_cast<std::size_t>((negative ? 1 : 0) + integerDigits + (decimals > 0 ? decimals + 1 : 0));
    const std::size_t padded = std::max(length, width);
    // Written from the right: straight into the text when it fits in 11 characters, else into a
    // buffer whose first 11 characters are kept.
    char buffer[48];
    const bool cut = padded > 11;
    text.assign(std::min<std::size_t>(padded, 11), ' ');
    char* p = (cut ? buffer : text.data()) + padded;
    if (decimals > 0) {
        p = writeDigits(p, parts.decimalPart, decimals);
        *--p = '.';
    }
    p = writeDigits(p, parts.integerPart, integerDigits);
    if (negative) *--p = '-';
    if (cut) {
        std::fill(buffer, p, ' ');
        text.assign(buffer, 11);
    }
}

// The figures the rules write most (buffers, totals, counts) are below a billion and have no
// decimals, or have two and are whole or a float: for those the text needs no padding and no cut,
// and the parts are exact in the value's own type (a float, or a double that holds the figure
// exactly: the fraction of a value below 2^30 is exact in either), so the written rounding (half away from
// zero) is decided on the exact fraction as the general path decides it. Writes the text and returns true for
// such a value.
template <class Value> bool writeCommonFigure(Value value, int decimals, std::string& text) {
    if (!(value >= 0) || !(value < Value(999999998))) return false; // also NaN; -0 is 0 here
    const auto integerPart = static_cast<std::uint32_t>(value);
    const Value fraction = value - static_cast<Value>(integerPart);
    char digits[16];
    char* end;
    if (decimals == 0) {
        end = std::to_chars(digits, digits + 10, integerPart + (fraction >= Value(0.5) ? 1u : 0u)).ptr;
    } else if (decimals == 2 && fraction == 0 && integerPart < 100000000) {
        end = std::copy_n(".00", 3, std::to_chars(digits, digits + 8, integerPart).ptr);
    } else if (std::is_same_v<Value, float> && decimals == 2 && value < Value(16777216)) {
        // Below 2^24 a float's fraction has at most 24 significant bits, so a hundred times it (7
        // bits more) is exact in a double, and so is what is left over its whole hundredths.
        const double scaled = static_cast<double>(fraction) * 100.0;
        auto hundredths = static_cast<std::uint32_t>(scaled);
        if (scaled - hundredths >= 0.5) ++hundredths;
        std::uint32_t whole = integerPart;
        if (hundredths >= 100) {
            hundredths -= 100;
            ++whole;
        }
        end = std::to_chars(digits, digits + 8, whole).ptr;
        *end++ = '.';
        *end++ = static_cast<char>('0' + hundredths / 10);
        *end++ = static_cast<char>('0' + hundredths % 10);
    } else {
        return false;
    }
    text.assign(digits, end);
    return true;
}

} // namespace

// Every path returns `text`, so that it is built in the caller's object (a returned short text
// would otherwise be copied while its bytes are still in flight).
std::string figureText(long double value, int decimals) {
    std::string text;
    // A figure that a double holds exactly (most do: they come from floats) is split in SSE
    // registers; splitting the extended type itself switches the x87 rounding mode twice.
    const double asDouble = static_cast<double>(value);
    if (static_cast<long double>(asDouble) == value && writeCommonFigure(asDouble, decimals, text))
        return text;
    writeFigureText(binaryOf(value), value, decimals, text);
    return text;
}

std::string figureTextOfFloat(float value, int decimals) {
    std::string text;
    if (writeCommonFigure(value, decimals, text)) return text;
    writeFigureText(binaryOf(value), value, decimals, text);
    return text;
}

} // namespace mq
