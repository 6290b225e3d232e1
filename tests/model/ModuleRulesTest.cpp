/*
 * Checks the module table and the memory sums of the module rules, partly through a small model of
 * the dialog and partly by direct calls. In the model a box change moves the row's size into or
 * out of stdZlmMem, and a rewrite joins that sum with the number read from otherText into total.
 * The tests drive boxes, typing, leaving the field and clearing, then compare the stored sum and
 * the text. A rewrite reads both sources, so they have to be current before it runs.
 */
#include "model/ModuleRules.h"
#include "model/Numbers.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using mq::kStandardModules;

// An unknown name records a non-fatal failure and falls back to row 0, so the test goes on with a
// usable index but is still reported as failed. FAIL() would not compile here, because it returns
// without a value.
std::size_t rowOf(std::string_view checkBox) {
    for (std::size_t i = 0; i < kStandardModules.size(); ++i)
        if (kStandardModules[i].checkBox == checkBox) return i;
    ADD_FAILURE() << "no row " << checkBox;
    return 0;
}

// The dialog's state as its handlers leave it: each box change runs the row's click, each real
// change of the other-modules text rewrites the total. It follows the dialog's steps with the rules.
struct ZlmDialog {
    std::array<bool, 8> checked{};
    std::int32_t stdZlmMem = 0;
    std::string otherText = "0";
    std::string total = "0";

    std::int32_t other() const { return mq::spinRead(otherText, mq::kOtherModulesField.minimum); }
    void rewrite() { total = mq::modulesTotalText(other(), stdZlmMem); }
    void setChecked(std::size_t row, bool on) {
        // A box set to the state it already has must not run the click, or its size would count
        // twice: CBkitman would add its 600 again.
        if (checked[row] == on) return;
        checked[row] = on;
        stdZlmMem = mq::moduleClick(stdZlmMem, row, on);
        rewrite();
    }
    void click(std::string_view checkBox, bool on) { setChecked(rowOf(checkBox), on); }
    void type(std::string text) {
        if (otherText == text) return;
        otherText = std::move(text);
        rewrite();
    }
    // The clamped value goes through type(), so the total is rewritten only when the text really
    // changes: 200000 becomes 100000, while 300 stays untouched.
    void leaveOtherField() {
        const auto& field = mq::kOtherModulesField;
        type(std::to_string(mq::clampToRange(other(), field.minimum, field.maximum)));
    }
    // The total is written directly because type() returns early when the text is already 0. The
    // sum has to be set before type(), whose rewrite reads it: with CD support and 300 typed, the
    // direct write gives 150 and the rewrite gives 0 + 150 again.
    void clear(bool cdSupport) {
        for (std::size_t row = 0; row < mq::kOptivolIndex; ++row)
            setChecked(row, false);
        if (mq::clearUnchecksOptivol(cdSupport)) setChecked(mq::kOptivolIndex, false);
        stdZlmMem = mq::clearedStdZlmMem(cdSupport);
        total = mq::modulesTotalText(0, stdZlmMem);
        type(std::to_string(mq::kClearedOtherModules));
    }
};

TEST(ModuleTable, OnlyOptivolIsLeftToTheCalculator) {
    for (const auto& row : kStandardModules)
        EXPECT_EQ(row.userOperable, row.checkBox != "CBoptivol") << row.checkBox;
    EXPECT_EQ(kStandardModules[mq::kOptivolIndex].checkBox, "CBoptivol");
    EXPECT_EQ(kStandardModules[mq::kOptivolIndex].sizeKb, 150);
    EXPECT_EQ(kStandardModules[rowOf("CBrecbase")].sizeKb, 700); // an ordinary row
    EXPECT_EQ(kStandardModules[rowOf("CBfardesk")].caption, "\"Fardesk\"");
}

TEST(ModuleClicks, AddOnCheckAndSubtractOnUncheck) {
    ZlmDialog d;
    d.click("CBkitman", true);
    d.click("CBqueman", true);
    // CBkitman brings 600 and CBqueman 200, so unchecking the first leaves 200.
    EXPECT_EQ(d.total, "800");
    d.click("CBkitman", false);
    EXPECT_EQ(d.total, "200");
    EXPECT_EQ(d.stdZlmMem, 200);
}

TEST(ModuleClicks, EveryRowCheckedSumsToTheTable) {
    ZlmDialog d;
    for (const auto& row : kStandardModules)
        d.click(row.checkBox, true);
    EXPECT_EQ(d.total, "2480");
}

struct TotalCase {
    const char* rule;
    const char* otherText;
    std::int32_t stdZlmMem;
    const char* total;
};

class ModulesTotal : public testing::TestWithParam<TotalCase> {};

TEST_P(ModulesTotal, IsOtherPlusTheModuleSum) {
    const TotalCase& c = GetParam();
    EXPECT_EQ(mq::modulesTotalText(mq::spinRead(c.otherText, mq::kOtherModulesField.minimum), c.stdZlmMem),
              c.total)
        << c.rule;
}

// In the last case 2147483647 + 70 is 2147483717, and taking off 4294967296 gives -2147483579.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModulesTotal,
    testing::Values(TotalCase{"watcher and 150 other", "150", 70, "220"},
                    TotalCase{"typed beyond the range counts while typing", "200000", 70, "200070"},
                    TotalCase{"text that is no number counts as 0", "abc", 70, "70"},
                    TotalCase{"empty text counts as 0", "", 0, "0"},
                    TotalCase{"negative typed value counts as typed", "-50", 200, "150"},
                    TotalCase{"32-bit addition wraps", "2147483647", 70, "-2147483579"}));

TEST(OtherModules, LeavingTheFieldClampsAndTheTotalFollows) {
    ZlmDialog d;
    d.click("CBwatcher", true);
    d.type("200000");
    EXPECT_EQ(d.total, "200070");
    d.leaveOtherField();
    EXPECT_EQ(d.otherText, "100000");
    EXPECT_EQ(d.total, "100070");
}

TEST(ModulesClear, WithCDSupportKeepsOptivol) {
    ZlmDialog d;
    d.click("CBkitman", true);
    d.setChecked(mq::kOptivolIndex, true); // the calculator's CD support box
    d.type("300");
    d.clear(true);
    EXPECT_TRUE(d.checked[mq::kOptivolIndex]);
    EXPECT_FALSE(d.checked[rowOf("CBkitman")]);
    EXPECT_EQ(d.stdZlmMem, 150);
    EXPECT_EQ(d.otherText, "0");
    EXPECT_EQ(d.total, "150");
}

TEST(ModulesClear, WithoutCDSupportUnchecksOptivol) {
    ZlmDialog d;
    d.click("CBrouteplan", true);
    d.setChecked(mq::kOptivolIndex, true);
    d.type("abc");
    d.clear(false);
    EXPECT_FALSE(d.checked[mq::kOptivolIndex]);
    EXPECT_EQ(d.stdZlmMem, 0);
    EXPECT_EQ(d.otherText, "0");
    EXPECT_EQ(d.total, "0");
}

TEST(ModulesClear, SetsTheTotalEvenWhenNothingChanges) {
    ZlmDialog d;
    d.total = "typed over"; // the sum was 0 all along; step 2 still writes it
    d.clear(false);
    EXPECT_EQ(d.total, "0");
}

TEST(Optivol, CDSupportPutsItsSizeIntoTheTotalAtOnce) {
    ZlmDialog d;
    d.setChecked(mq::kOptivolIndex, true);
    EXPECT_EQ(d.total, "150");
    d.setChecked(mq::kOptivolIndex, false);
    EXPECT_EQ(d.total, "0");
}

} // namespace
