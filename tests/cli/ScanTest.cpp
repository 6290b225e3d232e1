// --scan: the measurement of a folder printed as JSON or CSV, and a server estimated with the
// measured figures exactly as if they were typed.
#include "cli/Scan.h"
#include "cli/CliTest.h"
#include "cli/Estimate.h"
#include "cli/Estimator.h"
#include "server/FolderMeasure.h"
#include "server/MeasuredFigures.h"
#include "server/ServerFile.h"
#include "server/ServerSession.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <regex>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using mq::test::Outcome;
using mq::test::runTool;
using mq::test::TempDir;
using testing::HasSubstr;

// A file of `size` bytes that takes no disk blocks.
void sparse(const fs::path& path, std::uint64_t size) {
    // Callers may name a path in folders that do not exist yet; they are created on the way.
    fs::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    // An ASSERT leaves only this function, not the test that called it: the caller goes on after
    // the recorded failure.
    ASSERT_GE(fd, 0) << path;
    // Growing an empty file with ftruncate leaves a hole that reads as zeros, so even the 3 GiB
    // file of a later test costs no space or writing time.
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
    ::close(fd);
}

// Three files of 3000, 5000 and 0 bytes in two folders, a second name of the first and a symbolic
// link, neither counted again.
void smallTree(const fs::path& root) {
    sparse(root / "a.txt", 3000);
    sparse(root / "sub" / "b", 5000);
    sparse(root / "sub" / "c", 0);
    // Both names lead to the same inode, so the 3000 bytes may count only once, whichever name the
    // walk meets first.
    fs::create_hard_link(root / "a.txt", root / "sub" / "a-again");
    // The target is relative to the folder of the link, so it points at the a.txt beside it.
    fs::create_symlink("a.txt", root / "link");
}

// The figures of the file system change from run to run: they are replaced by N.
std::string withoutFileSystem(const std::string& text) {
    // The first group keeps the quoted key and its colon, and only the digits after it are
    // replaced. A key that is missing or has no number therefore still fails the comparison.
    return std::regex_replace(text, std::regex("(\"(capacity|free|available|used)Bytes\":)[0-9]+"), "$1N");
}

TEST(Scan, PrintsTheMeasurementAsJsonOrCsv) {
    TempDir dir;
    smallTree(dir.path() / "share");
    const std::string folder = (dir.path() / "share").string();
    const Outcome json = runTool({"--scan", folder});
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(json.err, "");
    // 8000 bytes in 3 files are 2.6 kb on average, shown as 3. In 4 kb blocks the files take 1, 2
    // and 0, so 3 * 4096 - 8000 = 4288 bytes are slack; from 8 kb on each non-empty file fits one
    // block, giving 2 * 8192 - 8000 = 8384. The two folders are the scanned one and sub.
    EXPECT_EQ(
        std::regex_replace(withoutFileSystem(json.out), std::regex("\"seconds\":[0-9.]+"), "\"seconds\":S"),
        "{\"folder\":\"" + folder +
            "\",\"files\":3,\"bytes\":8000,\"averageKb\":3,\"folders\":2,\"hardLinksSkipped\":1,"
            "\"symlinksSkipped\":1,\"specialsSkipped\":0,\"mountsSkipped\":0,\"capacityBytes\":N,"
            "\"freeBytes\":N,\"availableBytes\":N,\"usedBytes\":N,\"blocks4k\":3,\"slackBytes4k\":4288,"
            "\"blocks8k\":2,\"slackBytes8k\":8384,\"blocks16k\":2,\"slackBytes16k\":24768,"
            "\"blocks32k\":2,\"slackBytes32k\":57536,\"blocks64k\":2,\"slackBytes64k\":123072,"
            "\"refusedFolders\":0,\"refusedFiles\":0,\"vanished\":0,\"failed\":0,\"problems\":[],"
            "\"seconds\":S}\n");

    // This run also covers the form with an equals sign; the one above gives the folder as a
    // separate argument.
    const Outcome csv = runTool({"--scan=" + folder, "--format", "csv"});
    EXPECT_EQ(csv.status, 0) << csv.err;
    const auto lines = mq::test::lines(csv.out);
    ASSERT_EQ(lines.size(), 2u) << csv.out;
    EXPECT_THAT(lines[0], testing::StartsWith("folder,files,bytes,averageKb,folders,hardLinksSkipped,"));
    // The CSV goes from failed straight to seconds: the problems list of the JSON has no column.
    EXPECT_THAT(lines[0], testing::EndsWith(",blocks64k,slackBytes64k,refusedFolders,refusedFiles,vanished,"
                                            "failed,seconds"));
    EXPECT_THAT(lines[1], testing::StartsWith(folder + ",3,8000,3,2,1,1,0,0,"));
    // The file system's four figures stand between this part and the one above and are left
    // unchecked, as they vary. The closing zeros are the refused folders, refused files, vanished
    // and failed counts.
    EXPECT_THAT(lines[1], HasSubstr(",3,4288,2,8384,2,24768,2,57536,2,123072,0,0,0,0,"));
}

TEST(Scan, AnEmptyFolderHasNoAverage) {
    TempDir dir;
    fs::create_directories(dir.path() / "empty");
    const Outcome o = runTool({"--scan", (dir.path() / "empty").string()});
    EXPECT_EQ(o.status, 0);
    // With no files there is nothing to divide by, so the average is null and not 0, which would
    // read as a measured size.
    EXPECT_THAT(o.out, HasSubstr("\"files\":0,\"bytes\":0,\"averageKb\":null,"));
    const Outcome csv = runTool({"--scan", (dir.path() / "empty").string(), "--format=csv"});
    // In CSV the missing average is an empty cell, between 0 bytes and the 1 folder that is the
    // scanned one itself.
    EXPECT_THAT(csv.out, HasSubstr(",0,0,,1,"));
}

// The file system's figures come from the same statvfs the estimator asks; a share whose used bytes
// move between two runs would make the test flaky, so the size is what is compared.
std::string rawMbOf(const fs::path& folder, mq::server::CapacityFrom from) {
    // This takes value, the figure after it was fitted to the field's range, so the text can be
    // typed as --raw-mb.
    return std::to_string(mq::server::measuredFigures(mq::server::measureFolder(folder), from).rawMb.value);
}

TEST(Scan, AServerWithTheMeasuredFiguresIsTheServerTypedByHand) {
    TempDir dir;
    const fs::path share = dir.path() / "share";
    // The files are spread over seven folders, d0 to d6, so the walk has to descend to find them
    // all.
    for (int i = 0; i < 150; ++i)
        sparse(share / ("d" + std::to_string(i % 7)) / std::to_string(i), 20000 + 1000 * i);
    // 150 files of 20000 + 1000 i bytes: 94500 bytes each on average, 92.28 kb, rounded 92.
    const std::string raw = rawMbOf(share, mq::server::CapacityFrom::FileSystemSize);
    const std::string folder = share.string();

    // --block-kb is not among the measured fields, so it may be typed beside --scan.
    const Outcome measured =
        runTool({"--edition", "4", "--clients", "40", "--scan", folder, "--block-kb", "8"});
    const Outcome typed = runTool({"--edition", "4", "--clients", "40", "--block-kb", "8", "--total-files",
                                   "150", "--avg-file-kb", "92", "--raw-mb", raw});
    EXPECT_EQ(measured.status, 0) << measured.err;
    EXPECT_EQ(measured.err, "");
    // The whole output is compared, so the inputs it lists must also show the measured figures as
    // if they had been given as options.
    EXPECT_EQ(measured.out, typed.out);

    // From a sizing file: the measured figures replace the file's; its other keys stay.
    const std::string config =
        dir.write("s.ini", "[server]\nedition=3\ntotal-files=5000\navg-file-kb=7\nraw-mb=4096\nmirror=true\n")
            .string();
    const Outcome fromFile = runTool({"--config", config, "--scan", folder, "--report", "normal",
                                      "--settings", MEMQUILL_DATA_DIR "/mquil.ini"});
    // Edition 3 and the mirror are the keys the scan leaves alone; the file's 5000 files, 7 kb and
    // 4096 MB must not show up.
    const Outcome byHand =
        runTool({"--edition", "3", "--mirror", "--total-files", "150", "--avg-file-kb", "92", "--raw-mb", raw,
                 "--report", "normal", "--settings", MEMQUILL_DATA_DIR "/mquil.ini"});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, byHand.out);
    // Two empty reports would be equal as well, so this makes the comparison above mean something.
    EXPECT_FALSE(fromFile.out.empty());
}

TEST(Scan, FiguresOutsideAFieldsRangeAreKeptWithinItWithANote) {
    TempDir dir;
    // One file of 3 GiB: 1 file (Total Files takes 100 at least) of 3145728 kb (the field: 1000000).
    sparse(dir.path() / "big" / "disk.img", std::uint64_t{3} << 30);
    const std::string folder = (dir.path() / "big").string();
    const std::string raw = rawMbOf(dir.path() / "big", mq::server::CapacityFrom::FileSystemSize);
    const Outcome o = runTool({"--edition", "2", "--scan", folder});
    EXPECT_EQ(o.status, 0) << o.err;
    // The notes go to the error stream and the status stays 0, so the output remains plain JSON
    // for a program reading it.
    EXPECT_EQ(o.err,
              "memquill-estimate: note: files measured 1, outside --total-files's range 100..2000000: 100 "
              "used\n"
              "memquill-estimate: note: average file size (kb) measured 3145728, outside "
              "--avg-file-kb's range 1..1000000: 1000000 used\n");
    EXPECT_EQ(
        o.out,
        runTool({"--edition", "2", "--total-files", "100", "--avg-file-kb", "1000000", "--raw-mb", raw}).out);
}

TEST(Scan, TheFiguresAreKeptWithinTheFieldsRanges) {
    // The measurement is filled in by hand, so limits can be tested that no test disk would reach.
    mq::server::FolderMeasure m;
    m.files = 5'000'000;
    m.average = mq::server::averageFileKb(5'000'000, 0);
    m.capacityBytes = std::uint64_t{2} << 40;                  // 2 TiB: 2097152 MB
    m.freeBytes = m.capacityBytes - (100u << 20) - (1u << 19); // 100.5 MB used: rounded up
    auto f = mq::server::measuredFigures(m, mq::server::CapacityFrom::FileSystemSize);
    EXPECT_EQ(f.totalFiles.value, 2'000'000);
    EXPECT_TRUE(f.totalFiles.clamped());
    EXPECT_EQ(f.rawMb.value, 900'000);
    // measured keeps the figure from before the fitting, which a note needs to name both numbers.
    EXPECT_EQ(f.rawMb.measured, 2'097'152u);
    f = mq::server::measuredFigures(m, mq::server::CapacityFrom::UsedBytes);
    // 100.5 MB used round up to 101; value then rises to 256, the least the field takes.
    EXPECT_EQ(f.rawMb.measured, 101u);
    EXPECT_EQ(f.rawMb.value, 256);
    // One byte less than 300.5 MB used rounds down to 300. That lies within the range, so nothing
    // is clamped.
    m.freeBytes = m.capacityBytes - (300u << 20) - (1u << 19) + 1; // just under 300.5 MB: 300
    f = mq::server::measuredFigures(m, mq::server::CapacityFrom::UsedBytes);
    EXPECT_EQ(f.rawMb.value, 300);
    EXPECT_FALSE(f.rawMb.clamped());
    // The line break in the folder's name is written as \x0A, or the rest of the name would leave
    // the comment and become a line of its own in the file. The number is a time in seconds since
    // the Unix epoch, shown in UTC.
    EXPECT_EQ(mq::server::measuredComment("/srv/a\nb", 1797589800),
              "measured from folder '/srv/a\\x0Ab' at 2026-12-18T10:30:00Z");
}

TEST(Scan, TheUsedBytesOfTheFileSystemCanBeTheRawCapacity) {
    TempDir dir;
    sparse(dir.path() / "s" / "f", 100);
    const std::string expected = rawMbOf(dir.path() / "s", mq::server::CapacityFrom::UsedBytes);
    const Outcome o = runTool({"--edition", "1", "--scan", (dir.path() / "s").string(), "--scan-used"});
    EXPECT_EQ(o.status, 0) << o.err;
    // Other programs write to the same disk meanwhile: the used bytes may move a little.
    const long got = std::stol(mq::test::jsonField(o.out, "raw-mb"));
    // The allowance is 64 MB plus one percent: with 50000 MB expected, the result may be off by
    // 564.
    EXPECT_NEAR(got, std::stol(expected), 64 + std::stol(expected) / 100) << o.out;
    // The figure must also differ from the full size, or the test would pass with --scan-used
    // ignored.
    EXPECT_NE(std::to_string(got), rawMbOf(dir.path() / "s", mq::server::CapacityFrom::FileSystemSize));
}

TEST(Scan, AFolderThatCannotBeReadIsAnErrorNamingIt) {
    TempDir dir;
    const std::string file = dir.write("plain", "x").string();
    const std::string oddName = (dir.path() / "new\nline\xff").string();
    // Each pair holds the folder as given and as the message shows it. The three fail in different
    // ways: a plain file, a missing name with a line break and a byte that is not UTF-8, and an
    // ordinary missing name.
    for (const auto& [folder, shown] :
         {std::pair{file, file}, std::pair{oddName, (dir.path() / "new\\x0Aline\\xFF").string()},
          std::pair{(dir.path() / "none").string(), (dir.path() / "none").string()}}) {
        // The message must be the same whether the scan is printed by itself or feeds a server.
        for (const bool server : {false, true}) {
            std::vector<std::string_view> args{"--scan", folder};
            if (server) args.insert(args.end(), {"--edition", "3"});
            const Outcome o = runTool(args);
            EXPECT_EQ(o.status, mq::cli::UsageFailed) << folder;
            EXPECT_EQ(o.out, "");
            // The check stops at the colon because the reason after it differs from case to case.
            EXPECT_THAT(o.err, HasSubstr("memquill-estimate: cannot read the folder '" + shown + "': "))
                << o.err;
        }
    }
}

// "Use these" of the measure window types the figures into the server: it estimates as the
// estimator's --scan does, and its file says where they came from in a comment that older tools
// skip and that opening the file keeps.
TEST(Scan, UseTheseTypesTheFiguresAndTheServerFileSaysWhereTheyCameFrom) {
    TempDir dir;
    mq::server::FolderMeasure m;
    m.files = 3'000'000;
    m.bytes = std::uint64_t{3'000'000} * 20 * 1024;
    m.average = mq::server::averageFileKb(m.files, m.bytes);
    m.capacityBytes = std::uint64_t{500'000} << 20;
    m.freeBytes = std::uint64_t{100'000} << 20;
    // The 3000000 files are cut to the field's 2000000, the average is 20 kb, and 500000 - 100000
    // = 400000 MB are used: the figures typed for the tool below.
    const auto figures = mq::server::measuredFigures(m, mq::server::CapacityFrom::UsedBytes);
    const std::string comment = mq::server::measuredComment("/srv/a\nb", 1797589800);

    mq::server::ServerSession session;
    session.newServer(3);
    // The save and open calls return something that is true on failure, hence ASSERT_FALSE for
    // success.
    ASSERT_FALSE(session.saveAs(dir.path() / "s.mqs"));
    // The figures go straight into the document; changed() follows before the session is asked
    // about unsaved changes or for its estimate.
    mq::server::enterMeasuredFigures(session.document(), figures, comment);
    session.changed();
    EXPECT_TRUE(session.hasUnsavedChanges());
    const Outcome typed =
        runTool({"--edition", "3", "--total-files", "2000000", "--avg-file-kb", "20", "--raw-mb", "400000"});
    std::string json;
    mq::cli::appendJson(session.estimate(), session.options(), json);
    // appendJson writes no line break at the end, whereas the tool's output has one.
    EXPECT_EQ(json + "\n", typed.out);

    ASSERT_FALSE(session.save());
    const std::string text = mq::test::readFile(dir.path() / "s.mqs");
    EXPECT_THAT(text,
                HasSubstr("\n; measured from folder '/srv/a\\x0Ab' at 2026-12-18T10:30:00Z\n[memquill]\n"));
    // The estimator passes over the comment and gets the same result from the saved file as from
    // typed options.
    EXPECT_EQ(runTool({"--config", (dir.path() / "s.mqs").string()}).out, typed.out);
    mq::server::ServerSession reopened;
    ASSERT_FALSE(reopened.open(dir.path() / "s.mqs"));
    EXPECT_EQ(reopened.document().calculator().measuredFrom, comment);
    // The folder comes back in its escaped form, with \x0A as text and not as a line break. A
    // comment of another shape gives no value.
    EXPECT_EQ(mq::server::measuredSource(comment),
              (std::pair<std::string, std::string>{"/srv/a\\x0Ab", "2026-12-18T10:30:00Z"}));
    EXPECT_FALSE(mq::server::measuredSource("something else"));
    // Reading the comment back must not count as an edit.
    EXPECT_FALSE(reopened.hasUnsavedChanges());
    // A new server has no such comment.
    reopened.newServer(3);
    reopened.showCalculator();
    EXPECT_EQ(mq::server::serverText(reopened.document()).find("measured"), std::string::npos);
}

struct ScanUsage {
    const char* rule;
    std::vector<std::string_view> args;
    // Only a part of the expected message, searched for anywhere in the error output.
    const char* message;
};

class ScanUsageError : public testing::TestWithParam<ScanUsage> {};

// Most rows name "/" as the folder: were the mistake noticed only after measuring, the test would
// first walk the whole file system.
TEST_P(ScanUsageError, IsRejectedWithStatus2BeforeAnyWalk) {
    const Outcome o = runTool(GetParam().args);
    EXPECT_EQ(o.status, 2) << GetParam().rule;
    EXPECT_EQ(o.out, "");
    EXPECT_THAT(o.err, HasSubstr(GetParam().message)) << GetParam().rule;
}

// In the last row --scan is the value of --modules-kb and starts no scan, so the error has to be
// about --clients. In the row with --scan= the empty name counts as no folder at all.
INSTANTIATE_TEST_SUITE_P(
    Errors, ScanUsageError,
    testing::Values(
        ScanUsage{"no folder", {"--scan"}, "option '--scan' needs a folder"},
        ScanUsage{"an empty folder name", {"--scan="}, "option '--scan' needs a folder"},
        ScanUsage{"twice", {"--scan", "/", "--scan", "/"}, "option '--scan' given twice"},
        ScanUsage{"a mount flag alone",
                  {"--cross-mounts", "--edition", "1"},
                  "option '--cross-mounts' needs option '--scan'"},
        ScanUsage{"both mount flags",
                  {"--scan", "/", "--cross-mounts", "--one-file-system"},
                  "cannot be given with"},
        ScanUsage{"a flag with a value", {"--scan", "/", "--cross-mounts=yes"}, "takes no value"},
        ScanUsage{"with a batch",
                  {"--scan", "/", "--batch", "-"},
                  "option '--batch' cannot be given with option '--scan'"},
        ScanUsage{"with a sweep",
                  {"--scan", "/", "--edition", "1", "--sweep", "clients=1:3"},
                  "option '--sweep' cannot be given"},
        ScanUsage{"a measured field typed",
                  {"--scan", "/", "--edition", "1", "--total-files", "500"},
                  "option '--total-files' cannot be given with option '--scan', which measures it"},
        ScanUsage{"a report without a server",
                  {"--scan", "/", "--report", "normal"},
                  "option '--report' needs a server"},
        ScanUsage{"used bytes without a server",
                  {"--scan", "/", "--scan-used"},
                  "option '--scan-used' needs a server"},
        ScanUsage{
            "csv with a server", {"--scan", "/", "--edition", "1", "--format", "csv"}, "only when it prints"},
        ScanUsage{"a bad server option", {"--scan", "/", "--edition", "9"}, "option '--edition'"},
        ScanUsage{"a value that looks like --scan",
                  {"--modules-kb", "--scan", "--edition", "1", "--clients", "x"},
                  "option '--clients'"}));

TEST(Scan, TheProgressLineKeepsTheEndOfALongFolderWithinTheColumns) {
    mq::server::MeasureProgress p;
    p.files = 12345;
    p.bytes = std::uint64_t{3} << 30;
    p.seconds = 2;
    // The folder is far longer than the line and ends in two-byte characters, so the cut must fall
    // among the x's and leave the last name whole.
    p.folder = "/srv/share/" + std::string(200, 'x') + "/\xc3\xa9t\xc3\xa9";
    const std::string line = mq::cli::progressLine(p, 80);
    // size() counts bytes, which is stricter than columns here, as each accented letter takes two
    // bytes.
    EXPECT_LE(line.size(), 80u);
    // 12345 files in 2 seconds are 6172.5 a second, shown without the fraction; the dots mark
    // where the front of the folder was dropped.
    EXPECT_THAT(line, testing::StartsWith("memquill-estimate: 12345 files, 3.0 GB, 6172 files/s, in ..."));
    EXPECT_THAT(line, testing::EndsWith("xxx/\xc3\xa9t\xc3\xa9"));
}

} // namespace
