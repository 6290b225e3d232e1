/*
 * Pins down how numbers are read from text and written back as text. Strict parsing is tried
 * through a form that returns an empty optional and a form that throws, and both must agree on
 * each case, while the spin reading replaces a failure with a minimum. Writing is checked for
 * rounding, width and independence from the locale. The float entry is compared with the long
 * double entry instead of with fixed texts. The locale is process-wide state, so the test that
 * switches it sets it back to C.
 */
#include "model/Numbers.h"
#include "settings/Errors.h"
#include "settings/VisibleText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>

namespace {

struct ParseCase {
    const char* rule;
    const char* text;
    std::optional<std::int32_t> value;
};

class StrictParse : public testing::TestWithParam<ParseCase> {};

TEST_P(StrictParse, FollowsTheWholeNumberRule) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(mq::tryParseInt(c.text), c.value) << c.rule;
    if (c.value) {
        EXPECT_EQ(mq::parseInt(c.text), *c.value);
    } else {
        // FAIL() records the failure and returns from the test, so a parse that wrongly succeeds
        // is noticed. Only ConversionError is caught; another exception type would leave the body
        // and fail the test.
        try {
            mq::parseInt(c.text);
            FAIL() << "no conversion error for " << c.rule;
        } catch (const mq::ConversionError& e) {
            // The text as typed, each control byte shown visibly (a tab as \x09).
            EXPECT_EQ(std::string(e.what()),
                      "'" + mq::visibleText(c.text) + "' is not a valid integer value");
        }
    }
}

// A sign stands before the dollar, so -$10 is 16 negated. The smallest value is written as a
// subtraction because 2147483648 does not fit a 32-bit int literal. The pairs at the limits, such
// as 2147483647 accepted and 2147483648 refused, show that an overflow must not wrap into a valid
// number.
INSTANTIATE_TEST_SUITE_P(
    Cases, StrictParse,
    testing::Values(
        ParseCase{"plain digits", "1792", 1792}, ParseCase{"leading blanks skipped", "   42", 42},
        ParseCase{"plus sign", "+7", 7}, ParseCase{"minus sign", "-15", -15},
        ParseCase{"blanks before the sign", "  -3", -3}, ParseCase{"hexadecimal", "$1F", 31},
        ParseCase{"negative hexadecimal", "-$10", -16}, ParseCase{"largest", "2147483647", 2147483647},
        ParseCase{"smallest", "-2147483648", -2147483647 - 1}, ParseCase{"leading zeros", "0007", 7},
        ParseCase{"empty", "", std::nullopt}, ParseCase{"only blanks", "   ", std::nullopt},
        ParseCase{"trailing blank", "12 ", std::nullopt}, ParseCase{"letter", "12a", std::nullopt},
        ParseCase{"decimal point", "1.5", std::nullopt}, ParseCase{"sign alone", "-", std::nullopt},
        ParseCase{"dollar alone", "$", std::nullopt},
        ParseCase{"hex digits without dollar", "FF", std::nullopt},
        ParseCase{"above 32 bits", "2147483648", std::nullopt},
        ParseCase{"below 32 bits", "-2147483649", std::nullopt},
        ParseCase{"far above", "99999999999999999999", std::nullopt},
        ParseCase{"tab is no blank", "\t5", std::nullopt}, ParseCase{"two signs", "+-5", std::nullopt}));

// The second argument is only the fallback for text that does not parse, not a lower bound: "0"
// with a minimum of 256 still reads as 0. A caller that needs the range has to clamp afterwards.
TEST(SpinRead, UnparsableTextReadsAsTheMinimumAndValuesAreNotClamped) {
    EXPECT_EQ(mq::spinRead("abc", 100), 100);
    EXPECT_EQ(mq::spinRead("", 2), 2);
    EXPECT_EQ(mq::spinRead("200000", 0), 200000);
    EXPECT_EQ(mq::spinRead("0", 256), 0);
}

// An exact tie goes to the even side, but the smallest excess decides otherwise: 2.5 gives 2 and
// 2.5000001 gives 3. Figure texts round ties away from zero instead, so the two must not be
// swapped.
TEST(RoundHalfEven, TiesGoToTheEvenNeighbour) {
    EXPECT_EQ(mq::roundHalfEven(2.5L), 2);
    EXPECT_EQ(mq::roundHalfEven(3.5L), 4);
    EXPECT_EQ(mq::roundHalfEven(-2.5L), -2);
    EXPECT_EQ(mq::roundHalfEven(87381.3359375L), 87381);
    EXPECT_EQ(mq::roundHalfEven(2.5000001L), 3);
}

struct FigureCase {
    const char* rule;
    long double value;
    int decimals;
    const char* text;
};

class FigureText : public testing::TestWithParam<FigureCase> {
protected:
    // Starting each case from the C locale keeps a locale set elsewhere in the process from
    // influencing the result.
    void SetUp() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(FigureText, WritesTheFigure) {
    const FigureCase& c = GetParam();
    EXPECT_EQ(mq::figureText(c.value, c.decimals), c.text) << c.rule;
}

// Text longer than eleven characters loses its end without further rounding: 123456792.00 has
// twelve and becomes 123456792.0, while 1234567890.00 keeps only the point. Negative figures are
// padded on the left to ten characters, which puts five blanks before -5.00.
INSTANTIATE_TEST_SUITE_P(
    Cases, FigureText,
    testing::Values(FigureCase{"zero", 0.0L, 2, "0.00"}, FigureCase{"zero without decimals", 0.0L, 0, "0"},
                    FigureCase{"two decimals", 2448.6000000238418579L, 2, "2448.60"},
                    FigureCase{"half away from zero", 2289.125L, 2, "2289.13"},
                    FigureCase{"just below a half", 2289.12499L, 2, "2289.12"},
                    FigureCase{"float just above a half", 82239.765625L, 2, "82239.77"},
                    FigureCase{"whole half rounds up", 12.5L, 0, "13"},
                    FigureCase{"below half rounds down", 12.4L, 0, "12"},
                    FigureCase{"carry into the integer", 9.999L, 2, "10.00"},
                    FigureCase{"carry widens the text", 99.99609375L, 2, "100.00"},
                    FigureCase{"tds total", 3430.4L, 0, "3430"},
                    FigureCase{"eleven-character cut", 123456792.0L, 2, "123456792.0"},
                    FigureCase{"billion is width 10", 1234567890.0L, 0, "1234567890"},
                    FigureCase{"billion with decimals cut", 1234567890.0L, 2, "1234567890."},
                    FigureCase{"negative right-aligned in 10", -5.0L, 2, "     -5.00"},
                    FigureCase{"negative half away", -2.5L, 0, "        -3"},
                    FigureCase{"tiny positive", 1e-30L, 2, "0.00"},
                    FigureCase{"largest dts total", 16385792.0L, 0, "16385792"},
                    FigureCase{"whole with two decimals", 640.0L, 2, "640.00"},
                    FigureCase{"negative zero has no sign", -0.0L, 0, "0"},
                    FigureCase{"negative zero with decimals", -0.0L, 2, "0.00"},
                    FigureCase{"eleven characters whole", 99999999.0L, 2, "99999999.00"},
                    FigureCase{"hundred million is cut", 100000000.0L, 2, "100000000.0"},
                    FigureCase{"whole with one decimal", 7.0L, 1, "7.0"}));

TEST(FigureText, DoesNotFollowTheLocale) {
    // setlocale returns null when the locale is not installed, and the test is then skipped with
    // the locale unchanged. The expectation below is non-fatal, so the reset runs even when it
    // fails.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no German locale on this machine";
    EXPECT_EQ(mq::figureText(1331.2L, 2), "1331.20");
    std::setlocale(LC_ALL, "C");
}

} // namespace

namespace {

// The float entry of the figure text reads the bits of the 4-byte figure; it writes what the
// extended entry writes for the same value, across the kinds of floats.
class FloatFigureText : public testing::TestWithParam<float> {};

// A float converts to long double without loss, so both entries get the same value. Comparing the
// texts also makes the NaN case work, since a NaN does not equal itself.
TEST_P(FloatFigureText, WritesWhatTheExtendedEntryWrites) {
    const float value = GetParam();
    for (int decimals : {0, 2})
        EXPECT_EQ(mq::figureTextOfFloat(value, decimals), mq::figureText(value, decimals))
            << value << " with " << decimals << " decimals";
}

// 0.005f is stored a little below 0.005 and 0.995f a little above 0.995, so with two decimals they
// fall on opposite sides of a tie. 1.125f is an exact tie.
INSTANTIATE_TEST_SUITE_P(Values, FloatFigureText,
                         testing::Values(0.0f, -0.0f, 0.6f, 2448.6f, 82239.766f, 12.5f, -2.5f, 2289.125f,
                                         99.99609375f, 123456792.0f, 1234567890.0f, 999999999.5f, 1e-30f,
                                         1e-45f /* denormal */, -0.004f, 3.4e38f /* beyond 2^64 */, -3.4e38f,
                                         std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN(),
                                         // hundredths near a half, a carry into the whole part, the
                                         // last floats with a fraction below 2^24
                                         0.005f, 1.125f, 0.995f, 8388607.75f, 16777215.5f));

} // namespace
