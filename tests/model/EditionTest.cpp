#include "model/Edition.h"

#include <gtest/gtest.h>

namespace {

using mq::Edition;

struct WhereCase {
    const char* rule;
    std::function<bool(const Edition&)> has;
    std::string_view through;
    const char* expected;
};

// The editions of a fact as messages and the estimator's help name them: one alone, two or more
// apart listed, a run of three or more as a range.
TEST(Edition, ListsTheEditionsOfAFactAsASentenceNamesThem) {
    const WhereCase cases[] = {
        {"every edition as one range", [](const Edition&) { return true; }, "..", "editions 1..6"},
        {"a run to the last edition", [](const Edition& e) { return e.groupware; }, " to ",
         "editions 3 to 6"},
        {"two apart", [](const Edition& e) { return e.showsMirrored; }, "..", "editions 2 and 4"},
        {"two in a row are no range", [](const Edition& e) { return !e.showsOptions; }, "..",
         "editions 1 and 2"},
        {"one alone", [](const Edition& e) { return !e.showsCD; }, "..", "edition 2"},
        {"a range and one apart", [](const Edition& e) { return e.osFlag != 4; }, "..",
         "editions 1..3, 5 and 6"},
        {"none", [](const Edition&) { return false; }, "..", "no edition"},
    };
    for (const WhereCase& c : cases)
        EXPECT_EQ(mq::editionsWhere(c.has, c.through), c.expected) << c.rule;
}

// A number outside the table reads the facts of no edition.
TEST(Edition, ANumberOutsideTheTableIsNoEdition) {
    for (const std::int32_t number : {0, -1, static_cast<std::int32_t>(mq::kEditions.size()) + 1}) {
        EXPECT_EQ(mq::findEdition(number), nullptr) << number;
        EXPECT_EQ(&mq::editionOf(number), &mq::kNoEdition) << number;
    }
    EXPECT_EQ(&mq::editionOf(2), &mq::kEditions[1]);
}

} // namespace
