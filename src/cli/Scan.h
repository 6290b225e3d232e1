#pragma once

#include "server/FolderMeasure.h"
#include "server/MeasuredFigures.h"

#include <array>
#include <atomic>
#include <csignal>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace mq::cli {

// The options of --scan. They are not server options (a sizing file or a batch line cannot give
// them), so they are taken out of the command line before the other options are read.
inline constexpr std::array<std::string_view, 4> kScanOptionNames{"scan", "cross-mounts", "one-file-system",
                                                                  "scan-used"};

struct ScanArguments {
    bool given = false;
    std::string folder;
    bool crossMounts = false;
    bool oneFileSystem = false;
    bool usedBytes = false; // the raw capacity from the bytes in use rather than the file system's size
    std::vector<std::string_view> rest; // the other arguments, in order
};

// Takes the options of --scan out of `args` ("--scan DIR", "--scan=DIR" and the flags); the values
// of the other options are skipped, so that a value is never taken for an option. Throws
// server::UsageError for one given twice, a flag with a value, a missing folder, a flag without
// --scan, and --cross-mounts with --one-file-system.
ScanArguments takeScanArguments(const std::vector<std::string_view>& args);

// The measurement as one JSON object (no newline); paths shown visibly (settings/VisibleText.h).
void appendScanJson(const server::FolderMeasure& m, std::string& out);
// The measurement as a CSV header row and one row, each with its newline.
void appendScanCsv(const server::FolderMeasure& m, std::string& out);

// The progress line on a terminal (no line break: the next one overwrites it), at most `columns`
// characters: "memquill-estimate: 12345 files, 1.5 GB, 4000 files/s, in /share/projects".
std::string progressLine(const server::MeasureProgress& p, std::size_t columns);

// While it lives, SIGINT (Ctrl+C) sets `interrupted()` rather than ending the process, so that a
// measurement stops at once and the tool ends with a message and the status Interrupted. The
// previous handling is put back at its end.
class InterruptGuard {
public:
    InterruptGuard();
    ~InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;
    static const std::atomic<bool>& interrupted();

private:
    struct sigaction previous_ {};
    bool installed_ = false;
};

} // namespace mq::cli
