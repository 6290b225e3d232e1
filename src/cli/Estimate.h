#pragma once

#include "server/Estimate.h"
#include "server/Options.h"
#include "server/Sweep.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::cli {
using namespace mq::server; // the server options and files the estimator reads

// Appends the result as one JSON object (no newline): the calculator's figures and texts, the
// sub-totals and the products figures, "format", "version" and the inputs used under "inputs".
void appendJson(const Estimate& e, const Given& given, std::string& out);

// One CSV line per server (no newline): the batch line, the error ("" when none), the result's
// values in the JSON order, then one column per server option. The header names the columns. A
// text cell that a spreadsheet would run as a formula (it starts with "=", "+", "-", "@", a tab or a
// carriage return and is no number) is written with a "'" in front; numbers stay numbers.
void appendCsvHeader(std::string& out);
void appendCsvRow(std::size_t line, const Estimate& e, const Given& given, std::string& out);
void appendCsvError(std::size_t line, std::string_view error, std::string& out);

// A line of a grid's frontier for a value of the first input that has no point needing more: the
// message under "error" (JSON) or in the error column (CSV, the result's columns empty), and the
// inputs of `given` (the server at the first input's value) but `leftOut` (the second input).
void appendJsonNoResult(std::string_view message, const Given& given, Opt leftOut, std::string& out);
void appendCsvNoResult(std::size_t line, std::string_view message, const Given& given, Opt leftOut,
                       std::string& out);

// The rows of the points of a sweep whose inputs are all calculator's fields: between two points
// only the values the calculation writes (the figures, the total files, the two result texts) and
// the inputs change. The row is kept from one point to the next, and only the values that changed
// are written into it; the rest is made once, from the first point. The rows are those of
// appendJson and appendCsvRow (the line being the point's number), byte for byte.
class SweepRows {
public:
    enum class Format { Json, Csv };
    explicit SweepRows(Format format);
    ~SweepRows();
    SweepRows(const SweepRows&) = delete;
    SweepRows& operator=(const SweepRows&) = delete;

    // One row (no newline) of the point of `sweep` estimated last, whose estimate is `e`.
    void append(std::size_t line, const Estimate& e, const Sweep& sweep, std::string& out);

private:
    struct Hole;
    void prepare(const Estimate& e, const Sweep& sweep);
    void write(Hole& hole, std::string_view text, std::size_t index);
    Format format_;
    std::vector<std::string> texts_; // texts_[i] comes before holes_[i]; the last one ends the row
    std::vector<Hole> holes_;
    std::string row_, next_;  // the row last written, and room for the next one
    std::uint64_t moved_ = 0; // the holes whose text changed its length
    bool laidOut_ = false;    // the first row is made
    std::array<std::int32_t, kFigureFields.size()> figureHole_{}; // by the figure's place in Figures
    std::array<std::uint32_t, kFigureFields.size()> figureBits_{};
    std::int32_t totalFilesHole_ = -1, kbHole_ = -1, mbHole_ = -1, lineHole_ = -1;
    std::array<std::int32_t, 2> inputHole_{-1, -1};
    std::int32_t totalFiles_ = 0;
    std::array<std::int32_t, 2> inputs_{};
    std::string totalKB_, totalMB_; // the texts last written
};

// A JSON string literal, quotes included. Bytes that are not UTF-8 become U+FFFD.
void appendJsonString(std::string_view text, std::string& out);
// A CSV text cell as the rows above write one (quoted when need be, a formula made harmless).
void appendCsvText(std::string_view text, std::string& out);

} // namespace mq::cli
