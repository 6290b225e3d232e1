// --sweep and --crossing: every point is the single run at that value, row for row.
#include "CliTest.h"

#include "cli/Arguments.h"
#include "cli/Estimate.h"
#include "server/SizingFile.h"
#include "server/Sweep.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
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

// No disk, so nothing is raised, and every sub-total typed: the texts are read once per sweep.
const char* const kSubTotals = "[server]\nedition = 4\nclients = 250\nmodules-kb = 512\nproducts-kb = 100\n"
                               "tds-kb = 1792\nmrx-kb = 12\n";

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
                    SweepCase{"TheMirroredEngine", kServer, "mrx-mb=2:256:7", {2, 9, 254}},
                    // One file apart, the figures' texts change their length from row to row
                    // ("0.6", "0.606", "0.612"): every row is written into the last one.
                    SweepCase{"EveryFileWhereTheTextsChangeTheirLength",
                              kSubTotals,
                              "total-files=100:30000",
                              {100, 101, 102, 1666, 1667, 9999, 10000, 29999, 30000}}),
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
        BadSweep{"AThirdSweep",
                 {"--edition", "3", "--sweep", "clients=1:5", "--sweep", "raw-mb=256:512", "--sweep",
                  "total-files=100:200"},
                 "option '--sweep' is given at most twice (a grid of two inputs)"},
        BadSweep{"TheSameKeyTwice",
                 {"--edition", "3", "--sweep", "clients=1:5", "--sweep", "clients=6:9"},
                 "option '--sweep' varies clients twice: a grid varies two different inputs"},
        BadSweep{"TheSecondKeyGivenAsWell",
                 {"--edition", "3", "--raw-mb", "512", "--sweep", "clients=1:5", "--sweep", "raw-mb=256:512"},
                 "option '--raw-mb' cannot be given with option '--sweep', which varies it"},
        BadSweep{"HeadroomAbove",
                 {"--edition", "3", "--sweep", "clients=1:5", "--crossing", "9", "--headroom", "1001"},
                 "option '--headroom' must lie between 0 and 1000, not 1001"},
        BadSweep{"HeadroomBelow",
                 {"--edition", "3", "--sweep", "clients=1:5", "--crossing", "9", "--headroom", "-1"},
                 "option '--headroom' must lie between 0 and 1000, not -1"},
        BadSweep{"HeadroomWithoutCrossing",
                 {"--edition", "3", "--sweep", "clients=1:5", "--headroom", "25"},
                 "option '--headroom' needs option '--crossing'"},
        // The server is built as a single run builds it, at the first point.
        BadSweep{"AServerThatDoesNotBuild",
                 {"--edition", "1", "--tds-users", "5", "--sweep", "clients=1:5"},
                 "option '--tds-users' is not offered for edition 1"}),
    [](const testing::TestParamInfo<BadSweep>& info) { return std::string(info.param.rule); });

struct GridCase {
    const char* rule;
    const char* server;
    const char* first;                                        // KEY=FROM:TO[:STEP], outermost
    const char* second;                                       // KEY=FROM:TO[:STEP]
    std::vector<std::pair<std::size_t, std::size_t>> sampled; // the places of the values in their ranges
};

void PrintTo(const GridCase& c, std::ostream* out) {
    *out << c.rule;
}

class Grid : public testing::TestWithParam<GridCase> {};

mq::server::SweepRange rangeOf(const std::string& text) {
    const mq::server::Given none;
    return mq::server::parseSweep(text, none);
}

std::string keyOf(const std::string& range) {
    return range.substr(0, range.find('='));
}

// A grid's row of a pair is what a single run with both options prints (JSON) and the batch's row of
// that server with the pair's number as its line (CSV); the first input is the outer one.
TEST_P(Grid, EachPairIsTheSingleRunAtItsValues) {
    const GridCase& c = GetParam();
    mq::test::TempDir dir;
    const std::string file = dir.write("server.mqs", c.server).string();
    const auto first = rangeOf(c.first), second = rangeOf(c.second);
    const mq::test::Outcome json = runTool({"--config", file, "--sweep", c.first, "--sweep", c.second});
    const mq::test::Outcome csv =
        runTool({"--config", file, "--sweep", c.first, "--sweep", c.second, "--format", "csv"});
    ASSERT_EQ(json.status, 0) << json.err;
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> rows = lines(json.out), csvRows = lines(csv.out);
    ASSERT_EQ(rows.size(), first.points() * second.points());
    ASSERT_EQ(csvRows.size(), rows.size() + 1);
    for (const auto& [i, j] : c.sampled) {
        const int a = first.value(i), b = second.value(j);
        const std::size_t point = i * second.points() + j;
        const std::string ka = "--" + keyOf(c.first), kb = "--" + keyOf(c.second);
        const std::string va = std::to_string(a), vb = std::to_string(b);
        const mq::test::Outcome single = runTool({"--config", file, ka, va, kb, vb});
        ASSERT_EQ(single.status, 0) << single.err;
        EXPECT_EQ(rows.at(point) + "\n", single.out) << a << " " << b;

        mq::server::Given given(mq::server::Source::File), commandLine;
        mq::server::readSizingFile(file, given);
        mq::cli::collectArguments({ka, va, kb, vb}, commandLine);
        given.overrideWith(commandLine);
        mq::server::Estimate e;
        mq::server::ServerDocument server = mq::server::buildServer(given);
        mq::server::estimate(server, e);
        std::string row;
        mq::cli::appendCsvRow(point + 1, e, given, row);
        EXPECT_EQ(csvRows.at(point + 1), row) << a << " " << b;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Estimator, Grid,
    testing::Values(
        // Below 174762 files the calculation raises Total Files to what fits on the 2048 MB.
        GridCase{"RaisedTotalFilesByClients",
                 kFewFiles,
                 "total-files=100:400000:9999",
                 "clients=1:1000:37",
                 {{0, 0}, {0, 27}, {17, 1}, {18, 1}, {39, 3}}},
        // From 1954 MB on, more files of 1 kb fit than the field holds: the raise stops at 2000000.
        GridCase{"TheClampOfTheRaiseByRawCapacity",
                 kTinyFiles,
                 "clients=1:1000:333",
                 "raw-mb=256:900000:512",
                 {{0, 0}, {1, 3}, {1, 4}, {3, 1757}}},
        // A dialog's input outermost: the server is built again for each of its values.
        GridCase{"ADialogsInputByTheTotalFiles",
                 kServer,
                 "tds-users=0:100000:25000",
                 "total-files=100:2000000:99999",
                 {{0, 0}, {1, 1}, {4, 19}}},
        GridCase{"ANameSpaceByAPagesUsers",
                 kServer,
                 "mac-files=0:9000000:3000000",
                 "groupware-users=1:1000:111",
                 {{0, 0}, {1, 1}, {3, 9}}}),
    [](const testing::TestParamInfo<GridCase>& info) { return std::string(info.param.rule); });

struct FrontierCase {
    const char* rule;
    const char* headroom; // "" for none
    const char* mb;
};

class Frontier : public testing::TestWithParam<FrontierCase> {};

// For each value of the first input, the first value of the second that needs more than the MB with
// the headroom: that point needs more, the one before it (in the row) does not; a value without
// such a point says so, and the last point of its row needs no more.
TEST_P(Frontier, IsTheFirstPointOfEachRowThatNeedsMore) {
    const FrontierCase& c = GetParam();
    const char* first = "total-files=100000:2000000:300000";
    const char* second = "clients=1:1000:3";
    std::vector<std::string> args{"--edition", "3",       "--raw-mb", "2048",       "--sweep",
                                  first,       "--sweep", second,     "--crossing", c.mb};
    if (*c.headroom) args.insert(args.end(), {"--headroom", c.headroom});
    const mq::test::Outcome o = run(args);
    args.insert(args.end(), {"--format", "csv"});
    const mq::test::Outcome csv = run(args);
    ASSERT_EQ(o.status, 0) << o.err;
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto outer = rangeOf(first), inner = rangeOf(second);
    const std::vector<std::string> rows = lines(o.out), csvRows = lines(csv.out);
    ASSERT_EQ(rows.size(), outer.points());
    ASSERT_EQ(csvRows.size(), outer.points() + 1);
    const long double headroom = *c.headroom ? std::stold(c.headroom) : 0;
    const long double limit = std::stold(c.mb) * 1024;
    const auto needs = [&](int files, int clients) {
        return run({"--edition", "3", "--raw-mb", "2048", "--total-files", std::to_string(files), "--clients",
                    std::to_string(clients)})
            .out;
    };
    const auto more = [&](const std::string& row) {
        return mq::test::jsonFloat(row, "TotalSRVkb") * (1 + headroom / 100) > limit;
    };
    const std::string none = "no point of clients 1..1000 needs more than " + std::string(c.mb) + " MB" +
                             (*c.headroom ? " with " + std::string(c.headroom) + " % headroom" : "");
    int crossed = 0;
    for (std::size_t i = 0; i < outer.points(); ++i) {
        const int files = outer.value(i);
        const std::string& row = rows[i];
        if (row.starts_with("{\"error\":")) {
            EXPECT_EQ(row, "{\"error\":\"" + none +
                               "\",\"inputs\":{\"edition\":3,\"raw-mb\":2048,\"block-kb\":4,"
                               "\"total-files\":" +
                               std::to_string(files) + ",\"file-cache-kb\":400,\"avg-file-kb\":12}}");
            EXPECT_TRUE(csvRows[i + 1].starts_with(std::to_string(i + 1) + "," + none + ",,,"))
                << csvRows[i + 1];
            EXPECT_FALSE(more(needs(files, inner.value(inner.points() - 1)))) << files;
            continue;
        }
        ++crossed;
        const int clients = std::stoi(row.substr(row.find("\"clients\":") + 10));
        EXPECT_EQ(row + "\n", needs(files, clients)) << files;
        EXPECT_TRUE(more(row)) << files << " " << clients;
        if (clients > inner.from) {
            EXPECT_FALSE(more(needs(files, clients - inner.step))) << files << " " << clients;
        }
        EXPECT_TRUE(csvRows[i + 1].starts_with(std::to_string(i + 1) + ",,")) << csvRows[i + 1];
    }
    // Both kinds of line, so that the case shows each.
    EXPECT_GT(crossed, 0);
    EXPECT_LT(crossed, static_cast<int>(outer.points()));
}

INSTANTIATE_TEST_SUITE_P(Estimator, Frontier,
                         testing::Values(FrontierCase{"WithoutHeadroom", "", "130"},
                                         FrontierCase{"WithHeadroom", "25", "170"},
                                         FrontierCase{"WithAnOddHeadroom", "7", "140"}),
                         [](const testing::TestParamInfo<FrontierCase>& info) {
                             return std::string(info.param.rule);
                         });

// A headroom of 0 is the crossing without one, byte for byte and with its exit status; a headroom
// moves the crossing to where the need times the margin first passes the RAM.
TEST(Sweep, HeadroomZeroIsTheCrossingWithoutOne) {
    for (const char* mb : {"0", "89", "90", "150", "200"}) {
        const std::vector<std::string> base{"--edition", "3", "--sweep", "clients=1:1000", "--crossing", mb};
        std::vector<std::string> zero = base;
        zero.insert(zero.end(), {"--headroom", "0"});
        const mq::test::Outcome a = run(base), b = run(zero);
        EXPECT_EQ(a.status, b.status) << mb;
        EXPECT_EQ(a.out, b.out) << mb;
        EXPECT_EQ(a.err, b.err) << mb;
    }
    // 90 MB with 25 %: the first point above 92160 / 1.25 = 73728 kb.
    const mq::test::Outcome o =
        run({"--edition", "3", "--sweep", "clients=1:1000", "--crossing", "90", "--headroom", "25"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_GT(mq::test::jsonFloat(o.out, "TotalSRVkb") * 1.25L, 92160.0L);
    const int clients = std::stoi(o.out.substr(o.out.find("\"clients\":") + 10));
    EXPECT_LE(mq::test::jsonFloat(run({"--edition", "3", "--clients", std::to_string(clients - 1)}).out,
                                  "TotalSRVkb") *
                  1.25L,
              92160.0L);
    const mq::test::Outcome none =
        run({"--edition", "3", "--sweep", "clients=1:1000", "--crossing", "250", "--headroom", "25"});
    EXPECT_EQ(none.status, mq::cli::NoCrossing);
    EXPECT_EQ(none.err,
              "memquill-estimate: no point of clients 1..1000 needs more than 250 MB with 25 % headroom\n");
}

// A window works a grid in parts, from a worker and in any order: the server as the windows hold it,
// its rows taken last first, gives the figures of the estimator's grid, and each row's crossing is
// the first point of the row that needs more.
TEST(Sweep, AGridOfTheWindowsIsWorkedInPartsInAnyOrder) {
    mq::test::TempDir dir;
    mq::server::Given given(mq::server::Source::File);
    mq::server::readSizingFile(dir.write("server.mqs", kFewFiles), given);
    const auto files = rangeOf("total-files=100:400000:20011"), clients = rangeOf("clients=1:1000:7");
    mq::server::Sweep whole(given, files, clients);
    mq::server::Sweep parts(mq::server::buildServer(given), files, clients);
    ASSERT_TRUE(parts.calculatorInput());
    ASSERT_EQ(parts.size(), whole.size());
    ASSERT_EQ(parts.rowSize(), clients.points());
    for (std::size_t row = files.points(); row-- > 0;) {
        std::optional<std::size_t> crossing;
        for (std::size_t i = 0; i < parts.rowSize(); ++i) {
            const std::size_t point = parts.rowBegin(row) + i;
            const mq::server::Estimate& a = whole.estimate(point);
            const mq::server::Estimate& b = parts.estimate(point);
            ASSERT_EQ(b.figures.TotalSRVkb, a.figures.TotalSRVkb) << row << " " << i;
            ASSERT_EQ(b.totalFiles, a.totalFiles) << row << " " << i;
            ASSERT_EQ(b.texts.totalKB, a.texts.totalKB) << row << " " << i;
            EXPECT_EQ(parts.value(0), files.value(row));
            EXPECT_EQ(parts.value(1), clients.value(i));
            if (!crossing && a.figures.TotalSRVkb * 1.25L > 128.0L * 1024) crossing = i;
        }
        EXPECT_EQ(mq::server::findCrossingInRow(parts, row, 128, 25), crossing) << row;
    }
}

TEST(Sweep, ASubTotalThatIsNotANumberFailsAsASingleRunDoes) {
    const mq::test::Outcome o = runTool({"--edition", "3", "--modules-kb", "x1", "--sweep", "clients=1:5"});
    EXPECT_EQ(o.status, mq::cli::ConversionFailed);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, runTool({"--edition", "3", "--modules-kb", "x1"}).err);
}

} // namespace
