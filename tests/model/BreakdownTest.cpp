/*
 * Checks how a server memory total splits into its terms, and how the terms become shares of it.
 * Each test takes an edition's starting inputs, lets mq::calculate fill the Figures, then hands
 * the same inputs and figures to mq::memoryBreakdown, so the calculation has to come first. Share
 * texts are made last, from the terms and a total that is passed separately.
 */
#include "model/Breakdown.h"
#include "model/Calculation.h"
#include "model/Edition.h"
#include "settings/Errors.h"

#include <gtest/gtest.h>

namespace {

mq::CalcInputs afterShow(int osFlag) {
    // The result is dereferenced unchecked, so osFlag must be in the edition table; findEdition
    // gives null for other numbers.
    const mq::Edition& e = *mq::findEdition(osFlag);
    mq::CalcInputs in;
    in.osFlag = e.osFlag;
    in.baseCoreOS = e.baseCoreOS;
    in.directoryText = std::string(e.directoryText);
    in.mirroredText = std::string(e.mirroredText);
    return in;
}

std::vector<mq::MemoryPart> parts(const std::vector<mq::MemoryTerm>& terms) {
    std::vector<mq::MemoryPart> p;
    for (const mq::MemoryTerm& t : terms)
        p.push_back(t.part);
    return p;
}

// The statistics window's state gives the terms the calculation added: each edition's sub-totals,
// largest first, equals in the calculation's order, then the rounding of the 4-byte total; they add
// up to the stored total.
TEST(Breakdown, OfTheReportIsThatOfTheCalculation) {
    using P = mq::MemoryPart;
    const struct {
        int osFlag;
        std::vector<P> expected;
    } rows[] = {
        {1,
         {P::BaseCoreOS, P::FileCacheMem, P::DETtotalMem, P::MediaMem, P::CacheFATmem, P::Modules,
          P::Products, P::CDTotalMem, P::NSTotalMem, P::Rounding}},
        {4,
         {P::BaseCoreOS, P::Mirrored, P::Directory, P::FileCacheMem, P::DETtotalMem, P::MediaMem,
          P::CacheFATmem, P::Modules, P::Products, P::CDTotalMem, P::NSTotalMem, P::Rounding}},
    };
    for (const auto& row : rows) {
        const mq::CalcInputs in = afterShow(row.osFlag);
        mq::Figures f;
        const mq::CalcResult r = mq::calculate(in, f);
        const auto terms = mq::memoryBreakdown(in, f);
        EXPECT_EQ(parts(terms), row.expected) << row.osFlag;
        const auto fromReport = mq::memoryBreakdown(mq::reportSnapshot(in, f, r.totalFiles, {}, false));
        // An assert, because the loop below indexes both lists with i and needs them equally long.
        ASSERT_EQ(parts(fromReport), parts(terms));
        long double sum = 0;
        for (std::size_t i = 0; i < terms.size(); ++i) {
            EXPECT_EQ(fromReport[i].kb, terms[i].kb);
            sum += terms[i].kb;
        }
        // Exact equality holds because the rounding term carries the gap between the sub-totals
        // and the stored float.
        EXPECT_EQ(sum, static_cast<long double>(f.TotalSRVkb)) << row.osFlag;
    }
}

// The 4-byte store of 2448.6 rounds it: the rounding is a term, too small to be written out.
TEST(Breakdown, TheRoundingOfTheTotalIsATermWrittenOnlyWhenItShows) {
    const mq::CalcInputs in = afterShow(1);
    mq::Figures f;
    mq::calculate(in, f);
    const auto terms = mq::memoryBreakdown(in, f);
    ASSERT_EQ(terms.back().part, mq::MemoryPart::Rounding);
    EXPECT_NE(terms.back().kb, 0);
    const auto shares = mq::memoryShares(terms, f.TotalSRVkb);
    EXPECT_EQ(shares.size(), terms.size() - 1);
    // The largest term leads: 2048 / 2448.6 = 0.8364.
    EXPECT_EQ(shares.front().kbText, "2048.00");
    EXPECT_EQ(shares.front().percentText, "83.64");
    EXPECT_EQ(shares.back().kbText, "0.00"); // an empty term keeps its place
    EXPECT_EQ(mq::memoryPartKey(shares.back().part), "NSTotalMem");
}

TEST(Breakdown, ANegativeSubTotalComesLastAndAZeroTotalHasNoShares) {
    mq::CalcInputs in = afterShow(1);
    // Nearly cancels the 2048 and 400 of the other terms, leaving a total of about 0.6.
    in.modulesText = "-2448";
    mq::Figures f;
    mq::calculate(in, f);
    auto terms = mq::memoryBreakdown(in, f);
    EXPECT_EQ(terms.back().part, mq::MemoryPart::Modules);
    EXPECT_EQ(terms.back().kb, -2448);
    // Zero is passed instead of the stored total, so there is nothing to divide by and a dash
    // stands for each percentage.
    for (const mq::MemoryShare& s : mq::memoryShares(terms, 0))
        EXPECT_EQ(s.percentText, "-");
}

TEST(Breakdown, ASubTotalThatIsNotANumberStopsIt) {
    mq::CalcInputs in = afterShow(3);
    mq::Figures f;
    mq::calculate(in, f);
    // Spoiled after the calculation has succeeded, so the throw comes from the breakdown parsing
    // the text again. Edition 3 counts this text; edition 1 would ignore it.
    in.directoryText = "12a";
    EXPECT_THROW(mq::memoryBreakdown(in, f), mq::ConversionError);
}

} // namespace
