// The strict whole-number parse and the figure text. The first byte chooses what the rest is: a text
// to parse, or the bits of an extended value and of a 4-byte float to write as figures. Each result
// is compared with a plain reference written from the rules in core/Numbers.h, and the estimator's
// short float text with std::to_chars.

#include "FuzzCheck.h"

#include "cli/FloatText.h"
#include "model/Numbers.h"
#include "settings/Errors.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

// Leading blanks, an optional sign, then decimal digits or "$" and hexadecimal digits, nothing
// after, within 32 bits.
std::optional<std::int32_t> referenceParse(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i == text.size()) return std::nullopt;
    long double magnitude = 0; // exact: the loop stops long before 2^64
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > 4294967296.0L) return std::nullopt;
    }
    const long double value = negative ? -magnitude : magnitude;
    if (value < -2147483648.0L || value > 2147483647.0L) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

void checkParse(std::string_view text) {
    const auto parsed = mq::tryParseInt(text);
    FUZZ_CHECK(parsed == referenceParse(text));
    FUZZ_CHECK(mq::tryParseInt(" " + std::string(text)) == parsed);
    if (parsed) {
        FUZZ_CHECK(mq::parseInt(text) == *parsed);
        FUZZ_CHECK(mq::spinRead(text, 7) == *parsed);
        FUZZ_CHECK(mq::tryParseInt(std::to_string(*parsed)) == parsed);
    } else {
        FUZZ_CHECK(mq::spinRead(text, 7) == 7);
        try {
            (void)mq::parseInt(text);
            FUZZ_CHECK(!"parseInt accepted what tryParseInt refused");
        } catch (const mq::ConversionError& e) {
            FUZZ_CHECK(std::string_view(e.what()) ==
                       mq::conversionMessage(text).c_str()); // what() ends at a NUL
        }
    }
}

// The decimal digits of `magnitude` (a finite value of 0 or more) rounded half away from zero at
// `decimals`, from the exact expansion that printf writes.
std::string roundedHalfAway(long double magnitude, int decimals) {
    int exponent = 0;
    (void)std::frexp(magnitude, &exponent);
    // 64 significand bits: the exact expansion has at most 64 - exponent decimals. Below 2^-136 the
    // value rounds to 0 at two decimals; 200 decimals leave no doubt about it.
    const int exact = std::max(decimals, std::min(200, 64 - exponent));
    std::vector<char> buffer(5400);
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.*Lf", exact, magnitude);
    std::string digits(buffer.data(), static_cast<std::size_t>(n));
    const std::size_t point = digits.find('.');
    std::string kept = point == std::string::npos ? digits : digits.substr(0, point + 1 + decimals);
    if (decimals == 0 && !kept.empty() && kept.back() == '.') kept.pop_back();
    const bool up = point != std::string::npos && point + 1 + decimals < digits.size() &&
                    digits[point + 1 + decimals] >= '5';
    if (up) {
        std::size_t i = kept.size();
        while (true) {
            if (i == 0) {
                kept.insert(kept.begin(), '1');
                break;
            }
            --i;
            if (kept[i] == '.') continue;
            if (kept[i] == '9') {
                kept[i] = '0';
                continue;
            }
            ++kept[i];
            break;
        }
    }
    return kept;
}

// Fixed-point with 0 or 2 decimals, rounded half away from zero, padded to the width of Round(value)
// (10 for negatives and for 1000000000 and more), cut to 11 characters.
std::string referenceFigure(long double value, int decimals) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (std::fabs(value) >= 18446744073709551616.0L) {
        std::vector<char> buffer(5400);
        const int n = std::snprintf(buffer.data(), buffer.size(), "%.*Lf", decimals, value);
        return std::string(buffer.data(), std::min(n, 11));
    }
    std::string text = (value < 0 ? "-" : "") + roundedHalfAway(std::fabs(value), decimals);
    const long double rounded = std::nearbyint(value); // ties to even
    const std::size_t width =
        rounded < 0 || rounded >= 1e9L ? 10 : std::to_string(static_cast<long long>(rounded)).size();
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text.substr(0, 11);
}

// A valid extended value from its parts: the integer bit follows the exponent, as arithmetic
// leaves it (the other encodings are not values the calculation can produce).
long double extendedOf(bool negative, std::uint16_t exponent, std::uint64_t fraction) {
    exponent &= 0x7fff;
    std::uint64_t significand = fraction & ~(std::uint64_t{1} << 63);
    if (exponent != 0) significand |= std::uint64_t{1} << 63;
    const std::uint16_t signAndExponent = static_cast<std::uint16_t>(exponent | (negative ? 0x8000 : 0));
    long double value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<char*>(&value) + 8, &signAndExponent, sizeof signAndExponent);
    return value;
}

void checkFigures(FuzzedDataProvider& in) {
    const int decimals = in.ConsumeBool() ? 2 : 0;
    const bool negative = in.ConsumeBool();
    // Mostly exponents around the figures' range, sometimes any.
    std::uint16_t exponent = in.ConsumeIntegral<std::uint16_t>();
    if (in.ConsumeBool()) exponent = static_cast<std::uint16_t>(16383 - 70 + exponent % 140);
    const long double value = extendedOf(negative, exponent, in.ConsumeIntegral<std::uint64_t>());
    const std::string text = mq::figureText(value, decimals);
    FUZZ_CHECK(text == referenceFigure(value, decimals));

    const float single = in.ConsumeFloatingPoint<float>();
    std::uint32_t bits = in.ConsumeIntegral<std::uint32_t>();
    float raw;
    std::memcpy(&raw, &bits, sizeof raw);
    for (const float f : {single, raw}) {
        FUZZ_CHECK(mq::figureTextOfFloat(f, decimals) ==
                   mq::figureText(static_cast<long double>(f), decimals));
        // The estimator's short float text: what std::to_chars writes, or nothing.
        char shortText[32];
        if (const char* end = mq::cli::writeShortFloat(f, shortText)) {
            char expected[64];
            const auto written = std::to_chars(expected, expected + sizeof expected, f);
            FUZZ_CHECK(std::string_view(shortText, static_cast<std::size_t>(end - shortText)) ==
                       std::string_view(expected, static_cast<std::size_t>(written.ptr - expected)));
        }
    }

    if (std::fabs(value) < 4611686018427387904.0L) // 2^62: the value fits
        FUZZ_CHECK(static_cast<long double>(mq::roundHalfEven(value)) == std::nearbyint(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        checkParse(mq::fuzz::asText(data + 1, size - 1));
    } else {
        FuzzedDataProvider in(data + 1, size - 1);
        checkFigures(in);
    }
    return 0;
}
