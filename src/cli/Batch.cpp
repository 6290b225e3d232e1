#include "cli/Batch.h"

#include "cli/BatchLine.h"
#include "cli/Estimate.h"
#include "core/Errors.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <cstring>
#include <istream>
#include <ostream>

namespace mq::cli {

namespace {

// RapidJSON's SAX events, handed to the collector. Numbers arrive as the text written in the line.
struct Events : rapidjson::BaseReaderHandler<rapidjson::UTF8<>, Events> {
    explicit Events(LineCollector& c) : collector(c) {}
    LineCollector& collector;

    static std::string_view view(const char* s, rapidjson::SizeType n) { return {s, n}; }
    bool Null() { return collector.null(); }
    bool Bool(bool b) { return collector.boolean(b); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool) { return collector.number(view(s, n)); }
    bool String(const char* s, rapidjson::SizeType n, bool) { return collector.string(view(s, n)); }
    bool Key(const char* s, rapidjson::SizeType n, bool) { return collector.key(view(s, n)); }
    bool StartObject() { return collector.startObject(); }
    bool EndObject(rapidjson::SizeType) { return collector.endObject(); }
    bool StartArray() { return collector.startArray(); }
    bool EndArray(rapidjson::SizeType) { return collector.endArray(); }
};

// Reads the input in large blocks and hands out its lines without their "\n" (and "\r").
class LineReader {
public:
    explicit LineReader(std::istream& in) : in_(in), block_(1 << 20, '\0') {}

    bool next(std::string& line) {
        line.clear();
        while (true) {
            if (pos_ == end_) {
                if (eof_) return !line.empty() ? strip(line) : false;
                in_.read(block_.data(), static_cast<std::streamsize>(block_.size()));
                end_ = static_cast<std::size_t>(in_.gcount());
                pos_ = 0;
                eof_ = !in_;
                continue;
            }
            const char* start = block_.data() + pos_;
            const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
            if (newline) {
                line.append(start, newline);
                pos_ += static_cast<std::size_t>(newline - start) + 1;
                return strip(line);
            }
            line.append(start, end_ - pos_);
            pos_ = end_;
        }
    }

private:
    static bool strip(std::string& line) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
    std::istream& in_;
    std::string block_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
};

bool blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

std::string parseBatchLine(std::string& line, Given& given) {
    if (blank(line)) return "empty line: a batch line holds one JSON object";
    if (line.find('\0') != std::string::npos) return "a batch line holds one JSON object, not a NUL byte";
    LineCollector collector(given);
    Events events(collector);
    rapidjson::Reader reader;
    rapidjson::InsituStringStream stream(line.data());
    constexpr unsigned flags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    const rapidjson::ParseResult result = reader.Parse<flags>(stream, events);
    if (!collector.error().empty()) return collector.error();
    if (result.IsError())
        return std::string("not JSON: ") + rapidjson::GetParseError_En(result.Code()) + " (at character " +
               std::to_string(result.Offset() + 1) + ")";
    if (!collector.done()) return "a batch line holds one JSON object";
    return {};
}

bool runBatch(std::istream& in, std::ostream& out, BatchFormat format) {
    LineReader reader(in);
    std::string line, text, error;
    Given given(Source::Batch);
    Estimate result;
    bool allOk = true;
    if (format == BatchFormat::Csv) {
        appendCsvHeader(text);
        text += '\n';
    }
    for (std::size_t number = 1; reader.next(line); ++number) {
        if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3); // a byte order mark
        given.clear();
        error = parseBatchLine(line, given);
        if (error.empty()) {
            try {
                estimate(buildServer(given), result);
            } catch (const UsageError& e) {
                error = e.what();
            } catch (const ConversionError& e) {
                error = e.what();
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
                appendJsonString(error, text);
                text += '}';
            }
        } else if (format == BatchFormat::Csv) {
            appendCsvRow(number, result, given, text);
        } else {
            appendJson(result, given, text);
        }
        text += '\n';
        if (text.size() >= (1 << 20)) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            text.clear();
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return allOk;
}

} // namespace mq::cli
