// The estimator's readers. The first byte picks one (modulo 8):
//   0, 1     a command line (one argument per line) run through the whole tool; after a NUL byte,
//            the standard input of "--batch -"; options that name files are left out
//   2, 3     a sizing file
//   4, 5, 6  one batch line
//   7        a whole batch input, as JSON Lines (or CSV when the byte has 8 set); rarer than the
//            rest, as every batch reads its input through a 1 MiB block
// Nothing is printed: the tool writes into string streams. Every JSON result must be valid JSON.

#include "FuzzCheck.h"

#include "cli/Batch.h"
#include "cli/Estimate.h"
#include "cli/Estimator.h"
#include "cli/Explain.h"
#include "server/ServerSchema.h"
#include "server/SizingFile.h"
#include "settings/Errors.h"

#include <rapidjson/reader.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kFile = "fuzz.ini";

// Parsed in place, as the estimator parses its batch lines: RapidJSON's own stack, which a document
// or a copying parse needs, does pointer arithmetic on a null pointer before its first block.
bool validJson(std::string text) {
    if (text.find('\0') != std::string::npos) return false;
    rapidjson::Reader reader;
    rapidjson::BaseReaderHandler<> ignore;
    rapidjson::InsituStringStream stream(text.data());
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag |
                               rapidjson::kParseNumbersAsStringsFlag;
    return !reader.Parse<flags>(stream, ignore).IsError();
}

// Builds, estimates and writes one server the way the tool does; `file` names the sizing file.
void estimateServer(const mq::cli::Given& given, std::string_view file) {
    mq::cli::ServerDocument server;
    try {
        server = mq::cli::buildServer(given);
    } catch (const mq::cli::UsageError& e) {
        FUZZ_CHECK(!mq::cli::locate(e, given, file).empty());
        return;
    }
    mq::cli::Estimate e;
    try {
        mq::cli::estimate(server, e);
    } catch (const mq::ConversionError&) {
        return;
    }
    std::string json;
    mq::cli::appendJson(e, given, json);
    FUZZ_CHECK(validJson(json));
    std::string csv;
    mq::cli::appendCsvRow(1, e, given, csv);
    FUZZ_CHECK(csv.find('\n') == std::string::npos || csv.find('"') != std::string::npos);
    // The terms of --explain add up to the stored total exactly.
    long double sum = 0;
    for (const mq::cli::Contribution& term : mq::cli::contributions(e, server, given))
        sum += term.kb;
    if (std::isfinite(e.figures.TotalSRVkb))
        FUZZ_CHECK(sum == static_cast<long double>(e.figures.TotalSRVkb));
    (void)mq::cli::explainText(e, server, given);
    (void)mq::cli::reportSnapshot(e, true);
}

// An option that reads a file other than the standard input.
bool namesFile(std::string_view arg, std::string_view next) {
    for (std::string_view option : {"--config", "--settings", "--compare"})
        if (arg.starts_with(option)) return true;
    if (arg == "--batch") return next != "-";
    return arg.starts_with("--batch") && arg != "--batch=-";
}

void commandLine(std::string_view text) {
    const std::size_t nul = text.find('\0');
    const std::string_view argText = text.substr(0, nul);
    const std::string input(nul == std::string_view::npos ? std::string_view{} : text.substr(nul + 1));
    std::vector<std::string_view> args;
    mq::fuzz::forEachLine(argText, [&](std::string_view line) { args.push_back(line); });
    for (std::size_t i = 0; i < args.size(); ++i)
        if (namesFile(args[i], i + 1 < args.size() ? args[i + 1] : std::string_view{})) return;
    // --report finds the shipped settings file as the machine-wide one, and no user folder.
    const mq::cli::Environment environment = [](const char* name) -> const char* {
        if (std::string_view(name) == "MEMQUILL_SYSTEM_DIR") return MEMQUILL_DATA_DIR;
        if (std::string_view(name) == "MEMQUILL_WINDOWS_DIR") return "/nonexistent/memquill-fuzz";
        return nullptr;
    };
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = mq::cli::run(args, in, out, err, environment);
    FUZZ_CHECK(status >= mq::cli::Ok && status <= mq::cli::SettingsFailed);
    // Every run that succeeds writes something, but for a batch of no lines, which answers nothing.
    const bool emptyBatch = input.empty() && std::any_of(args.begin(), args.end(), [](std::string_view arg) {
                                return arg.starts_with("--batch");
                            });
    if (status == mq::cli::Ok && !emptyBatch) FUZZ_CHECK(!out.str().empty());
    if (status == mq::cli::UsageFailed) FUZZ_CHECK(err.str().starts_with("memquill-estimate: "));
}

void sizingFile(std::string_view text) {
    mq::cli::Given given(mq::cli::Source::File);
    try {
        mq::cli::readSizingText(text, kFile, given);
    } catch (const mq::cli::UsageError& e) {
        FUZZ_CHECK(std::string_view(e.what()).starts_with(std::string(kFile) + ":"));
        return;
    }
    estimateServer(given, kFile);
}

void batchLine(std::string_view text) {
    std::string line(text);
    mq::cli::Given given(mq::cli::Source::Batch);
    if (mq::cli::parseBatchLine(line, given).empty()) estimateServer(given, {});
}

void batch(std::string_view text, bool csv) {
    std::istringstream in{std::string(text)};
    std::ostringstream out;
    (void)mq::cli::runBatch(in, out, csv ? mq::cli::BatchFormat::Csv : mq::cli::BatchFormat::Json);
    if (csv) return;
    // One valid JSON line per input line, in order.
    std::size_t inputLines = 0;
    mq::fuzz::forEachLine(text, [&](std::string_view) { ++inputLines; });
    std::size_t outputLines = 0;
    mq::fuzz::forEachLine(out.str(), [&](std::string_view line) {
        ++outputLines;
        FUZZ_CHECK(validJson(std::string(line)));
    });
    FUZZ_CHECK(outputLines == inputLines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text = mq::fuzz::asText(data + 1, size - 1);
    switch (data[0] % 8) {
    case 0:
    case 1:
        commandLine(text);
        break;
    case 2:
    case 3:
        sizingFile(text);
        break;
    case 7:
        batch(text, (data[0] & 8) != 0);
        break;
    default:
        batchLine(text);
        break;
    }
    return 0;
}
