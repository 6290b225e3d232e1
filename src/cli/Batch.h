#pragma once

#include "cli/Options.h"

#include <iosfwd>
#include <string>

namespace mq::cli {

// Reads one batch line (one JSON object) into `given`, which the caller has cleared. The line is
// parsed in place and changed. Returns the error, or "" when the line is a server's options.
std::string parseBatchLine(std::string& line, Given& given);

enum class BatchFormat { Json, Csv };

// Estimates every line of a JSON Lines input, in order: one JSON result per line, or
// {"line": N, "error": "..."} in place of a line that fails; CSV writes a header row first and the
// error in its column. Returns true when every line succeeded.
bool runBatch(std::istream& in, std::ostream& out, BatchFormat format);

} // namespace mq::cli
