#include "cli/Estimator.h"

#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/Estimate.h"
#include "cli/Explain.h"
#include "cli/Output.h"
#include "model/Edition.h"
#include "model/Numbers.h"
#include "model/ReportBuilder.h"
#include "server/Compare.h"
#include "server/SizingFile.h"
#include "server/Sweep.h"
#include "settings/Errors.h"
#include "settings/InputFile.h"
#include "settings/Settings.h"
#include "settings/VisibleText.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <ostream>

namespace mq::cli {

const char* const kUsage = R"(Usage: memquill-estimate --edition N [options]
       memquill-estimate --config FILE [options]
       memquill-estimate --batch FILE|- [--format json|csv]
       memquill-estimate --compare FILE-A FILE-B
       memquill-estimate --sweep KEY=FROM:TO[:STEP] --edition N|--config FILE [options]
Estimates the RAM a file server needs, exactly as the calculator's "Calculate" does after the
sizing dialogs and the products window were filled in and closed, and prints the result as one
JSON object, the statistics report (--report), the contributions to the total (--explain) or one
result for each value of an input (--sweep).

The calculator
  --edition N          1..6, required
  --raw-mb N           raw capacity in MB, 256..900000; omitted: 0 (what a freshly shown calculator holds)
  --block-kb N         4, 8, 16, 32 or 64; default 4
  --mirror             duplex/mirror
  --compression        editions 3..6 only
  --suballocation      editions 3..6 only
  --clients N          1..1000, default 1
  --total-files N      100..2000000, default 100
  --file-cache-kb N    0..5000, default 400 (file cache per client)
  --avg-file-kb N      1..1000000, default 12
  --os2-files N        0..9999999; giving it loads the OS/2 name space ("Files:" box set)
  --os2-sub            its "Sub." box (editions 3..6, needs --os2-files)
  --mac-files N, --mac-sub, --nfs-files N, --nfs-sub   the same for Macintosh and NFS
  --cd-files N         0..9999999; giving it or --cd-mb turns CD support on (not for edition 2)
  --cd-mb N            0..300000

The sub-totals, typed as text into the calculator (each excludes its dialog's options)
  --modules-kb TEXT    modules sub-total text, default "0"
  --products-kb TEXT   products sub-total text, default "0"
  --tds-kb TEXT        directory services text; default "0" for editions 1 and 2, "1792" otherwise
  --mrx-kb TEXT        mirrored-server text; default "2048" for edition 2, "5120" for edition 4, else "0"

The sizing dialogs (each replaces the default of its sub-total text)
  --tds-users N, --tds-other N   directory services: user and other objects, 0..1000000 each
                       (editions 3..6)
  --mrx-mb N           mirrored server: memory assigned to the I/O engine, 2..256 MB (editions 2 and 4)
  --modules LIST       loaded modules, comma-separated: kitman, queman, watcher, recbase, basekit,
                       routeplan, fardesk (case does not matter; "" for none). OPTIVOL follows CD
                       support as in the window and cannot be listed.
  --modules-other-kb N other modules, 0..100000 kb

The products window (any of its options replaces the default of the products sub-total text)
  --mac-services       Macintosh services page "Enable" (implied by its fields)
  --mac-afp-sessions N, --mac-connections N, --mac-print-servers N, --mac-print-spoolers N,
  --mac-users-printing N, --mac-adsp N, --mac-adsp-busy N     its seven fields, 0..1000 each
  --router             router page "Enable" (implied by the router options)
  --router-protocols LIST   qnp-qtp, tcp-ip, appletalk, frame-relay, x25, ppp, saa, sna, dlsw
                       (or the captions: "TCP/IP", "KV Link/X.25", ...); sna checks saa as the page does
  --router-ppp-links N 0..1000, needs ppp
  --router-medium NAME ethernet (default), tokenring or fddi
  --router-extra-buffers N   0..5000; the field has no event of its own, so it counts only when a
                       protocol or a medium other than ethernet follows it
  --nms, --nms-agent, --trafilon-agent, --connect   the agents page's boxes
  --video-clients N    "Korvane Video" with 0..250 clients
  --groupware          groupware page "Version 5" (implied by its options; editions 3..6)
  --groupware-users N  active users, 1..1000, default 1
  --groupware-access NAME   client-server (default) or direct-mapped
  --groupware-file-threads N, --groupware-tcp-threads N   0..100 each

What to print
  --report LEVEL       the statistics report instead of the JSON; LEVEL is normal or detailed
  --settings FILE      the settings file with the report labels (with --report); omitted: mquil.ini
                       as the tool finds it
  --explain            what each figure and sub-total adds to the total, in kb and percent, the
                       largest first, and which inputs drive it
  --config FILE|-      a sizing file: section [server] with the options above as keys (without
                       "--"; flags as true or false), at most 1 MiB; "-" reads it from the standard
                       input. Options on the command line win.
  --batch FILE|-       JSON Lines, one object per server with the options above as keys; one
                       result per line, in order; a line that fails gives {"line": N, "error": "..."}.
                       From a pipe or a terminal the answers go out whenever the input pauses.
                       A batch line holds at most 1 MiB (1048576 bytes)
  --format FORMAT      json (default) or csv with a header row, for --batch and --sweep
  --compare A B        two sizing files ("-" for the standard input): every result value side by
                       side with B - A
  --sweep KEY=FROM:TO[:STEP]
                       the server at every value of one input from FROM to TO, STEP apart (1 when
                       left out): one row per value, each the result a single run with --KEY VALUE
                       prints, written as it is made. KEY is a whole-number option of the server
                       (clients, total-files, raw-mb, os2-files, groupware-users, tds-users, ...);
                       its value replaces the one of the --config file. In CSV, "line" is the point
  --crossing MB        with --sweep: only the row of the first value that needs more than MB
                       megabytes (a server memory above MB x 1024 kb); when no value does, nothing
                       on the output and a note on the error output
  --version            the tool's version
  --help               this text

Exit status: 0 on success; 1 when a sub-total text or "Stats_Spacing" is not a whole number, or
when a --batch line failed; 2 on a usage error (also a bad sizing file, naming its line and key)
or an input that cannot be read or is over its limit; 3 when the settings file or its language is
missing or the settings file cannot be read or holds more than 4 MiB (--report); 4 when the results cannot be written (a full disk, a
closed output). A reader that goes away (| head -1) ends the tool quietly.
)";

namespace {

constexpr std::string_view kProgram = "memquill-estimate";
// How messages name the standard input read as a sizing file ("--config -"), as grep names it.
constexpr std::string_view kStandardInputName = "(standard input)";

// The settings file given by --settings, or the one the tool finds. Throws FatalSettingsError. A
// file that is there but cannot be read is reported by its reader, with the reason.
std::filesystem::path settingsPath(const Given& given, const Environment& getenv) {
    if (!given.has(Opt::Settings)) return locateSettings(settingsDirectories(getenv));
    const std::filesystem::path path(given.value(Opt::Settings));
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        throw FatalSettingsError("Missing settings file '" + visibleText(given.value(Opt::Settings)) + "'!");
    return path;
}

bool anyServerOption(const Given& given) {
    for (std::size_t i = 0; i < kServerOptionCount; ++i)
        if (given.has(static_cast<Opt>(i))) return true;
    return false;
}

// The tool options that go with each way of running. --batch and --compare take their servers
// from their files, with no server options beside them.
void checkCombinations(const Given& g) {
    const auto only = [&](Opt mode, std::initializer_list<Opt> allowed, std::string_view fromWhere) {
        if (!g.has(mode)) return;
        if (anyServerOption(g))
            throw UsageError(g.name(mode) + " takes the servers from " + std::string(fromWhere) +
                                 ": no server options with it",
                             mode);
        for (std::size_t i = kServerOptionCount; i < kOptionCount; ++i) {
            const auto id = static_cast<Opt>(i);
            if (id != mode && g.has(id) && std::find(allowed.begin(), allowed.end(), id) == allowed.end())
                throw UsageError(g.name(id) + " cannot be given with " + g.name(mode), id);
        }
    };
    only(Opt::Compare, {}, "its two files");
    only(Opt::Batch, {Opt::Format}, "its file");
    if (g.has(Opt::Format) && !g.has(Opt::Batch) && !g.has(Opt::Sweep))
        throw UsageError(g.name(Opt::Format) + " needs " + g.name(Opt::Batch) + " or " + g.name(Opt::Sweep),
                         Opt::Format);
    if (g.has(Opt::Crossing) && !g.has(Opt::Sweep))
        throw UsageError(g.name(Opt::Crossing) + " needs " + g.name(Opt::Sweep), Opt::Crossing);
    for (const Opt other : {Opt::Report, Opt::Explain})
        if (g.has(Opt::Sweep) && g.has(other))
            throw UsageError(g.name(other) + " cannot be given with " + g.name(Opt::Sweep), other);
    if (g.has(Opt::Settings) && !g.has(Opt::Report))
        throw UsageError(g.name(Opt::Settings) + " needs " + g.name(Opt::Report), Opt::Settings);
    if (g.has(Opt::Explain) && g.has(Opt::Report))
        throw UsageError(g.name(Opt::Explain) + " cannot be given with " + g.name(Opt::Report), Opt::Explain);
}

class Tool {
public:
    // Without `in` the standard input is read with the system's calls.
    Tool(std::istream* in, std::ostream& out, std::ostream& err, const Environment& getenv)
        : in_(in), out_(out), err_(err), getenv_(getenv) {}

    int run(const std::vector<std::string_view>& args) {
        const int status = dispatch(args);
        if (status == WriteFailed || out_.flush()) return status;
        return writeFailed();
    }

private:
    int dispatch(const std::vector<std::string_view>& args) {
        Given commandLine(Source::CommandLine);
        std::array<std::string, 2> compareFiles;
        try {
            collectArguments(args, commandLine, &compareFiles);
            if (commandLine.has(Opt::Help)) {
                out_ << kUsage;
                return Ok;
            }
            if (commandLine.has(Opt::Version)) {
                out_ << kProgram << ' ' << toolVersion() << '\n';
                return Ok;
            }
            checkCombinations(commandLine);
        } catch (const UsageError& e) {
            return usage(e.what());
        }
        if (commandLine.has(Opt::Batch)) return batch(commandLine);
        if (commandLine.has(Opt::Compare)) return compare(compareFiles);
        if (commandLine.has(Opt::Sweep)) return sweep(commandLine);
        return single(commandLine);
    }

    // A message on standard error: whatever bytes of a file or an argument it quotes, nothing raw
    // reaches a terminal.
    void say(std::string_view message) { err_ << visibleText(message) << '\n'; }

    int usage(const std::string& message) {
        say(std::string(kProgram) + ": " + message);
        err_ << "Try '" << kProgram << " --help'.\n";
        return UsageFailed;
    }

    int readFailed(const FileReadError& e) {
        say(std::string(kProgram) + ": " + e.what());
        return UsageFailed;
    }

    int writeFailed() {
        const auto* output = dynamic_cast<const FdOutput*>(out_.rdbuf());
        say(std::string(kProgram) + ": " +
            writeFailure(output && !output->error().empty() ? output->error() : "the output failed"));
        return WriteFailed;
    }

    struct Server {
        Given given{Source::File};
        ServerDocument server;
        Estimate estimate;
    };

    // Reads, builds and estimates one server; returns the exit status of a failure, or nothing.
    // `file` names the sizing file, if any, in messages.
    std::optional<int> prepare(Server& s, const std::string& file) {
        try {
            buildServer(s.given, s.server);
        } catch (const UsageError& e) {
            return usage(file.empty() ? e.what() : locate(e, s.given, file));
        }
        try {
            estimate(s.server, s.estimate);
        } catch (const ConversionError&) {
            std::string where;
            if (const auto bad = unparsedSubTotal(s.estimate.calc);
                bad && !file.empty() && s.given.line(*bad) > 0)
                where = file + ":" + std::to_string(s.given.line(*bad)) + ": ";
            say(where + subTotalFailure(s.estimate, s.given));
            return ConversionFailed;
        }
        return std::nullopt;
    }

    // Reads a sizing file, or the standard input for "-", into `given`; `name` is how messages name
    // it. Returns the exit status of a failure, or nothing.
    std::optional<int> readSizing(const std::string& file, Given& given, std::string& name) {
        name = file == "-" ? std::string(kStandardInputName) : file;
        try {
            if (file != "-") {
                readSizingFile(file, given, InputFile::Kind::Stream);
            } else if (in_) {
                StreamSource source(*in_, "the standard input");
                readSizingSource(source, name, given);
            } else {
                InputFile input("the standard input");
                readSizingSource(input, name, given);
            }
        } catch (const UsageError& e) {
            return usage(e.what());
        } catch (const FileReadError& e) {
            return readFailed(e);
        }
        return std::nullopt;
    }

    // The server of the command line: its options over the sizing file of --config, if any.
    // Returns the exit status of a failure, or nothing.
    std::optional<int> serverOptions(const Given& commandLine, Given& given, std::string& file) {
        if (!commandLine.has(Opt::Config)) {
            given = commandLine;
            return std::nullopt;
        }
        if (auto failed = readSizing(commandLine.value(Opt::Config), given, file)) return failed;
        given.overrideWith(commandLine);
        return std::nullopt;
    }

    int single(const Given& commandLine) {
        Server s;
        std::string file;
        if (auto failed = serverOptions(commandLine, s.given, file)) return *failed;
        if (auto failed = prepare(s, file)) return *failed;
        if (commandLine.has(Opt::Explain)) {
            // Text for a reader: whatever bytes a file gave it, nothing raw reaches a terminal.
            out_ << visibleLines(explainText(s.estimate, s.server, s.given));
            return Ok;
        }
        if (!commandLine.has(Opt::Report)) {
            std::string json;
            appendJson(s.estimate, s.given, json);
            out_ << json << '\n';
            return Ok;
        }
        try {
            const SettingsReader settings(settingsPath(commandLine, getenv_));
            const bool details = commandLine.value(Opt::Report) == "detailed";
            std::string text;
            for (const std::string& line : BuildReport(reportSnapshot(s.estimate, details), settings))
                (text += line) += '\n';
            out_ << visibleLines(text);
        } catch (const ConversionError& e) {
            say(e.what());
            return ConversionFailed;
        } catch (const FatalSettingsError& e) {
            say(e.what());
            return SettingsFailed;
        }
        return Ok;
    }

    int batch(const Given& commandLine) {
        const BatchFormat format = commandLine.has(Opt::Format) && commandLine.value(Opt::Format) == "csv"
                                       ? BatchFormat::Csv
                                       : BatchFormat::Json;
        const std::string& file = commandLine.value(Opt::Batch);
        try {
            BatchOutcome outcome;
            if (file != "-") {
                InputFile input(file, InputFile::Kind::Stream, "the batch file '" + file + "'");
                outcome = runBatch(input, out_, format);
            } else if (in_) {
                outcome = runBatch(*in_, out_, format);
            } else {
                InputFile input("the standard input");
                outcome = runBatch(input, out_, format);
            }
            switch (outcome) {
            case BatchOutcome::AllOk:
                return Ok;
            case BatchOutcome::SomeFailed:
                return ConversionFailed;
            case BatchOutcome::WriteFailed:
                return writeFailed();
            }
        } catch (const FileReadError& e) {
            return readFailed(e);
        }
        return Ok;
    }

    // One row per point of the range, or with --crossing the row of the first point that needs more
    // than the MB. Each point is estimated as a single run with the key on the command line.
    int sweep(const Given& commandLine) {
        SweepRange range;
        try {
            range = parseSweep(commandLine.value(Opt::Sweep), commandLine);
        } catch (const UsageError& e) {
            return usage(e.what());
        }
        if (commandLine.has(range.key))
            return usage(commandLine.name(range.key) + " cannot be given with " +
                         commandLine.name(Opt::Sweep) + ", which varies it");
        // The first point as a single run builds it: a server that fails fails there, with the
        // single run's message, and every other point builds the same way.
        Server first;
        std::string file;
        if (auto failed = serverOptions(commandLine, first.given, file)) return *failed;
        const Given server = first.given;
        Given point(Source::CommandLine);
        point.set(range.key, std::to_string(range.from));
        first.given.overrideWith(point);
        if (auto failed = prepare(first, file)) return *failed;
        Sweep points(server, range);

        const bool csv = commandLine.has(Opt::Format) && commandLine.value(Opt::Format) == "csv";
        std::string text;
        if (csv) {
            appendCsvHeader(text);
            text += '\n';
        }
        SweepRows rows(csv ? SweepRows::Format::Csv : SweepRows::Format::Json);
        const auto row = [&](std::size_t index) {
            const Estimate& e = points.estimate(index);
            if (points.calculatorInput())
                rows.append(index + 1, e, first.given, range.key, points.value(), text);
            else if (csv)
                appendCsvRow(index + 1, e, points.given(), text);
            else
                appendJson(e, points.given(), text);
            text += '\n';
        };
        if (commandLine.has(Opt::Crossing)) {
            const std::int32_t mb = commandLine.number(Opt::Crossing, 0);
            const auto crossing = findCrossing(points, mb);
            if (!crossing) {
                err_ << kProgram << ": no point of " << info(range.key).name << " " << range.from << ".."
                     << range.to << " needs more than " << mb << " MB\n";
                return Ok;
            }
            row(*crossing);
        } else {
            // The rows go out in blocks as they are made, so that a reader sees them coming and a
            // long sweep holds no more than a block.
            for (std::size_t index = 0; index < points.size(); ++index) {
                row(index);
                if (text.size() >= (1 << 16)) {
                    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
                    text.clear();
                    if (!out_) return writeFailed();
                }
            }
        }
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        return out_ ? Ok : writeFailed();
    }

    int compare(const std::array<std::string, 2>& files) {
        Server a, b;
        std::array<std::string, 2> names;
        for (std::size_t i = 0; i < 2; ++i) {
            Server& server = i == 0 ? a : b;
            if (auto failed = readSizing(files[i], server.given, names[i])) return *failed;
            if (auto failed = prepare(server, names[i])) return *failed;
        }
        out_ << visibleLines(
            compareText(names[0], names[1], compareServers(a.estimate, a.given, b.estimate, b.given)));
        return Ok;
    }

    std::istream* in_;
    std::ostream& out_;
    std::ostream& err_;
    const Environment& getenv_;
};

} // namespace

int run(const std::vector<std::string_view>& args, std::istream& in, std::ostream& out, std::ostream& err,
        const Environment& getenv) {
    return Tool(&in, out, err, getenv).run(args);
}

int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err,
        const Environment& getenv) {
    return Tool(nullptr, out, err, getenv).run(args);
}

std::string writeFailure(const std::string& reason) {
    return "cannot write the results: " + reason;
}

} // namespace mq::cli
