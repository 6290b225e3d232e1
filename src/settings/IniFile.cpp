#include "settings/IniFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace mq {

void (*iniSaveHook)(const std::filesystem::path& temporary) = nullptr;

namespace {
std::string_view trim(std::string_view s) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string cleanValue(std::string_view raw) {
    std::string_view v = trim(raw);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (v.size() > IniFile::kMaxValue)
        v = v.substr(0, IniFile::kMaxValue);
    return std::string(v);
}
} // namespace

bool equalsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

IniFile::IniFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    parse(buffer.str());
}

IniFile IniFile::fromText(std::string_view text) {
    IniFile file;
    file.parse(text);
    return file;
}

void IniFile::parse(std::string_view text) {
    lines_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view raw = text.substr(start, end - start);
        if (!raw.empty() && raw.back() == '\r')
            raw.remove_suffix(1);
        Line line;
        line.raw = std::string(raw);
        const std::string_view content = trim(raw);
        if (!content.empty() && content.front() == '[') {
            const std::size_t close = content.find(']');
            line.kind = Line::Section;
            line.name = std::string(trim(content.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        } else if (!content.empty() && content.front() != ';') {
            const std::size_t eq = content.find('=');
            if (eq != std::string_view::npos && !trim(content.substr(0, eq)).empty()) {
                line.kind = Line::Entry;
                line.name = std::string(trim(content.substr(0, eq)));
                line.value = std::string(content.substr(eq + 1));
            }
        }
        lines_.push_back(std::move(line));
        start = end + 1;
    }
}

std::size_t IniFile::sectionIndex(std::string_view section) const {
    for (std::size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Line::Section && equalsNoCase(lines_[i].name, section))
            return i;
    return std::string::npos;
}

std::size_t IniFile::entryIndex(std::size_t sectionLine, std::string_view key) const {
    for (std::size_t i = sectionLine + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
        if (lines_[i].kind == Line::Entry && equalsNoCase(lines_[i].name, key))
            return i;
    return std::string::npos;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const {
    const std::size_t s = sectionIndex(section);
    if (s == std::string::npos)
        return std::nullopt;
    const std::size_t e = entryIndex(s, key);
    if (e == std::string::npos)
        return std::nullopt;
    return cleanValue(lines_[e].value);
}

std::string IniFile::read(std::string_view section, std::string_view key, std::string_view fallback) const {
    if (auto value = find(section, key))
        return *value;
    return std::string(fallback);
}

bool IniFile::hasSection(std::string_view section) const { return sectionIndex(section) != std::string::npos; }

void IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    Line entry;
    entry.kind = Line::Entry;
    entry.name = std::string(key);
    entry.value = std::string(value);
    entry.raw = entry.name + "=" + entry.value;
    std::size_t s = sectionIndex(section);
    if (s == std::string::npos) {
        Line header;
        header.kind = Line::Section;
        header.name = std::string(section);
        header.raw = "[" + header.name + "]";
        lines_.push_back(std::move(header));
        lines_.push_back(std::move(entry));
        return;
    }
    const std::size_t e = entryIndex(s, key);
    if (e != std::string::npos) {
        entry.name = lines_[e].name; // keep the key's spelling as the file has it
        entry.raw = entry.name + "=" + entry.value;
        lines_[e] = std::move(entry);
        return;
    }
    // After the last entry of the section, before any blank lines that separate it from the next.
    std::size_t insertAt = s + 1;
    for (std::size_t i = s + 1; i < lines_.size() && lines_[i].kind != Line::Section; ++i)
        if (lines_[i].kind == Line::Entry)
            insertAt = i + 1;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(entry));
}

void IniFile::eraseSection(std::string_view section) {
    const std::size_t s = sectionIndex(section);
    if (s == std::string::npos)
        return;
    std::size_t end = s + 1;
    while (end < lines_.size() && lines_[end].kind != Line::Section)
        ++end;
    lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(s), lines_.begin() + static_cast<std::ptrdiff_t>(end));
}

std::string IniFile::text() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.raw;
        out += "\r\n";
    }
    return out;
}

void IniFile::save(const std::filesystem::path& path) const {
    const std::string content = text();
    std::filesystem::path temporary = path;
    temporary += ".tmp-" + std::to_string(::getpid());
    const auto fail = [&](const std::string& why) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw IniWriteError("Cannot write " + path.string() + ": " + why);
    };
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out)
        throw IniWriteError("Cannot write " + path.string() + ": " + std::strerror(errno));
    const bool written = std::fwrite(content.data(), 1, content.size(), out) == content.size() &&
                         std::fflush(out) == 0 && ::fsync(fileno(out)) == 0;
    const int writeErrno = errno;
    if (std::fclose(out) != 0 || !written)
        fail(std::strerror(written ? errno : writeErrno));
    try {
        if (iniSaveHook)
            iniSaveHook(temporary);
    } catch (const std::exception& e) {
        fail(e.what());
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec)
        fail(ec.message());
}

} // namespace mq
