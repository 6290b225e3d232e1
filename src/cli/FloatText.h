#pragma once

#include <cstdint>

namespace mq::cli {

// The shortest text that reads back as the same 4-byte float, exactly as std::to_chars(float)
// writes it, for a value that is not a whole number with 0.001 <= |value| < 2^23 (most figures of
// a result): exact integer arithmetic on the float's bits, cheaper than the general search.
// Writes at most 24 characters; returns their end, or nullptr for any other value.
char* writeShortFloat(float value, char* out);

// The same text for a whole number with |value| <= 2^24 (every such number is a float): its digits
// without the trailing zeros are the shortest, written in fixed notation unless the scientific one
// ("1e+07", "2.5e+06") is shorter. Writes at most 16 characters; returns their end.
char* writeWholeFloat(std::int32_t value, char* out);

} // namespace mq::cli
