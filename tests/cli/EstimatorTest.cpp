/*
 * Runs the estimator inside the test process, with string streams in place of the terminal, and
 * checks exit status, standard output and error output together. A plain run covers figures, usage
 * errors and help, while runWith adds an environment lookup so that reports search temporary
 * folders and not the real machine. The report tests share one settings text, which they write to
 * a temporary folder, in two cases after replacing one entry. The help test reads the manual page
 * from the documentation folder and holds it and the help text against the tool's own option
 * tables.
 */
#include "cli/Estimator.h"
#include "cli/CliTest.h"
#include "cli/Scan.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <sys/stat.h>

namespace {

struct Outcome {
    int status;
    std::string out, err;
};

// Uses the short form of mq::cli::run, with neither a standard input nor an environment lookup of
// the test's own. Tests that depend on the settings folders go through runWith instead.
Outcome run(std::vector<std::string_view> args) {
    std::ostringstream out, err;
    const int status = mq::cli::run(args, out, err);
    return {status, out.str(), err.str()};
}

// The parts of this example can be followed by hand. Mirroring halves 2048 MB to 1024, blocks of 8
// KB make 128 per MB, and 1024 times 128 gives 131072 blocks. The CD total of 143.2 is 83.2 plus
// 60, and the name spaces' 1220 is 120 plus 1100 plus 0.
TEST(Estimator, PrintsTheFiguresAsOneJsonLine) {
    const Outcome o = run(mq::test::fullExampleArgs());
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    // The calculator's keys come first, in this order; the later keys are checked in ResultTest.cpp.
    EXPECT_EQ(
        o.out.substr(0, o.out.find(",\"EZlmTotalMem\"")) + "}\n",
        "{\"OSFlag\":3,\"BaseCoreOS\":5120,\"FileCacheMem\":70000,\"BlockSize\":8,\"UsableDiskMB\":1024,"
        "\"TotalDiskBlocks\":131072,\"DiskBlocksMB\":128,\"MediaMem\":204.8,\"DETcompMem\":250,"
        "\"DETsuballocMem\":961.191,\"DETtotalMem\":1211.1909,\"CacheFATmem\":1048.576,\"CDTotalMem\":143.2,"
        "\"CDFAT\":83.2,\"CDDET\":60,\"TotalSRVkb\":82239.766,\"NSDETmac\":120,\"NSDETos2\":1100,"
        "\"NSDETnfs\":0,\"NSTotalMem\":1220,\"AvgFileNumber\":87381.336,\"AvgFileSize\":12,"
        "\"ETotalFiles\":87381,\"ETotalMemKB\":\"82239.77\",\"ETotalMemMB\":\"80\"}\n");
}

// With no other option given, the totals move with the edition's default sub-totals, so a change
// to one of those defaults shows here. The last line also covers the joined form, --edition=5.
TEST(Estimator, EditionDefaultsForTheSubTotals) {
    EXPECT_NE(run({"--edition", "2"}).out.find("\"ETotalMemKB\":\"10640.60\""), std::string::npos);
    EXPECT_NE(run({"--edition", "4"}).out.find("\"ETotalMemKB\":\"17552.60\""), std::string::npos);
    EXPECT_NE(run({"--edition=5"}).out.find("\"ETotalMemKB\":\"8336.60\""), std::string::npos);
}

struct UsageCase {
    const char* rule;
    std::vector<std::string_view> args;
};

// The fixture is instantiated twice, here for the calculator's options and at the end of the file
// for the report's, under different prefixes so that the test names stay apart.
class EstimatorUsage : public testing::TestWithParam<UsageCase> {};

// The status is compared with the number 2 and not with the enumerator, so renumbering the exit
// codes fails here. Of the message just the program name is checked; the exact texts of the dialog
// and page options are compared in DialogsTest.cpp.
TEST_P(EstimatorUsage, IsRejectedWithStatus2AndNothingOnStdout) {
    const Outcome o = run(GetParam().args);
    EXPECT_EQ(o.status, 2) << GetParam().rule;
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("memquill-estimate: "), std::string::npos);
}

// Where an option depends on the edition or on another option, a row breaks one condition and
// keeps the other. The row for a sub option without files uses edition 3, and the row that is
// wrong by its edition does give the number of files.
INSTANTIATE_TEST_SUITE_P(
    Errors, EstimatorUsage,
    testing::Values(UsageCase{"no edition", {}}, UsageCase{"edition 0", {"--edition", "0"}},
                    UsageCase{"edition 7", {"--edition", "7"}},
                    UsageCase{"unknown option", {"--edition", "1", "--x"}},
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

// An output that takes nothing, as a full disk.
struct FullOutput : std::streambuf {
    // Both functions are needed. With no buffer set, single characters arrive through overflow and
    // whole strings through xsputn; eof from one and a count of 0 from the other make the stream
    // report a failed write. If either were left out, part of the output would go through the base
    // class.
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(Estimator, AFailedWriteIsAnErrorWithItsOwnStatus) {
    mq::test::TempDir dir;
    // A named string, because the rows below keep views of it until the loop is done.
    const std::string batch = dir.write("b.jsonl", "{\"edition\":1}\n{\"edition\":2}\n").string();
    // One row for each kind of output: a result, an explanation, a batch, the help and the
    // version. A new way of printing needs a row here to have its write failure tested.
    const std::vector<std::vector<std::string_view>> rows{
        {"--edition", "1"}, {"--edition", "1", "--explain"}, {"--batch", batch}, {"--help"}, {"--version"}};
    for (const auto& args : rows) {
        // A new stream for each row: the error state of a stream stays set, so a shared one would
        // start the second run already failed.
        FullOutput full;
        std::ostream out(&full);
        std::istringstream in;
        std::ostringstream err;
        const int status =
            mq::cli::run(args, in, out, err, [](const char*) -> const char* { return nullptr; });
        EXPECT_EQ(status, mq::cli::WriteFailed) << args[0];
        // The whole error text is compared, so the message must come once, also for the batch with
        // its two input lines.
        EXPECT_EQ(err.str(), "memquill-estimate: cannot write the results: the output failed\n") << args[0];
    }
}

TEST(Estimator, BadSubTotalIsAConversionErrorInCalculationOrder) {
    // Both values are bad, and --tds-kb even comes first on the command line. The error still
    // names --modules-kb, because the sub-totals are converted in the order of the calculation and
    // the first failure ends the run.
    Outcome o = run({"--edition", "3", "--tds-kb", "x", "--modules-kb", "1.5"});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "memquill-estimate: option '--modules-kb': '1.5' is not a valid integer value\n");
    // Edition 1 counts neither the directory nor the mirrored sub-total, so their texts are never
    // converted, and values that are no numbers do no harm.
    o = run({"--edition", "1", "--tds-kb", "x", "--mrx-kb", "y"});
    EXPECT_EQ(o.status, 0) << "sub-totals the edition does not count are not parsed";
}

TEST(Estimator, HelpGoesToStdout) {
    const Outcome o = run({"--help"});
    EXPECT_EQ(o.status, 0);
    EXPECT_NE(o.out.find("--edition N"), std::string::npos);
}

// Whether a text names "--NAME" as a whole option: "--mac-adsp" is not found in "--mac-adsp-busy".
bool namesOption(std::string_view text, std::string_view name) {
    const std::string option = "--" + std::string(name);
    // A hit that turns out to be part of a longer name does not end the search. It goes on one
    // character further, so --mac-adsp is still found when --mac-adsp-busy comes before it in the
    // text.
    for (auto at = text.find(option); at != std::string_view::npos; at = text.find(option, at + 1)) {
        const std::size_t end = at + option.size();
        // A name ends where no letter, digit or hyphen follows, and the end of the text counts as
        // well. The cast is needed because isalnum is undefined for negative values, which a plain
        // char can have in text that is not ASCII.
        if (end == text.size() || !(std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '-'))
            return true;
    }
    return false;
}

// A new option is documented in the help and in the manual page; what the help says of the editions
// is filled in from the edition table, with no blank left.
TEST(Estimator, HelpAndManualNameEveryOption) {
    const std::string help = run({"--help"}).out;
    std::ifstream page(MEMQUILL_DOCS_DIR "/memquill-estimate.1");
    // Stops the test when the page cannot be opened; otherwise each option would be reported as
    // missing from an empty text.
    ASSERT_TRUE(page) << MEMQUILL_DOCS_DIR;
    // The extra parentheses around the first iterator keep this a variable; without them the line
    // would declare a function.
    std::string manual((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    // Removing the backslash leaves the minus at the same place, so the search goes on from there.
    // The page's "\-\-edition" becomes "--edition", which is the form namesOption looks for.
    for (auto at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-", at))
        manual.erase(at, 1); // roff's "\-" is a minus
    // The names come from the tables and not from a list kept here, so a new entry is checked
    // without a change to this test.
    for (const mq::server::OptionInfo& option : mq::server::kOptionTable) {
        EXPECT_TRUE(namesOption(help, option.name)) << option.name;
        EXPECT_TRUE(namesOption(manual, option.name)) << option.name;
    }
    for (const std::string_view name : mq::cli::kScanOptionNames) {
        EXPECT_TRUE(namesOption(help, name)) << name;
        EXPECT_TRUE(namesOption(manual, name)) << name;
    }
    // Catches a blank of the form {name} that was left in the help when the edition texts were
    // filled in.
    EXPECT_FALSE(std::regex_search(help, std::regex("\\{[a-z-]+\\}"))) << help;
    EXPECT_NE(help.find("  --compression        editions 3..6 only\n"), std::string::npos);
    EXPECT_NE(help.find("default \"2048\" for edition 2, \"5120\" for edition 4, else \"0\"\n"),
              std::string::npos);
}

// The report: labels from a small settings file, the column at 16.
constexpr std::string_view kReportIni = R"([MQUIL]
Language=ENGLISH
[ENG]
F1=Server Statistics
Stats_Spacing=16
F10=Report
F11=Sub-totals
F12=Modules
F13=Directory
F14=Mirrored
F15=Core OS
F16=File cache
F17=Set/client
F18=Used/client
F19=Base OS
F20=Disks
F21=Usable
F22=Avg size
F23=Files
F24=Files fit
F25=Block
F26=Blocks/MB
F27=Blocks
F28=Media
F29=FAT cache
F30=DET
F31=DET suballoc
F32=DET compr.
F33=Name spaces
F34=CD
F35=CD DET
F36=CD FAT
F37=Products
F38=Total
)";

using Env = std::map<std::string, std::string>;

// Hands the tool a lookup into env in place of the process environment. A name that is not in the
// map gives a null pointer, as an unset variable would. The returned text belongs to env, which
// outlives the call.
Outcome runWith(std::vector<std::string_view> args, const Env& env) {
    std::ostringstream out, err;
    const int status = mq::cli::run(args, out, err, [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
    return {status, out.str(), err.str()};
}

// Each figure line is split where the label column ends, at the 16 characters set by
// Stats_Spacing. Whole numbers and the whole part of decimals are then set right in 10 characters,
// so 1500 and 204.80 line up at their units. Edition 3 has no Mirrored line although the file has
// a label for it. The total is the 82239.77 of the JSON test above.
TEST(EstimatorReport, DetailedReportOfTheFullExample) {
    mq::test::TempDir dir;
    // The settings text names the language ENGLISH while its section is [ENG], so this run also
    // covers finding the section by the shorter name.
    const std::string ini = dir.write("labels.ini", kReportIni).string();
    std::vector<std::string_view> args = mq::test::fullExampleArgs();
    args.insert(args.end(), {"--report", "detailed", "--settings", ini});
    const Outcome o = runWith(args, {});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.out, "Report\n"
                     "======\n"
                     " \n"
                     "Sub-totals\n"
                     "------------\n"
                     " Modules        "
                     "      1500 kb\n"
                     " Directory      "
                     "      1792 kb\n"
                     "------------\n"
                     " Core OS\n"
                     "  File cache    "
                     "     70000 kb\n"
                     "  Set/client    "
                     "       400 kb\n"
                     "  Used/client   "
                     "       280 kb\n"
                     "  Base OS       "
                     "      5120 kb\n"
                     " Disks\n"
                     "  Usable        "
                     "      1024 mb\n"
                     "  Block         "
                     "         8 kb\n"
                     "  Blocks/MB     "
                     "       128\n"
                     "  Blocks        "
                     "    131072\n"
                     "  Files fit     "
                     "     87381\n"
                     "  Avg size      "
                     "        12 kb\n"
                     "  Media         "
                     "       204.80 kb\n"
                     "  FAT cache     "
                     "      1048.58 kb\n"
                     "  DET           "
                     "      1211.19 kb\n"
                     "  DET suballoc  "
                     "       961.19 kb\n"
                     "  DET compr.    "
                     "       250.00 kb\n"
                     "  Name spaces   "
                     "      1220.00 kb\n"
                     "   Macintosh:   "
                     "       120.00 kb\n"
                     "   OS/2:        "
                     "      1100.00 kb\n"
                     "   NFS:         "
                     "         0.00 kb\n"
                     "  CD            "
                     "       143.20 kb\n"
                     "   CD DET       "
                     "        60.00 kb\n"
                     "   CD FAT       "
                     "        83.20 kb\n"
                     "------------\n"
                     " Products       "
                     "         0.00 kb\n"
                     "------------\n"
                     " Total          "
                     "     82239.77 kb\n"
                     "================================\n"
                     "\n"
                     "\n"
                     "    --- Tessaly Memquill ---\n"
                     "    Memquill, a server memory estimator\n"
                     "    The latest version is described in\n"
                     "    the README file of the Memquill project\n");
}

TEST(EstimatorReport, NormalReportFromTheSettingsFileTheToolFinds) {
    // The windows folder is left empty and the file is put in the system folder alone, so the run
    // passes only if the search goes on to the second place.
    mq::test::TempDir user, machine;
    machine.write("MQUIL.INI", kReportIni);
    const Outcome o =
        runWith({"--edition", "2", "--report", "normal"}, {{"MEMQUILL_WINDOWS_DIR", user.path().string()},
                                                           {"MEMQUILL_SYSTEM_DIR", machine.path().string()}});
    EXPECT_EQ(o.status, 0);
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(o.out.starts_with("Report\n======\n")) << o.out;
    // For edition 2 the mirrored-server default of 2048 appears as a sub-total although no option
    // sets it.
    EXPECT_NE(o.out.find("\n Mirrored       "
                         "      2048 kb\n"),
              std::string::npos);
    EXPECT_NE(o.out.find("\n Total          "
                         "     10640.60 kb\n"),
              std::string::npos);
    EXPECT_EQ(o.out.find("Usable"), std::string::npos) << "no detail lines";
    EXPECT_EQ(o.out.find('{'), std::string::npos) << "no JSON";
}

// Each failure must give the settings status with nothing on standard output. The messages are
// compared in full and, unlike the usage errors, do not start with the program name.
TEST(EstimatorReport, SettingsFailuresExitWith3) {
    mq::test::TempDir dir, empty;
    // The language is set and its section exists with one label in it, but F1 and Stats_Spacing,
    // which the other settings files of these tests carry, are left out. The tool then reports the
    // language as missing.
    const std::string noLanguage =
        dir.write("nolang.ini", "[MQUIL]\nLanguage=ENG\n[ENG]\nF10=Report\n").string();
    const std::string missing = (dir.path() / "absent.ini").string();
    const std::string folder = (dir.path() / "folder.ini").string();
    const std::string fifo = (dir.path() / "fifo.ini").string();
    std::filesystem::create_directory(folder);
    // Opening a FIFO for reading waits until a writer appears, and none comes here. The tool has
    // to look at the kind of file first, otherwise this test would hang and not fail.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Both folders point to an empty one, so a settings file installed on the machine that runs
    // the tests cannot be found by accident.
    const Env nowhere{{"MEMQUILL_WINDOWS_DIR", empty.path().string()},
                      {"MEMQUILL_SYSTEM_DIR", empty.path().string()}};
    const struct {
        const char* rule;
        std::vector<std::string_view> args;
        std::string message;
    } cases[] = {
        {"settings file given but missing",
         {"--edition", "1", "--report", "normal", "--settings", missing},
         "Missing settings file '" + missing + "'!\n"},
        {"no settings file in either folder",
         {"--edition", "1", "--report", "normal"},
         "Missing MQUIL.INI file in windows directory!\n"},
        {"no probe key",
         {"--edition", "1", "--report", "detailed", "--settings", noLanguage},
         "KVstats: Missing language in MQUIL.INI file!\n"},
        {"settings file is a folder",
         {"--edition", "1", "--report", "normal", "--settings", folder},
         "Cannot read the settings file " + folder + ": Is a directory\n"},
        {"settings file is a FIFO",
         {"--edition", "1", "--report", "normal", "--settings", fifo},
         "Cannot read the settings file " + fifo + ": it is not a regular file\n"},
    };
    for (const auto& c : cases) {
        const Outcome o = runWith(c.args, nowhere);
        EXPECT_EQ(o.status, mq::cli::SettingsFailed) << c.rule;
        EXPECT_EQ(o.out, "") << c.rule;
        EXPECT_EQ(o.err, c.message) << c.rule;
    }
}

// A label of the settings file reaches the terminal as text: its control bytes show, they do not
// act.
TEST(EstimatorReport, ALabelCannotWorkTheTerminal) {
    mq::test::TempDir dir;
    std::string ini(kReportIni);
    // The 10 is the length of "F10=Report", which has to stay in the shared settings text: if it
    // were not found, replace would throw. The new label carries an escape sequence that sets a
    // terminal's title, ended by the bell character.
    ini.replace(ini.find("F10=Report"), 10, "F10=Report\x1B]0;owned\x07");
    const std::string file = dir.write("m.ini", ini).string();
    const Outcome o = runWith({"--edition", "1", "--report", "normal", "--settings", file}, {});
    EXPECT_EQ(o.status, mq::cli::Ok) << o.err;
    // Each control byte comes out as four visible characters, such as \x1B, while the printable
    // text between them stays as it is.
    EXPECT_TRUE(o.out.starts_with("Report\\x1B]0;owned\\x07\n")) << o.out.substr(0, 40);
    EXPECT_EQ(o.out.find('\x1B'), std::string::npos);
}

TEST(EstimatorReport, BadSpacingIsAConversionErrorWithNothingPrinted) {
    mq::test::TempDir dir;
    std::string ini(kReportIni);
    // The 16 replaced characters are the whole entry, again found by its text. The new value has a
    // blank between two digits, so a conversion that stopped at the first non-digit would take it
    // for 1 and miss the error.
    ini.replace(ini.find("Stats_Spacing=16"), 16, "Stats_Spacing=1 6");
    const std::string file = dir.write("m.ini", ini).string();
    const Outcome o = runWith({"--edition", "1", "--report", "normal", "--settings", file}, {});
    EXPECT_EQ(o.status, mq::cli::ConversionFailed);
    EXPECT_EQ(o.out, "");
    // The message names the file, the line and the key.
    EXPECT_EQ(o.err, "memquill-estimate: " + file +
                         ":5: key 'Stats_Spacing' in [ENG]: '1 6' is not a valid integer value\n");
}

// In the last case x.ini need not exist: --settings without --report is refused as a usage error
// with status 2, not as a settings failure.
INSTANTIATE_TEST_SUITE_P(
    ReportErrors, EstimatorUsage,
    testing::Values(UsageCase{"unknown report level", {"--edition", "1", "--report", "brief"}},
                    UsageCase{"report level without value", {"--edition", "1", "--report"}},
                    UsageCase{"settings without report", {"--edition", "1", "--settings", "x.ini"}}));

} // namespace
