// What a result carries after the calculator's keys, --explain and --compare.
#include "CliTest.h"

#include "cli/Arguments.h"
#include "cli/Estimate.h"
#include "cli/Explain.h"
#include "server/ServerSchema.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using mq::test::jsonField;
using mq::test::lines;
using mq::test::runTool;

TEST(Result, CarriesTheSubTotalsPagesFormatVersionAndInputsInThisOrder) {
    // The clients value "$10" is hexadecimal, so the inputs checked at the end list 16. The
    // protocols are given in capitals and with SNA first, and come back as tcp-ip,sna.
    const mq::test::Outcome o = runTool({"--edition", "3", "--clients", "$10", "--router-protocols",
                                         "SNA, TCP/IP", "--mirror", "--tds-kb", "2000"});
    ASSERT_EQ(o.status, 0) << o.err;
    const char* keys[] = {"ETotalMemMB",  "EZlmTotalMem", "EProductTotalMem", "ETdsTotalMem", "EMrxTotalMem",
                          "MacMem",       "RouterMem",    "AgentsMem",        "VideoMem",     "ConnectMem",
                          "GroupwareMem", "TotalProdMem", "TotalRcvBufs",     "EditProcTyp",  "format",
                          "version",      "inputs"};
    std::size_t last = 0;
    for (const char* key : keys) {
        // The search starts at the front of the output each time, so a key standing before its
        // predecessor in the list gives a smaller position and fails. With the quotes and the
        // colon in the pattern, a longer name that merely contains the key does not match.
        const std::size_t at = o.out.find("\"" + std::string(key) + "\":");
        // A missing key has to end the test here: npos is the largest size_t, so it would pass the
        // order check and then make the following keys fail for no reason of their own.
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, last) << key;
        last = at;
    }
    EXPECT_EQ(jsonField(o.out, "format"), "1");
    EXPECT_EQ(jsonField(o.out, "version"), "\"" MEMQUILL_VERSION "\"");
    // jsonField gives a value as the JSON spells it, so a text keeps its quotes: this sub-total is
    // a string, while format above is a bare number.
    EXPECT_EQ(jsonField(o.out, "ETdsTotalMem"), "\"2000\"");
    // The inputs as used: given options in their normal form and the defaults, in the options' order.
    EXPECT_TRUE(o.out.ends_with(
        R"("inputs":{"edition":3,"block-kb":4,"mirror":true,"clients":16,"total-files":100,)"
        R"("file-cache-kb":400,"avg-file-kb":12,"tds-kb":"2000","router-protocols":"tcp-ip,sna"}})"
        "\n"))
        << o.out;
}

TEST(Result, VersionOptionPrintsTheProjectVersion) {
    const mq::test::Outcome o = runTool({"--version"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.out, "memquill-estimate " MEMQUILL_VERSION "\n");
}

TEST(Result, TextsAreEscapedAsJson) {
    // The value holds a quote, a backslash, a tab, the control byte 0x01 and the byte 0xFF, which
    // cannot occur in UTF-8. With edition 1 the run succeeds although the text is no number, so it
    // reaches the output.
    const mq::test::Outcome o = runTool({"--edition", "1", "--tds-kb", "a\"b\\c\td\x01\xff"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(jsonField(o.out, "ETdsTotalMem"), R"("a\"b\\c\td\u0001)"
                                                "\xEF\xBF\xBD\"");
}

// --explain.

struct ExplainCase {
    const char* rule;
    // The views own nothing: the texts they refer to must last until the tests have run, as string
    // literals do.
    std::vector<std::string_view> args;
};

class Explain : public testing::TestWithParam<ExplainCase> {};

// The terms add up to the stored total exactly; printed, largest first, with their percentages.
TEST_P(Explain, AddsUpToTheTotalLargestFirst) {
    // The same arguments go two ways: through the library calls here, for the unrounded terms, and
    // through the whole tool below, for the printed lines. estimate() has to fill e before
    // contributions() or the texts are used.
    const ExplainCase& c = GetParam();
    mq::cli::Given given;
    mq::cli::collectArguments(c.args, given);
    mq::cli::ServerDocument server = mq::cli::buildServer(given);
    mq::cli::Estimate e;
    mq::cli::estimate(server, e);
    // The comparison below allows no tolerance, so the sum is kept in the widest floating type to
    // avoid adding rounding of its own.
    long double sum = 0;
    for (const mq::cli::Contribution& term : mq::cli::contributions(e, server, given))
        sum += term.kb;
    EXPECT_EQ(sum, static_cast<long double>(e.figures.TotalSRVkb)) << c.rule;

    // The parameter is const and shared with gtest, so the option is added to a copy.
    std::vector<std::string_view> args = c.args;
    args.push_back("--explain");
    const mq::test::Outcome o = runTool(args);
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> out = lines(o.out);
    // The loop below starts at the third line, so fewer than three lines would leave no term to
    // check, and out.size() - 2 could wrap around, being unsigned.
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[0], "Total server memory " + e.texts.totalKB + " kb, suggested " + e.texts.totalMB + " MB")
        << c.rule;
    // Starting at infinity lets the first term pass the order check, whatever its size.
    double printed = 0, percent = 0, previous = INFINITY;
    for (std::size_t i = 2; i < out.size(); ++i) {
        // The columns have fixed widths: 12 characters of kb, then 9 of percent. In "    24000.00
        // 51.78  FileCacheMem" they hold 24000.00 and 51.78; stod skips the leading blanks.
        const double kb = std::stod(out[i].substr(0, 12));
        printed += kb;
        percent += std::stod(out[i].substr(12, 9));
        // A rounding line may stand out of order, so it neither is compared nor becomes the next
        // limit, but its figures are already in both sums.
        if (out[i].find(" rounding ") == std::string::npos) {
            EXPECT_LE(kb, previous) << c.rule << ": " << out[i];
            previous = kb;
        }
    }
    // Each printed figure is rounded to a hundredth.
    EXPECT_NEAR(printed, std::stod(e.texts.totalKB), 0.005 * (out.size() - 2)) << c.rule;
    // An error of up to 0.005 per line can add up: ten terms may miss 100 by 0.05.
    EXPECT_NEAR(percent, 100, 0.005 * (out.size() - 2)) << c.rule;
}

// The last row has a sub-total of -9000 kb, so the sum and the descending order must also hold for
// a term below zero.
INSTANTIATE_TEST_SUITE_P(
    Rows, Explain,
    testing::Values(
        ExplainCase{"a freshly shown calculator", {"--edition", "1"}},
        ExplainCase{"the full example", mq::test::fullExampleArgs()},
        ExplainCase{"dialogs and pages",
                    {"--edition",          "4",   "--raw-mb",           "900000", "--avg-file-kb",     "1",
                     "--clients",          "505", "--file-cache-kb",    "1",      "--tds-users",       "77",
                     "--mrx-mb",           "16",  "--modules",          "kitman", "--groupware-users", "999",
                     "--router-protocols", "ppp", "--router-ppp-links", "7",      "--nfs-files",       "33"}},
        ExplainCase{"a negative sub-total", {"--edition", "2", "--modules-kb", "-9000"}}));

TEST(ExplainText, NamesWhatDrivesEachTerm) {
    const mq::test::Outcome o =
        runTool({"--edition", "4", "--raw-mb", "1024", "--clients", "60", "--tds-users", "100", "--tds-other",
                 "100", "--modules", "kitman", "--cd-mb", "650", "--explain"});
    ASSERT_EQ(o.status, 0) << o.err;
    // The added line break pins the end of the line, and the leading blanks in the expected texts
    // pin the width of the first column.
    const auto has = [&](const std::string& line) { return o.out.find(line + "\n") != std::string::npos; };
    EXPECT_TRUE(o.out.starts_with("Total server memory 46347.04 kb, suggested 45 MB\n")) << o.out;
    // 60 clients times 400 kb are 24000 kb, and 24000 / 46347.04 is 51.78 percent.
    EXPECT_TRUE(has("    24000.00    51.78  FileCacheMem      clients 60, file-cache-kb 400")) << o.out;
    EXPECT_TRUE(has("    10240.00    22.09  BaseCoreOS        edition 4 (Korvane Mirrax Brio)")) << o.out;
    EXPECT_TRUE(has("     5120.00    11.05  EMrxTotalMem      edition default (the dialog's 5 MB)")) << o.out;
    EXPECT_TRUE(has("     3430.00     7.40  ETdsTotalMem      tds-users 100, tds-other 100")) << o.out;
    // Only kitman is asked for; optivol joins it because --cd-mb turns CD support on.
    EXPECT_TRUE(
        has("      750.00     1.62  EZlmTotalMem      modules dialog: kitman, optivol (follows CD support), "
            "other 0 kb"))
        << o.out;
    // A term of zero is still listed, with the reason why it is zero.
    EXPECT_TRUE(has("        0.00     0.00  NSTotalMem        no name space loaded")) << o.out;
}

TEST(ExplainText, DoesNotGoWithTheReport) {
    EXPECT_EQ(runTool({"--edition", "1", "--explain", "--report", "normal"}).status, mq::cli::UsageFailed);
}

// --compare.

TEST(Compare, PrintsTheFiguresSideBySideWithTheirDifferences) {
    mq::test::TempDir dir;
    const std::string a = dir.write("a.ini", "[server]\nedition=3\nclients=250\n").string();
    const std::string b =
        dir.write("b.ini", "[server]\nedition=4\nclients=250\nmrx-mb=16\nnms=true\n").string();
    const mq::test::Outcome o = runTool({"--compare", a, b});
    ASSERT_EQ(o.status, 0) << o.err;
    // The same two servers are also run one by one from options, so that the totals in the table
    // are checked against the tool's ordinary output and not only against constants.
    const std::string oa = runTool({"--edition", "3", "--clients", "250"}).out;
    const std::string ob = runTool({"--edition", "4", "--clients", "250", "--mrx-mb", "16", "--nms"}).out;
    const auto has = [&](const std::string& line) {
        // Here a line must match from break to break. The very first line has no break before it,
        // which is why the A and B lines are checked with starts_with.
        return o.out.find("\n" + line + "\n") != std::string::npos;
    };
    EXPECT_TRUE(o.out.starts_with("A: " + a + "\nB: " + b + "\n")) << o.out;
    EXPECT_TRUE(has("figure                           A               B           B - A")) << o.out;
    EXPECT_TRUE(has("BaseCoreOS                    5120           10240           +5120")) << o.out;
    // A difference of zero carries no sign, unlike the positive ones.
    EXPECT_TRUE(has("FileCacheMem                 70000           70000               0")) << o.out;
    EXPECT_TRUE(has("ETotalMemKB               76912.60       102416.60       +25504.00")) << o.out;
    EXPECT_EQ(mq::test::jsonText(oa, "ETotalMemKB"), "76912.60");
    EXPECT_EQ(mq::test::jsonText(ob, "ETotalMemKB"), "102416.60");
    // The 16 MB from the second file are 16 * 1024 = 16384 kb; edition 3 has no such memory and
    // shows 0.
    EXPECT_TRUE(has("EMrxTotalMem                     0           16384          +16384")) << o.out;
    // A version is not a number to subtract, so the last column says whether the two agree.
    EXPECT_TRUE(has("version                      " MEMQUILL_VERSION "           " MEMQUILL_VERSION
                    "            same"))
        << o.out;
    // Then the inputs that differ, "-" where one file leaves an option out.
    EXPECT_TRUE(o.out.ends_with("input                            A               B\n"
                                "edition                          3               4\n"
                                "mrx-mb                           -              16\n"
                                "nms                              -            true\n"))
        << o.out;
    EXPECT_TRUE(runTool({"--compare", a, a}).out.ends_with("\nThe inputs are the same.\n"));
}

TEST(Compare, NamesTheFileAtFault) {
    mq::test::TempDir dir;
    const std::string a = dir.write("a.ini", "[server]\nedition=3\n").string();
    const std::string b = dir.write("b.ini", "[server]\nedition=3\nmodules-kb=x1\n").string();
    const std::string c = dir.write("c.ini", "[server]\nedition=1\ntds-users=1\n").string();
    mq::test::Outcome o = runTool({"--compare", a, b});
    EXPECT_EQ(o.status, mq::cli::ConversionFailed);
    // The first file is in order, yet nothing of it is printed when the second one fails.
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "memquill-estimate: " + b + ":3: key 'modules-kb': 'x1' is not a valid integer value\n");
    o = runTool({"--compare", c, a});
    // An option the edition lacks is a usage error, while the text x1 above fails as a conversion,
    // with a status of its own.
    EXPECT_EQ(o.status, mq::cli::UsageFailed);
    EXPECT_NE(o.err.find(c + ":3: key 'tds-users' is not offered for edition 1"), std::string::npos) << o.err;
    // --compare takes its servers from exactly two files: neither a server option beside them nor
    // a single file is accepted.
    EXPECT_EQ(runTool({"--compare", a, b, "--edition", "3"}).status, mq::cli::UsageFailed);
    EXPECT_EQ(runTool({"--compare", a}).status, mq::cli::UsageFailed);
}

// "-" reads one of the two servers from the standard input; it cannot hold both, and "-" twice is a
// usage error rather than a second server read from an input already at its end.
TEST(Compare, ReadsOneServerFromTheStandardInput) {
    mq::test::TempDir dir;
    const std::string a = dir.write("a.ini", "[server]\nedition=3\n").string();
    const std::string piped = "[server]\nedition=4\n";
    mq::test::Outcome o = runTool({"--compare", a, "-"}, piped);
    ASSERT_EQ(o.status, mq::cli::Ok) << o.err;
    // The heading names the source in words instead of repeating the "-".
    EXPECT_TRUE(o.out.starts_with("A: " + a + "\nB: (standard input)\n")) << o.out;
    o = runTool({"--compare", "-", "-"}, piped);
    EXPECT_EQ(o.status, mq::cli::UsageFailed);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "memquill-estimate: option '--compare' reads at most one of its two files from the "
                     "standard input ('-')\nTry 'memquill-estimate --help'.\n");
}

} // namespace
