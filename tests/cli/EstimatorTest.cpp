#include "cli/Estimator.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

Outcome run(std::vector<std::string_view> args) {
    std::ostringstream out, err;
    const int status = mq::cli::run(args, out, err);
    return {status, out.str(), err.str()};
}

TEST(Estimator, PrintsTheFiguresAsOneJsonLine) {
    const Outcome o = run({"--edition", "3", "--raw-mb", "2048", "--mirror", "--block-kb", "8", "--compression",
                           "--suballocation", "--clients", "250", "--total-files", "50000", "--os2-files",
                           "100000", "--os2-sub", "--mac-files", "20000", "--cd-mb", "650", "--cd-files", "10000",
                           "--modules-kb", "1500"});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out,
              "{\"OSFlag\":3,\"BaseCoreOS\":5120,\"FileCacheMem\":70000,\"BlockSize\":8,\"UsableDiskMB\":1024,"
              "\"TotalDiskBlocks\":131072,\"DiskBlocksMB\":128,\"MediaMem\":204.8,\"DETcompMem\":250,"
              "\"DETsuballocMem\":961.191,\"DETtotalMem\":1211.1909,\"CacheFATmem\":1048.576,\"CDTotalMem\":143.2,"
              "\"CDFAT\":83.2,\"CDDET\":60,\"TotalSRVkb\":82239.766,\"NSDETmac\":120,\"NSDETos2\":1100,"
              "\"NSDETnfs\":0,\"NSTotalMem\":1220,\"AvgFileNumber\":87381.336,\"AvgFileSize\":12,"
              "\"ETotalFiles\":87381,\"ETotalMemKB\":\"82239.77\",\"ETotalMemMB\":\"80\"}\n");
}

TEST(Estimator, EditionDefaultsForTheSubTotals) {
    EXPECT_NE(run({"--edition", "2"}).out.find("\"ETotalMemKB\":\"10640.60\""), std::string::npos);
    EXPECT_NE(run({"--edition", "4"}).out.find("\"ETotalMemKB\":\"17552.60\""), std::string::npos);
    EXPECT_NE(run({"--edition=5"}).out.find("\"ETotalMemKB\":\"8336.60\""), std::string::npos);
}

struct UsageCase {
    const char* rule;
    std::vector<std::string_view> args;
};

class EstimatorUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(EstimatorUsage, IsRejectedWithStatus2AndNothingOnStdout) {
    const Outcome o = run(GetParam().args);
    EXPECT_EQ(o.status, 2) << GetParam().rule;
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("memquill-estimate: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, EstimatorUsage,
    testing::Values(UsageCase{"no edition", {}}, UsageCase{"edition 0", {"--edition", "0"}},
                    UsageCase{"edition 7", {"--edition", "7"}}, UsageCase{"unknown option", {"--edition", "1", "--x"}},
                    UsageCase{"missing value", {"--edition"}},
                    UsageCase{"non-numeric value", {"--edition", "1", "--clients", "many"}},
                    UsageCase{"raw below range", {"--edition", "1", "--raw-mb", "255"}},
                    UsageCase{"raw above range", {"--edition", "1", "--raw-mb", "900001"}},
                    UsageCase{"block size", {"--edition", "1", "--block-kb", "12"}},
                    UsageCase{"clients above range", {"--edition", "1", "--clients", "1001"}},
                    UsageCase{"compression for edition 2", {"--edition", "2", "--compression"}},
                    UsageCase{"suballocation for edition 1", {"--edition", "1", "--suballocation"}},
                    UsageCase{"sub without files", {"--edition", "3", "--mac-sub"}},
                    UsageCase{"sub for edition 1", {"--edition", "1", "--nfs-files", "5", "--nfs-sub"}},
                    UsageCase{"CD for edition 2", {"--edition", "2", "--cd-mb", "10"}},
                    UsageCase{"flag with a value", {"--edition", "1", "--mirror=yes"}},
                    UsageCase{"given twice", {"--edition", "1", "--edition", "2"}}));

TEST(Estimator, BadSubTotalIsAConversionErrorInCalculationOrder) {
    Outcome o = run({"--edition", "3", "--tds-kb", "x", "--modules-kb", "1.5"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "'1.5' is not a valid integer value\n");
    o = run({"--edition", "1", "--tds-kb", "x", "--mrx-kb", "y"});
    EXPECT_EQ(o.status, 0) << "sub-totals the edition does not count are not parsed";
}

TEST(Estimator, HelpGoesToStdout) {
    const Outcome o = run({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("--edition N"), std::string::npos);
}

} // namespace
