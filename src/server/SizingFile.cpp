#include "server/SizingFile.h"

#include "model/Numbers.h"
#include "server/Lines.h"
#include "server/ServerFile.h"
#include "settings/IniFile.h"

#include <array>

namespace mq::server {

namespace {

constexpr std::string_view kSection = "server";
constexpr std::string_view kVersionSection = "memquill";
constexpr std::string_view kVersionKey = "file-version";

std::string_view trim(std::string_view s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string at(std::string_view fileName, int line) {
    return std::string(fileName) + ":" + std::to_string(line) + ": ";
}

// Each line's number and its content without the blanks around it.
template <class Visit> void forEachLine(std::string_view text, Visit visit) {
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        visit(++number, trim(text.substr(start, end - start)));
        start = end + 1;
    }
}

std::string_view sectionName(std::string_view content) {
    const std::size_t close = content.find(']');
    return trim(content.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
}

// The section [memquill] says which version of the file format wrote the file; a file without it
// is version 1. It is read before the server, so that a newer file is named as such rather than by
// the first key this tool does not know.
void checkFileVersion(std::string_view text, std::string_view fileName) {
    bool inSection = false;
    forEachLine(text, [&](int number, std::string_view content) {
        if (content.empty() || content.front() == ';') return;
        if (content.front() == '[') {
            inSection = equalsNoCase(sectionName(content), kVersionSection);
            return;
        }
        if (!inSection) return;
        const std::size_t eq = content.find('=');
        const std::string_view key = eq == std::string_view::npos ? content : trim(content.substr(0, eq));
        if (!equalsNoCase(key, kVersionKey))
            throw UsageError(at(fileName, number) + "unknown key '" + excerpt(key) + "' in [memquill]");
        std::string_view value = trim(content.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        const auto version = tryParseInt(value);
        if (!version || *version < 1)
            throw UsageError(at(fileName, number) + "key 'file-version' needs a whole number from 1, not '" +
                             excerpt(value) + "'");
        if (*version > kServerFileVersion)
            throw UsageError(at(fileName, number) +
                             "the file was written by a newer Memquill (file version " +
                             std::to_string(*version) + "); this one reads file version " +
                             std::to_string(kServerFileVersion) + " and older");
    });
}

} // namespace

void readSizingText(std::string_view text, std::string_view fileName, Given& given) {
    // Editors on other systems may start the file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    checkFileVersion(text, fileName);
    // The lines are read here for their numbers and for what IniFile would pass over silently (a
    // line without "=", a second [server] section); the values come from IniFile, with its rules.
    const IniFile ini = IniFile::fromText(text);
    int sectionLine = 0;
    bool inSection = false;
    std::array<int, kOptionCount> firstLine{};
    forEachLine(text, [&](int number, std::string_view content) {
        if (content.empty() || content.front() == ';') return;
        if (content.front() == '[') {
            inSection = equalsNoCase(sectionName(content), kSection);
            if (inSection && sectionLine != 0)
                throw UsageError(at(fileName, number) +
                                 "a second [server] section: a sizing file describes one server");
            if (inSection) sectionLine = number;
            return;
        }
        if (!inSection) return;
        const std::size_t eq = content.find('=');
        const std::string_view key =
            eq == std::string_view::npos ? std::string_view{} : trim(content.substr(0, eq));
        if (key.empty())
            throw UsageError(at(fileName, number) + "'" + excerpt(content) + "' is not a key = value line");
        std::string lower(key);
        for (char& c : lower)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        const auto id = findOption(lower);
        if (!id) throw UsageError(at(fileName, number) + "unknown key '" + excerpt(key) + "'");
        if (!isServerOption(*id))
            throw UsageError(at(fileName, number) + "key '" + excerpt(key) +
                             "' is not a server input: give it on the command line");
        int& first = firstLine[static_cast<std::size_t>(*id)];
        if (first != 0)
            throw UsageError(at(fileName, number) + "key '" + std::string(key) +
                                 "' is given twice (first on line " + std::to_string(first) + ")",
                             *id);
        first = number;
        try {
            // The first entry of a key is the one IniFile finds.
            given.set(*id, *ini.find(kSection, key), number);
        } catch (const UsageError& e) {
            throw UsageError(at(fileName, number) + e.what(), e.option);
        }
    });
    if (sectionLine == 0) throw UsageError(std::string(fileName) + ": has no [server] section");
}

void readSizingFile(const std::filesystem::path& path, Given& given) {
    InputFile file(path, InputFile::Kind::Stream, "the sizing file '" + path.string() + "'");
    FileSource source(file);
    LineReader reader(source);
    std::string text, line;
    int number = 0;
    for (LineReader::Got got; (got = reader.next(line)) != LineReader::Got::End;) {
        ++number;
        if (got == LineReader::Got::TooLong) throw UsageError(at(path.string(), number) + kLineTooLong);
        (text += line) += '\n';
    }
    readSizingText(text, path.string(), given);
}

std::string locate(const UsageError& e, const Given& given, std::string_view fileName) {
    if (!e.option) return e.what();
    const std::string message = e.what();
    if (message.starts_with(std::string(fileName) + ":")) return message; // placed already
    if (given.line(*e.option) > 0) return at(fileName, given.line(*e.option)) + message;
    if (!given.has(*e.option) && given.source() == Source::File)
        return std::string(fileName) + ": " + message;
    return message;
}

} // namespace mq::server
