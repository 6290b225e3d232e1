#pragma once

#include "server/Estimate.h"
#include "server/Options.h"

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

// The rows of the points of a sweep that varies a calculator's input: between two points only the
// values the calculation writes (the figures, the total files, the two result texts) and the input
// change, so the rest of a row is made once, from the first point, and copied. The rows are those
// of appendJson and appendCsvRow (the line being the point's number), byte for byte.
class SweepRows {
public:
    enum class Format { Json, Csv };
    explicit SweepRows(Format format);
    ~SweepRows();
    SweepRows(const SweepRows&) = delete;
    SweepRows& operator=(const SweepRows&) = delete;

    // One row (no newline) of the estimate of a point: `given` holds the options of the first point,
    // from which this one differs only in the option `key`, whose value is `value`.
    void append(std::size_t line, const Estimate& e, const Given& given, Opt key, std::int32_t value,
                std::string& out);

private:
    struct Hole;
    struct Text;
    void prepare(const Estimate& e, const Given& given, Opt key);
    Format format_;
    std::vector<Text> texts_; // texts_[i] comes before holes_[i]; the last one ends the row
    std::vector<Hole> holes_;
};

// A JSON string literal, quotes included. Bytes that are not UTF-8 become U+FFFD.
void appendJsonString(std::string_view text, std::string& out);
// A CSV text cell as the rows above write one (quoted when need be, a formula made harmless).
void appendCsvText(std::string_view text, std::string& out);

} // namespace mq::cli
