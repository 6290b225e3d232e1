/*
 * Turns a folder measurement into calculator inputs, types them into a server document, and writes
 * or takes apart the comment that names their source. Each measured figure is kept beside the
 * value fitted to its field, and only the fitted value is typed. measuredSource parses the text
 * measuredComment builds, so their fixed wording must change together.
 */
#include "server/MeasuredFigures.h"

#include "model/Configuration.h"
#include "settings/VisibleText.h"

#include <algorithm>
#include <ctime>

namespace mq::server {

namespace {

MeasuredField within(std::uint64_t measured, const FieldSpec& field) {
    MeasuredField f;
    f.measured = measured;
    f.minimum = field.minimum;
    f.maximum = field.maximum;
    // Clamped in 64 bits before narrowing, so a huge count becomes the field's maximum instead of
    // wrapping; this relies on a minimum that is not negative.
    f.value = static_cast<std::int32_t>(std::clamp<std::uint64_t>(
        measured, static_cast<std::uint64_t>(field.minimum), static_cast<std::uint64_t>(field.maximum)));
    return f;
}

// Whole MB, rounded to nearest (half up).
std::uint64_t megabytes(std::uint64_t bytes) {
    constexpr std::uint64_t mb = 1024 * 1024;
    // 1572864 bytes leave exactly half a megabyte over and give 2; one byte less gives 1.
    return bytes / mb + (bytes % mb >= mb / 2 ? 1 : 0);
}

} // namespace

MeasuredFigures measuredFigures(const FolderMeasure& m, CapacityFrom capacity) {
    MeasuredFigures f;
    f.totalFiles = within(m.files, fields::TotalFiles);
    if (m.average) {
        MeasuredField average;
        average.measured = m.average->rounded;
        average.value = m.average->kb;
        average.minimum = fields::AvgFilesize.minimum;
        average.maximum = fields::AvgFilesize.maximum;
        f.averageKb = average;
    }
    f.rawMb = within(megabytes(capacity == CapacityFrom::UsedBytes ? m.usedBytes() : m.capacityBytes),
                     fields::RawDisk);
    return f;
}

void enterMeasuredFigures(ServerDocument& server, const MeasuredFigures& figures, std::string_view comment) {
    server.typeField(Field::TotalFiles, std::to_string(figures.totalFiles.value));
    server.typeField(Field::RawCapacity, std::to_string(figures.rawMb.value));
    if (figures.averageKb) {
        server.typeAverageFileSize(std::to_string(figures.averageKb->value));
        server.closeAverageFileSize();
    }
    server.setMeasuredFrom(comment);
}

std::optional<std::pair<std::string, std::string>> measuredSource(std::string_view comment) {
    constexpr std::string_view prefix = "measured from folder '", at = "' at ";
    // The last match is taken because the folder's path may itself contain this text.
    const std::size_t end = comment.rfind(at);
    // In "measured from folder ' at x" the quote found is the prefix's own, so end lies before
    // prefix.size() and the length below would wrap.
    if (!comment.starts_with(prefix) || end == std::string_view::npos || end < prefix.size())
        return std::nullopt;
    return std::pair{std::string(comment.substr(prefix.size(), end - prefix.size())),
                     std::string(comment.substr(end + at.size()))};
}

std::string measuredComment(const std::string& folder, std::int64_t time) {
    const std::time_t t = static_cast<std::time_t>(time);
    std::tm utc{};
    char when[32] = "?";
    if (gmtime_r(&t, &utc)) std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return "measured from folder '" + visibleText(folder) + "' at " + when;
}

} // namespace mq::server
