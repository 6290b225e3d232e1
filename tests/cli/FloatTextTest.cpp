// The short float text of the JSON writer against the library's shortest text.
#include "cli/FloatText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string standard(float value) {
    char buffer[64];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

std::string ours(float value) {
    char buffer[64];
    char* end = mq::cli::writeShortFloat(value, buffer);
    return end ? std::string(buffer, end) : std::string("(none)");
}

// A sweep through every 4099th bit pattern, both signs (the full sweep of all 2^32 patterns was
// run once by hand and agreed everywhere): where the short text applies it is the standard one.
TEST(ShortFloatText, WritesTheStandardShortestText) {
    std::size_t written = 0;
    for (std::uint64_t bits = 0; bits < (std::uint64_t{1} << 32); bits += 4099) {
        const float value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
        char buffer[64];
        if (char* end = mq::cli::writeShortFloat(value, buffer)) {
            ++written;
            ASSERT_EQ(std::string(buffer, end), standard(value)) << "bits " << bits;
        }
    }
    EXPECT_GT(written, 100000u);
}

// Every 7th whole number up to 2^24, both signs, and the round ones where the scientific text is
// shorter (the full range was run once by hand and agreed everywhere).
TEST(ShortFloatText, WritesWholeNumbersAsTheStandardText) {
    const auto check = [](std::int32_t value) {
        char buffer[64];
        const std::string text(buffer, mq::cli::writeWholeFloat(value, buffer));
        ASSERT_EQ(text, standard(static_cast<float>(value))) << value;
    };
    for (std::int32_t value = 0; value <= (1 << 24); value += 7) {
        check(value);
        check(-value);
    }
    for (const std::int32_t value : {1000000, 10000000, 2500000, 16000000, 16777216, 12000000, 100000})
        check(value);
    EXPECT_EQ(standard(1e7f), "1e+07"); // the case the rule is for
}

TEST(ShortFloatText, LeavesOtherValuesToTheGeneralText) {
    const struct {
        const char* rule;
        float value;
        const char* text;
    } cases[] = {
        {"tenths", 204.8f, "204.8"},
        {"a float just above a half", 82239.766f, "82239.766"},
        {"below one", 0.6f, "0.6"},
        {"negative", -1331.2f, "-1331.2"},
        {"the smallest it writes", 0.001f, "0.001"},
        {"just below 2^23", 8388607.5f, "8388607.5"},
        {"whole numbers are not its", 1024.0f, "(none)"},
        {"nor values below 0.001", 0.0009f, "(none)"},
        {"nor values from 2^23 on", 8388608.0f, "(none)"},
        {"nor infinities", std::numeric_limits<float>::infinity(), "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ours(c.value), c.text) << c.rule;
}

} // namespace
