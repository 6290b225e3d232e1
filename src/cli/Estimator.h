#pragma once

#include "server/Options.h"

#include <cstdlib>
#include <functional>
#include <iosfwd>
#include <string_view>
#include <vector>

namespace mq::cli {
using namespace mq::server; // the server options and files the estimator reads

// 1 also when a --batch line failed, and when --crossing finds no point (as grep says that nothing
// matched); 2 also when an input cannot be read.
enum ExitCode {
    Ok = 0,
    ConversionFailed = 1,
    NoCrossing = 1,
    UsageFailed = 2,
    SettingsFailed = 3,
    WriteFailed = 4,
    Interrupted = 130, // Ctrl+C ended a --scan (128 + SIGINT, as a shell reports it)
};

using Environment = std::function<const char*(const char*)>;

// The whole tool: returns the exit status; writes results to `out` and messages to `err`. `in` is
// the standard input of "--batch -"; `getenv` finds the settings folders for --report.
int run(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const Environment& getenv = std::getenv);
// The same with the process's standard input, read with the system's calls.
int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err,
        const Environment& getenv = std::getenv);

// The message of a failed write of the results: "cannot write the results: REASON".
std::string writeFailure(const std::string& reason);

} // namespace mq::cli
