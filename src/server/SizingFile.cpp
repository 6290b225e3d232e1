#include "server/SizingFile.h"

#include "model/Numbers.h"
#include "server/ServerFile.h"
#include "settings/IniFile.h"
#include "settings/VisibleText.h"

#include <array>

namespace mq::server {

namespace {

constexpr std::string_view kSection = "server";
constexpr std::string_view kVersionSection = "memquill";
constexpr std::string_view kVersionKey = "file-version";

std::string fileNamed(std::string_view fileName) {
    return visibleText(fileName);
}

std::string at(std::string_view fileName, std::size_t line) {
    return fileNamed(fileName) + ":" + std::to_string(line) + ": ";
}

// The section [memquill] says which version of the file format wrote the file; a file without it
// is version 1. It is read before the server, so that a newer file is named as such rather than by
// the first key this tool does not know.
void checkFileVersion(std::string_view text, std::string_view fileName) {
    bool inSection = false;
    forEachIniLine(text, [&](std::size_t number, const IniLine& line) {
        if (line.kind == IniLine::Blank || line.kind == IniLine::Comment) return;
        if (line.kind == IniLine::Section) {
            inSection = equalsNoCase(line.name, kVersionSection);
            return;
        }
        if (!inSection) return;
        const std::string_view key = line.kind == IniLine::Entry ? line.name : line.content;
        if (!equalsNoCase(key, kVersionKey))
            throw UsageError(at(fileName, number) + "unknown key '" + excerpt(key) + "' in [memquill]");
        const auto version = tryParseInt(line.value);
        if (!version || *version < 1)
            throw UsageError(at(fileName, number) + "key 'file-version' needs a whole number from 1, not '" +
                             excerpt(line.value) + "'");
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
    std::size_t sectionLine = 0;
    bool inSection = false;
    std::array<std::size_t, kOptionCount> firstLine{};
    forEachIniLine(text, [&](std::size_t number, const IniLine& line) {
        if (line.kind == IniLine::Blank || line.kind == IniLine::Comment) return;
        if (line.kind == IniLine::Section) {
            inSection = equalsNoCase(line.name, kSection);
            if (inSection && sectionLine != 0)
                throw UsageError(at(fileName, number) +
                                 "a second [server] section: a sizing file describes one server");
            if (inSection) sectionLine = number;
            return;
        }
        if (!inSection) return;
        if (line.kind != IniLine::Entry)
            throw UsageError(at(fileName, number) + "'" + excerpt(line.content) +
                             "' is not a key = value line");
        const std::string_view key = line.name;
        std::string lower(key);
        for (char& c : lower)
            c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        const auto id = findOption(lower);
        if (!id) throw UsageError(at(fileName, number) + "unknown key '" + excerpt(key) + "'");
        if (!isServerOption(*id))
            throw UsageError(at(fileName, number) + "key '" + excerpt(key) +
                             "' is not a server input: give it on the command line");
        std::size_t& first = firstLine[static_cast<std::size_t>(*id)];
        if (first != 0)
            throw UsageError(at(fileName, number) + "key '" + excerpt(key) +
                                 "' is given twice (first on line " + std::to_string(first) + ")",
                             *id);
        first = number;
        // The settings file cuts a long value; in the tool's own format that would change the server
        // without a word.
        if (line.value.size() > IniFile::kMaxValue)
            throw UsageError(at(fileName, number) + "key '" + excerpt(key) + "' has a value of " +
                                 std::to_string(line.value.size()) +
                                 " bytes, longer than a file value can be (" +
                                 std::to_string(IniFile::kMaxValue) + " bytes)",
                             *id);
        // A carriage return inside a line is a line break to other readers, and no save could
        // write it back.
        if (line.value.find('\r') != std::string_view::npos)
            throw UsageError(at(fileName, number) + "key '" + excerpt(key) +
                                 "' holds a carriage return inside its value, which a file cannot hold",
                             *id);
        try {
            given.set(*id, line.value, static_cast<int>(number));
        } catch (const UsageError& e) {
            throw UsageError(at(fileName, number) + e.what(), e.option);
        }
    });
    if (sectionLine == 0) throw UsageError(fileNamed(fileName) + ": has no [server] section");
}

void readSizingSource(ByteSource& source, std::string_view fileName, Given& given) {
    readSizingText(readAll(source, kMaxSizingFile), fileName, given);
}

void readSizingFile(const std::filesystem::path& path, Given& given, InputFile::Kind kind) {
    InputFile file(path, kind, "the sizing file '" + path.string() + "'");
    readSizingSource(file, path.string(), given);
}

std::string locate(const UsageError& e, const Given& given, std::string_view fileName) {
    if (!e.option) return e.what();
    const std::string message = e.what();
    if (message.starts_with(fileNamed(fileName) + ":")) return message; // placed already
    if (given.line(*e.option) > 0)
        return at(fileName, static_cast<std::size_t>(given.line(*e.option))) + message;
    if (!given.has(*e.option) && given.source() == Source::File) return fileNamed(fileName) + ": " + message;
    return message;
}

} // namespace mq::server
