#pragma once

#include "server/Options.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::cli {

// One argument as written: "--name=VALUE" gives "--name" and VALUE; anything else stands whole.
struct SplitArgument {
    std::string_view arg;
    std::optional<std::string_view> inlineValue;
};
SplitArgument splitArgument(std::string_view arg);

// Collects command-line arguments (without the program name) into `given`: "--name VALUE",
// "--name=VALUE", a flag alone; --compare takes two values, which are returned in order. --sweep
// may be given twice when `sweeps` is given: `given` holds the first, `sweeps` both in order (a
// third is an error). Throws UsageError.
void collectArguments(const std::vector<std::string_view>& args, server::Given& given,
                      std::array<std::string, 2>* compareFiles = nullptr,
                      std::vector<std::string>* sweeps = nullptr);

} // namespace mq::cli
