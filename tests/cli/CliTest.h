#pragma once

#include "cli/Estimator.h"
#include "support/Lines.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace mq::test {

// The options of the worked example: every calculator input away from its default.
inline std::vector<std::string_view> fullExampleArgs() {
    return {"--edition",
            "3",
            "--raw-mb",
            "2048",
            "--mirror",
            "--block-kb",
            "8",
            "--compression",
            "--suballocation",
            "--clients",
            "250",
            "--total-files",
            "50000",
            "--os2-files",
            "100000",
            "--os2-sub",
            "--mac-files",
            "20000",
            "--cd-mb",
            "650",
            "--cd-files",
            "10000",
            "--modules-kb",
            "1500"};
}

struct Outcome {
    int status;
    std::string out, err;
};

// Runs the estimator with `input` as its standard input and no settings folders.
inline Outcome runTool(const std::vector<std::string_view>& args, const std::string& input = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = mq::cli::run(args, in, out, err, [](const char*) -> const char* { return nullptr; });
    return {status, out.str(), err.str()};
}

// The text of a top-level value in a result line ("13644.727", "\"13645\""), or "" when the key is
// not there. The result's keys are unique and the inputs come last, so a search finds the right one.
inline std::string jsonField(std::string_view json, std::string_view key) {
    const std::string marker = "\"" + std::string(key) + "\":";
    const auto at = json.find(marker);
    if (at == std::string_view::npos) return {};
    const auto start = at + marker.size();
    std::size_t end = start;
    if (json[start] == '"') {
        end = start + 1;
        while (end < json.size() && json[end] != '"')
            end += json[end] == '\\' ? 2 : 1; // an escaped character
        ++end;
    } else
        while (end < json.size() && json[end] != ',' && json[end] != '}')
            ++end;
    return std::string(json.substr(start, end - start));
}

// A figure read back from its shortest text: the same 4-byte float the estimator held.
inline float jsonFloat(std::string_view json, std::string_view key) {
    return std::strtof(jsonField(json, key).c_str(), nullptr);
}

// A string value as written, escapes included.
inline std::string jsonText(std::string_view json, std::string_view key) {
    const std::string field = jsonField(json, key);
    return field.size() >= 2 ? field.substr(1, field.size() - 2) : field;
}

} // namespace mq::test
