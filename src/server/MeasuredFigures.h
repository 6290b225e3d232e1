#pragma once

#include "server/FolderMeasure.h"
#include "server/ServerDocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace mq::server {

// Which of the measured file system's figures becomes the raw capacity.
enum class CapacityFrom : std::uint8_t {
    FileSystemSize, // the size of the file system that holds the folder
    UsedBytes,      // the bytes in use on it
};

// One calculator field filled from a measurement: the value the field takes (within its range) and
// the figure measured before it was kept within the range.
struct MeasuredField {
    std::int32_t value = 0;
    std::uint64_t measured = 0;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
    bool clamped() const { return measured != static_cast<std::uint64_t>(value); }
};

// The calculator's inputs a measurement gives, as "Use these" in the measure window and --scan of
// the estimator enter them: Total Files (the files counted), the average file size (nothing when
// the folder holds no files: the field keeps what it holds) and the raw capacity in MB (1048576
// bytes, rounded to nearest), each kept within its field's range.
struct MeasuredFigures {
    MeasuredField totalFiles;
    std::optional<MeasuredField> averageKb;
    MeasuredField rawMb;
};
MeasuredFigures measuredFigures(const FolderMeasure& m, CapacityFrom capacity);

// The comment a server file holds to say where its figures came from:
// "measured from folder 'PATH' at 2026-12-18T10:30:00Z" (the path shown visibly, UTC time, no line
// break in it). `time` is seconds since the epoch.
std::string measuredComment(const std::string& folder, std::int64_t time);
// The folder and the time of such a comment; nothing for another text.
std::optional<std::pair<std::string, std::string>> measuredSource(std::string_view comment);

// "Use these": the figures typed into the server's fields (Total Files and the raw capacity in the
// calculator, the average in the average file size dialog, closed with Ok), and the comment kept.
void enterMeasuredFigures(ServerDocument& server, const MeasuredFigures& figures, std::string_view comment);

} // namespace mq::server
