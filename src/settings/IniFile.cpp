#include "settings/IniFile.h"

#include "settings/InputFile.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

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

// FNV-1a of the name without regard to case, mixed with the section's number for keys.
std::size_t nameHash(std::string_view name, std::size_t section) {
    std::uint64_t h = 14695981039346656037ULL;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(lower(c))) * 1099511628211ULL;
    h ^= static_cast<std::uint64_t>(section) * 0x9E3779B97F4A7C15ULL;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

} // namespace

IniLine lexIniLine(std::string_view line) {
    IniLine l;
    l.content = trim(line);
    const std::string_view content = l.content;
    if (content.empty()) return l;
    if (content.front() == ';') {
        l.kind = IniLine::Comment;
    } else if (content.front() == '[') {
        const std::size_t close = content.find(']');
        l.kind = IniLine::Section;
        l.name =
            trim(content.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (const std::size_t eq = content.find('=');
               eq != std::string_view::npos && !trim(content.substr(0, eq)).empty()) {
        l.kind = IniLine::Entry;
        l.name = trim(content.substr(0, eq));
        std::string_view v = trim(content.substr(eq + 1));
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
            v = v.substr(1, v.size() - 2);
        l.value = v;
    } else {
        l.kind = IniLine::Other;
    }
    return l;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string_view IniFile::cut(std::string_view value) {
    if (value.size() <= kMaxValue) return value;
    // Never between the bytes of one UTF-8 character (a continuation byte is 10xxxxxx).
    std::size_t cut = kMaxValue;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return value.substr(0, cut);
}

IniFile::IniFile(const std::filesystem::path& path) {
    if (const auto text = readWholeFile(path, "the file " + path.string(), kMaxFile)) parse(*text);
}

IniFile IniFile::fromText(std::string_view text) {
    IniFile file;
    file.parse(text.substr(0, kMaxText));
    return file;
}

void IniFile::parse(std::string_view text) {
    text_.assign(text);
    lines_.clear();
    for (std::size_t start = 0; start < text_.size();) {
        std::size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        std::string_view raw = std::string_view(text_).substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const IniLine::Kind lexed = lexIniLine(raw).kind;
        const Kind kind = lexed == IniLine::Section ? SectionLine
                          : lexed == IniLine::Entry ? EntryLine
                                                    : Other;
        if (kind == Other && !lines_.empty() && lines_.back().kind() == Other) {
            // Blank lines, comments and the like that follow each other are one record.
            lines_.back().length = static_cast<std::uint32_t>(start + raw.size() - lines_.back().start);
        } else {
            Line line;
            line.start = static_cast<std::uint32_t>(start);
            line.length = static_cast<std::uint32_t>(raw.size());
            line.set(kind, 0);
            lines_.push_back(line);
        }
        start = end + 1;
    }
    lines_.shrink_to_fit();
    rebuildIndex();
}

void IniFile::rebuildIndex() {
    // The tables grow as names come: a file of many lines with few names to find keeps them small.
    sections_.assign(8, kEmpty);
    entries_.assign(8, kEmpty);
    sectionCount_ = entryCount_ = 0;
    std::size_t current = kNotFound; // the section line the entries belong to, when it is indexed
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind() == SectionLine) {
            current = sectionIndex(name(lines_[i])) == kNotFound ? i : kNotFound;
            if (current != kNotFound) addSection(i);
        } else if (lines_[i].kind() == EntryLine && current != kNotFound &&
                   entryIndex(current, name(lines_[i])) == kNotFound) {
            addEntry(i, current);
        }
    }
}

void IniFile::insert(std::vector<std::uint32_t>& table, std::size_t line, std::size_t hash) {
    const std::size_t mask = table.size() - 1;
    std::size_t slot = hash & mask;
    while (table[slot] != kEmpty)
        slot = (slot + 1) & mask;
    table[slot] = static_cast<std::uint32_t>(line);
}

// At most half full, so that a look-up probes a slot or two: a table that would be more has its
// size doubled and its lines put in again.
void IniFile::makeRoom(std::vector<std::uint32_t>& table, std::size_t count, bool entries) {
    if (2 * (count + 1) <= table.size()) return;
    std::vector<std::uint32_t> old(2 * table.size(), kEmpty);
    old.swap(table);
    for (const std::uint32_t line : old)
        if (line != kEmpty)
            insert(table, line, nameHash(name(lines_[line]), entries ? lines_[line].number() : 0));
}

void IniFile::addSection(std::size_t line) {
    makeRoom(sections_, sectionCount_, false);
    insert(sections_, line, nameHash(name(lines_[line]), 0));
    lines_[line].set(SectionLine, static_cast<std::uint32_t>(sectionCount_++));
}

void IniFile::addEntry(std::size_t line, std::size_t sectionLine) {
    makeRoom(entries_, entryCount_, true);
    const std::uint32_t section = lines_[sectionLine].number();
    lines_[line].set(EntryLine, section);
    insert(entries_, line, nameHash(name(lines_[line]), section));
    ++entryCount_;
}

std::size_t IniFile::sectionIndex(std::string_view section) const {
    const std::size_t mask = sections_.size() - 1;
    for (std::size_t slot = nameHash(section, 0) & mask; sections_[slot] != kEmpty; slot = (slot + 1) & mask)
        if (equalsNoCase(name(lines_[sections_[slot]]), section)) return sections_[slot];
    return kNotFound;
}

std::size_t IniFile::entryIndex(std::size_t sectionLine, std::string_view key) const {
    const std::size_t mask = entries_.size() - 1;
    const std::uint32_t section = lines_[sectionLine].number();
    for (std::size_t slot = nameHash(key, section) & mask; entries_[slot] != kEmpty;
         slot = (slot + 1) & mask) {
        const Line& entry = lines_[entries_[slot]];
        if (entry.number() == section && equalsNoCase(name(entry), key)) return entries_[slot];
    }
    return kNotFound;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
    const std::size_t s = sectionIndex(section);
    if (s == kNotFound) return std::nullopt;
    const std::size_t e = entryIndex(s, key);
    if (e == kNotFound) return std::nullopt;
    return std::string(cut(lexIniLine(raw(lines_[e])).value));
}

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view fallback) const {
    if (auto value = find(section, key)) return *value;
    return std::string(fallback);
}

bool IniFile::hasSection(std::string_view section) const {
    return sectionIndex(section) != kNotFound;
}

std::size_t IniFile::lineOf(std::string_view section, std::string_view key) const {
    const std::size_t s = sectionIndex(section);
    const std::size_t e = s == kNotFound ? kNotFound : entryIndex(s, key);
    if (e == kNotFound) return 0;
    std::size_t number = 1;
    for (std::size_t i = 0; i < e; ++i) {
        const std::string_view text = raw(lines_[i]);
        number += 1 + static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
    return number;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind() == SectionLine && sectionIndex(name(lines_[i])) == i)
            names.emplace_back(name(lines_[i]));
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    const std::size_t s = sectionIndex(section);
    if (s == kNotFound) return names;
    for (std::size_t i = s + 1; i < lines_.size() && lines_[i].kind() != SectionLine; ++i)
        if (lines_[i].kind() == EntryLine && entryIndex(s, name(lines_[i])) == i)
            names.emplace_back(name(lines_[i]));
    return names;
}

IniFile::Line IniFile::appendLine(std::string_view rawText, Kind kind) {
    if (text_.size() + rawText.size() > kMaxText) throw std::length_error("an INI document over 1 GiB");
    Line line;
    line.start = static_cast<std::uint32_t>(text_.size());
    line.length = static_cast<std::uint32_t>(rawText.size());
    line.set(kind, 0);
    text_ += rawText;
    return line;
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    const std::size_t s = sectionIndex(section);
    if (s == kNotFound) {
        lines_.push_back(appendLine("[" + std::string(section) + "]", SectionLine));
        addSection(lines_.size() - 1);
        const std::size_t header = lines_.size() - 1;
        lines_.push_back(appendLine(std::string(key) + "=" + std::string(value), EntryLine));
        addEntry(lines_.size() - 1, header);
        return;
    }
    const std::size_t e = entryIndex(s, key);
    if (e != kNotFound) {
        // Keep the key's spelling as the file has it.
        const std::uint32_t tag = lines_[e].tag;
        const std::string name(this->name(lines_[e]));
        lines_[e] = appendLine(name + "=" + std::string(value), EntryLine);
        lines_[e].tag = tag;
        return;
    }
    // After the last entry of the section, before any blank lines that separate it from the next.
    std::size_t insertAt = s + 1;
    for (std::size_t i = s + 1; i < lines_.size() && lines_[i].kind() != SectionLine; ++i)
        if (lines_[i].kind() == EntryLine) insertAt = i + 1;
    const Line entry = appendLine(std::string(key) + "=" + std::string(value), EntryLine);
    // The lines from insertAt on move down by one (none when the section ends the file); the section
    // numbers stay.
    if (insertAt < lines_.size())
        for (std::vector<std::uint32_t>* table : {&sections_, &entries_})
            for (std::uint32_t& slot : *table)
                if (slot != kEmpty && slot >= insertAt) ++slot;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), entry);
    addEntry(insertAt, s);
}

void IniFile::eraseSection(std::string_view section) {
    const std::size_t s = sectionIndex(section);
    if (s == kNotFound) return;
    std::size_t end = s + 1;
    while (end < lines_.size() && lines_[end].kind() != SectionLine)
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
        // A record of several lines: each ends as a single line does.
        std::string_view text = raw(line);
        for (std::size_t end; (end = text.find('\n')) != std::string_view::npos;
             text.remove_prefix(end + 1)) {
            std::string_view piece = text.substr(0, end);
            if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
            out += piece;
            out += "\r\n";
        }
        out += text;
        out += "\r\n";
    }
    return out;
}

void IniFile::save(const std::filesystem::path& path) const {
    replaceFile(path, text());
}

std::size_t IniFile::memoryUsed() const {
    return text_.capacity() + lines_.capacity() * sizeof(Line) +
           (sections_.capacity() + entries_.capacity()) * sizeof(std::uint32_t);
}

} // namespace mq
