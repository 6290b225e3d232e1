// The estimator program under faults of its environment: reads and writes that fail part way (made
// by the fault-injection library through LD_PRELOAD), pipes and a reader that goes away. Every fault
// ends with a message and a non-zero status; what was written is what a faultless run writes, up
// to the fault, and never reported as complete.
#include "support/FaultRun.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using mq::test::Env;
using mq::test::kClosed;
using mq::test::Outcome;

Outcome runProgram(const mq::test::TempDir& dir, const std::vector<std::string>& args,
                   const std::string& input, const Env& env) {
    return mq::test::runProgram(MEMQUILL_ESTIMATE, MEMQUILL_FAULTINJECT, dir, args, input, env);
}

// A batch of `count` servers, all good.
std::string servers(int count) {
    std::string text;
    for (int i = 0; i < count; ++i)
        text += R"({"edition":3,"raw-mb":)" + std::to_string(2048 + i) +
                R"(,"clients":250,"total-files":50000,"modules":"kitman,queman"})" + "\n";
    return text;
}

const std::string kSizing = "[server]\nedition = 3\nraw-mb = 2048\nclients = 250\nmirror = true\n";

// What a fault does to the output.
enum class Expect {
    Cut,      // a failure: the output is the faultless one up to a place, or nothing
    Complete, // no failure (short reads or writes): the whole faultless output
};

struct Fault {
    const char* name;
    std::vector<std::string> args; // "{batch}", "{config}", "{settings}" stand for the files
    bool batchOnStdin;
    Env env;         // the fault; MEMQUILL_FAULT_PATH "{...}" stands for the file too
    int status;      // the expected exit status
    const char* err; // what the message says (after the file's name where it has one)
    Expect expect;
};

const std::string kBatchBytes = servers(2000);

const Fault kFaults[] = {
    // The results cannot be written.
    {"SingleToFullDisk",
     {"--config", "{config}"},
     false,
     {{"MEMQUILL_FAULT_OP", "write"}, {"MEMQUILL_FAULT_FD", "1"}, {"MEMQUILL_FAULT_ERRNO", "ENOSPC"}},
     4,
     "cannot write the results: No space left on device",
     Expect::Cut},
    {"ReportToFullDisk",
     {"--config", "{config}", "--report", "detailed", "--settings", "{settings}"},
     false,
     {{"MEMQUILL_FAULT_OP", "write"},
      {"MEMQUILL_FAULT_FD", "1"},
      {"MEMQUILL_FAULT_ERRNO", "ENOSPC"},
      {"MEMQUILL_FAULT_AT_BYTE", "100"}},
     4,
     "cannot write the results: No space left on device",
     Expect::Cut},
    {"ExplainWithWriteError",
     {"--config", "{config}", "--explain"},
     false,
     {{"MEMQUILL_FAULT_OP", "write"}, {"MEMQUILL_FAULT_FD", "1"}, {"MEMQUILL_FAULT_ERRNO", "EIO"}},
     4,
     "cannot write the results: Input/output error",
     Expect::Cut},
    {"BatchFillsTheDiskPartWay",
     {"--batch", "{batch}"},
     false,
     {{"MEMQUILL_FAULT_OP", "write"},
      {"MEMQUILL_FAULT_FD", "1"},
      {"MEMQUILL_FAULT_ERRNO", "ENOSPC"},
      {"MEMQUILL_FAULT_AT_BYTE", "1500000"}},
     4,
     "cannot write the results: No space left on device",
     Expect::Cut},
    {"SweepFillsTheDiskPartWay",
     {"--config", "{config}", "--sweep", "clients=1:1000"},
     false,
     {{"MEMQUILL_FAULT_OP", "write"},
      {"MEMQUILL_FAULT_FD", "1"},
      {"MEMQUILL_FAULT_ERRNO", "ENOSPC"},
      {"MEMQUILL_FAULT_AT_BYTE", "300000"}},
     4,
     "cannot write the results: No space left on device",
     Expect::Cut},
    {"CloseReportsALateWriteError",
     {"--batch", "{batch}"},
     false,
     {{"MEMQUILL_FAULT_OP", "close"}, {"MEMQUILL_FAULT_FD", "1"}, {"MEMQUILL_FAULT_ERRNO", "EIO"}},
     4,
     "cannot write the results: Input/output error",
     Expect::Complete},
    {"ShortWritesLoseNothing",
     {"--batch", "{batch}", "--format", "csv"},
     false,
     {{"MEMQUILL_FAULT_OP", "write"},
      {"MEMQUILL_FAULT_FD", "1"},
      {"MEMQUILL_FAULT_ERRNO", "short"},
      {"MEMQUILL_FAULT_SHORT", "4093"}},
     0,
     "",
     Expect::Complete},
    // The inputs cannot be read.
    {"BatchFileReadErrorPartWay",
     {"--batch", "{batch}"},
     false,
     {{"MEMQUILL_FAULT_OP", "read"},
      {"MEMQUILL_FAULT_PATH", "{batch}"},
      {"MEMQUILL_FAULT_AT_BYTE", "100000"}},
     2,
     ": Input/output error",
     Expect::Cut},
    {"BatchFileCannotBeOpened",
     {"--batch", "{batch}"},
     false,
     {{"MEMQUILL_FAULT_OP", "open"}, {"MEMQUILL_FAULT_PATH", "{batch}"}, {"MEMQUILL_FAULT_ERRNO", "EACCES"}},
     2,
     ": Permission denied",
     Expect::Cut},
    {"StandardInputReadError",
     {"--batch", "-"},
     true,
     {{"MEMQUILL_FAULT_OP", "read"}, {"MEMQUILL_FAULT_FD", "0"}, {"MEMQUILL_FAULT_AT_BYTE", "30000"}},
     2,
     "cannot read the standard input: Input/output error",
     Expect::Cut},
    {"ShortReadsOfTheStandardInput",
     {"--batch", "-"},
     true,
     {{"MEMQUILL_FAULT_OP", "read"},
      {"MEMQUILL_FAULT_FD", "0"},
      {"MEMQUILL_FAULT_ERRNO", "short"},
      {"MEMQUILL_FAULT_SHORT", "77"}},
     0,
     "",
     Expect::Complete},
    {"SizingFileReadError",
     {"--config", "{config}"},
     false,
     {{"MEMQUILL_FAULT_OP", "read"}, {"MEMQUILL_FAULT_PATH", "{config}"}, {"MEMQUILL_FAULT_AT_BYTE", "30"}},
     2,
     ": Input/output error",
     Expect::Cut},
    {"SizingFileShortReads",
     {"--config", "{config}"},
     false,
     {{"MEMQUILL_FAULT_OP", "read"}, {"MEMQUILL_FAULT_PATH", "{config}"}, {"MEMQUILL_FAULT_ERRNO", "short"}},
     0,
     "",
     Expect::Complete},
    {"SettingsReadError",
     {"--config", "{config}", "--report", "normal", "--settings", "{settings}"},
     false,
     {{"MEMQUILL_FAULT_OP", "read"},
      {"MEMQUILL_FAULT_PATH", "{settings}"},
      {"MEMQUILL_FAULT_AT_BYTE", "4000"}},
     3,
     ": Input/output error",
     Expect::Cut},
    {"SettingsCannotBeOpened",
     {"--config", "{config}", "--report", "normal", "--settings", "{settings}"},
     false,
     {{"MEMQUILL_FAULT_OP", "open"},
      {"MEMQUILL_FAULT_PATH", "{settings}"},
      {"MEMQUILL_FAULT_ERRNO", "EACCES"}},
     3,
     ": Permission denied",
     Expect::Cut},
};

class Faults : public testing::TestWithParam<Fault> {};

TEST_P(Faults, EndWithAnErrorAndNothingPassedOffAsComplete) {
    const Fault& f = GetParam();
    mq::test::TempDir dir;
    const std::map<std::string, std::string> files{
        {"{batch}", dir.write("servers.jsonl", kBatchBytes).string()},
        {"{config}", dir.write("server.ini", kSizing).string()},
        {"{settings}", dir.write("mquil.ini", mq::test::readFile(MEMQUILL_DATA_DIR "/mquil.ini")).string()}};
    const auto place = [&](const std::string& s) { return files.count(s) ? files.at(s) : s; };
    std::vector<std::string> args;
    for (const std::string& a : f.args)
        args.push_back(place(a));
    const std::string input = f.batchOnStdin ? files.at("{batch}") : "";
    Env env;
    for (const auto& [name, value] : f.env)
        env[name] = place(value);
    const std::string report = (dir.path() / "faults").string();
    env["MEMQUILL_FAULT_REPORT"] = report;

    const Outcome good = runProgram(dir, args, input, {});
    ASSERT_EQ(good.status, 0) << good.err;
    const Outcome faulty = runProgram(dir, args, input, env);
    EXPECT_FALSE(mq::test::readFile(report).empty()) << "the fault was never made";
    EXPECT_EQ(faulty.status, f.status) << faulty.err;
    if (f.status != 0) {
        EXPECT_NE(faulty.err.find(f.err), std::string::npos) << faulty.err;
        // The message names the file at fault.
        if (f.env.count("MEMQUILL_FAULT_PATH")) {
            EXPECT_NE(faulty.err.find(place(f.env.at("MEMQUILL_FAULT_PATH"))), std::string::npos)
                << faulty.err;
        }
    } else {
        EXPECT_EQ(faulty.err, "");
    }
    if (f.expect == Expect::Complete) {
        EXPECT_EQ(faulty.out, good.out);
    } else {
        EXPECT_EQ(good.out.compare(0, faulty.out.size(), faulty.out), 0) << "not what a faultless run writes";
        EXPECT_LT(faulty.out.size(), good.out.size());
    }
    // A batch whose input fails part way answers every whole line before the fault, each whole.
    if (std::string_view(f.name) == "BatchFileReadErrorPartWay" ||
        std::string_view(f.name) == "StandardInputReadError") {
        const auto at = static_cast<std::size_t>(std::stoul(f.env.at("MEMQUILL_FAULT_AT_BYTE")));
        const auto wholeLines =
            std::count(kBatchBytes.begin(), kBatchBytes.begin() + static_cast<long>(at), '\n');
        EXPECT_EQ(std::count(faulty.out.begin(), faulty.out.end(), '\n'), wholeLines);
        EXPECT_TRUE(faulty.out.empty() || faulty.out.back() == '\n');
    }
}

INSTANTIATE_TEST_SUITE_P(Estimator, Faults, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

// A standard input that is a folder or closed is an error, not an empty batch.
TEST(StandardInput, AFolderOrNoneIsAnError) {
    mq::test::TempDir dir;
    const struct {
        const char* rule;
        std::string input;
        const char* message;
    } rows[] = {
        {"folder", dir.path().string(),
         "memquill-estimate: cannot read the standard input: Is a directory\n"},
        {"closed", kClosed, "memquill-estimate: cannot read the standard input: Bad file descriptor\n"},
    };
    for (const auto& row : rows) {
        const Outcome run = runProgram(dir, {"--batch", "-"}, row.input, {});
        EXPECT_EQ(run.status, 2) << row.rule;
        EXPECT_EQ(run.out, "") << row.rule;
        EXPECT_EQ(run.err, row.message) << row.rule;
    }
}

// A program that sends a server down a pipe and waits for its answer gets it at once.
TEST(Pipes, ABatchFromAPipeAnswersEachLineAsItComes) {
    int toTool[2], fromTool[2];
    ASSERT_EQ(pipe(toTool), 0);
    ASSERT_EQ(pipe(fromTool), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toTool[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromTool[1], 1);
    for (int fd : {toTool[0], toTool[1], fromTool[0], fromTool[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    char program[] = MEMQUILL_ESTIMATE, batch[] = "--batch", dash[] = "-";
    char* argv[] = {program, batch, dash, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(toTool[0]);
    close(fromTool[1]);
    const std::string lines = servers(3);
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = lines.find('\n', start) + 1;
        ASSERT_EQ(write(toTool[1], lines.data() + start, end - start), static_cast<ssize_t>(end - start));
        start = end;
        std::string answer;
        while (answer.find('\n') == std::string::npos) {
            pollfd ready{fromTool[0], POLLIN, 0};
            ASSERT_EQ(poll(&ready, 1, 20000), 1)
                << "no answer to line " << i + 1 << " while the pipe stays open";
            char buffer[4096];
            const ssize_t got = read(fromTool[0], buffer, sizeof buffer);
            ASSERT_GT(got, 0);
            answer.append(buffer, static_cast<std::size_t>(got));
        }
        EXPECT_NE(answer.find("\"ETotalMemKB\""), std::string::npos) << answer;
        EXPECT_EQ(answer.find('\n'), answer.size() - 1) << "one whole answer for one line";
    }
    close(toTool[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fromTool[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Lines that come together are answered in one write, a lone line at once: a program that sends a
// burst of servers gets their answers in one piece, and a batch on a pipe runs as fast as from a file.
TEST(Pipes, LinesThatComeTogetherAreAnsweredInOneWrite) {
    mq::test::TempDir dir;
    const std::string report = (dir.path() / "writes").string();
    int toTool[2], fromTool[2];
    ASSERT_EQ(pipe(toTool), 0);
    ASSERT_EQ(pipe(fromTool), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toTool[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromTool[1], 1);
    for (int fd : {toTool[0], toTool[1], fromTool[0], fromTool[1]})
        posix_spawn_file_actions_addclose(&actions, fd);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("LD_PRELOAD=")) env.emplace_back(*e);
    env.push_back("LD_PRELOAD=" + mq::test::preloadList(MEMQUILL_FAULTINJECT));
    for (const char* setting :
         {"MEMQUILL_FAULT_OP=write", "MEMQUILL_FAULT_FD=1", "MEMQUILL_FAULT_ERRNO=trace"})
        env.emplace_back(setting);
    env.push_back("MEMQUILL_FAULT_REPORT=" + report);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char program[] = MEMQUILL_ESTIMATE, batch[] = "--batch", dash[] = "-";
    char* argv[] = {program, batch, dash, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(toTool[0]);
    close(fromTool[1]);
    // Reads answers until `lines` of them have come.
    const auto answers = [&](int lines) {
        std::string got;
        while (std::count(got.begin(), got.end(), '\n') < lines) {
            pollfd ready{fromTool[0], POLLIN, 0};
            if (poll(&ready, 1, 20000) != 1) break;
            char buffer[65536];
            const ssize_t n = read(fromTool[0], buffer, sizeof buffer);
            if (n <= 0) break;
            got.append(buffer, static_cast<std::size_t>(n));
        }
        return std::count(got.begin(), got.end(), '\n');
    };
    const std::string burst = servers(3), lone = servers(1);
    ASSERT_EQ(write(toTool[1], burst.data(), burst.size()), static_cast<ssize_t>(burst.size()));
    EXPECT_EQ(answers(3), 3) << "the burst is answered while the pipe stays open";
    ASSERT_EQ(write(toTool[1], lone.data(), lone.size()), static_cast<ssize_t>(lone.size()));
    EXPECT_EQ(answers(1), 1) << "a lone line is answered at once";
    close(toTool[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fromTool[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string writes = mq::test::readFile(report);
    EXPECT_EQ(std::count(writes.begin(), writes.end(), '\n'), 2)
        << "one write for the burst, one for the lone line:\n"
        << writes;
}

// Inputs that never end or are far larger than a sizing or settings file can be end with a message
// at the limit, in little memory.
TEST(Bounds, HugeAndEndlessInputsEndAtTheLimitInLittleMemory) {
    mq::test::TempDir dir;
    // The size of a 200 MB file of lines the reader passes over; its bytes are never read.
    const auto big = [&](const char* name, const std::string& start, off_t size) {
        const std::filesystem::path file = dir.write(name, start);
        EXPECT_EQ(::truncate(file.c_str(), size), 0);
        return file.string();
    };
    const std::string sizing = big("big.mqs", "[server]\nedition=1\n[notes]\nx=1\n", off_t{200} << 20);
    const std::string settings = big("big.ini", "[MQUIL]\nLanguage=ENG\n", off_t{100} << 20);
    const std::string server = dir.write("server.mqs", "[server]\nedition=1\n").string();
    const struct {
        const char* rule;
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string message;
    } rows[] = {
        {"a 200 MB sizing file",
         {"--config", sizing},
         "",
         2,
         "cannot read the sizing file '" + sizing + "': it is larger than 1 MiB (1048576 bytes)"},
        {"an endless device",
         {"--config", "/dev/urandom"},
         "",
         2,
         "cannot read the sizing file '/dev/urandom': it is larger than 1 MiB (1048576 bytes)"},
        {"an endless standard input",
         {"--config", "-"},
         "/dev/zero",
         2,
         "cannot read the standard input: it is larger than 1 MiB (1048576 bytes)"},
        {"a 100 MB settings file",
         {"--config", server, "--report", "normal", "--settings", settings},
         "",
         3,
         "Cannot read the settings file " + settings + ": it is larger than 4 MiB (4194304 bytes)"},
    };
    for (const auto& row : rows) {
        const Outcome o = runProgram(dir, row.args, row.input, {});
        EXPECT_EQ(o.status, row.status) << row.rule;
        EXPECT_EQ(o.out, "") << row.rule;
        EXPECT_NE(o.err.find(row.message), std::string::npos) << row.rule << ": " << o.err;
#ifndef __SANITIZE_ADDRESS__ // the sanitizer's own memory would count
        EXPECT_LT(o.maxRssKb, 64 * 1024) << row.rule;
#endif
    }
}

// Runs the estimator with `args`, reads the start of its output and goes away, as | head -1 does:
// the tool ends quietly by SIGPIPE, as other Unix tools end.
void readStartAndGoAway(const mq::test::TempDir& dir, std::vector<std::string> args) {
    const std::string errFile = (dir.path() / "stderr").string();
    int fromTool[2];
    ASSERT_EQ(pipe(fromTool), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fromTool[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, fromTool[0]);
    posix_spawn_file_actions_addclose(&actions, fromTool[1]);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::string program = MEMQUILL_ESTIMATE;
    std::vector<char*> argv{program.data()};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(fromTool[1]);
    char first[64];
    EXPECT_GT(read(fromTool[0], first, sizeof first), 0);
    close(fromTool[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) << "status " << status;
    EXPECT_EQ(mq::test::readFile(errFile), "");
}

TEST(Pipes, AReaderThatGoesAwayEndsTheToolQuietly) {
    mq::test::TempDir dir;
    readStartAndGoAway(dir, {"--batch", dir.write("servers.jsonl", servers(20000)).string()});
}

// A sweep writes its rows as it makes them: the first rows of ten million points arrive at once
// and a reader that has enough ends the tool, long before the last point.
TEST(Pipes, ASweepStreamsItsRowsToAReaderThatGoesAway) {
    mq::test::TempDir dir;
    readStartAndGoAway(dir, {"--config", dir.write("server.ini", kSizing).string(), "--sweep",
                             "os2-files=0:9999999", "--format", "csv"});
}

// Whether the process catches SIGINT: its /proc status lists the signals it has handlers for.
bool catchesInterrupt(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigCgt:"))
            return (std::stoull(line.substr(7), nullptr, 16) >> (SIGINT - 1)) & 1;
    return false;
}

// Ctrl+C while a folder is walked: the tool catches SIGINT only while it walks, so the signal is
// sent once the handler is there. A walk that ended before the signal came (a fast machine) is
// tried again on a larger tree.
TEST(Interrupt, CtrlCStopsAScanAtOnceWithAMessageAndStatus130) {
    mq::test::TempDir dir;
    const std::string share = (dir.path() / "share").string();
    const std::string outFile = (dir.path() / "stdout").string(), errFile = (dir.path() / "stderr").string();
    ASSERT_EQ(mkdir(share.c_str(), 0755), 0);
    int made = 0;
    for (int files = 20000; files <= 160000; files *= 2) {
        for (; made < files; ++made) {
            const std::string folder = share + "/" + std::to_string(made / 100);
            if (made % 100 == 0) {
                ASSERT_EQ(mkdir(folder.c_str(), 0755), 0) << folder << ": " << std::strerror(errno);
            }
            const int fd =
                open((folder + "/" + std::to_string(made)).c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << std::strerror(errno);
            close(fd);
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        std::string program = MEMQUILL_ESTIMATE, option = "--scan", folder = share;
        char* argv[] = {program.data(), option.data(), folder.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, &attributes, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        int status = 0;
        bool ended = false;
        while (!catchesInterrupt(pid))
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ended = true;
                break;
            } else
                usleep(100);
        if (ended) continue; // it ended before the walk could be caught
        const auto sent = std::chrono::steady_clock::now();
        ASSERT_EQ(kill(pid, SIGINT), 0);
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
        if ((WIFEXITED(status) && WEXITSTATUS(status) == 0) ||
            (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT))
            continue; // the walk ended before the signal came
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        EXPECT_EQ(WEXITSTATUS(status), 130);
        EXPECT_EQ(mq::test::readFile(outFile), "");
        EXPECT_THAT(mq::test::readFile(errFile),
                    testing::MatchesRegex("memquill-estimate: interrupted: the measurement of '" + share +
                                          "' stopped after [0-9]+ files\n"));
        EXPECT_LT(seconds, 0.5);
        return;
    }
    FAIL() << "every walk ended before Ctrl+C came";
}

} // namespace
