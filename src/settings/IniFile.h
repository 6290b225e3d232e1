#pragma once

#include "settings/SafeFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

// A failed write of an INI file; the message names the file and the reason.
using IniWriteError = FileWriteError;

// One line of an INI text, as every reader of the format sees it: the line without the blanks
// (space, tab, "\r") around it; a section's name between "[" and the first "]" (or the end), or an
// entry's key before the first "=", without blanks; and an entry's value after that "=", without
// blanks and with one pair of surrounding single or double quotes removed, whole (the settings
// file's cut is IniFile::cut).
struct IniLine {
    enum Kind : std::uint8_t {
        Blank,
        Comment, // starts with ";"
        Section,
        Entry,
        Other, // anything else: no "=", or nothing before it
    };
    Kind kind = Blank;
    std::string_view content;
    std::string_view name;
    std::string_view value;
};

// The one lexer of the format: a line without its "\n".
IniLine lexIniLine(std::string_view line);

// Every line of `text` with its number from 1, split at "\n": visit(number, const IniLine&).
template <class Visit> void forEachIniLine(std::string_view text, Visit&& visit) {
    std::size_t number = 0;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        visit(++number, lexIniLine(text.substr(start, end - start)));
        start = end + 1;
    }
}

// An INI file with the Windows rules: section and key names match without regard to case, the first
// of repeated sections or keys wins, blanks around a value are dropped, one pair of surrounding
// single or double quotes is removed, and a value is cut to 1023 bytes (before a UTF-8 character that
// would not fit whole).
//
// Look-ups and writes take constant time whatever the size of the file. The index costs 16 bytes
// for each section or entry line (blank lines and comments in a row share one record) and 4 to 8
// bytes more for each name it can find; names and values are read from the line's text when asked
// for, never kept twice. With the text, a file of the shortest "k=1" lines takes about five times its
// size, the shipped settings file under three times.
class IniFile {
public:
    static constexpr std::size_t kMaxValue = 1023;
    // The most a file of this format is read from disk: the settings file and the layout file are a
    // few dozen KiB.
    static constexpr std::size_t kMaxFile = std::size_t{4} << 20;
    // The most text a document holds (its lines' numbers and places fit the index).
    static constexpr std::size_t kMaxText = (std::size_t{1} << 30) - 1;

    IniFile() = default;
    // Reads the file (at most kMaxFile bytes); a file that does not exist gives an empty document.
    // Throws FileReadError when it cannot be read.
    explicit IniFile(const std::filesystem::path& path);
    // The first kMaxText bytes of a text.
    static IniFile fromText(std::string_view text);

    // A value as the look-ups give it: its first 1023 bytes, cut before a UTF-8 character that would
    // not fit whole.
    static std::string_view cut(std::string_view value);

    // The value, or nothing when the section or key is missing.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    std::string read(std::string_view section, std::string_view key, std::string_view fallback) const;
    bool hasSection(std::string_view section) const;
    // The number (from 1) of the line a value comes from, or 0 when the section or key is missing.
    std::size_t lineOf(std::string_view section, std::string_view key) const;
    // The sections in file order, each name once, spelt as its first section is; and the keys of a
    // section, each once, in file order (none for a missing section). Both follow the look-ups: a
    // repeated section or key adds nothing.
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(std::string_view section) const;

    // Sets a value; a new key goes to the end of its section, a new section to the end of the file.
    void write(std::string_view section, std::string_view key, std::string_view value);
    // Removes a whole section.
    void eraseSection(std::string_view section);

    std::string text() const;
    // Replaces the file as replaceFile does: atomically, through a link, keeping mode and owner,
    // under the lock that other savers wait for.
    void save(const std::filesystem::path& path) const;

    // The bytes the document holds: its text and its index.
    std::size_t memoryUsed() const;

private:
    enum Kind : std::uint8_t { Other, SectionLine, EntryLine };
    // A line (or lines of kind Other in a row): its raw text in text_, its kind, a number (an indexed
    // section's place in the index, or for an entry the place of the section it belongs to) and the
    // line after it. Lines are kept in the order they were made and linked in the file's order, so
    // that a line goes in anywhere without moving the others. Names and values are lexed from the
    // text when needed.
    struct Line {
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        std::uint32_t tag = 0; // the kind in the top two bits, then the written flag, then the number
        std::uint32_t next = kEnd;

        Kind kind() const { return static_cast<Kind>(tag >> 30); }
        // A line that write() made: its name is known exactly, also one the lexer would read
        // otherwise (an empty key, one with "=" or "]"). Its name's length is kept in the four bytes
        // before it in text_.
        bool written() const { return (tag & kWrittenBit) != 0; }
        std::uint32_t number() const { return tag & kNumberMask; }
        void set(Kind kind, std::uint32_t number) {
            tag = (std::uint32_t{kind} << 30) | (tag & kWrittenBit) | (number & kNumberMask);
        }
    };
    static constexpr std::uint32_t kWrittenBit = std::uint32_t{1} << 29;
    static constexpr std::uint32_t kNumberMask = kWrittenBit - 1;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF; // an empty slot of an index
    static constexpr std::uint32_t kEnd = 0xFFFFFFFF;   // no next line
    static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

    std::string text_; // the raw lines; a written line's text is appended
    std::vector<Line> lines_;
    std::uint32_t first_ = kEnd, last_ = kEnd; // the file's first and last line
    std::vector<std::uint32_t> sections_ =
        std::vector<std::uint32_t>(8, kEmpty); // line of the first section of each name
    std::vector<std::uint32_t> entries_ =
        std::vector<std::uint32_t>(8, kEmpty); // line of the first entry of each key in those sections
    std::size_t sectionCount_ = 0;             // slots in use
    std::size_t entryCount_ = 0;
    // For each indexed section, by its number: its last entry line, or its header while it has none.
    // A new key goes after it.
    std::vector<std::uint32_t> lastEntry_;

    void parse(std::string_view text);
    std::string_view raw(const Line& line) const {
        return std::string_view(text_).substr(line.start, line.length);
    }
    std::string_view name(const Line& line) const;
    // An entry's value as the look-ups give it, before the cut.
    std::string_view value(const Line& line) const;
    // Appends a line that write() makes, unlinked: a section "[NAME]" or an entry "NAME=VALUE".
    std::uint32_t appendLine(Kind kind, std::string_view name, std::string_view value = {});
    // Links line `id` after line `after`, or at the end for kEnd.
    void linkAfter(std::uint32_t after, std::uint32_t id);

    void clearIndex();
    void rebuildIndex();
    // Indexes one line in the file's order; `current` is the indexed section the walk is in.
    void indexLine(std::uint32_t id, std::string_view name, std::size_t& current);
    static void insert(std::vector<std::uint32_t>& table, std::size_t line, std::size_t hash);
    void makeRoom(std::vector<std::uint32_t>& table, std::size_t count, bool entries);
    void addSection(std::size_t line, std::string_view section);
    void addEntry(std::size_t line, std::size_t sectionLine, std::string_view key);
    // The section header's line, or kNotFound.
    std::size_t sectionIndex(std::string_view section) const;
    std::size_t entryIndex(std::size_t sectionLine, std::string_view key) const;
};

bool equalsNoCase(std::string_view a, std::string_view b);

// Test seam of every save: the one of SafeFile.h.
inline void (*&iniSaveHook)(const std::filesystem::path& written) = fileSaveHook;

} // namespace mq
