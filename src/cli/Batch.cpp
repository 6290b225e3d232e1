#include "cli/Batch.h"

#include "cli/BatchLine.h"
#include "cli/Estimate.h"
#include "server/ServerSchema.h"
#include "settings/Errors.h"
#include "settings/VisibleText.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstring>
#include <istream>
#include <ostream>

namespace mq::cli {

namespace {

// RapidJSON's SAX events, handed to the collector. Numbers arrive as the text written in the line.
struct Events : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Events> {
    Events(LineCollector& c, const char* line) : collector(c), line(line) {}
    LineCollector& collector;
    const char* line;
    std::string error; // a fault of the JSON that the reader leaves to its handler

    static std::string_view view(const char* s, rapidjson::SizeType n) { return {s, n}; }
    bool Null() { return collector.null(); }
    bool Bool(bool b) { return collector.boolean(b); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) {
        // The reader ends a number at a digit after a leading zero ("03" is "0", then "3"); read in
        // place, the number is followed by the rest of the line.
        if (s[n] >= '0' && s[n] <= '9') {
            error =
                "not JSON: a number with a leading zero (at character " + std::to_string(s - line + 1) + ")";
            return false;
        }
        return collector.number(view(s, n));
    }
    bool String(const char* s, rapidjson::SizeType n, bool) { return collector.string(view(s, n)); }
    bool Key(const char* s, rapidjson::SizeType n, bool) { return collector.key(view(s, n)); }
    bool StartObject() { return collector.startObject(); }
    bool EndObject(rapidjson::SizeType) { return collector.endObject(); }
    bool StartArray() { return collector.startArray(); }
    bool EndArray(rapidjson::SizeType) { return collector.endArray(); }
};

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

std::string parseBatchLine(std::string& line, Given& given) {
    if (blank(line)) return "empty line: a batch line holds one JSON object";
    if (line.find('\0') != std::string::npos) return "a batch line holds one JSON object, not a NUL byte";
    LineCollector collector(given);
    Events events(collector, line.data());
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(line.data());
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<flags>(stream, events);
    if (!events.error.empty()) return events.error;
    if (!collector.error().empty()) return collector.error();
    if (result.IsError())
        return std::string("not JSON: ") + rapidjson::GetParseError_En(result.Code()) + " (at character " +
               std::to_string(result.Offset() + 1) + ")";
    if (!collector.done()) return "a batch line holds one JSON object";
    return {};
}

BatchOutcome runBatch(ByteSource& in, std::ostream& out, BatchFormat format) {
    // The answers go out in blocks; from a pipe or a terminal also whenever the input pauses, so
    // that lines that come together are answered in one write and a lone line at once.
    constexpr std::size_t kBlock = std::size_t{1} << 20;
    LineReader reader(in);
    const bool interactive = in.interactive();
    std::string line, text, error;
    Given given(Source::Batch);
    Estimate result;
    ServerDocument server; // one document, made fresh again for each line
    bool allOk = true, writeFailed = false;
    const auto send = [&] {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (interactive) out.flush();
        text.clear();
        return static_cast<bool>(out);
    };
    reader.onWait([&] {
        if (!text.empty() && !writeFailed) writeFailed = !send();
    });
    if (format == BatchFormat::Csv) {
        appendCsvHeader(text);
        text += '\n';
    }
    LineReader::Got got;
    for (std::size_t number = 1;; ++number) {
        try {
            got = reader.next(line);
        } catch (const FileReadError&) {
            if (!writeFailed) send(); // the lines before it are answered
            throw;
        }
        if (writeFailed) return BatchOutcome::WriteFailed;
        if (got == LineReader::Got::End) break;
        if (got == LineReader::Got::TooLong) {
            error = kLineTooLong;
        } else {
            if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3); // a byte order mark
            given.clear();
            error = parseBatchLine(line, given);
            if (error.empty()) {
                try {
                    buildServer(given, server);
                    estimate(server, result);
                } catch (const UsageError& e) {
                    error = e.what();
                } catch (const ConversionError&) {
                    error = subTotalFailure(result, given);
                }
            }
        }
        if (!error.empty()) {
            allOk = false;
            if (format == BatchFormat::Csv) {
                appendCsvError(number, error, text);
            } else {
                text += "{\"line\":";
                text += std::to_string(number);
                text += ",\"error\":";
                appendJsonString(visibleText(error), text);
                text += '}';
            }
        } else if (format == BatchFormat::Csv) {
            appendCsvRow(number, result, given, text);
        } else {
            appendJson(result, given, text);
        }
        text += '\n';
        if (text.size() >= kBlock && !send()) return BatchOutcome::WriteFailed;
    }
    if (!send() || !out.flush()) return BatchOutcome::WriteFailed;
    return allOk ? BatchOutcome::AllOk : BatchOutcome::SomeFailed;
}

BatchOutcome runBatch(std::istream& in, std::ostream& out, BatchFormat format) {
    StreamSource source(in, "the standard input");
    return runBatch(source, out, format);
}

} // namespace mq::cli
