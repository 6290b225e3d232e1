#include "settings/IniFile.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <sstream>

namespace mq {

namespace {
std::string_view trim(std::string_view s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string cleanValue(std::string_view raw) {
    std::string_view v = trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.size() > IniFile::kMaxValue) {
        // Cut before a character that does not fit whole: never between the bytes of one UTF-8
        // character (a continuation byte is 10xxxxxx).
        std::size_t cut = IniFile::kMaxValue;
        while (cut > 0 && (static_cast<unsigned char>(v[cut]) & 0xC0) == 0x80)
            --cut;
        v = v.substr(0, cut);
    }
    return std::string(v);
}
} // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

namespace {
// FNV-1a of the name without regard to case, mixed with the section's number for keys.
std::size_t nameHash(std::string_view name, std::size_t section) {
    std::uint64_t h = 14695981039346656037ULL;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(lower(c))) * 1099511628211ULL;
    h ^= static_cast<std::uint64_t>(section) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
}
} // namespace

IniFile::IniFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    parse(std::move(buffer).str());
}

IniFile IniFile::fromText(std::string_view text) {
    IniFile file;
    file.parse(std::string(text.substr(0, kMaxText)));
    return file;
}

void IniFile::parse(std::string text) {
    if (text.size() > kMaxText) text.resize(kMaxText);
    text_ = std::move(text);
    lines_.clear();
    const std::string_view all(text_);
    lines_.reserve(static_cast<std::size_t>(std::count(all.begin(), all.end(), '\n')) + 1);
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view raw = all.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        Line line;
        line.start = start;
        line.length = static_cast<std::uint32_t>(raw.size());
        const auto offset = [&](std::string_view part) {
            return static_cast<std::uint32_t>(part.data() - raw.data());
        };
        const std::string_view content = trim(raw);
        if (!content.empty() && content.front() == '[') {
            const std::size_t close = content.find(']');
            const std::string_view name =
                trim(content.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
            line.kind = Section;
            line.nameStart = name.empty() ? 0 : offset(name);
            line.nameLength = static_cast<std::uint32_t>(name.size());
        } else if (!content.empty() && content.front() != ';') {
            const std::size_t eq = content.find('=');
            if (eq != std::string_view::npos && !trim(content.substr(0, eq)).empty()) {
                const std::string_view name = trim(content.substr(0, eq));
                line.kind = Entry;
                line.nameStart = offset(name);
                line.nameLength = static_cast<std::uint32_t>(name.size());
                line.valueStart = offset(content) + static_cast<std::uint32_t>(eq + 1);
            }
        }
        lines_.push_back(line);
        start = end + 1;
    }
    rebuildIndex();
}

void IniFile::rebuildIndex() {
    std::size_t sections = 0, entries = 0;
    for (const Line& line : lines_) {
        sections += line.kind == Section;
        entries += line.kind == Entry;
    }
    // At most half full: a look-up probes a slot or two.
    const auto tableSize = [](std::size_t count) { return std::bit_ceil(2 * count + 2); };
    sections_.assign(tableSize(sections), Slot{});
    entries_.assign(tableSize(entries), Slot{});
    sectionCount_ = entryCount_ = 0;
    std::size_t current = kEmpty; // the section line the entries belong to, when it is indexed
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Section) {
            current = sectionIndex(name(lines_[i])) == std::string::npos ? i : kEmpty;
            if (current != kEmpty) addSection(i);
        } else if (lines_[i].kind == Entry && current != kEmpty &&
                   entryIndex(current, name(lines_[i])) == std::string::npos) {
            addEntry(i, current);
        }
    }
}

void IniFile::addSection(std::size_t line) {
    if (2 * (sectionCount_ + 1) > sections_.size())
        return rebuildIndex(); // the line is in lines_ already: the rebuild adds it
    const std::size_t mask = sections_.size() - 1;
    std::size_t slot = nameHash(name(lines_[line]), 0) & mask;
    while (sections_[slot].line != kEmpty)
        slot = (slot + 1) & mask;
    sections_[slot].line = line;
    lines_[line].number = static_cast<std::uint32_t>(sectionCount_++);
}

void IniFile::addEntry(std::size_t line, std::size_t sectionLine) {
    if (2 * (entryCount_ + 1) > entries_.size()) return rebuildIndex();
    const std::size_t section = lines_[sectionLine].number;
    const std::size_t mask = entries_.size() - 1;
    std::size_t slot = nameHash(name(lines_[line]), section) & mask;
    while (entries_[slot].line != kEmpty)
        slot = (slot + 1) & mask;
    entries_[slot] = {line, section};
    ++entryCount_;
}

std::size_t IniFile::sectionIndex(std::string_view section) const {
    if (sections_.empty()) return std::string::npos;
    const std::size_t mask = sections_.size() - 1;
    for (std::size_t slot = nameHash(section, 0) & mask; sections_[slot].line != kEmpty;
         slot = (slot + 1) & mask)
        if (equalsNoCase(name(lines_[sections_[slot].line]), section)) return sections_[slot].line;
    return std::string::npos;
}

std::size_t IniFile::entryIndex(std::size_t sectionLine, std::string_view key) const {
    if (entries_.empty()) return std::string::npos;
    const std::size_t mask = entries_.size() - 1;
    const std::size_t section = lines_[sectionLine].number;
    for (std::size_t slot = nameHash(key, section) & mask; entries_[slot].line != kEmpty;
         slot = (slot + 1) & mask)
        if (entries_[slot].section == section && equalsNoCase(name(lines_[entries_[slot].line]), key))
            return entries_[slot].line;
    return std::string::npos;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
    const std::size_t s = sectionIndex(section);
    if (s == std::string::npos) return std::nullopt;
    const std::size_t e = entryIndex(s, key);
    if (e == std::string::npos) return std::nullopt;
    return cleanValue(value(lines_[e]));
}

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view fallback) const {
    if (auto value = find(section, key)) return *value;
    return std::string(fallback);
}

bool IniFile::hasSection(std::string_view section) const {
    return sectionIndex(section) != std::string::npos;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Section && sectionIndex(name(lines_[i])) == i)
            names.emplace_back(name(lines_[i]));
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    const std::size_t s = sectionIndex(section);
    if (s == std::string::npos) return names;
    for (std::size_t i = s + 1; i < lines_.size() && lines_[i].kind != Section; ++i)
        if (lines_[i].kind == Entry && entryIndex(s, name(lines_[i])) == i)
            names.emplace_back(name(lines_[i]));
    return names;
}

IniFile::Line IniFile::appendLine(std::string_view rawText, Kind kind, std::size_t nameStart,
                                  std::size_t nameLength, std::size_t valueStart) {
    Line line;
    line.start = text_.size();
    line.length = static_cast<std::uint32_t>(rawText.size());
    line.kind = kind;
    line.nameStart = static_cast<std::uint32_t>(nameStart);
    line.nameLength = static_cast<std::uint32_t>(nameLength);
    line.valueStart = static_cast<std::uint32_t>(valueStart);
    text_ += rawText;
    return line;
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    const std::size_t s = sectionIndex(section);
    if (s == std::string::npos) {
        lines_.push_back(appendLine("[" + std::string(section) + "]", Section, 1, section.size(), 0));
        addSection(lines_.size() - 1);
        const std::size_t header = lines_.size() - 1;
        lines_.push_back(
            appendLine(std::string(key) + "=" + std::string(value), Entry, 0, key.size(), key.size() + 1));
        addEntry(lines_.size() - 1, header);
        return;
    }
    const std::size_t e = entryIndex(s, key);
    if (e != std::string::npos) {
        // Keep the key's spelling as the file has it.
        const std::string name(this->name(lines_[e]));
        lines_[e] = appendLine(name + "=" + std::string(value), Entry, 0, name.size(), name.size() + 1);
        return;
    }
    // After the last entry of the section, before any blank lines that separate it from the next.
    std::size_t insertAt = s + 1;
    for (std::size_t i = s + 1; i < lines_.size() && lines_[i].kind != Section; ++i)
        if (lines_[i].kind == Entry) insertAt = i + 1;
    const Line entry =
        appendLine(std::string(key) + "=" + std::string(value), Entry, 0, key.size(), key.size() + 1);
    // The lines from insertAt on move down by one (none when the section ends the file); the section
    // numbers stay.
    if (insertAt < lines_.size())
        for (std::vector<Slot>* table : {&sections_, &entries_})
            for (Slot& slot : *table)
                if (slot.line != kEmpty && slot.line >= insertAt) ++slot.line;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    addEntry(insertAt, s);
}

void IniFile::eraseSection(std::string_view section) {
    const std::size_t s = sectionIndex(section);
    if (s == std::string::npos) return;
    std::size_t end = s + 1;
    while (end < lines_.size() && lines_[end].kind != Section)
        ++end;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(s),
                 lines_.begin() + static_cast<std::ptrdiff_t>(end));
    rebuildIndex();
}

std::string IniFile::text() const {
    std::string out;
    std::size_t size = 0;
    for (const Line& line : lines_)
        size += line.length + 2;
    out.reserve(size);
    for (const Line& line : lines_) {
        out += raw(line);
        out += "\r\n";
    }
    return out;
}

void IniFile::save(const std::filesystem::path& path) const {
    replaceFile(path, text());
}

} // namespace mq
