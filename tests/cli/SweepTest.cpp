// --sweep and --crossing: every point is the single run at that value, row for row.
#include "CliTest.h"

#include "cli/Arguments.h"
#include "cli/Estimate.h"
#include "server/SizingFile.h"
#include "server/Sweep.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using mq::test::lines;
using mq::test::runTool;

// A server with every kind of input: the calculator, a name space, the sizing dialogs and a page.
const char* const kServer = "[server]\nedition = 4\nraw-mb = 4096\nblock-kb = 64\nclients = 600\n"
                            "total-files = 500000\nsuballocation = true\ntds-kb = 1792\nmrx-mb = 5\n"
                            "modules = kitman\ngroupware-users = 5\nmac-files = 20000\n";
// Files too few for the disk: the calculation raises Total Files (174762 fit on 2048 MB).
const char* const kFewFiles = "[server]\nedition = 3\nraw-mb = 2048\nclients = 250\ntotal-files = 1000\n";
// Files of 1 kb: from 1954 MB on, more fit than the field holds, and the raise stops at 2000000.
const char* const kTinyFiles = "[server]\nedition = 1\navg-file-kb = 1\nclients = 40\n";

mq::test::Outcome run(const std::vector<std::string>& args) {
    return runTool(std::vector<std::string_view>(args.begin(), args.end()));
}

struct SweepCase {
    const char* rule;
    const char* server;
    const char* range; // KEY=FROM:TO[:STEP]
    std::vector<int> sampled;
};

void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << c.rule;
}

class Sweep : public testing::TestWithParam<SweepCase> {};

// The JSON row of a point is what a single run with --KEY VALUE prints; its CSV row is the batch's
// row of that server, with the point's number as its line.
TEST_P(Sweep, EachPointIsTheSingleRunAtItsValue) {
    const SweepCase& c = GetParam();
    mq::test::TempDir dir;
    const std::string file = dir.write("server.mqs", c.server).string();
    const std::string range = c.range;
    const std::string key = range.substr(0, range.find('='));
    const mq::test::Outcome json = runTool({"--config", file, "--sweep", range});
    const mq::test::Outcome csv = runTool({"--config", file, "--sweep", range, "--format", "csv"});
    ASSERT_EQ(json.status, 0) << json.err;
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> rows = lines(json.out), csvRows = lines(csv.out);
    mq::server::Given parsed;
    mq::cli::collectArguments({"--sweep", range}, parsed);
    const mq::server::SweepRange points = mq::server::parseSweep(range, parsed);
    ASSERT_EQ(rows.size(), points.points());
    ASSERT_EQ(csvRows.size(), points.points() + 1);
    std::string header;
    mq::cli::appendCsvHeader(header);
    EXPECT_EQ(csvRows[0], header);
    for (const int value : c.sampled) {
        ASSERT_EQ((value - points.from) % points.step, 0) << value << " is no point of " << range;
        const auto point = static_cast<std::size_t>((value - points.from) / points.step);
        const std::string digits = std::to_string(value);
        const mq::test::Outcome single = runTool({"--config", file, "--" + key, digits});
        ASSERT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(rows[point] + "\n", single.out) << key << " " << value;

        mq::server::Given given(mq::server::Source::File), commandLine;
        mq::server::readSizingFile(file, given);
        mq::cli::collectArguments({"--" + key, digits}, commandLine);
        given.overrideWith(commandLine);
        mq::server::Estimate e;
        mq::server::ServerDocument server = mq::server::buildServer(given);
        mq::server::estimate(server, e);
        std::string row;
        mq::cli::appendCsvRow(point + 1, e, given, row);
        EXPECT_EQ(csvRows[point + 1], row) << key << " " << value;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Estimator, Sweep,
    testing::Values(SweepCase{"ClientsThroughEveryBandOfTheFileCache",
                              kServer,
                              "clients=1:1000",
                              {1, 99, 100, 249, 250, 499, 500, 1000}},
                    SweepCase{"TotalFilesRaisedBelowWhatFitsAndKeptAbove",
                              kFewFiles,
                              "total-files=100:400000:13",
                              {100, 174742, 174768, 399993}},
                    SweepCase{"RawCapacityUpToTheClampOfTheRaise",
                              kTinyFiles,
                              "raw-mb=256:900000:256",
                              {256, 1792, 1792 + 256, 899840}},
                    SweepCase{
                        "ANameSpacesFiles", kServer, "mac-files=0:9999999:1000", {0, 1000, 4567000, 9999000}},
                    SweepCase{"AProductPagesUsers", kServer, "groupware-users=1:1000:3", {1, 4, 502, 1000}},
                    SweepCase{"DirectoryObjectsInPlaceOfTheTypedSubTotal",
                              kServer,
                              "tds-users=0:1000000:5000",
                              {0, 5000, 1000000}},
                    SweepCase{"TheMirroredEngine", kServer, "mrx-mb=2:256:7", {2, 9, 254}}),
    [](const testing::TestParamInfo<SweepCase>& info) { return std::string(info.param.rule); });

TEST(Sweep, TheServerCanComeFromTheCommandLine) {
    const mq::test::Outcome o =
        runTool({"--edition", "3", "--raw-mb", "1024", "--sweep", "clients=10:30:10"});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::vector<std::string> rows = lines(o.out);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1] + "\n", runTool({"--edition", "3", "--raw-mb", "1024", "--clients", "20"}).out);
}

struct CrossingCase {
    const char* rule;
    const char* range;
    const char* mb;
    int expected; // the value of the first point that needs more; 0: none does
};

class Crossing : public testing::TestWithParam<CrossingCase> {};

// The first point that needs more than the MB, found exactly: the point before it needs no more.
TEST_P(Crossing, IsTheFirstPointThatNeedsMore) {
    const CrossingCase& c = GetParam();
    const std::vector<std::string> server{"--edition", "3"};
    std::vector<std::string> args = server;
    for (const char* a : {"--sweep", c.range, "--crossing", c.mb})
        args.emplace_back(a);
    const mq::test::Outcome o = run(args);
    // No point that needs more is said as grep says that nothing matched: by exit status 1.
    EXPECT_EQ(o.status, c.expected == 0 ? mq::cli::NoCrossing : mq::cli::Ok) << o.err;
    if (c.expected == 0) {
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(o.err, "memquill-estimate: no point of clients 1..1000 needs more than " +
                             std::string(c.mb) + " MB\n");
        return;
    }
    EXPECT_EQ(o.err, "");
    const long double limit = std::stold(c.mb) * 1024;
    const auto at = [&](int clients) {
        std::vector<std::string> single = server;
        single.emplace_back("--clients");
        single.push_back(std::to_string(clients));
        return run(single).out;
    };
    EXPECT_EQ(o.out, at(c.expected));
    EXPECT_GT(mq::test::jsonFloat(o.out, "TotalSRVkb"), limit);
    mq::server::Given parsed;
    const mq::server::SweepRange range = mq::server::parseSweep(c.range, parsed);
    if (c.expected > range.from) {
        EXPECT_LE(mq::test::jsonFloat(at(c.expected - range.step), "TotalSRVkb"), limit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Estimator, Crossing,
    testing::Values(
        // 402 clients need 92112.6 kb, 403 need 92212.6: more than 90 MB (92160 kb).
        CrossingCase{"EveryClient", "clients=1:1000", "90", 403},
        CrossingCase{"EveryTenthClient", "clients=1:1000:10", "90", 411},
        CrossingCase{"AlreadyTheFirstPoint", "clients=1:1000", "0", 1},
        // The real need counts: 393 clients suggest 89 MB, yet need 91212.6 kb, more than 89 MB.
        CrossingCase{"TheRealNeedNotTheSuggestedSize", "clients=1:1000", "89", 393},
        CrossingCase{"NoPoint", "clients=1:1000", "200", 0}),
    [](const testing::TestParamInfo<CrossingCase>& info) { return std::string(info.param.rule); });

struct BadSweep {
    const char* rule;
    std::vector<std::string_view> args;
    const char* message;
};

class SweepUsage : public testing::TestWithParam<BadSweep> {};

TEST_P(SweepUsage, IsRefusedWithAMessage) {
    const BadSweep& c = GetParam();
    const mq::test::Outcome o = runTool(c.args);
    EXPECT_EQ(o.status, mq::cli::UsageFailed);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(lines(o.err).at(0), "memquill-estimate: " + std::string(c.message)) << o.err;
}

INSTANTIATE_TEST_SUITE_P(
    Estimator, SweepUsage,
    testing::Values(
        BadSweep{"NoRange",
                 {"--edition", "3", "--sweep", "clients"},
                 "option '--sweep' takes KEY=FROM:TO[:STEP], not 'clients'"},
        BadSweep{"OneBound",
                 {"--edition", "3", "--sweep", "clients=5"},
                 "option '--sweep' needs a range FROM:TO, not 'clients=5'"},
        BadSweep{"NotANumber",
                 {"--edition", "3", "--sweep", "clients=1:x"},
                 "option '--sweep' takes clients=FROM:TO[:STEP] with whole numbers, not 'clients=1:x'"},
        BadSweep{"FourParts",
                 {"--edition", "3", "--sweep", "clients=1:5:1:1"},
                 "option '--sweep' takes clients=FROM:TO[:STEP] with whole numbers, not 'clients=1:5:1:1'"},
        BadSweep{"Backwards",
                 {"--edition", "3", "--sweep", "clients=10:5"},
                 "option '--sweep' needs FROM no larger than TO, not 10:5"},
        BadSweep{"StartsOutsideTheField",
                 {"--edition", "3", "--sweep", "clients=-5:5"},
                 "option '--sweep' varies clients between 1 and 1000, not from -5"},
        BadSweep{"EndsOutsideTheField",
                 {"--edition", "3", "--sweep", "clients=1:1001"},
                 "option '--sweep' varies clients between 1 and 1000, not to 1001"},
        BadSweep{"NoStep",
                 {"--edition", "3", "--sweep", "clients=1:5:0"},
                 "option '--sweep' needs a STEP of 1 or more, not 0"},
        BadSweep{"AChoice",
                 {"--edition", "3", "--sweep", "block-kb=4:64"},
                 "option '--sweep' cannot vary 'block-kb': it varies a whole-number server option such as "
                 "clients, total-files or raw-mb"},
        BadSweep{
            "UnknownKey",
            {"--edition", "3", "--sweep", "disks=1:5"},
            "option '--sweep' cannot vary 'disks': it varies a whole-number server option such as clients, "
            "total-files or raw-mb"},
        BadSweep{"TheKeyGivenAsWell",
                 {"--edition", "3", "--clients", "5", "--sweep", "clients=1:5"},
                 "option '--clients' cannot be given with option '--sweep', which varies it"},
        BadSweep{"CrossingAlone",
                 {"--edition", "3", "--crossing", "5"},
                 "option '--crossing' needs option '--sweep'"},
        BadSweep{"WithTheReport",
                 {"--edition", "3", "--sweep", "clients=1:5", "--report", "normal"},
                 "option '--report' cannot be given with option '--sweep'"},
        BadSweep{"WithABatch",
                 {"--batch", "-", "--sweep", "clients=1:5"},
                 "option '--sweep' cannot be given with option '--batch'"},
        // The server is built as a single run builds it, at the first point.
        BadSweep{"AServerThatDoesNotBuild",
                 {"--edition", "1", "--tds-users", "5", "--sweep", "clients=1:5"},
                 "option '--tds-users' is not offered for edition 1"}),
    [](const testing::TestParamInfo<BadSweep>& info) { return std::string(info.param.rule); });

TEST(Sweep, ASubTotalThatIsNotANumberFailsAsASingleRunDoes) {
    const mq::test::Outcome o = runTool({"--edition", "3", "--modules-kb", "x1", "--sweep", "clients=1:5"});
    EXPECT_EQ(o.status, mq::cli::ConversionFailed);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, runTool({"--edition", "3", "--modules-kb", "x1"}).err);
}

} // namespace
