#pragma once

#include "core/Configuration.h"

#include <cstdlib>
#include <functional>
#include <iosfwd>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mq::cli {

enum ExitCode { Ok = 0, ConversionFailed = 1, UsageFailed = 2, SettingsFailed = 3 };

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ReportLevel { None, Normal, Detailed };

// The inputs of one estimate as the options give them.
struct EstimateRequest {
    CalcInputs inputs;
    bool help = false;
    ReportLevel report = ReportLevel::None;
    std::optional<std::string> settingsFile; // --settings; otherwise the settings file is located
};

// Parses the options (without the program name). Throws UsageError.
EstimateRequest parseArguments(const std::vector<std::string_view>& args);

// One JSON object on one line, keys in the documented order.
std::string resultJson(const CalcInputs& in, const Figures& f, std::int32_t totalFiles, const ResultTexts& texts);

using Environment = std::function<const char*(const char*)>;

// The whole tool: returns the exit status; writes the result to `out` and messages to `err`.
// `getenv` finds the settings folders for --report; tests pass their own.
int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err,
        const Environment& getenv = std::getenv);

extern const char* const kUsage;

} // namespace mq::cli
