#pragma once

#include "server/Lines.h"
#include "server/Options.h"

#include <iosfwd>
#include <string>

namespace mq::cli {
using namespace mq::server; // the server options and files the estimator reads

// Reads one batch line (one JSON object) into `given`, which the caller has cleared. The line is
// parsed in place and changed. Returns the error, or "" when the line is a server's options.
std::string parseBatchLine(std::string& line, Given& given);

enum class BatchFormat { Json, Csv };

enum class BatchOutcome {
    AllOk,
    SomeFailed,  // a line failed; its error took its place
    WriteFailed, // the output failed: the batch stopped there
};

// Estimates every line of a JSON Lines input, in order: one JSON result per line, or
// {"line": N, "error": "..."} in place of a line that fails (also one longer than kMaxLine); CSV
// writes a header row first and the error in its column. The results go out in blocks of 1 MiB;
// from a pipe or a terminal also whenever the next read would wait, so that the lines that came
// together are answered in one write and a lone line at once. A read error throws FileReadError
// after the results of the lines before it were written.
BatchOutcome runBatch(ByteSource& in, std::ostream& out, BatchFormat format);
BatchOutcome runBatch(std::istream& in, std::ostream& out, BatchFormat format);

} // namespace mq::cli
