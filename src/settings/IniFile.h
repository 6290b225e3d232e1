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

// An INI file with the Windows rules: section and key names match without regard to case, the first
// of repeated sections or keys wins, blanks around a value are dropped, one pair of surrounding
// single or double quotes is removed, and a value is cut to 1023 bytes (before a UTF-8 character that
// would not fit whole).
//
// Look-ups take constant time whatever the size of the file (an index of the first section of each
// name and of the keys of those sections), and a line costs its text and a few words: a settings
// file of a million keys or of ten million empty lines reads in linear time and memory. The first
// 4 GiB of a text are read.
class IniFile {
public:
    static constexpr std::size_t kMaxValue = 1023;
    static constexpr std::size_t kMaxText = 0xFFFFFFFF;

    IniFile() = default;
    // Reads the file; a file that cannot be read gives an empty document.
    explicit IniFile(const std::filesystem::path& path);
    static IniFile fromText(std::string_view text);

    // The value, or nothing when the section or key is missing.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    std::string read(std::string_view section, std::string_view key, std::string_view fallback) const;
    bool hasSection(std::string_view section) const;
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

private:
    enum Kind : std::uint8_t { Other, Section, Entry };
    // A line: its raw text in text_, and where its name (section name or key, trimmed) and, for
    // entries, its raw value after "=" begin within it; the value runs to the end of the line.
    struct Line {
        std::size_t start = 0;
        std::uint32_t length = 0;
        std::uint32_t nameStart = 0;
        std::uint32_t nameLength = 0;
        std::uint32_t valueStart = 0;
        std::uint32_t number = 0; // an indexed section's number in the index, which lines moving keep
        Kind kind = Other;
    };
    // One slot of an index: a line number and, for an entry, the number of its section; or empty.
    struct Slot {
        std::size_t line = kEmpty;
        std::size_t section = kEmpty;
    };
    static constexpr std::size_t kEmpty = static_cast<std::size_t>(-1);

    std::string text_; // the raw lines; a rewritten line's new text is appended
    std::vector<Line> lines_;
    std::vector<Slot> sections_;   // the first section of each name
    std::vector<Slot> entries_;    // the first entry of each key in those sections
    std::size_t sectionCount_ = 0; // slots in use
    std::size_t entryCount_ = 0;

    void parse(std::string text);
    std::string_view raw(const Line& line) const {
        return std::string_view(text_).substr(line.start, line.length);
    }
    std::string_view name(const Line& line) const {
        return raw(line).substr(line.nameStart, line.nameLength);
    }
    std::string_view value(const Line& line) const { return raw(line).substr(line.valueStart); }
    Line appendLine(std::string_view rawText, Kind kind, std::size_t nameStart, std::size_t nameLength,
                    std::size_t valueStart);

    void rebuildIndex();
    void addSection(std::size_t line);
    void addEntry(std::size_t line, std::size_t sectionLine);
    // Index of the section header, or npos.
    std::size_t sectionIndex(std::string_view section) const;
    std::size_t entryIndex(std::size_t sectionLine, std::string_view key) const;
};

bool equalsNoCase(std::string_view a, std::string_view b);

// Test seam of every save: the one of SafeFile.h.
inline void (*&iniSaveHook)(const std::filesystem::path& written) = fileSaveHook;

} // namespace mq
