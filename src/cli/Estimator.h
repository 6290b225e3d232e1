#pragma once

#include "core/Configuration.h"

#include <iosfwd>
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

// The inputs of one estimate as the options give them.
struct EstimateRequest {
    CalcInputs inputs;
    bool help = false;
};

// Parses the options (without the program name). Throws UsageError.
EstimateRequest parseArguments(const std::vector<std::string_view>& args);

// One JSON object on one line, keys in the documented order.
std::string resultJson(const CalcInputs& in, const Figures& f, std::int32_t totalFiles, const ResultTexts& texts);

// The whole tool: returns the exit status; writes the result to `out` and messages to `err`.
int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

extern const char* const kUsage;

} // namespace mq::cli
