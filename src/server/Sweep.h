#pragma once

#include "server/Estimate.h"
#include "server/ServerDocument.h"
#include "server/ServerSchema.h"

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

// A server estimated at every point of a range. Each point is the server with the swept key set to
// the point's value as an option on the command line sets it over a sizing file, estimated exactly
// as a single run estimates it: the same figures, bit for bit.
class Sweep {
public:
    // Builds the server at the first point. Throws UsageError as building that server does (the
    // other points give the same options, so they build as well), and ConversionError as
    // estimating it does (a sub-total text that is not a whole number).
    Sweep(const Given& server, const SweepRange& range);
    // The same for a server as it stands in the windows, whatever a file could make of it: a
    // calculator's input is varied in the server itself; an input of a dialog, through the options
    // that describe the server (UsageError when none can).
    Sweep(const ServerDocument& server, const SweepRange& range);

    const SweepRange& range() const { return range_; }
    std::size_t size() const { return range_.points(); }

    // Estimates point `point` (below size()); the result, the point's value and its options stay
    // until the next call.
    const Estimate& estimate(std::size_t point);
    std::int32_t value() const { return value_; }
    const Given& given() const;
    // Whether the key is a calculator's field: from one point to the next only the calculation
    // runs again, and only the key's value and what the calculation writes change.
    bool calculatorInput() const { return field_ || nameSpace_; }

private:
    // The point's estimate from the inputs of the last one, for a calculator's input.
    const Estimate& recalculate();

    SweepRange range_;
    std::int32_t value_;
    // The options of the point, brought up to date when asked for: a point of a calculator's field
    // needs none to be estimated.
    mutable Given given_;
    mutable bool givenStale_ = false;
    bool fromDocument_ = false; // made from a server of the windows: its options only when asked
    Figures base_{};            // the figures each point's calculation starts from
    ServerDocument server_;
    Estimate estimate_;
    // The calculator's field of the key, when the key is one: the point then needs only the
    // calculation again. Null for a dialog's input, whose dialog is worked again at every point.
    std::int32_t CalcInputs::*field_ = nullptr;
    NameSpaceInput CalcInputs::*nameSpace_ = nullptr;
};

// Whether an estimate needs more than `mb` megabytes: its server memory in kilobytes is more than
// mb x 1024 kb. The real need counts, not the suggested size, which rounds to the nearest megabyte.
inline bool needsMoreThan(const Estimate& e, std::int64_t mb) {
    return static_cast<long double>(e.figures.TotalSRVkb) > static_cast<long double>(mb) * 1024;
}

// The first point of the sweep that needs more than `mb` megabytes, or nothing; the sweep then
// holds that point's estimate.
std::optional<std::size_t> findCrossing(Sweep& sweep, std::int64_t mb);

} // namespace mq::server
