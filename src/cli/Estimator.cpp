#include "cli/Estimator.h"

#include "cli/Arguments.h"
#include "cli/Batch.h"
#include "cli/Estimate.h"
#include "cli/Explain.h"
#include "cli/Output.h"
#include "cli/Scan.h"
#include "cli/Usage.h"
#include "model/Edition.h"
#include "model/Numbers.h"
#include "model/ReportBuilder.h"
#include "server/Compare.h"
#include "server/MeasuredFigures.h"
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
#include <sys/ioctl.h>
#include <unistd.h>

namespace mq::cli {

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
void checkCombinations(const Given& g, bool scan) {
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
    if (g.has(Opt::Format) && !g.has(Opt::Batch) && !g.has(Opt::Sweep) && !scan)
        throw UsageError(g.name(Opt::Format) + " needs " + g.name(Opt::Batch) + ", " + g.name(Opt::Sweep) +
                             " or option '--scan'",
                         Opt::Format);
    if (g.has(Opt::Crossing) && !g.has(Opt::Sweep))
        throw UsageError(g.name(Opt::Crossing) + " needs " + g.name(Opt::Sweep), Opt::Crossing);
    if (g.has(Opt::Headroom) && !g.has(Opt::Crossing))
        throw UsageError(g.name(Opt::Headroom) + " needs " + g.name(Opt::Crossing), Opt::Headroom);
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
        std::vector<std::string> sweeps;
        ScanArguments scan;
        try {
            scan = takeScanArguments(args);
            collectArguments(scan.rest, commandLine, &compareFiles, &sweeps);
            if (commandLine.has(Opt::Help)) {
                out_ << usageText();
                return Ok;
            }
            if (commandLine.has(Opt::Version)) {
                out_ << kProgram << ' ' << toolVersion() << '\n';
                return Ok;
            }
            checkCombinations(commandLine, scan.given);
        } catch (const UsageError& e) {
            return usage(e.what());
        }
        if (scan.given) return measure(commandLine, scan);
        if (commandLine.has(Opt::Batch)) return batch(commandLine);
        if (commandLine.has(Opt::Compare)) return compare(compareFiles);
        if (commandLine.has(Opt::Sweep)) return sweep(commandLine, sweeps);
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
            buildAndEstimate(s.given, file, s.server, s.estimate);
        } catch (const UsageError& e) {
            return usage(e.what());
        } catch (const ConversionError& e) {
            say(std::string(kProgram) + ": " + e.what());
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
        return print(commandLine, s, file);
    }

    // Estimates the server of `s.given` and prints it as the command line asks.
    int print(const Given& commandLine, Server& s, const std::string& file) {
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
            say(std::string(kProgram) + ": " + e.what());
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

    // One row per point of the range, or of the grid of two ranges (the first outermost); with
    // --crossing the row of the first point that needs more than the MB, and for a grid the frontier:
    // one line per value of the first input. Each point is estimated as a single run with the keys
    // on the command line.
    int sweep(const Given& commandLine, const std::vector<std::string>& sweeps) {
        std::vector<SweepRange> ranges;
        try {
            for (const std::string& text : sweeps) {
                ranges.push_back(parseSweep(text, commandLine));
                if (ranges.size() == 2 && ranges[0].key == ranges[1].key)
                    return usage(commandLine.name(Opt::Sweep) + " varies " +
                                 std::string(info(ranges[0].key).name) +
                                 " twice: a grid varies two different inputs");
            }
        } catch (const UsageError& e) {
            return usage(e.what());
        }
        for (const SweepRange& range : ranges)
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
        for (const SweepRange& range : ranges)
            point.set(range.key, std::to_string(range.from));
        first.given.overrideWith(point);
        if (auto failed = prepare(first, file)) return *failed;
        Sweep points = ranges.size() == 2 ? Sweep(server, ranges[0], ranges[1]) : Sweep(server, ranges[0]);

        const bool csv = commandLine.has(Opt::Format) && commandLine.value(Opt::Format) == "csv";
        std::string text;
        if (csv) {
            appendCsvHeader(text);
            text += '\n';
        }
        SweepRows rows(csv ? SweepRows::Format::Csv : SweepRows::Format::Json);
        const auto row = [&](std::size_t index, std::size_t line) {
            const Estimate& e = points.estimate(index);
            if (points.calculatorInput())
                rows.append(line, e, points, text);
            else if (csv)
                appendCsvRow(line, e, points.given(), text);
            else
                appendJson(e, points.given(), text);
            text += '\n';
        };
        // The rows go out in blocks as they are made, so that a reader sees them coming and a long
        // sweep holds no more than a block.
        const auto send = [&] {
            if (text.size() < (1 << 16)) return true;
            out_.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
            return static_cast<bool>(out_);
        };
        if (commandLine.has(Opt::Crossing)) {
            const std::int32_t mb = commandLine.number(Opt::Crossing, 0);
            const std::int32_t headroom = commandLine.number(Opt::Headroom, 0);
            const SweepRange& last = ranges.back();
            std::string none = "no point of " + std::string(info(last.key).name) + " " +
                               std::to_string(last.from) + ".." + std::to_string(last.to) +
                               " needs more than " + std::to_string(mb) + " MB";
            if (headroom != 0) none += " with " + std::to_string(headroom) + " % headroom";
            if (ranges.size() == 1) {
                const auto crossing = findCrossing(points, mb, headroom);
                if (!crossing) {
                    err_ << kProgram << ": " << none << '\n';
                    return NoCrossing;
                }
                row(*crossing, *crossing + 1);
            } else {
                // The frontier: line N is the Nth value of the first input.
                bool any = false;
                for (std::size_t value = 0; value < ranges[0].points(); ++value) {
                    if (const auto crossing = findCrossingInRow(points, value, mb, headroom)) {
                        row(points.rowBegin(value) + *crossing, value + 1);
                        any = true;
                    } else {
                        // The server at this value of the first input, without the second.
                        if (csv)
                            appendCsvNoResult(value + 1, none, points.given(), last.key, text);
                        else
                            appendJsonNoResult(none, points.given(), last.key, text);
                        text += '\n';
                    }
                    if (!send()) return writeFailed();
                }
                if (!any) {
                    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
                    if (!out_) return writeFailed();
                    err_ << kProgram << ": " << none << " at any " << info(ranges[0].key).name << " "
                         << ranges[0].from << ".." << ranges[0].to << '\n';
                    return NoCrossing;
                }
            }
        } else {
            for (std::size_t index = 0; index < points.size(); ++index) {
                row(index, index + 1);
                if (!send()) return writeFailed();
            }
        }
        out_.write(text.data(), static_cast<std::streamsize>(text.size()));
        return out_ ? Ok : writeFailed();
    }

    int compare(const std::array<std::string, 2>& files) {
        // The standard input is read to its end for the first: it holds no second server.
        if (files[0] == "-" && files[1] == "-")
            return usage("option '--compare' reads at most one of its two files from the standard input "
                         "('-')");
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

    // --scan: the measurement of a folder, or with a server's options (or --config) that server with
    // the measured figures entered as "Use these" in the measure window enters them.
    int measure(const Given& commandLine, const ScanArguments& scan) {
        const std::string scanName = "option '--scan'";
        for (const Opt other : {Opt::Batch, Opt::Compare, Opt::Sweep})
            if (commandLine.has(other))
                return usage(commandLine.name(other) + " cannot be given with " + scanName);
        const bool server = anyServerOption(commandLine) || commandLine.has(Opt::Config);
        if (server && commandLine.has(Opt::Format))
            return usage(commandLine.name(Opt::Format) + " goes with " + scanName +
                         " only when it prints the measurement (no server options)");
        if (!server && scan.usedBytes)
            return usage("option '--scan-used' needs a server (its options or option '--config')");
        for (const Opt other : {Opt::Report, Opt::Explain})
            if (!server && commandLine.has(other))
                return usage(commandLine.name(other) + " needs a server (its options or option '--config')");
        for (const Opt measured : {Opt::TotalFiles, Opt::AvgFileKb, Opt::RawMb})
            if (commandLine.has(measured))
                return usage(commandLine.name(measured) + " cannot be given with " + scanName +
                             ", which measures it");
        // A sizing file is read first: a fault in it shows before a long walk.
        Server s;
        std::string file;
        if (server)
            if (auto failed = serverOptions(commandLine, s.given, file)) return *failed;

        FolderMeasure m;
        {
            InterruptGuard guard;
            MeasureOptions options;
            options.crossMounts = scan.crossMounts;
            options.cancel = &InterruptGuard::interrupted();
            const bool terminal = &err_ == &std::cerr && ::isatty(STDERR_FILENO) == 1;
            std::size_t columns = 80;
            if (struct winsize size{};
                terminal && ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 20)
                columns = size.ws_col - 1;
            if (terminal)
                options.progress = [&](const MeasureProgress& p) {
                    err_ << '\r' << progressLine(p, columns) << "\x1b[K" << std::flush;
                };
            try {
                m = measureFolder(scan.folder, options);
            } catch (const FileReadError& e) {
                if (terminal) err_ << "\r\x1b[K" << std::flush;
                return readFailed(e);
            }
            if (terminal) err_ << "\r\x1b[K" << std::flush;
            if (m.cancelled || InterruptGuard::interrupted()) {
                say(std::string(kProgram) + ": interrupted: the measurement of '" + visibleText(scan.folder) +
                    "' stopped after " + std::to_string(m.files) + " files");
                return Interrupted;
            }
        }
        if (!server) {
            std::string text;
            if (commandLine.has(Opt::Format) && commandLine.value(Opt::Format) == "csv")
                appendScanCsv(m, text);
            else {
                appendScanJson(m, text);
                text += '\n';
            }
            out_ << text;
            return Ok;
        }
        const MeasuredFigures figures =
            measuredFigures(m, scan.usedBytes ? CapacityFrom::UsedBytes : CapacityFrom::FileSystemSize);
        const auto enter = [&](Opt id, const MeasuredField& field, std::string_view what) {
            if (field.clamped())
                say(std::string(kProgram) + ": note: " + std::string(what) + " measured " +
                    std::to_string(field.measured) + ", outside --" + std::string(info(id).name) +
                    "'s range " + std::to_string(field.minimum) + ".." + std::to_string(field.maximum) +
                    ": " + std::to_string(field.value) + " used");
            s.given.erase(id);
            s.given.set(id, std::to_string(field.value));
        };
        enter(Opt::TotalFiles, figures.totalFiles, "files");
        if (figures.averageKb)
            enter(Opt::AvgFileKb, *figures.averageKb, "average file size (kb)");
        else
            say(std::string(kProgram) + ": note: no files measured: the average file size is left as given");
        enter(Opt::RawMb, figures.rawMb,
              scan.usedBytes ? "used bytes of the file system (MB)" : "file system size (MB)");
        return print(commandLine, s, file);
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
