#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

// A failed write of an INI file; the message names the file.
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An INI file with the Windows rules: section and key names match without regard to case, the first
// of repeated sections or keys wins, blanks around a value are dropped, one pair of surrounding
// single or double quotes is removed, and a value is cut to 1023 characters.
class IniFile {
public:
    static constexpr std::size_t kMaxValue = 1023;

    IniFile() = default;
    // Reads the file; a file that cannot be read gives an empty document.
    explicit IniFile(const std::filesystem::path& path);
    static IniFile fromText(std::string_view text);

    // The value, or nothing when the section or key is missing.
    std::optional<std::string> find(std::string_view section, std::string_view key) const;
    std::string read(std::string_view section, std::string_view key, std::string_view fallback) const;
    bool hasSection(std::string_view section) const;

    // Sets a value; a new key goes to the end of its section, a new section to the end of the file.
    void write(std::string_view section, std::string_view key, std::string_view value);
    // Removes a whole section.
    void eraseSection(std::string_view section);

    std::string text() const;
    // Replaces the file atomically: a temporary file beside it, flushed, then renamed over it.
    void save(const std::filesystem::path& path) const;

private:
    struct Line {
        std::string raw;
        enum Kind { Other, Section, Entry } kind = Other;
        std::string name; // section name or key, trimmed
        std::string value; // raw value text after "=", for entries
    };
    std::vector<Line> lines_;

    void parse(std::string_view text);
    // Index of the section header, or npos.
    std::size_t sectionIndex(std::string_view section) const;
    std::size_t entryIndex(std::size_t sectionLine, std::string_view key) const;
};

bool equalsNoCase(std::string_view a, std::string_view b);

// Test seam: when set, save() calls it after writing the temporary file and before the rename;
// throwing from it simulates a write that fails part way.
extern void (*iniSaveHook)(const std::filesystem::path& temporary);

} // namespace mq
