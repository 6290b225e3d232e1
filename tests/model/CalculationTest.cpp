/*
 * Pins the memory calculation to worked numbers, from single figures up to the two total texts.
 * Inputs start as an edition's defaults, a test changes a few fields, and mq::calculate writes its
 * steps into a Figures object owned by the caller while returning the texts and the file count.
 * Because Figures outlives the call, the tests can also see what a failed calculation had already
 * stored and what a later one leaves alone.
 */
#include "model/Calculation.h"
#include "model/Edition.h"
#include "settings/Errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The configuration a freshly shown calculator holds for an edition.
mq::CalcInputs afterShow(int osFlag) {
    const mq::Edition& e = *mq::findEdition(osFlag);
    mq::CalcInputs in;
    in.osFlag = e.osFlag;
    in.baseCoreOS = e.baseCoreOS;
    in.directoryText = std::string(e.directoryText);
    in.mirroredText = std::string(e.mirroredText);
    return in;
}

// One table row: an edition, a change to its default inputs, and the texts and file count
// expected. The count is the one after the calculation, which may be higher than the one entered.
struct Example {
    const char* rule;
    int osFlag;
    std::function<void(mq::CalcInputs&)> setUp;
    const char* kb;
    const char* mb;
    std::int32_t totalFiles;
};

class WorkedExamples : public testing::TestWithParam<Example> {};

TEST_P(WorkedExamples, GiveTheTexts) {
    const Example& x = GetParam();
    mq::CalcInputs in = afterShow(x.osFlag);
    // Rows that test the plain defaults pass nullptr, which makes an empty std::function; calling
    // that would throw.
    if (x.setUp) x.setUp(in);
    mq::Figures f;
    const mq::CalcResult r = mq::calculate(in, f);
    EXPECT_EQ(r.texts.totalKB, x.kb) << x.rule;
    EXPECT_EQ(r.texts.totalMB, x.mb) << x.rule;
    EXPECT_EQ(r.totalFiles, x.totalFiles) << x.rule;
}

// The first row is 2048 + 400 for one client + 0.6 for 100 files = 2448.6 kb, and 2448.6 / 1024 =
// 2.39 gives "2".
INSTANTIATE_TEST_SUITE_P(
    Examples, WorkedExamples,
    testing::Values(Example{"edition 1 after a show", 1, nullptr, "2448.60", "2", 100},
                    Example{"edition 2 adds the mirrored server", 2, nullptr, "10640.60", "10", 100},
                    Example{"edition 3 adds directory services", 3, nullptr, "7312.60", "7", 100},
                    Example{"edition 4 adds both", 4, nullptr, "17552.60", "17", 100},
                    Example{"edition 5", 5, nullptr, "8336.60", "8", 100},
                    Example{"edition 6", 6, nullptr, "7312.60", "7", 100},
                    Example{"edition 1 with 1024 MB raises the files", 1,
                            [](mq::CalcInputs& in) {
                                // 1024 MB hold 1024 * 1024 / 12 = 87381 average files, more than
                                // the 20000 entered, so the count is raised. The total is 2048 +
                                // 102.4 + 24000 + 2097.152 + 524.286 = 28771.838.
                                in.rawDiskMB = 1024;
                                in.clients = 60;
                                in.totalFiles = 20000;
                            },
                            "28771.84", "28", 87381},
                    Example{"edition 4 keeps more files than fit", 4,
                            [](mq::CalcInputs& in) {
                                // Only 4096 * 1024 / 12 = 349525 average files would fit, fewer
                                // than the 500000 entered, and the entered count stays.
                                in.rawDiskMB = 4096;
                                in.blockIndex = 4;
                                in.clients = 600;
                                in.totalFiles = 500000;
                                in.suballocation = true;
                            },
                            "123585.89", "121", 500000},
                    Example{"a tie of 2560 kb suggests 2", 1,
                            [](mq::CalcInputs& in) {
                                // 2048 + 509 + 3 = 2560 kb is exactly 2.5 MB, and the tie goes to
                                // the even 2. The next row, at 3.5 MB, goes up to 4, so together
                                // they rule out plain half-up and half-down rounding.
                                in.fileCachePerClient = 509;
                                in.totalFiles = 500;
                            },
                            "2560.00", "2", 500},
                    Example{"a tie of 3584 kb suggests 4", 1,
                            [](mq::CalcInputs& in) {
                                in.fileCachePerClient = 1533;
                                in.totalFiles = 500;
                            },
                            "3584.00", "4", 500},
                    Example{"half away from zero in the kb text", 1,
                            [](mq::CalcInputs& in) {
                                // The cache comes to 238.125, so the total is 2289.125, a value
                                // binary floats hold exactly. The kb text rounds this tie up to
                                // .13, unlike the MB text, where ties go to even.
                                in.clients = 505;
                                in.fileCachePerClient = 1;
                                in.totalFiles = 500;
                            },
                            "2289.13", "2", 500},
                    Example{"ignored sub-totals are not parsed", 1,
                            [](mq::CalcInputs& in) {
                                // Edition 1 counts neither text, so junk in them must not raise a
                                // conversion error.
                                in.directoryText = "abc";
                                in.mirroredText = "xyz";
                            },
                            "2448.60", "2", 100},
                    Example{"the mirrored text is ignored for edition 3", 3,
                            [](mq::CalcInputs& in) { in.mirroredText = "?"; }, "7312.60", "7", 100},
                    Example{"eleven characters cut the last decimal", 1,
                            [](mq::CalcInputs& in) { in.productsText = "123454344"; }, "123456792.0",
                            "120563", 100}));

TEST(Calculation, FullExampleGivesEveryFigure) {
    mq::CalcInputs in = afterShow(3);
    // Duplexing halves the 2048 MB to 1024 usable, while MediaMem is still taken from the raw
    // size: 204.8.
    in.rawDiskMB = 2048;
    in.duplexMirror = true;
    in.blockIndex = 1;
    in.compression = true;
    in.suballocation = true;
    in.clients = 250;
    in.totalFiles = 50000;
    in.os2 = {true, true, 100000};
    in.mac = {true, false, 20000};
    in.cdSupport = true;
    in.cdCapacityMB = 650;
    in.cdTotalFiles = 10000;
    in.modulesText = "1500";
    mq::Figures f;
    const mq::CalcResult r = mq::calculate(in, f);
    EXPECT_EQ(f.MediaMem, 204.8f);
    EXPECT_EQ(f.UsableDiskMB, 1024.0f);
    EXPECT_EQ(f.BlockSize, 8.0f);
    EXPECT_EQ(f.DiskBlocksMB, 128.0f);
    EXPECT_EQ(f.TotalDiskBlocks, 131072.0f);
    // 1024 * 1024 / 12 = 87381.33; the digits expected here are those of the nearest float.
    EXPECT_EQ(f.AvgFileNumber, 87381.336f);
    EXPECT_EQ(f.AvgFileSize, 12.0f);
    EXPECT_EQ(r.totalFiles, 87381);
    EXPECT_EQ(f.CacheFATmem, 1048.576f);
    EXPECT_EQ(f.DETcompMem, 250.0f);
    // 87381 * 0.011 = 961.191, so this figure uses the raised file count and not the 50000
    // entered.
    EXPECT_EQ(f.DETsuballocMem, 961.191f);
    EXPECT_EQ(f.DETtotalMem, 250.0f + 961.191f); // 1211.1909 as a float
    EXPECT_EQ(f.FileCacheMem, 70000.0f);
    EXPECT_EQ(f.NSDETos2, 1100.0f);
    EXPECT_EQ(f.NSDETmac, 120.0f);
    EXPECT_EQ(f.NSDETnfs, 0.0f);
    EXPECT_EQ(f.NSTotalMem, 1220.0f);
    EXPECT_EQ(f.CDFAT, 83.2f);
    EXPECT_EQ(f.CDDET, 60.0f);
    EXPECT_EQ(f.CDTotalMem, 143.2f);
    // The base of 6912 and the modules' 1500 join the figures above: 6912 + 204.8 + 1048.576 +
    // 1211.191 + 70000 + 1500 + 1220 + 143.2 = 82239.767, stored as a float.
    EXPECT_EQ(f.TotalSRVkb, 82239.766f);
    EXPECT_EQ(r.texts.totalKB, "82239.77");
    EXPECT_EQ(r.texts.totalMB, "80");
}

TEST(Calculation, ShownConfigurationStoresTheSmallDetFigure) {
    mq::Figures f;
    mq::calculate(afterShow(1), f);
    EXPECT_EQ(f.DETsuballocMem, 0.6f);
    // Widening to double shows the stored value is 0.6 rounded to 4 bytes, not a wider 0.6.
    EXPECT_EQ(static_cast<double>(f.DETsuballocMem), 0.60000002384185791015625);
    EXPECT_EQ(f.FileCacheMem, 400.0f);
}

TEST(Calculation, ClientFileCacheBands) {
    // The pairs straddle the band edges. At 400 per client, each client adds 400 up to 100, then
    // 200 up to 250, 100 up to 500 and 50 up to 1000: 249 clients give 40000 + 149 * 200 = 69800.
    const std::pair<int, float> bands[] = {{1, 400},     {99, 39600},  {100, 40000}, {249, 69800},
                                           {250, 70000}, {499, 94900}, {500, 95000}, {1000, 120000}};
    for (auto [clients, expected] : bands)
        EXPECT_EQ(mq::fileCacheMemory(clients, 400, -1.0f), expected) << clients << " clients";
    EXPECT_EQ(mq::fileCacheMemory(0, 400, 7.0f), 7.0f) << "outside the bands the figure stays";
    EXPECT_EQ(mq::fileCacheMemory(1001, 400, 7.0f), 7.0f);
}

TEST(Calculation, LargestRawCapacityClampsTheRaisedFiles) {
    mq::CalcInputs in = afterShow(1);
    in.rawDiskMB = 900000;
    in.avgFileSize = 1;
    mq::Figures f;
    const mq::CalcResult r = mq::calculate(in, f);
    // 900000 * 1024 / 1 = 921600000 files would fit. The figure keeps that number, while the
    // returned count stops at 2000000, which gives 2000000 * 0.006 = 12000 below.
    EXPECT_EQ(f.AvgFileNumber, 921600000.0f);
    EXPECT_EQ(r.totalFiles, 2000000);
    EXPECT_EQ(f.DETsuballocMem, 12000.0f);
}

TEST(Calculation, BadModulesTextStopsBeforeTheTotal) {
    mq::CalcInputs in = afterShow(3);
    mq::Figures f;
    // A marker value: if it survives, the total was not stored before the error.
    f.TotalSRVkb = 123.0f;
    in.modulesText = "15a0";
    in.rawDiskMB = 1024;
    try {
        mq::calculate(in, f);
        FAIL() << "expected a conversion error";
    } catch (const mq::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'15a0' is not a valid integer value");
    }
    EXPECT_EQ(f.MediaMem, 102.4f) << "figures stored before the failing step keep their new values";
    EXPECT_EQ(f.TotalSRVkb, 123.0f);
}

TEST(Calculation, BadDirectoryTextLeavesTheSumWithoutIt) {
    mq::CalcInputs in = afterShow(4);
    in.directoryText = "x";
    mq::Figures f;
    EXPECT_THROW(mq::calculate(in, f), mq::ConversionError);
    // Unlike the modules text, this one fails after a first sum is stored: the base, the cache and
    // the files, without the directory or mirrored amounts.
    EXPECT_EQ(f.TotalSRVkb, 10240.0f + 400.0f + 0.6f);
}

TEST(Calculation, ProductsAreParsedAfterModules) {
    mq::CalcInputs in = afterShow(1);
    // Both texts are bad, so the one named in the error shows which is parsed first.
    in.modulesText = "m";
    in.productsText = "p";
    mq::Figures f;
    try {
        mq::calculate(in, f);
        FAIL();
    } catch (const mq::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'m' is not a valid integer value");
    }
}

TEST(Calculation, ClearedNameSpaceKeepsItsZeroFigure) {
    mq::CalcInputs in = afterShow(3);
    in.os2 = {true, false, 1000};
    mq::Figures f;
    mq::calculate(in, f);
    // 1000 files * 0.006 = 6.
    EXPECT_EQ(f.NSDETos2, 6.0f);
    f.NSDETos2 = 0; // what clearing the box does
    // The same Figures object is used again, so this shows that a name space not loaded leaves its
    // figure at the zero just set, and the sum follows.
    in.os2.loaded = false;
    mq::calculate(in, f);
    EXPECT_EQ(f.NSDETos2, 0.0f);
    EXPECT_EQ(f.NSTotalMem, 0.0f);
}

} // namespace
