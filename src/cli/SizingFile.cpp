/*
 * Reads a sizing file's [server] section into a Given and reports errors with file name and line.
 * readSizingFile joins the lines of the file into one text and passes it to readSizingText, which
 * goes over it twice: IniFile supplies the values, and a loop of its own checks the structure and
 * counts the lines. locate serves errors found later, when the options are checked together, and
 * uses the line numbers kept in the Given.
 */
#include "cli/SizingFile.h"

#include "cli/Lines.h"
#include "settings/IniFile.h"

#include <array>

namespace mq::cli {

namespace {

constexpr std::string_view kSection = "server";

// Dropping '\r' too lets files with CRLF line ends read like the others.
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

} // namespace

void readSizingText(std::string_view text, std::string_view fileName, Given& given) {
    // Editors on other systems may start the file with a byte order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    // The lines are read here for their numbers and for what IniFile would pass over silently (a
    // line without "=", a second [server] section); the values come from IniFile, with its rules.
    const IniFile ini = IniFile::fromText(text);
    // Lines count from 1, so 0 can mean "not seen yet" here and in firstLine.
    int sectionLine = 0;
    bool inSection = false;
    int number = 0;
    std::array<int, kOptionCount> firstLine{};
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view content = trim(text.substr(start, end - start));
        // Also ends the loop after a last line without a line break, as start then lies past the
        // end.
        start = end + 1;
        ++number;
        // Comes after the count, so blank and comment lines still move the line numbers on.
        if (content.empty() || content.front() == ';') continue;
        if (content.front() == '[') {
            const std::size_t close = content.find(']');
            // Without a "]" the rest of the line is the name. "[ Server ] x" gives "Server", which
            // matches since case is ignored.
            const std::string_view name =
                trim(content.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            inSection = equalsNoCase(name, kSection);
            if (inSection && sectionLine != 0)
                throw UsageError(at(fileName, number) +
                                 "a second [server] section: a sizing file describes one server");
            if (inSection) sectionLine = number;
            continue;
        }
        // Lines of other sections are passed over unchecked, even those without "=".
        if (!inSection) continue;
        const std::size_t eq = content.find('=');
        // A line such as "= 5" ends with an empty key too and gets the same error as one without
        // "=".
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
        // Indexed by the option, not by its spelling, so "Clients" after "clients" is found as a
        // repeat.
        int& first = firstLine[static_cast<std::size_t>(*id)];
        if (first != 0)
            throw UsageError(at(fileName, number) + "key '" + std::string(key) +
                                 "' is given twice (first on line " + std::to_string(first) + ")",
                             *id);
        first = number;
        // The text of a rejected value knows nothing of the file; the position is put before it
        // here, and the option is passed on for the caller.
        try {
            // The first entry of a key is the one IniFile finds.
            given.set(*id, *ini.find(kSection, key), number);
        } catch (const UsageError& e) {
            throw UsageError(at(fileName, number) + e.what(), e.option);
        }
    }
    // An empty [server] section is enough to pass this check.
    if (sectionLine == 0) throw UsageError(std::string(fileName) + ": has no [server] section");
}

void readSizingFile(const std::filesystem::path& path, Given& given) {
    InputFile file(path, InputFile::Kind::Stream, "the sizing file '" + path.string() + "'");
    FileSource source(file);
    LineReader reader(source);
    std::string text, line;
    int number = 0;
    // Each line read becomes one line of the text, so the numbers counted here and in
    // readSizingText agree.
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

} // namespace mq::cli
