#pragma once

#include "server/Estimate.h"
#include "server/ServerDocument.h"
#include "server/ServerSchema.h"

#include "model/Calculation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq::server {

// One input of a server varied over a range of whole numbers: FROM, FROM + STEP, ... up to TO.
struct SweepRange {
    Opt key = Opt::Clients;
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t step = 1;

    std::size_t points() const { return static_cast<std::size_t>((std::int64_t{to} - from) / step) + 1; }
    std::int32_t value(std::size_t point) const {
        return static_cast<std::int32_t>(from + static_cast<std::int64_t>(point) * step);
    }
};

// The inputs a sweep can vary: every whole-number server option but the edition and the block
// size, which are choices rather than amounts.
bool sweepable(Opt id);

// Reads "KEY=FROM:TO[:STEP]" (STEP 1 when left out). FROM and TO lie within the key's range, FROM
// is not above TO, STEP is at least 1. Throws UsageError, naming the option as `given` names
// Opt::Sweep.
SweepRange parseSweep(std::string_view text, const Given& given);

// A server estimated at every point of a range, or of a grid of two ranges: one point per pair of
// values, the first input outermost (point = first's point x the second's points + second's point).
// Each point is the server with the swept keys set to the point's values as options on the command
// line set them over a sizing file, estimated exactly as a single run estimates it: the same
// figures, bit for bit.
//
// A sweep may be worked in parts: estimate() takes the points in any order (in order is fastest),
// so a worker thread can estimate a range of points at a time, or one row of a grid (rowBegin()),
// and stop between two parts. An object is used by one thread at a time; copies are independent.
class Sweep {
public:
    // Builds the server at the first point. Throws UsageError as building that server does (the
    // other points give the same options, so they build as well), and ConversionError as
    // estimating it does (a sub-total text that is not a whole number).
    Sweep(const Given& server, const SweepRange& range);
    Sweep(const Given& server, const SweepRange& first, const SweepRange& second);
    // The same for a server as it stands in the windows, whatever a file could make of it: a
    // calculator's input is varied in the server itself; an input of a dialog, through the options
    // that describe the server (UsageError when none can).
    Sweep(const ServerDocument& server, const SweepRange& range);
    Sweep(const ServerDocument& server, const SweepRange& first, const SweepRange& second);

    // The number of inputs varied (1 or 2) and their ranges, the first outermost.
    std::size_t inputs() const { return inputs_; }
    const SweepRange& range(std::size_t input = 0) const { return ranges_[input]; }
    std::size_t size() const { return ranges_[0].points() * rowSize(); }
    // The points of one value of the first input: a row of the grid (1 for a single range).
    std::size_t rowSize() const { return inputs_ == 2 ? ranges_[1].points() : 1; }
    std::size_t rowBegin(std::size_t firstPoint) const { return firstPoint * rowSize(); }

    // Estimates point `point` (below size()); the result, the point's values and its options stay
    // until the next call.
    const Estimate& estimate(std::size_t point);
    // The value of an input at the point estimated last.
    std::int32_t value(std::size_t input = 0) const { return values_[input]; }
    const Given& given() const;
    // Whether every key is a calculator's field: from one point to the next only the calculation
    // runs again, and only the keys' values and what the calculation writes change.
    bool calculatorInput() const { return calculatorOnly_; }

private:
    struct Key {
        std::int32_t CalcInputs::*field = nullptr;
        NameSpaceInput CalcInputs::*nameSpace = nullptr;
        bool calculator() const { return field || nameSpace; }
    };
    void start(const Given& server);
    void startFromDocument(const ServerDocument& server);
    // The point's estimate from the inputs of the last one, for calculator's inputs.
    const Estimate& recalculate();
    // The point's estimate from its options, for a dialog's input.
    const Estimate& rebuild();

    std::array<SweepRange, 2> ranges_{};
    std::size_t inputs_ = 1;
    std::array<std::int32_t, 2> values_{};
    std::array<Key, 2> keys_{};
    bool calculatorOnly_ = false;
    // The options of the point, brought up to date when asked for: a point of a calculator's field
    // needs none to be estimated.
    mutable Given given_;
    mutable bool givenStale_ = false;
    bool fromDocument_ = false;   // made from a server of the windows: its options only when asked
    Figures base_{};              // the figures each point's calculation starts from
    SubTotals subTotals_{};       // the sub-total texts of the server, read once
    std::uint32_t totalBits_ = 0; // the total whose texts estimate_ holds
    ServerDocument server_;
    Estimate estimate_;
};

// Whether an estimate needs more than `mb` megabytes: its server memory in kilobytes is more than
// mb x 1024 kb. The real need counts, not the suggested size, which rounds to the nearest megabyte.
inline bool needsMoreThan(const Estimate& e, std::int64_t mb) {
    return static_cast<long double>(e.figures.TotalSRVkb) > static_cast<long double>(mb) * 1024;
}
// The same with a margin of `headroom` per cent: the server memory times (1 + headroom/100) is more
// than mb x 1024 kb, compared exactly (kb x (100 + headroom) against mb x 102400, both exact in a long
// double). A headroom of 0 is needsMoreThan(e, mb).
inline bool needsMoreThan(const Estimate& e, std::int64_t mb, std::int32_t headroom) {
    return static_cast<long double>(e.figures.TotalSRVkb) * (100 + headroom) >
           static_cast<long double>(mb) * 102400;
}

// The first point of the sweep that needs more than `mb` megabytes with `headroom` per cent, or
// nothing; the sweep then holds that point's estimate. For a grid, the points of every row in turn.
std::optional<std::size_t> findCrossing(Sweep& sweep, std::int64_t mb, std::int32_t headroom = 0);

// One point of the frontier of a grid: the first point of row `row` (a value of the first input)
// that needs more than `mb` megabytes with `headroom` per cent, as its place in the row (the second
// input's point), or nothing when no point of the row does. A window calls it one row at a time.
std::optional<std::size_t> findCrossingInRow(Sweep& sweep, std::size_t row, std::int64_t mb,
                                             std::int32_t headroom = 0);

} // namespace mq::server
