#include "server/Sweep.h"

#include "model/Calculation.h"
#include "model/Numbers.h"
#include "server/ServerFile.h"

#include <bit>
#include <charconv>
#include <utility>

namespace mq::server {

namespace {

// The calculator's whole-number fields among the options: a point changes only its field.
std::int32_t CalcInputs::*calculatorField(Opt id) {
    switch (id) {
    case Opt::RawMb:
        return &CalcInputs::rawDiskMB;
    case Opt::Clients:
        return &CalcInputs::clients;
    case Opt::TotalFiles:
        return &CalcInputs::totalFiles;
    case Opt::FileCacheKb:
        return &CalcInputs::fileCachePerClient;
    case Opt::AvgFileKb:
        return &CalcInputs::avgFileSize;
    case Opt::CdFiles:
        return &CalcInputs::cdTotalFiles;
    case Opt::CdMb:
        return &CalcInputs::cdCapacityMB;
    default:
        return nullptr;
    }
}

NameSpaceInput CalcInputs::*nameSpaceOf(Opt id) {
    switch (id) {
    case Opt::Os2Files:
        return &CalcInputs::os2;
    case Opt::MacFiles:
        return &CalcInputs::mac;
    case Opt::NfsFiles:
        return &CalcInputs::nfs;
    default:
        return nullptr;
    }
}

std::string decimal(std::int32_t value) {
    char buffer[16];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

} // namespace

bool sweepable(Opt id) {
    return isServerOption(id) && info(id).kind == Kind::Number && id != Opt::Edition && id != Opt::BlockKb;
}

SweepRange parseSweep(std::string_view text, const Given& given) {
    const auto fail = [&](const std::string& what) -> SweepRange {
        throw UsageError(given.name(Opt::Sweep) + " " + what, Opt::Sweep);
    };
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) return fail("takes KEY=FROM:TO[:STEP], not '" + excerpt(text) + "'");
    const std::string_view name = text.substr(0, eq);
    const auto id = findOption(name);
    if (!id || !sweepable(*id))
        return fail("cannot vary '" + excerpt(name) +
                    "': it varies a whole-number server option such as clients, total-files or raw-mb");
    const OptionInfo& o = info(*id);
    std::string_view rest = text.substr(eq + 1);
    std::int32_t parts[3] = {0, 0, 1};
    int count = 0;
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view part = rest.substr(0, colon);
        const auto n = count < 3 ? tryParseInt(part) : std::nullopt;
        if (!n || part.empty())
            return fail("takes " + std::string(name) + "=FROM:TO[:STEP] with whole numbers, not '" +
                        excerpt(text) + "'");
        parts[count++] = *n;
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    if (count < 2) return fail("needs a range FROM:TO, not '" + excerpt(text) + "'");
    SweepRange range{*id, parts[0], parts[1], parts[2]};
    for (const auto& [bound, side] : {std::pair{range.from, "from"}, std::pair{range.to, "to"}})
        if (bound < o.minimum || bound > o.maximum)
            return fail("varies " + std::string(name) + " between " + std::to_string(o.minimum) + " and " +
                        std::to_string(o.maximum) + ", not " + side + " " + std::to_string(bound));
    if (range.from > range.to)
        return fail("needs FROM no larger than TO, not " + std::to_string(range.from) + ":" +
                    std::to_string(range.to));
    if (range.step < 1) return fail("needs a STEP of 1 or more, not " + std::to_string(range.step));
    return range;
}

Sweep::Sweep(const Given& server, const SweepRange& range) : ranges_{range, range} {
    start(server);
}

Sweep::Sweep(const Given& server, const SweepRange& first, const SweepRange& second)
    : ranges_{first, second}, inputs_(2) {
    start(server);
}

Sweep::Sweep(const ServerDocument& server, const SweepRange& range) : ranges_{range, range} {
    startFromDocument(server);
}

Sweep::Sweep(const ServerDocument& server, const SweepRange& first, const SweepRange& second)
    : ranges_{first, second}, inputs_(2) {
    startFromDocument(server);
}

void Sweep::start(const Given& server) {
    if (inputs_ == 2 && ranges_[0].key == ranges_[1].key)
        throw UsageError("cannot vary " + std::string(info(ranges_[0].key).name) + " twice in one grid",
                         Opt::Sweep);
    calculatorOnly_ = true;
    for (std::size_t i = 0; i < inputs_; ++i) {
        keys_[i] = {calculatorField(ranges_[i].key), nameSpaceOf(ranges_[i].key)};
        values_[i] = ranges_[i].from;
        calculatorOnly_ = calculatorOnly_ && keys_[i].calculator();
    }
    // The keys as the command line gives them over a sizing file: they replace the file's values,
    // and a dialog's input drops the sub-total text typed in its place.
    given_ = server;
    Given point(Source::CommandLine);
    for (std::size_t i = 0; i < inputs_; ++i)
        point.set(ranges_[i].key, decimal(values_[i]));
    given_.overrideWith(point);
    buildServer(given_, server_);
    mq::server::estimate(server_, estimate_);
    subTotals_ = readSubTotals(estimate_.calc);
    totalBits_ = std::bit_cast<std::uint32_t>(estimate_.figures.TotalSRVkb);
}

void Sweep::startFromDocument(const ServerDocument& server) {
    bool calculatorOnly = true;
    for (std::size_t i = 0; i < inputs_; ++i)
        calculatorOnly = calculatorOnly && (calculatorField(ranges_[i].key) || nameSpaceOf(ranges_[i].key));
    if (!calculatorOnly || (inputs_ == 2 && ranges_[0].key == ranges_[1].key)) {
        start(serverOptions(server));
        return;
    }
    calculatorOnly_ = true;
    for (std::size_t i = 0; i < inputs_; ++i) {
        keys_[i] = {calculatorField(ranges_[i].key), nameSpaceOf(ranges_[i].key)};
        values_[i] = ranges_[i].from;
    }
    server_ = server;
    fromDocument_ = true;
    // Each point is a Calculate of the server as it stands: a figure that a calculation leaves as it
    // was (the file cache of a client count outside its bands) starts from the server's own.
    base_ = server.figures();
    mq::server::estimate(server_, estimate_);
    subTotals_ = readSubTotals(estimate_.calc);
    totalBits_ = std::bit_cast<std::uint32_t>(estimate_.figures.TotalSRVkb);
    givenStale_ = true;
    recalculate();
}

const Given& Sweep::given() const {
    // A server from the windows is described by its options only when a row asks for them.
    if (fromDocument_ && !given_.has(Opt::Edition)) given_ = serverOptions(server_);
    if (givenStale_) {
        for (std::size_t i = 0; i < inputs_; ++i) {
            given_.erase(ranges_[i].key);
            given_.set(ranges_[i].key, decimal(values_[i]));
        }
        givenStale_ = false;
    }
    return given_;
}

const Estimate& Sweep::estimate(std::size_t point) {
    std::array<std::int32_t, 2> values = values_;
    bool dialog = false; // a dialog's input changes: the server is built again
    const auto take = [&](std::size_t input, std::size_t index) {
        const std::int32_t value = ranges_[input].value(index);
        if (value == values[input]) return;
        values[input] = value;
        dialog = dialog || !keys_[input].calculator();
    };
    if (inputs_ == 1) {
        take(0, point);
    } else {
        const std::size_t row = rowSize();
        take(0, point / row);
        take(1, point % row);
    }
    if (values == values_) return estimate_; // the point estimated last
    values_ = values;
    givenStale_ = true;
    return dialog ? rebuild() : recalculate();
}

const Estimate& Sweep::rebuild() {
    buildServer(given(), server_);
    mq::server::estimate(server_, estimate_);
    subTotals_ = readSubTotals(estimate_.calc);
    totalBits_ = std::bit_cast<std::uint32_t>(estimate_.figures.TotalSRVkb);
    return estimate_;
}

const Estimate& Sweep::recalculate() {
    // The sub-totals and the products window do not depend on the calculator's fields: only the
    // calculation runs again, on the inputs as estimate() resolved them and the sub-totals read once.
    CalcInputs& in = estimate_.calc;
    for (std::size_t i = 0; i < inputs_; ++i) {
        const Key& key = keys_[i];
        if (key.field) {
            in.*key.field = values_[i];
        } else if (key.nameSpace) {
            // A name space's files count once it is loaded, as giving them loads it.
            (in.*key.nameSpace).loaded = true;
            (in.*key.nameSpace).files = values_[i];
        }
    }
    estimate_.figures = base_;
    estimate_.totalFiles = calculateFigures(in, subTotals_, estimate_.figures);
    // The result texts depend on the total alone: written again only when it changes.
    const auto bits = std::bit_cast<std::uint32_t>(estimate_.figures.TotalSRVkb);
    if (bits != totalBits_) {
        estimate_.texts = resultTexts(estimate_.figures.TotalSRVkb);
        totalBits_ = bits;
    }
    return estimate_;
}

std::optional<std::size_t> findCrossing(Sweep& sweep, std::int64_t mb, std::int32_t headroom) {
    for (std::size_t point = 0; point < sweep.size(); ++point)
        if (needsMoreThan(sweep.estimate(point), mb, headroom)) return point;
    return std::nullopt;
}

std::optional<std::size_t> findCrossingInRow(Sweep& sweep, std::size_t row, std::int64_t mb,
                                             std::int32_t headroom) {
    const std::size_t begin = sweep.rowBegin(row);
    for (std::size_t i = 0; i < sweep.rowSize(); ++i)
        if (needsMoreThan(sweep.estimate(begin + i), mb, headroom)) return i;
    return std::nullopt;
}

} // namespace mq::server
