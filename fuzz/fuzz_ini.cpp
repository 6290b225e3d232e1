// The INI reader: any bytes as a settings file. Checks that the text it writes reads back the same,
// that a write is found again (also after a round trip through the text) and changes no other
// value, and runs the settings look-ups and the text loader of one window (the input picks which)
// on the file.
//
// Each input costs a few parses and a few dozen look-ups: the text loaders of all thirteen windows
// (a thousand look-ups and a dozen exceptions an input) and a parse after every write made it run
// at a few hundred inputs a second.

#include "FuzzCheck.h"

#include "settings/Errors.h"
#include "settings/IniFile.h"
#include "settings/KeyTables.h"
#include "settings/Settings.h"
#include "settings/TextLoader.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using mq::fuzz::trimBlanks;

constexpr std::size_t kMaxNames = 5;

// A name the file format can hold: the reader finds it again after a write.
bool plainSection(std::string_view name) {
    return name.find_first_of("]\n") == std::string_view::npos && trimBlanks(name) == name;
}
bool plainKey(std::string_view name) {
    return !name.empty() && name.find_first_of("=\n") == std::string_view::npos && name.front() != ';' &&
           name.front() != '[' && trimBlanks(name) == name;
}
// A value that reads back as written: no blanks or quotes to drop, within the length limit.
bool plainValue(std::string_view value) {
    return value.size() <= mq::IniFile::kMaxValue && trimBlanks(value) == value &&
           (value.empty() || (value.front() != '"' && value.front() != '\''));
}

void addName(std::vector<std::string>& names, std::string_view name) {
    if (names.size() < kMaxNames) names.emplace_back(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = mq::fuzz::asText(data, size);
    mq::IniFile ini = mq::IniFile::fromText(text);

    // Names to look up: the usual ones and the first few the file itself uses, also some that the
    // format cannot hold (the part before "=" of a comment); and the first few lines, as values to
    // write.
    std::vector<std::string> sections{"MQUIL", "ENG"}, keys{"Language", "F1"};
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::string_view content = trimBlanks(line);
        if (content.starts_with('[')) {
            const std::size_t close = content.find(']');
            addName(sections,
                    trimBlanks(content.substr(1, close == std::string_view::npos ? close : close - 1)));
        } else if (const std::size_t eq = content.find('='); eq != std::string_view::npos) {
            addName(keys, trimBlanks(content.substr(0, eq)));
        }
        if (lines.size() < kMaxNames) lines.emplace_back(line);
        if (sections.size() == kMaxNames && keys.size() == kMaxNames && lines.size() == kMaxNames) break;
        start = end + 1;
    }

    const auto lookUpAll = [&](const mq::IniFile& file) {
        std::vector<std::optional<std::string>> values;
        values.reserve(sections.size() * keys.size());
        for (const std::string& s : sections)
            for (const std::string& k : keys) {
                values.push_back(file.find(s, k));
                if (values.back()) FUZZ_CHECK(values.back()->size() <= mq::IniFile::kMaxValue);
            }
        return values;
    };
    const auto before = lookUpAll(ini);

    // The text reads back as the same document.
    const std::string saved = ini.text();
    mq::IniFile back = mq::IniFile::fromText(saved);
    FUZZ_CHECK(back.text() == saved);
    FUZZ_CHECK(lookUpAll(back) == before);
    for (const std::string& s : sections)
        FUZZ_CHECK(back.hasSection(s) == ini.hasSection(s));

    // Writes below pick their names and values from the input.
    std::size_t pick = 0;
    for (std::size_t i = 0; i < size; i += 7)
        pick = pick * 31 + data[i];

    // The settings reader and one window's texts on this file.
    {
        const mq::SettingsReader settings(std::move(back));
        (void)settings.language();
        (void)settings.text("F1");
        (void)settings.read(mq::keys::StatsSpacing);
        const mq::LoaderTable& table = *mq::texts::All[pick % mq::texts::All.size()];
        try {
            const auto assigned = mq::loadTexts(settings, table);
            FUZZ_CHECK(assigned.size() == table.assignments.size());
        } catch (const mq::FatalSettingsError&) {
        }
    }

    // Writes are found again and leave every other value as they were.
    std::vector<std::optional<std::string>> expected = before;
    std::string section, key, value;
    bool representable = true;
    for (int round = 0; round < 3; ++round, pick = pick / 5 + 0x9e37 * (round + 1)) {
        section = sections[pick % sections.size()];
        key = round == 2 ? "Fuzz_New_Key" : keys[(pick / 7) % keys.size()];
        value = lines.empty() ? std::string("value") : lines[(pick / 49) % lines.size()];
        if (!value.empty() && value.back() == '\r') value.pop_back();
        ini.write(section, key, value);
        const auto written = ini.find(section, key);
        FUZZ_CHECK(written.has_value());
        if (plainValue(value)) FUZZ_CHECK(*written == value);
        const auto after = lookUpAll(ini);
        for (std::size_t s = 0, i = 0; s < sections.size(); ++s)
            for (std::size_t k = 0; k < keys.size(); ++k, ++i) {
                if (mq::equalsNoCase(sections[s], section) && mq::equalsNoCase(keys[k], key))
                    expected[i] = written;
                FUZZ_CHECK(after[i] == expected[i]);
            }
        // Names the format cannot hold read back otherwise; after one, the text is another document.
        representable = representable && plainSection(section) && plainKey(key);
    }
    // The written document reads back from its text.
    if (representable) FUZZ_CHECK(lookUpAll(mq::IniFile::fromText(ini.text())) == lookUpAll(ini));

    // Erasing a section keeps the rest of the document readable.
    ini.eraseSection(sections[(pick / 343) % sections.size()]);
    const std::string erased = ini.text();
    FUZZ_CHECK(mq::IniFile::fromText(erased).text() == erased);
    return 0;
}
