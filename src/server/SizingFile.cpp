#include "server/SizingFile.h"

#include "model/Numbers.h"
#include "server/ServerFile.h"
#include "settings/IniFile.h"
#include "settings/VisibleText.h"

#include <algorithm>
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
    return fileLine(fileName, line);
}

// A carriage return ends a line only right before its "\n" (blanks may follow it there). Anywhere
// else other programs start a new line at it, so that a key behind it ("; note\rclients = 5", or a
// file with CR line ends) would be a key to them and part of a comment or a section line to us: the
// file is refused instead of read either way.
void refuseInnerCarriageReturn(std::string_view text, std::string_view fileName) {
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', cr + 1)) {
        const std::size_t end = std::min(text.find('\n', cr), text.size());
        if (text.substr(cr, end - cr).find_first_not_of(" \t\r") == std::string_view::npos) {
            cr = end; // the line's end: the search goes on after its "\n"
            continue;
        }
        const std::size_t start = text.rfind('\n', cr) + 1; // 0 on the first line
        const std::size_t number =
            1 + static_cast<std::size_t>(
                    std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
        const IniLine line = lexIniLine(text.substr(start, end - start));
        // An entry's "=" is the first of its line.
        const std::string what =
            line.kind == IniLine::Entry && cr > text.find('=', start)
                ? "key '" + excerpt(line.name) + "' holds a carriage return inside its value"
                : "a carriage return inside the line";
        throw UsageError(at(fileName, number) + what +
                         ", where other programs start a new line: save the file with LF or CRLF line ends");
    }
}

// The section [memquill] says which version of the file format wrote the file; a file without it
// is version 1. It is read before the server, so that a newer file is named as such rather than by
// the first key this tool does not know. Returns the version.
int checkFileVersion(std::string_view text, std::string_view fileName) {
    bool inSection = false;
    std::size_t firstLine = 0;
    int fileVersion = 1;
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
        if (firstLine != 0)
            throw UsageError(at(fileName, number) + "key '" + excerpt(key) +
                             "' is given twice (first on line " + std::to_string(firstLine) + ")");
        firstLine = number;
        const auto version = tryParseInt(line.value);
        if (!version || *version < 1)
            throw UsageError(at(fileName, number) + "key 'file-version' needs a whole number from 1, not '" +
                             excerpt(line.value) + "'");
        if (*version > kServerFileVersion)
            throw UsageError(at(fileName, number) +
                             "the file was written by a newer Memquill (file version " +
                             std::to_string(*version) + "); this one reads file version " +
                             std::to_string(kServerFileVersion) + " and older");
        fileVersion = *version;
    });
    return fileVersion;
}

// Only from version 2 may a sub-total's text stand beside its dialog's keys (the text the
// calculator's field holds, the dialog as the user left it). In an older file the two exclude each
// other, as they do on the command line, rather than be read as a version 2 file would be.
void checkSubTotals(const Given& given, int fileVersion, std::string_view fileName) {
    if (fileVersion >= 2) return;
    constexpr std::pair<SubTotal, std::string_view> subTotals[] = {
        {SubTotal::Modules, "modules"},
        {SubTotal::Products, "products"},
        {SubTotal::Directory, "directory services"},
        {SubTotal::Mirrored, "mirrored-server"}};
    for (const auto& [subTotal, what] : subTotals) {
        std::array<const OptionInfo*, 2> first{}; // the first line of the dialog's keys, of the text
        for (const OptionInfo& o : kOptionTable) {
            if (o.subTotal != subTotal || !given.has(o.id) || given.line(o.id) <= 0) continue;
            const OptionInfo*& side = first[o.raw ? 1 : 0];
            if (!side || given.line(o.id) < given.line(side->id)) side = &o;
        }
        if (!first[0] || !first[1]) continue;
        const bool textLater = given.line(first[1]->id) > given.line(first[0]->id);
        const OptionInfo& later = *first[textLater ? 1 : 0];
        const OptionInfo& earlier = *first[textLater ? 0 : 1];
        throw UsageError(
            at(fileName, static_cast<std::size_t>(given.line(later.id))) + "key '" + std::string(later.name) +
                "' cannot be given with key '" + std::string(earlier.name) + "' (line " +
                std::to_string(given.line(earlier.id)) + "): both set the " + std::string(what) +
                " sub-total, which only a file of version 2 ([memquill] file-version = 2) may hold",
            later.id);
    }
}

} // namespace

void readSizingText(std::string_view text, std::string_view fileName, Given& given) {
    // Editors on other systems may start the file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    refuseInnerCarriageReturn(text, fileName);
    const int fileVersion = checkFileVersion(text, fileName);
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
        try {
            given.set(*id, line.value, static_cast<int>(number));
        } catch (const UsageError& e) {
            throw UsageError(at(fileName, number) + e.what(), e.option);
        }
    });
    if (sectionLine == 0) throw UsageError(fileNamed(fileName) + ": has no [server] section");
    checkSubTotals(given, fileVersion, fileName);
}

void readSizingSource(ByteSource& source, std::string_view fileName, Given& given) {
    readSizingText(readAll(source, kMaxSizingFile), fileName, given);
}

void readSizingFile(const std::filesystem::path& path, Given& given, InputFile::Kind kind) {
    InputFile file(path, kind, "the sizing file '" + path.string() + "'");
    readSizingSource(file, path.string(), given);
}

std::string fileLine(std::string_view fileName, std::size_t line) {
    return fileNamed(fileName) + ":" + std::to_string(line) + ": ";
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
