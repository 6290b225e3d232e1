#pragma once

// Runs a program of the build in a child process for the fault tests: standard input from a file,
// output and errors into files of a test folder, and the fault-injection library preloaded with the
// fault its environment chooses.
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace mq::test {

using Env = std::map<std::string, std::string>;

// The library goes after a sanitizer runtime that this process (and so the program) was built with:
// that runtime must come first.
inline std::string preloadList(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (const auto at = line.find('/');
            at != std::string::npos && line.find("libasan.so") != std::string::npos)
            return line.substr(at) + ":" + library;
    return library;
}

struct Outcome {
    int status = -1; // the exit status, or 128 + the signal
    std::string out, err;
    long maxRssKb = 0; // the program's peak resident memory
};

// Standard input: a file, "" for /dev/null, or kClosed for none.
inline constexpr const char* kClosed = "<closed>";

// Runs `program` with `args`; `env` is added to the environment, and when it is not empty the library
// `faultLibrary` is preloaded. The test's own MEMQUILL_ variables and LD_PRELOAD are not passed on.
inline Outcome runProgram(const std::string& program, const std::string& faultLibrary, const TempDir& dir,
                          const std::vector<std::string>& args, const std::string& input, const Env& env) {
    const std::string outFile = (dir.path() / "stdout").string(), errFile = (dir.path() / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == kClosed)
        posix_spawn_file_actions_addclose(&actions, 0);
    else
        posix_spawn_file_actions_addopen(&actions, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY,
                                         0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> strings{program};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : strings)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        if (!std::string_view(*e).starts_with("LD_PRELOAD=") &&
            !std::string_view(*e).starts_with("MEMQUILL_"))
            envStrings.emplace_back(*e);
    if (!env.empty()) envStrings.push_back("LD_PRELOAD=" + preloadList(faultLibrary));
    for (const auto& [name, value] : env)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    Outcome run;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": " << std::strerror(spawned);
        return run;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.maxRssKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

} // namespace mq::test
