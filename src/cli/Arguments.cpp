/*
 * Reads the command line from left to right and stores each option in a Given. Every argument is
 * split at its equals sign, looked up by name, and then takes its value inline or from the
 * arguments after it. The first fault throws UsageError, leaving the options before it already
 * stored.
 */
#include "cli/Arguments.h"

#include <optional>

namespace mq::cli {

using namespace mq::server;

namespace {

std::string inQuotes(std::string_view s) {
    return "'" + excerpt(s) + "'";
}

} // namespace

// The split is at the first equals sign: "--a=b=c" gives "--a" and "b=c", and "--a=" gives an
// empty value, not a missing one. The parts are views into the caller's text.
SplitArgument splitArgument(std::string_view arg) {
    const auto eq = arg.find('=');
    if (!arg.starts_with("--") || eq == std::string_view::npos) return {arg, std::nullopt};
    return {arg.substr(0, eq), arg.substr(eq + 1)};
}

void collectArguments(const std::vector<std::string_view>& args, Given& given,
                      std::array<std::string, 2>* compareFiles, std::vector<std::string>* sweeps) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const auto [arg, inlineValue] = splitArgument(args[i]);
        const auto id = arg.starts_with("--") ? findOption(arg.substr(2)) : std::nullopt;
        if (!id) throw UsageError("unknown option " + inQuotes(arg));
        const OptionInfo& o = info(*id);
        if (o.kind == Kind::Flag) {
            if (inlineValue) throw UsageError(given.name(*id) + " takes no value", *id);
            given.set(*id, "true");
            continue;
        }
        if (*id == Opt::Compare) {
            // Both files must follow: with the option at index 0, at least three arguments are
            // needed.
            if (inlineValue || i + 2 >= args.size())
                throw UsageError(given.name(*id) + " needs two sizing files", *id);
            given.set(*id, args[i + 1]);
            if (compareFiles) *compareFiles = {std::string(args[i + 1]), std::string(args[i + 2])};
            i += 2;
            continue;
        }
        std::string_view value;
        if (inlineValue)
            value = *inlineValue;
        else if (i + 1 < args.size())
            value = args[++i];
        else
            throw UsageError(given.name(*id) + " needs a value", *id);
        if (*id == Opt::Sweep && sweeps) {
            // A grid of two inputs: the first stays in `given` for the checks of what goes with it.
            if (sweeps->size() == 2)
                throw UsageError(given.name(*id) + " is given at most twice (a grid of two inputs)", *id);
            sweeps->emplace_back(value);
            // The second sweep goes only into the list, so given keeps the first.
            if (sweeps->size() == 2) continue;
        }
        given.set(*id, value);
    }
}

} // namespace mq::cli
