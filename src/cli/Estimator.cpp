#include "cli/Estimator.h"

#include "core/Calculation.h"
#include "core/Edition.h"
#include "core/Errors.h"
#include "core/Numbers.h"
#include "report/ReportBuilder.h"
#include "settings/Settings.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>

namespace mq::cli {

const char* const kUsage = R"(Usage: memquill-estimate --edition N [options]
Estimates the RAM a file server needs, exactly as the calculator's "Calculate" does,
and prints the result as one JSON object, or the statistics report with --report.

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
  --modules-kb TEXT    modules sub-total text, default "0"
  --products-kb TEXT   products sub-total text, default "0"
  --tds-kb TEXT        directory services sub-total text; default "0" for editions 1 and 2, "1792" otherwise
  --mrx-kb TEXT        mirrored-server sub-total text; default "2048" for edition 2, "5120" for edition 4, "0" otherwise
  --report LEVEL       print the statistics report instead of the JSON; LEVEL is normal or detailed.
                       Products count as not sized (the estimator has no products inputs).
  --settings FILE      the settings file with the report labels (with --report); omitted: mquil.ini
                       as the tool finds it
  --help               this text

Exit status: 0 on success, 1 when a sub-total text or "Stats_Spacing" is not a whole number,
2 on a usage error, 3 when the settings file or its language is missing (--report).
)";

namespace {

enum class Kind { Flag, Number, Text };

struct OptionSpec {
    std::string_view name;
    Kind kind;
    std::int32_t minimum = 0;
    std::int32_t maximum = 0;
};

constexpr OptionSpec kOptions[] = {
    {"--edition", Kind::Number, 1, 6},
    {"--raw-mb", Kind::Number, fields::RawDisk.minimum, fields::RawDisk.maximum},
    {"--block-kb", Kind::Number, 4, 64},
    {"--mirror", Kind::Flag},
    {"--compression", Kind::Flag},
    {"--suballocation", Kind::Flag},
    {"--clients", Kind::Number, fields::Clients.minimum, fields::Clients.maximum},
    {"--total-files", Kind::Number, fields::TotalFiles.minimum, fields::TotalFiles.maximum},
    {"--file-cache-kb", Kind::Number, fields::FileCache.minimum, fields::FileCache.maximum},
    {"--avg-file-kb", Kind::Number, fields::AvgFilesize.minimum, fields::AvgFilesize.maximum},
    {"--os2-files", Kind::Number, fields::OS2Files.minimum, fields::OS2Files.maximum},
    {"--os2-sub", Kind::Flag},
    {"--mac-files", Kind::Number, fields::MacFiles.minimum, fields::MacFiles.maximum},
    {"--mac-sub", Kind::Flag},
    {"--nfs-files", Kind::Number, fields::NFSFiles.minimum, fields::NFSFiles.maximum},
    {"--nfs-sub", Kind::Flag},
    {"--cd-files", Kind::Number, fields::CDTotalFiles.minimum, fields::CDTotalFiles.maximum},
    {"--cd-mb", Kind::Number, fields::CDCapacity.minimum, fields::CDCapacity.maximum},
    {"--modules-kb", Kind::Text},
    {"--products-kb", Kind::Text},
    {"--tds-kb", Kind::Text},
    {"--mrx-kb", Kind::Text},
    {"--report", Kind::Text},
    {"--settings", Kind::Text},
    {"--help", Kind::Flag},
};

const OptionSpec* findOption(std::string_view name) {
    for (const OptionSpec& spec : kOptions)
        if (spec.name == name)
            return &spec;
    return nullptr;
}

// Not named quoted: std::quoted, reachable through <filesystem>, would win overload resolution.
std::string inQuotes(std::string_view s) { return "'" + std::string(s) + "'"; }

struct Given {
    std::map<std::string_view, std::string> values; // option name -> value text ("" for flags)
    bool has(std::string_view name) const { return values.count(name) != 0; }
    std::int32_t number(std::string_view name, std::int32_t fallback) const {
        auto it = values.find(name);
        return it == values.end() ? fallback : *tryParseInt(it->second);
    }
    std::string text(std::string_view name, std::string_view fallback) const {
        auto it = values.find(name);
        return it == values.end() ? std::string(fallback) : it->second;
    }
};

Given collect(const std::vector<std::string_view>& args) {
    Given given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const OptionSpec* spec = findOption(arg);
        if (!spec)
            throw UsageError("unknown option " + inQuotes(arg));
        if (given.has(spec->name))
            throw UsageError("option " + inQuotes(spec->name) + " is given twice");
        std::string value;
        if (spec->kind == Kind::Flag) {
            if (inlineValue)
                throw UsageError("option " + inQuotes(spec->name) + " takes no value");
        } else if (inlineValue) {
            value = std::string(*inlineValue);
        } else if (i + 1 < args.size()) {
            value = std::string(args[++i]);
        } else {
            throw UsageError("option " + inQuotes(spec->name) + " needs a value");
        }
        if (spec->kind == Kind::Number) {
            const auto number = tryParseInt(value);
            if (!number)
                throw UsageError("option " + inQuotes(spec->name) + " needs a whole number, not " + inQuotes(value));
            if (*number < spec->minimum || *number > spec->maximum)
                throw UsageError("option " + inQuotes(spec->name) + " must lie between " +
                                 std::to_string(spec->minimum) + " and " + std::to_string(spec->maximum) +
                                 ", not " + value);
        }
        given.values.emplace(spec->name, std::move(value));
    }
    return given;
}

int blockIndexOf(std::int32_t kb) {
    for (int index = 0; index < kBlockSizeCount; ++index)
        if ((4 << index) == kb)
            return index;
    throw UsageError("option '--block-kb' must be 4, 8, 16, 32 or 64, not " + std::to_string(kb));
}

void nameSpace(const Given& given, std::string_view filesOption, std::string_view subOption, const Edition& edition,
               NameSpaceInput& ns) {
    if (given.has(subOption)) {
        if (!edition.showsOptions)
            throw UsageError("option " + inQuotes(subOption) + " is not offered for edition " +
                             std::to_string(edition.osFlag));
        if (!given.has(filesOption))
            throw UsageError("option " + inQuotes(subOption) + " needs " + inQuotes(filesOption));
    }
    ns.loaded = given.has(filesOption);
    ns.files = given.number(filesOption, 0);
    ns.suballocation = given.has(subOption);
}

} // namespace

EstimateRequest parseArguments(const std::vector<std::string_view>& args) {
    const Given given = collect(args);
    EstimateRequest request;
    if (given.has("--help")) {
        request.help = true;
        return request;
    }
    if (!given.has("--edition"))
        throw UsageError("option '--edition' is required");
    const Edition& edition = *findEdition(given.number("--edition", 0));
    CalcInputs& in = request.inputs;
    in.osFlag = edition.osFlag;
    in.baseCoreOS = edition.baseCoreOS;
    const auto offeredFrom3 = [&](std::string_view option) {
        if (given.has(option) && !edition.showsOptions)
            throw UsageError("option " + inQuotes(option) + " is not offered for edition " +
                             std::to_string(edition.osFlag));
        return given.has(option);
    };
    in.rawDiskMB = given.number("--raw-mb", 0);
    in.blockIndex = blockIndexOf(given.number("--block-kb", 4));
    in.duplexMirror = given.has("--mirror");
    in.compression = offeredFrom3("--compression");
    in.suballocation = offeredFrom3("--suballocation");
    in.clients = given.number("--clients", 1);
    in.totalFiles = given.number("--total-files", 100);
    in.fileCachePerClient = given.number("--file-cache-kb", 400);
    in.avgFileSize = given.number("--avg-file-kb", 12);
    nameSpace(given, "--os2-files", "--os2-sub", edition, in.os2);
    nameSpace(given, "--mac-files", "--mac-sub", edition, in.mac);
    nameSpace(given, "--nfs-files", "--nfs-sub", edition, in.nfs);
    in.cdSupport = given.has("--cd-files") || given.has("--cd-mb");
    if (in.cdSupport && !edition.showsCD)
        throw UsageError("CD support is not offered for edition " + std::to_string(edition.osFlag));
    in.cdTotalFiles = given.number("--cd-files", 0);
    in.cdCapacityMB = given.number("--cd-mb", 0);
    in.modulesText = given.text("--modules-kb", "0");
    in.productsText = given.text("--products-kb", "0");
    in.directoryText = given.text("--tds-kb", edition.directoryText);
    in.mirroredText = given.text("--mrx-kb", edition.mirroredText);
    if (given.has("--report")) {
        const std::string level = given.text("--report", "");
        if (level == "normal")
            request.report = ReportLevel::Normal;
        else if (level == "detailed")
            request.report = ReportLevel::Detailed;
        else
            throw UsageError("option '--report' must be normal or detailed, not " + inQuotes(level));
    }
    if (given.has("--settings")) {
        if (request.report == ReportLevel::None)
            throw UsageError("option '--settings' needs '--report'");
        request.settingsFile = given.text("--settings", "");
    }
    return request;
}

std::string resultJson(const CalcInputs& in, const Figures& f, std::int32_t totalFiles, const ResultTexts& texts) {
    std::string json;
    json.reserve(640);
    char buffer[32];
    const auto number = [&](auto value) {
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        (void)ec;
        json.append(buffer, end);
    };
    json += "{\"OSFlag\":";
    number(in.osFlag);
    json += ",\"BaseCoreOS\":";
    number(in.baseCoreOS);
    for (const FigureField& field : kFigureFields) {
        json += ",\"";
        json += field.name;
        json += "\":";
        number(f.*field.member);
    }
    json += ",\"ETotalFiles\":";
    number(totalFiles);
    // The result texts hold only digits, blanks, "." and "-": nothing to escape.
    json += ",\"ETotalMemKB\":\"";
    json += texts.totalKB;
    json += "\",\"ETotalMemMB\":\"";
    json += texts.totalMB;
    json += "\"}";
    return json;
}

namespace {

// The calculator's state after the calculation, as the statistics window would read it. The
// products window is not part of the estimator: its boxes are unchecked and its figures 0.
ReportSnapshot reportSnapshot(const CalcInputs& in, const Figures& f, std::int32_t totalFiles, bool details) {
    ReportSnapshot s;
    s.OSFlag = in.osFlag;
    s.BaseCoreOS = in.baseCoreOS;
    s.figures = f;
    s.EClients = in.clients;
    s.ETotalFiles = totalFiles;
    s.EFilecache = in.fileCachePerClient;
    s.EZlmTotalMem = in.modulesText;
    s.ETdsTotalMem = in.directoryText;
    s.EMrxTotalMem = in.mirroredText;
    s.EProductTotalMem = in.productsText;
    s.MoreDetails = details;
    return s;
}

// The settings file given by --settings, or the one the tool finds. Throws FatalSettingsError.
std::filesystem::path settingsPath(const EstimateRequest& request, const Environment& getenv) {
    if (!request.settingsFile)
        return locateSettings(settingsDirectories(getenv));
    const std::filesystem::path path(*request.settingsFile);
    std::error_code ec;
    // A file that cannot be read would otherwise look like a file without a language.
    if (!std::filesystem::is_regular_file(path, ec) || !std::ifstream(path).is_open())
        throw FatalSettingsError("Missing settings file '" + *request.settingsFile + "'!");
    return path;
}

} // namespace

int run(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err,
        const Environment& getenv) {
    EstimateRequest request;
    try {
        request = parseArguments(args);
    } catch (const UsageError& e) {
        err << "memquill-estimate: " << e.what() << "\nTry 'memquill-estimate --help'.\n";
        return UsageFailed;
    }
    if (request.help) {
        out << kUsage;
        return Ok;
    }
    Figures figures;
    try {
        const CalcResult result = calculate(request.inputs, figures);
        if (request.report == ReportLevel::None) {
            out << resultJson(request.inputs, figures, result.totalFiles, result.texts) << '\n';
            return Ok;
        }
        const SettingsReader settings(settingsPath(request, getenv));
        const std::vector<std::string> lines =
            BuildReport(reportSnapshot(request.inputs, figures, result.totalFiles,
                                       request.report == ReportLevel::Detailed),
                        settings);
        std::string text;
        for (const std::string& line : lines)
            (text += line) += '\n';
        out << text;
    } catch (const ConversionError& e) {
        err << e.what() << '\n';
        return ConversionFailed;
    } catch (const FatalSettingsError& e) {
        err << e.what() << '\n';
        return SettingsFailed;
    }
    return Ok;
}

} // namespace mq::cli
