#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq {

// Strict whole-number parse: leading blanks, an optional sign, then decimal digits or "$" and
// hexadecimal digits, nothing after, within 32 bits. Returns nothing when the text is not one.
std::optional<std::int32_t> tryParseInt(std::string_view text);

// The same parse; a text that is not a whole number throws ConversionError
// "'TEXT' is not a valid integer value".
std::int32_t parseInt(std::string_view text);
// The same for the text of the control named `field`, which the error names.
std::int32_t parseInt(std::string_view text, std::string_view field);

// The message of the conversion error for a text, its bytes shown visibly (settings/VisibleText.h).
std::string conversionMessage(std::string_view text);

// How a spin field reads its text: the parsed value, or the minimum when the text does not parse.
// The value is not clamped; clamping happens when the field loses the focus or is set from code.
std::int32_t spinRead(std::string_view text, std::int32_t minimum);

// The nearest bound when the value lies outside minimum..maximum.
constexpr std::int32_t clampToRange(std::int64_t value, std::int32_t minimum, std::int32_t maximum) {
    return value < minimum ? minimum : value > maximum ? maximum : static_cast<std::int32_t>(value);
}

// Round to nearest, ties to even, as a 64-bit whole number (the value must fit). The default
// rounding mode is to nearest with ties to even; llrintl is one x87 store, where nearbyintl saves and
// restores the whole floating-point environment. Inline: the calculation rounds on its hot path.
inline std::int64_t roundHalfEven(long double value) {
    return static_cast<std::int64_t>(std::llrintl(value));
}

// The figure text: fixed-point with 0 or 2 decimals, rounded half away from zero at the last
// decimal, "." whatever the locale; padded to the width of Round(value) (10 for negatives and
// values of 1000000000 or more), then cut to 11 characters.
std::string figureText(long double value, int decimals);

// The same rule for a 4-byte figure, read from its bits without the extended type: the calculation
// writes its total with it on every "Calculate".
std::string figureTextOfFloat(float value, int decimals);

} // namespace mq
