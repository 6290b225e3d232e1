/*
 * Parses INI text into records that point by offset into one text buffer, then looks up, edits and
 * writes the document back. parse() lexes each line once and feeds sections and entries to two
 * open-addressing hash tables, which hold line numbers and not copies of names. Records are
 * chained by `next`, so document order is the chain's and not that of lines_. write() appends new
 * text and links or repoints a record, while eraseSection() unlinks records and rebuilds the
 * index. Look-ups find the section first, then the key under that section's number, and the first
 * of several duplicates wins.
 */
#include "settings/IniFile.h"

#include "settings/InputFile.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

namespace mq {

namespace {

// Blanks and lower case by table: every name and value of a file passes through them.
struct CharTables {
    bool blank[256] = {};
    char lower[256] = {};
};
// Built at compile time. Only A to Z are folded and bytes from 0x80 up map to themselves, so names
// in UTF-8 compare without regard to case in their ASCII letters only.
constexpr CharTables kChars = [] {
    CharTables t;
    for (int c = 0; c < 256; ++c)
        t.lower[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    // A carriage return counts as a blank, so a stray one at either end of a name or value is
    // trimmed. A newline does not, as lines are split before they are lexed.
    t.blank[static_cast<unsigned char>(' ')] = t.blank[static_cast<unsigned char>('\t')] =
        t.blank[static_cast<unsigned char>('\r')] = true;
    return t;
}();

bool isBlank(char c) {
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise index before
    // the table.
    return kChars.blank[static_cast<unsigned char>(c)];
}

char lower(char c) {
    return kChars.lower[static_cast<unsigned char>(c)];
}

std::string_view trim(std::string_view s) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && isBlank(s[begin]))
        ++begin;
    while (end > begin && isBlank(s[end - 1]))
        --end;
    return s.substr(begin, end - begin);
}

// FNV-1a of the name without regard to case, mixed with the section's number for keys.
std::size_t nameHash(std::string_view name, std::size_t section) {
    std::uint64_t h = 14695981039346656037ULL;
    for (char c : name)
        h = (h ^ static_cast<unsigned char>(lower(c))) * 1099511628211ULL;
    h ^= static_cast<std::uint64_t>(section) * 0x9E3779B97F4A7C15ULL;
    // The tables take a slot from the low bits, so the high bits are folded into them. For section
    // names `section` is 0, which leaves the hash of the name unmixed.
    return static_cast<std::size_t>(h ^ (h >> 29));
}

// What follows the "=" of an entry, as its value: without blanks, one pair of quotes removed.
std::string_view valueAfterEquals(std::string_view text) {
    std::string_view v = trim(text);
    // The size check keeps a lone quote as it is. Blanks inside the quotes survive because
    // trimming came first: `" a "` gives a value of three characters.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

} // namespace

// The views in the result point into `line`, so they last no longer than its text. The first
// character decides before any "=" is sought: "[a]=b" is a section and ";a=b" a comment. There are
// no comments behind a value: "a=1 ; x" has the value "1 ; x".
IniLine lexIniLine(std::string_view line) {
    IniLine l;
    l.content = trim(line);
    const std::string_view content = l.content;
    if (content.empty()) return l;
    if (content.front() == ';') {
        l.kind = IniLine::Comment;
    } else if (content.front() == '[') {
        // A header without "]" takes the rest of the line as its name, and text behind the "]" is
        // ignored. For "[ab] x", close is 3 and the name is the 2 characters from position 1.
        const std::size_t close = content.find(']');
        l.kind = IniLine::Section;
        l.name =
            trim(content.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    } else if (const std::size_t eq = content.find('=');
               eq != std::string_view::npos && !trim(content.substr(0, eq)).empty()) {
        l.kind = IniLine::Entry;
        l.name = trim(content.substr(0, eq));
        l.value = valueAfterEquals(content.substr(eq + 1));
    } else {
        // A line without "=", or with nothing but blanks before it, has neither name nor value. It
        // is kept in the document but cannot be looked up.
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
    // value[cut] is the first byte left out. If it continues a character, the cut moves back to
    // that character's lead byte, which is dropped too: a two-byte character starting at kMaxValue
    // - 1 leaves kMaxValue - 1 bytes.
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return value.substr(0, cut);
}

IniFile::IniFile(const std::filesystem::path& path) {
    if (const auto text = readWholeFile(path, "the file " + path.string(), kMaxFile)) parse(*text);
}

IniFile IniFile::fromText(std::string_view text) {
    IniFile file;
    // Bytes past kMaxText are dropped without an error, whereas appendLine() throws at the same
    // limit.
    file.parse(text.substr(0, kMaxText));
    return file;
}

void IniFile::parse(std::string_view text) {
    // The text is copied first because every record is an offset into text_, and the names indexed
    // below are views of it.
    text_.assign(text);
    lines_.clear();
    first_ = last_ = kEnd;
    clearIndex();
    // Room for the lines of a file of the usual size at once, so that the records and the entry
    // table do not grow and rehash while it is read; a larger file grows them as its names come.
    constexpr std::size_t kUsualLines = 4096;
    const auto newlines = static_cast<std::size_t>(std::count(text_.begin(), text_.end(), '\n'));
    // The entry table gets a power of two at least twice the expected lines, as the probing masks
    // need: 10 newlines give 11 lines, then 22, then 32 slots. It replaces the small table that
    // clearIndex() has just made.
    const std::size_t expected = std::min(newlines + 1, kUsualLines);
    lines_.reserve(expected);
    entries_.assign(std::bit_ceil(2 * expected), kEmpty);
    // One pass: each line is lexed once, and its name goes into the index at once.
    std::size_t current = kNotFound;
    for (std::size_t start = 0; start < text_.size();) {
        std::size_t end = text_.find('\n', start);
        if (end == std::string::npos) end = text_.size();
        std::string_view raw = std::string_view(text_).substr(start, end - start);
        // Only the carriage return of the line end is left out of the record, since text() puts
        // its own line end back.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        const IniLine lexed = lexIniLine(raw);
        const Kind kind = lexed.kind == IniLine::Section ? SectionLine
                          : lexed.kind == IniLine::Entry ? EntryLine
                                                         : Other;
        // The merged record spans the line ends between its lines, so lineOf() and text() have to
        // look for newlines inside records of kind Other. Sections and entries keep one record per
        // line.
        if (kind == Other && last_ != kEnd && lines_[last_].kind() == Other) {
            // Blank lines, comments and the like that follow each other are one record.
            lines_[last_].length = static_cast<std::uint32_t>(start + raw.size() - lines_[last_].start);
        } else {
            Line line;
            line.start = static_cast<std::uint32_t>(start);
            line.length = static_cast<std::uint32_t>(raw.size());
            // The number 0 is a placeholder: addSection() or addEntry() sets the real one. A
            // duplicate entry is not given one, which does no harm because it is not in the table.
            line.set(kind, 0);
            lines_.push_back(line);
            const auto id = static_cast<std::uint32_t>(lines_.size() - 1);
            linkAfter(last_, id);
            indexLine(id, lexed.name, current);
        }
        start = end + 1;
    }
    lines_.shrink_to_fit();
}

// With `after` equal to kEnd the record goes to the end of the chain, and becomes first_ too if
// the chain was empty. Otherwise it is spliced in behind `after`. last_ must follow in both cases,
// or the next append would cut off the tail.
void IniFile::linkAfter(std::uint32_t after, std::uint32_t id) {
    if (after == kEnd) {
        lines_[id].next = kEnd;
        if (last_ == kEnd)
            first_ = id;
        else
            lines_[last_].next = id;
        last_ = id;
        return;
    }
    lines_[id].next = lines_[after].next;
    lines_[after].next = id;
    if (last_ == after) last_ = id;
}

void IniFile::clearIndex() {
    // The tables grow as names come: a file of many lines with few names to find keeps them small.
    sections_.assign(8, kEmpty);
    entries_.assign(8, kEmpty);
    sectionCount_ = entryCount_ = 0;
    lastEntry_.clear();
}

void IniFile::indexLine(std::uint32_t id, std::string_view name, std::size_t& current) {
    if (lines_[id].kind() == SectionLine) {
        // A repeated section sets `current` to kNotFound, so the entries below it are not indexed
        // until a new section name comes. They stay in the document and are written out again.
        current = sectionIndex(name) == kNotFound ? id : kNotFound;
        if (current != kNotFound) addSection(id, name);
    } else if (lines_[id].kind() == EntryLine && current != kNotFound) {
        // Set before the duplicate check, so that a key added later goes behind repeated keys as
        // well.
        lastEntry_[lines_[current].number()] = id;
        if (entryIndex(current, name) == kNotFound) addEntry(id, current, name);
    }
}

void IniFile::rebuildIndex() {
    // Sections are numbered afresh from 0 in chain order, so entries must be indexed again along
    // with them.
    clearIndex();
    std::size_t current = kNotFound;
    for (std::uint32_t id = first_; id != kEnd; id = lines_[id].next)
        if (lines_[id].kind() != Other) indexLine(id, name(lines_[id]), current);
}

void IniFile::insert(std::vector<std::uint32_t>& table, std::size_t line, std::size_t hash) {
    const std::size_t mask = table.size() - 1;
    std::size_t slot = hash & mask;
    // Linear probing that wraps through the mask. It ends only because makeRoom() has left an
    // empty slot, and it does not look for duplicates: callers search first.
    while (table[slot] != kEmpty)
        slot = (slot + 1) & mask;
    table[slot] = static_cast<std::uint32_t>(line);
}

// At most half full, so that a look-up probes a slot or two: a table that would be more has its
// size doubled and its lines put in again.
void IniFile::makeRoom(std::vector<std::uint32_t>& table, std::size_t count, bool entries) {
    // With 8 slots the fourth name still fits (2 x 4 = 8), and the fifth doubles the table to 16.
    // Each line is hashed again, as its slot depends on the table's size.
    if (2 * (count + 1) <= table.size()) return;
    std::vector<std::uint32_t> old(2 * table.size(), kEmpty);
    old.swap(table);
    for (const std::uint32_t line : old)
        if (line != kEmpty)
            insert(table, line, nameHash(name(lines_[line]), entries ? lines_[line].number() : 0));
}

void IniFile::addSection(std::size_t line, std::string_view section) {
    makeRoom(sections_, sectionCount_, false);
    insert(sections_, line, nameHash(section, 0));
    lines_[line].set(SectionLine, static_cast<std::uint32_t>(sectionCount_++));
    // A section without entries has its own header as its last entry, so the first key written to
    // it lands right below the header. The position in lastEntry_ equals the section's number,
    // which is why both grow together here.
    lastEntry_.push_back(static_cast<std::uint32_t>(line));
}

void IniFile::addEntry(std::size_t line, std::size_t sectionLine, std::string_view key) {
    makeRoom(entries_, entryCount_, true);
    const std::uint32_t section = lines_[sectionLine].number();
    // The number must be set before the line is in the table: makeRoom() hashes with it and
    // entryIndex() compares it.
    lines_[line].set(EntryLine, section);
    insert(entries_, line, nameHash(key, section));
    ++entryCount_;
}

std::size_t IniFile::sectionIndex(std::string_view section) const {
    const std::size_t mask = sections_.size() - 1;
    // An empty slot ends the search. That holds because lines are not taken out of a table one by
    // one; eraseSection() rebuilds both tables instead.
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
        // Keys of all sections share this table, so the section's number is compared as well as
        // the name.
        if (entry.number() == section && equalsNoCase(name(entry), key)) return entries_[slot];
    }
    return kNotFound;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
    const std::size_t s = sectionIndex(section);
    if (s == kNotFound) return std::nullopt;
    const std::size_t e = entryIndex(s, key);
    if (e == kNotFound) return std::nullopt;
    // Only the copy handed out is cut; the document keeps the whole value and saves it so.
    return std::string(cut(value(lines_[e])));
}

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view fallback) const {
    if (auto value = find(section, key)) return *value;
    return std::string(fallback);
}

bool IniFile::hasSection(std::string_view section) const {
    return sectionIndex(section) != kNotFound;
}

// Gives the line counted from 1, or 0 when the section or key is missing. A comment block of three
// lines, a header and then the key give 1 + (1 + 2) + 1 = 5.
std::size_t IniFile::lineOf(std::string_view section, std::string_view key) const {
    const std::size_t s = sectionIndex(section);
    const std::size_t e = s == kNotFound ? kNotFound : entryIndex(s, key);
    if (e == kNotFound) return 0;
    std::size_t number = 1;
    for (std::uint32_t id = first_; id != e; id = lines_[id].next) {
        ++number;
        if (lines_[id].kind() == Other) {
            const std::string_view text = raw(lines_[id]);
            number += static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        }
    }
    return number;
}

std::vector<std::string> IniFile::sections() const {
    std::vector<std::string> names;
    // A header counts only if the index leads back to this very record, which leaves out repeated
    // sections. keys() does the same for repeated keys.
    for (std::uint32_t id = first_; id != kEnd; id = lines_[id].next)
        if (lines_[id].kind() == SectionLine && sectionIndex(name(lines_[id])) == id)
            names.emplace_back(name(lines_[id]));
    return names;
}

std::vector<std::string> IniFile::keys(std::string_view section) const {
    std::vector<std::string> names;
    const std::size_t s = sectionIndex(section);
    if (s == kNotFound) return names;
    for (std::uint32_t id = lines_[s].next; id != kEnd && lines_[id].kind() != SectionLine;
         id = lines_[id].next)
        if (lines_[id].kind() == EntryLine && entryIndex(s, name(lines_[id])) == id)
            names.emplace_back(name(lines_[id]));
    return names;
}

std::string_view IniFile::name(const Line& line) const {
    if (!line.written()) return lexIniLine(raw(line)).name;
    // A written line has the length of its name in the bytes just before its start. They are
    // copied out because that place need not be aligned for an integer. The name is then exact
    // even if it holds "=" or "]", where lexing would split it differently.
    std::uint32_t length = 0;
    text_.copy(reinterpret_cast<char*>(&length), sizeof length, line.start - sizeof length);
    return raw(line).substr(line.kind() == SectionLine ? 1 : 0, length);
}

std::string_view IniFile::value(const Line& line) const {
    if (!line.written()) return lexIniLine(raw(line)).value;
    // The value starts one past the "=". It is trimmed and unquoted as for a line that was read,
    // so a value written with blanks around it reads back without them.
    return valueAfterEquals(raw(line).substr(name(line).size() + 1));
}

std::uint32_t IniFile::appendLine(Kind kind, std::string_view name, std::string_view value) {
    const std::size_t size = kind == SectionLine ? name.size() + 2 : name.size() + 1 + value.size();
    // Checked before anything is appended, so the document is unchanged when this throws. Section
    // numbers stay below the number of lines, so the second check bounds them too.
    if (text_.size() + sizeof(std::uint32_t) + size > kMaxText || lines_.size() >= kNumberMask)
        throw std::length_error("an INI document over 1 GiB");
    const auto length = static_cast<std::uint32_t>(name.size());
    text_.append(reinterpret_cast<const char*>(&length), sizeof length);
    Line line;
    // The start lies behind the length. With 100 bytes in text_, "edition=4" has its length 7 at
    // 100 to 103, its start at 104 and a size of 9.
    line.start = static_cast<std::uint32_t>(text_.size());
    line.length = static_cast<std::uint32_t>(size);
    line.tag = kWrittenBit;
    line.set(kind, 0);
    if (kind == SectionLine)
        ((text_ += '[') += name) += ']';
    else
        ((text_ += name) += '=') += value;
    lines_.push_back(line);
    return static_cast<std::uint32_t>(lines_.size() - 1);
}

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    const std::size_t s = sectionIndex(section);
    if (s == kNotFound) {
        // A new section at the end, indexed by its names as written (the arguments may have pointed
        // into the text that grew).
        const std::uint32_t header = appendLine(SectionLine, section);
        linkAfter(kEnd, header);
        addSection(header, name(lines_[header]));
        const std::uint32_t entry = appendLine(EntryLine, key, value);
        linkAfter(kEnd, entry);
        lastEntry_[lines_[header].number()] = entry;
        addEntry(entry, header, name(lines_[entry]));
        return;
    }
    const std::size_t e = entryIndex(s, key);
    if (e != kNotFound) {
        // The line keeps its place, its section and the key's spelling as the file has it.
        const Line old = lines_[e];
        // A copy, since name() gives a view into text_, which appendLine() may move as it grows.
        // `old` is a copy for the same reason: lines_ grows too.
        const std::string spelling(name(old));
        const std::uint32_t id = appendLine(EntryLine, spelling, value);
        Line& line = lines_[id];
        // The new text is moved into the old record, so its link and its table slot stay valid:
        // the slot holds the line's index, and neither name nor section has changed. The record
        // appended for it is then dropped; the old text stays in text_ unused.
        lines_[e].start = line.start;
        lines_[e].length = line.length;
        lines_[e].tag = kWrittenBit;
        lines_[e].set(EntryLine, old.number());
        lines_.pop_back();
        return;
    }
    // After the last entry of the section, before any blank lines that separate it from the next.
    const std::uint32_t entry = appendLine(EntryLine, key, value);
    std::uint32_t& after = lastEntry_[lines_[s].number()];
    linkAfter(after, entry);
    after = entry;
    addEntry(entry, s, name(lines_[entry]));
}

// Removes the header and everything up to the next one, comments and blank lines included. Of
// several sections with the name only the first goes; after the rebuild the next one is found in
// its place.
void IniFile::eraseSection(std::string_view section) {
    const std::size_t s = sectionIndex(section);
    if (s == kNotFound) return;
    // The line before the header, and the first line after the section.
    std::uint32_t before = kEnd;
    // The chain has links in one direction only, so the record before the header is found from the
    // start. It stays kEnd when the section comes first.
    for (std::uint32_t id = first_; id != s; id = lines_[id].next)
        before = id;
    std::uint32_t after = lines_[s].next;
    std::uint32_t lastOfSection = static_cast<std::uint32_t>(s);
    while (after != kEnd && lines_[after].kind() != SectionLine) {
        lastOfSection = after;
        after = lines_[after].next;
    }
    if (before == kEnd)
        first_ = after;
    else
        lines_[before].next = after;
    // Without this a later append would hang on an unlinked record and be lost from text(). If the
    // section was the whole document, first_ and last_ both become kEnd.
    if (last_ == lastOfSection) last_ = before;
    // The unlinked lines stay in lines_ and text_ unused; the index is made again from the rest.
    rebuildIndex();
}

std::string IniFile::text() const {
    std::string out;
    std::size_t size = 0;
    // An estimate for one line end per record; a record of several lines that ended in a bare
    // newline needs a little more, and the string then grows.
    for (std::uint32_t id = first_; id != kEnd; id = lines_[id].next)
        size += lines_[id].length + 2;
    out.reserve(size);
    for (std::uint32_t id = first_; id != kEnd; id = lines_[id].next) {
        const Line& line = lines_[id];
        // A record of several lines read from a text: each ends as a single line does.
        std::string_view text = raw(line);
        for (std::size_t end; line.kind() == Other && (end = text.find('\n')) != std::string_view::npos;
             text.remove_prefix(end + 1)) {
            std::string_view piece = text.substr(0, end);
            if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
            out += piece;
            out += "\r\n";
        }
        // What is left is the last or only line of the record. Every line ends in CR LF, including
        // a last line that had no line end when it was read.
        out += text;
        out += "\r\n";
    }
    return out;
}

void IniFile::save(const std::filesystem::path& path) const {
    replaceFile(path, text());
}

std::size_t IniFile::memoryUsed() const {
    // Counts capacity, with the text and records that replaced values and erased sections leave
    // behind, so it can grow while the document does not.
    return text_.capacity() + lines_.capacity() * sizeof(Line) +
           (sections_.capacity() + entries_.capacity() + lastEntry_.capacity()) * sizeof(std::uint32_t);
}

} // namespace mq
