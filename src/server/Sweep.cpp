#include "server/Sweep.h"

#include "model/Calculation.h"
#include "model/Numbers.h"
#include "server/ServerFile.h"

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

Sweep::Sweep(const Given& server, const SweepRange& range)
    : range_(range), value_(range.from), given_(server) {
    // The key as the command line gives it over a sizing file: it replaces the file's value, and a
    // dialog's input drops the sub-total text typed in its place.
    Given point(Source::CommandLine);
    point.set(range.key, decimal(range.from));
    given_.overrideWith(point);
    buildServer(given_, server_);
    mq::server::estimate(server_, estimate_);
    field_ = calculatorField(range.key);
    nameSpace_ = nameSpaceOf(range.key);
}

Sweep::Sweep(const ServerDocument& server, const SweepRange& range)
    : range_(range), value_(range.from), field_(calculatorField(range.key)),
      nameSpace_(nameSpaceOf(range.key)) {
    if (!field_ && !nameSpace_) {
        *this = Sweep(serverOptions(server), range);
        return;
    }
    server_ = server;
    fromDocument_ = true;
    // Each point is a Calculate of the server as it stands: a figure that a calculation leaves as it
    // was (the file cache of a client count outside its bands) starts from the server's own.
    base_ = server.figures();
    mq::server::estimate(server_, estimate_);
    givenStale_ = true;
    recalculate();
}

const Given& Sweep::given() const {
    // A server from the windows is described by its options only when a row asks for them.
    if (fromDocument_ && !given_.has(Opt::Edition)) given_ = serverOptions(server_);
    if (givenStale_) {
        given_.erase(range_.key);
        given_.set(range_.key, decimal(value_));
        givenStale_ = false;
    }
    return given_;
}

const Estimate& Sweep::estimate(std::size_t point) {
    const std::int32_t value = range_.value(point);
    if (value == value_) return estimate_; // the point estimated last
    value_ = value;
    givenStale_ = true;
    if (field_ || nameSpace_) return recalculate();
    buildServer(given(), server_);
    mq::server::estimate(server_, estimate_);
    return estimate_;
}

const Estimate& Sweep::recalculate() {
    // The sub-totals and the products window do not depend on the field: only the calculation runs
    // again, on the inputs as estimate() resolved them.
    CalcInputs& in = estimate_.calc;
    if (field_) {
        in.*field_ = value_;
    } else {
        // A name space's files count once it is loaded, as giving them loads it.
        (in.*nameSpace_).loaded = true;
        (in.*nameSpace_).files = value_;
    }
    estimate_.figures = base_;
    const CalcResult result = calculate(in, estimate_.figures);
    estimate_.totalFiles = result.totalFiles;
    estimate_.texts = result.texts;
    return estimate_;
}

std::optional<std::size_t> findCrossing(Sweep& sweep, std::int64_t mb) {
    for (std::size_t point = 0; point < sweep.size(); ++point)
        if (needsMoreThan(sweep.estimate(point), mb)) return point;
    return std::nullopt;
}

} // namespace mq::server
