// --config: a sizing file in the tool's INI dialect, the command line over it, and its errors
// naming the file, the line and the key.
#include "server/SizingFile.h"
#include "CliTest.h"
#include "settings/VisibleText.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using mq::test::jsonText;
using mq::test::runTool;

class SizingFile : public testing::Test {
protected:
    std::string write(std::string_view text) { return dir.write("server.ini", text).string(); }
    mq::test::TempDir dir;
};

TEST_F(SizingFile, GivesTheSameResultAsTheOptions) {
    // The dialect: names without regard to case, blanks and one pair of quotes dropped, comments,
    // CRLF line ends, other sections ignored; a byte order mark in front.
    const std::string file =
        write("\xEF\xBB\xBF; planning notes\r\n[notes]\r\nedition=1\r\n[SERVER]\r\nEdition = 3\r\n"
              "raw-mb=2048\r\nMirror = true\r\nblock-kb = \"8\"\r\nmodules = 'kitman, queman'\r\n"
              "clients=250\r\n; the end\r\n");
    const mq::test::Outcome fromFile = runTool({"--config", file});
    const mq::test::Outcome fromOptions =
        runTool({"--edition", "3", "--raw-mb", "2048", "--mirror", "--block-kb", "8", "--modules",
                 "kitman,queman", "--clients", "250"});
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, fromOptions.out);
}

TEST_F(SizingFile, TheCommandLineWins) {
    const std::string file = write("[server]\nedition=3\nclients=250\ntds-kb=5000\nmodules=kitman\n");
    // A value replaces the file's; a sub-total's dialog replaces the file's text of it, and the
    // other way round; the file's other keys stay.
    const mq::test::Outcome o = runTool({"--config", file, "--clients", "100", "--tds-users", "100",
                                         "--tds-other", "100", "--modules-kb", "7"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(jsonText(o.out, "ETdsTotalMem"), "3430");
    EXPECT_EQ(jsonText(o.out, "EZlmTotalMem"), "7");
    EXPECT_EQ(mq::test::jsonField(o.out, "FileCacheMem"), "40000");
    EXPECT_EQ(mq::test::jsonField(o.out, "OSFlag"), "3");
}

// A file may keep a dialog's inputs beside the text the calculator's field holds: the text is what
// the calculation adds, as in the calculator. (The command line keeps the two apart.)
TEST_F(SizingFile, ADialogBesideItsSubTotalTextAddsTheText) {
    const std::string file =
        write("[memquill]\nfile-version=2\n[server]\nedition=3\ntds-users=7\ntds-kb=5\nmodules=kitman\n"
              "modules-kb=1100\n");
    const mq::test::Outcome o = runTool({"--config", file});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(jsonText(o.out, "ETdsTotalMem"), "5");
    EXPECT_EQ(jsonText(o.out, "EZlmTotalMem"), "1100");
}

struct FileError {
    const char* rule;
    const char* text;
    const char* message; // after "FILE"
};

class SizingFileError : public testing::TestWithParam<FileError> {};

TEST_P(SizingFileError, NamesTheFileTheLineAndTheKey) {
    const FileError& e = GetParam();
    mq::test::TempDir dir;
    const std::string file = dir.write("server.ini", e.text).string();
    const mq::test::Outcome o = runTool({"--config", file});
    EXPECT_EQ(o.status, mq::cli::UsageFailed) << e.rule;
    EXPECT_EQ(o.out, "") << e.rule;
    EXPECT_EQ(o.err, "memquill-estimate: " + file + e.message + "\nTry 'memquill-estimate --help'.\n")
        << e.rule;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SizingFileError,
    testing::Values(
        FileError{"unknown key", "[server]\nedition=3\nraw_mb=2048\n", ":3: unknown key 'raw_mb'"},
        FileError{"value out of range", "[server]\n\nclients = 1001\nedition=3\n",
                  ":3: key 'clients' must lie between 1 and 1000, not 1001"},
        FileError{"not a whole number", "[server]\nedition=three\n",
                  ":2: key 'edition' needs a whole number, not 'three'"},
        FileError{"flag value", "[server]\nedition=1\nmirror=maybe\n",
                  ":3: key 'mirror' is true or false, not 'maybe'"},
        FileError{"key given twice", "[server]\nedition=1\nmirror=false\nMIRROR=true\n",
                  ":4: key 'MIRROR' is given twice (first on line 3)"},
        FileError{"a tool option", "[server]\nedition=1\nreport=normal\n",
                  ":3: key 'report' is not a server input: give it on the command line"},
        FileError{"a line without =", "[server]\nedition=1\nmirror\n",
                  ":3: 'mirror' is not a key = value line"},
        FileError{"no server section", "[servers]\nedition=1\n", ": has no [server] section"},
        FileError{"a second server", "[server]\nedition=1\n[other]\n[Server]\nedition=2\n",
                  ":4: a second [server] section: a sizing file describes one server"},
        FileError{"edition rule at the key's line", "[server]\nedition=1\ncompression=true\n",
                  ":3: key 'compression' is not offered for edition 1"},
        FileError{
            "bad list item", "[server]\nedition=3\nrouter-protocols=tcp-ip, ipx\n",
            ":3: key 'router-protocols' takes qnp-qtp, tcp-ip, appletalk, frame-relay, x25, ppp, saa, sna or "
            "dlsw, not 'ipx'"},
        FileError{"no edition anywhere", "[server]\nclients=5\n", ": key 'edition' is required"},
        FileError{"the file version given twice",
                  "[memquill]\nfile-version = 1\nFile-Version = 2\n[server]\nedition=1\n",
                  ":3: key 'File-Version' is given twice (first on line 2)"},
        // Only version 2 holds a sub-total's text beside its dialog's keys.
        FileError{"a text beside its dialog without a version",
                  "[server]\nedition=3\nmodules=kitman\nmodules-kb=1100\n",
                  ":4: key 'modules-kb' cannot be given with key 'modules' (line 3): both set the modules "
                  "sub-total, which only a file of version 2 ([memquill] file-version = 2) may hold"},
        FileError{
            "a dialog beside its text in version 1",
            "[memquill]\nfile-version=1\n[server]\nedition=3\ntds-kb=5\ntds-other=1\ntds-users=7\n",
            ":6: key 'tds-other' cannot be given with key 'tds-kb' (line 5): both set the directory "
            "services sub-total, which only a file of version 2 ([memquill] file-version = 2) may hold"},
        // A carriage return that does not end its line is a line break to other programs: what
        // follows it would be a key to them and part of another line to us.
        FileError{"a carriage return inside a value", "[server]\nedition=1\ntds-kb = 1\r2\n",
                  ":3: key 'tds-kb' holds a carriage return inside its value, where other programs start "
                  "a new line: save the file with LF or CRLF line ends"},
        FileError{"a key behind a carriage return in a comment",
                  "[server]\nedition = 3\n; note\rclients = 5\n",
                  ":3: a carriage return inside the line, where other programs start a new line: save the "
                  "file with LF or CRLF line ends"},
        FileError{"a key behind a carriage return after a section",
                  "[notes]\nx = 1\n[server]\redition = 3\nclients = 5\n",
                  ":3: a carriage return inside the line, where other programs start a new line: save the "
                  "file with LF or CRLF line ends"},
        FileError{"carriage returns as the only line ends", "[server]\redition = 3\rclients = 5\r",
                  ":1: a carriage return inside the line, where other programs start a new line: save the "
                  "file with LF or CRLF line ends"},
        FileError{"a carriage return in another section", "[server]\nedition = 3\n[notes]\r[server]\n",
                  ":3: a carriage return inside the line, where other programs start a new line: save the "
                  "file with LF or CRLF line ends"}));

// A carriage return at the end of its line, also with blanks or another carriage return before the
// "\n", hides nothing: CRLF files and files that went through a CRLF conversion twice are read.
TEST_F(SizingFile, ACarriageReturnThatEndsItsLineIsRead) {
    const std::string expected = runTool({"--edition", "3", "--clients", "5"}).out;
    ASSERT_FALSE(expected.empty());
    for (const char* text :
         {"[server]\r\nedition = 3\r\nclients = 5\r\n", "[server]\r\r\nedition = 3 \r \nclients = 5\r",
          "[server]\nedition = 3\nclients=5"}) {
        const mq::test::Outcome o = runTool({"--config", write(text)});
        EXPECT_EQ(o.status, mq::cli::Ok) << o.err;
        EXPECT_EQ(o.out, expected) << mq::visibleText(text);
    }
}

// A message quotes only the start of a long text.
TEST_F(SizingFile, LongTextsKeepMessagesShort) {
    const std::string big(100000, 'k');
    const struct {
        const char* rule;
        std::string text;
        std::string message;
    } rows[] = {
        {"a long unknown key", "[server]\nedition=1\n" + big + "=1\n",
         ":3: unknown key '" + big.substr(0, 48) + "... (100000 bytes)'"},
        {"a long line without =", "[server]\nedition=1\n" + big.substr(0, 5000) + "\n",
         ":3: '" + big.substr(0, 48) + "... (5000 bytes)' is not a key = value line"},
    };
    for (const auto& row : rows) {
        const std::string file = write(row.text);
        const mq::test::Outcome o = runTool({"--config", file});
        EXPECT_EQ(o.status, mq::cli::UsageFailed) << row.rule;
        EXPECT_EQ(o.err, "memquill-estimate: " + file + row.message + "\nTry 'memquill-estimate --help'.\n")
            << row.rule;
    }
}

// The tool's own format cuts nothing: a value longer than a file value can be is an error at its
// line, where a cut would have dropped a module and given a wrong total with exit status 0.
TEST_F(SizingFile, AValueLongerThanAFileValueIsAnErrorNotACut) {
    const auto modules = [&](std::size_t blanks) {
        return write("[server]\nedition = 3\nraw-mb = 2048\nmodules = kitman" + std::string(blanks, ' ') +
                     ",queman\n");
    };
    const mq::test::Outcome cut = runTool({"--config", modules(1017)}); // 1030 bytes
    EXPECT_EQ(cut.status, mq::cli::UsageFailed);
    EXPECT_EQ(cut.out, "");
    EXPECT_EQ(cut.err,
              "memquill-estimate: " + modules(1017) +
                  ":4: key 'modules' has a value of 1030 bytes, longer than a file value can be (1023 "
                  "bytes)\nTry 'memquill-estimate --help'.\n");
    const mq::test::Outcome whole = runTool({"--config", modules(1010)}); // 1023 bytes
    ASSERT_EQ(whole.status, mq::cli::Ok) << whole.err;
    EXPECT_EQ(jsonText(whole.out, "ETotalMemKB"), "13559.68");
    EXPECT_EQ(jsonText(whole.out, "ETotalMemKB"),
              jsonText(runTool({"--edition", "3", "--raw-mb", "2048", "--modules", "kitman,queman"}).out,
                       "ETotalMemKB"));
}

// A sizing file holds at most 1 MiB. An endless device, a huge file (also one over 4 GiB) or a file
// of lines the reader passes over ends with a message at the limit instead of a hang or gigabytes.
TEST_F(SizingFile, AnInputOverTheLimitEndsAtTheLimit) {
    const std::string sparse = (dir.path() / "sparse.mqs").string();
    dir.write("sparse.mqs", "[server]\nedition=1\n");
    ASSERT_EQ(::truncate(sparse.c_str(), off_t{5} << 30), 0);
    std::string ignored = "[server]\nedition=1\n[notes]\n";
    while (ignored.size() <= mq::server::kMaxSizingFile)
        ignored += "x=1\n";
    const std::string manyLines = dir.write("ignored.mqs", ignored).string();
    for (const std::string& file :
         {std::string("/dev/zero"), std::string("/dev/urandom"), sparse, manyLines}) {
        const mq::test::Outcome o = runTool({"--config", file});
        EXPECT_EQ(o.status, mq::cli::UsageFailed) << file;
        EXPECT_EQ(o.out, "") << file;
        EXPECT_EQ(o.err, "memquill-estimate: cannot read the sizing file '" + file +
                             "': it is larger than 1 MiB (1048576 bytes)\n");
    }
    std::string exact = "[server]\nedition=1\n;";
    exact.resize(mq::server::kMaxSizingFile - 1, 'c');
    exact += '\n';
    EXPECT_EQ(runTool({"--config", write(exact)}).status, mq::cli::Ok)
        << "a file of exactly the limit is read";
    const mq::test::Outcome piped = runTool({"--config", "-"}, ignored);
    EXPECT_EQ(piped.status, mq::cli::UsageFailed);
    EXPECT_EQ(piped.err,
              "memquill-estimate: cannot read the standard input: it is larger than 1 MiB (1048576 bytes)\n");
}

// Scripts hand the estimator a server through a pipe: "--config -" and a FIFO are read as files are.
TEST_F(SizingFile, APipeOrTheStandardInputIsReadAsAFile) {
    const std::string text = "[server]\nedition = 3\nraw-mb = 2048\nclients = 250\n";
    const std::string expected = runTool({"--config", write(text)}).out;
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(runTool({"--config", "-"}, text).out, expected);

    const std::string fifo = (dir.path() / "server.fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo) << text; });
    const mq::test::Outcome o = runTool({"--config", fifo, "--clients", "100"});
    writer.join();
    EXPECT_EQ(o.status, mq::cli::Ok) << o.err;
    EXPECT_EQ(o.out, runTool({"--config", write(text), "--clients", "100"}).out);

    const mq::test::Outcome bad = runTool({"--config", "-"}, "[server]\nedition = 9\n");
    EXPECT_EQ(bad.err,
              "memquill-estimate: (standard input):2: key 'edition' must lie between 1 and 6, not 9\n"
              "Try 'memquill-estimate --help'.\n");
}

// Whatever bytes a file holds, the message shows them: a NUL cuts nothing, an escape sequence
// reaches no terminal, and a byte that is not UTF-8 is named.
TEST_F(SizingFile, MessagesShowEveryByteOfTheFileVisibly) {
    const struct {
        const char* rule;
        std::string line;
        std::string message;
    } rows[] = {
        {"a NUL", std::string("clients = a\0b", 13), ":3: key 'clients' needs a whole number, not 'a\\0b'"},
        {"the terminal's title", "clients = 1\x1B]0;owned\x07",
         ":3: key 'clients' needs a whole number, not '1\\x1B]0;owned\\x07'"},
        {"clearing the screen", "\x1B[2J = 1", ":3: unknown key '\\x1B[2J'"},
        {"not UTF-8", "router-medium = \xFF\xFE",
         ":3: key 'router-medium' must be ethernet, tokenring or fddi, not '\\xFF\\xFE'"},
    };
    for (const auto& row : rows) {
        const std::string file = write("[server]\nedition=3\n" + row.line + "\n");
        const mq::test::Outcome o = runTool({"--config", file});
        EXPECT_EQ(o.status, mq::cli::UsageFailed) << row.rule;
        EXPECT_EQ(o.err, "memquill-estimate: " + file + row.message + "\nTry 'memquill-estimate --help'.\n")
            << row.rule;
    }
    // A sub-total text is quoted by the calculation's conversion message.
    const std::string file = write("[server]\nedition=3\nmodules-kb = 1\x1B[2J\n");
    EXPECT_EQ(runTool({"--config", file}).err,
              "memquill-estimate: " + file +
                  ":3: key 'modules-kb': '1\\x1B[2J' is not a valid integer value\n");
}

TEST_F(SizingFile, ABadSubTotalTextIsAConversionErrorAtItsLine) {
    const std::string file = write("[server]\nedition=3\nmodules-kb=1.5\n");
    const mq::test::Outcome o = runTool({"--config", file});
    EXPECT_EQ(o.status, mq::cli::ConversionFailed);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err,
              "memquill-estimate: " + file + ":3: key 'modules-kb': '1.5' is not a valid integer value\n");
}

TEST_F(SizingFile, AFileThatCannotBeReadIsAUsageError) {
    const std::string missing = (dir.path() / "absent.ini").string();
    for (const std::string& path : {missing, dir.path().string()}) {
        const mq::test::Outcome o = runTool({"--config", path});
        EXPECT_EQ(o.status, mq::cli::UsageFailed);
        EXPECT_NE(o.err.find("cannot read the sizing file '" + path + "': "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(path == missing ? "No such file or directory" : "Is a directory"),
                  std::string::npos)
            << "the reason: " << o.err;
    }
}

} // namespace
