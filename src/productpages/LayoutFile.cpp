#include "productpages/LayoutFile.h"

#include "settings/IniFile.h"

#include <array>
#include <cstdio>
#include <system_error>

namespace mq {

namespace {

// A line break in a text would end the INI line and could forge keys or sections.
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n') c = ' ';
    return line;
}

// A section name the file can hold: a "]" would end the name where the reader looks for its end,
// and the reader drops blanks at its end. A name it cannot read back would get a new section at
// every save.
std::string sectionName(std::string_view name) {
    std::string section = oneLine(name);
    for (char& c : section)
        if (c == ']') c = ' ';
    while (!section.empty() && (section.back() == ' ' || section.back() == '\t'))
        section.pop_back();
    return section;
}

// The existing file, so that its other keys stay. One that exists but cannot be read stops the save:
// writing an empty document over it would lose those keys.
IniFile loadExisting(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    std::string text;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    bool read = in != nullptr;
    if (in) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            text.append(buffer, n);
        read = !std::ferror(in);
        std::fclose(in);
    }
    if (!read) throw IniWriteError("Cannot write " + file.string() + ": the existing file cannot be read");
    return IniFile::fromText(text);
}

class SectionWriter {
public:
    SectionWriter(IniFile& ini, std::string_view section) : ini_(ini), section_(sectionName(section)) {}
    void operator()(const std::string& key, std::string_view value) {
        ini_.write(section_, key, oneLine(value));
    }
    void operator()(const std::string& key, int value) { ini_.write(section_, key, std::to_string(value)); }

private:
    IniFile& ini_;
    std::string section_;
};

} // namespace

std::filesystem::path layoutFilePath(std::string_view productPath) {
    return std::filesystem::path(std::string(productPath) + std::string(kLayoutFileName));
}

std::filesystem::path layoutFilePath(const SettingsReader& settings) {
    return layoutFilePath(settings.read(keys::ProductPath));
}

void saveLayout(const std::filesystem::path& file, const LayoutSnapshot& layout) {
    IniFile ini = loadExisting(file);

    SectionWriter tabBook(ini, "TabBook");
    tabBook("Pages", static_cast<int>(layout.extensionCaptions.size()));
    for (std::size_t i = 0; i < layout.extensionCaptions.size(); ++i)
        tabBook("P" + std::to_string(i + 1), layout.extensionCaptions[i]);

    // Saved counts per kind, indexed by ComponentKind.
    std::array<int, 4> saved{};
    SectionWriter page(ini, "Tab-" + layout.displayedCaption);
    for (const PlacedComponent& placed : layout.components) {
        if (placed.notebookIndex != layout.displayedIndex) continue;
        const PageComponent& c = placed.component;
        const int j = ++saved[static_cast<std::size_t>(c.kind)];
        const std::string stem = std::string(kindPrefix(c.kind)) + "_" + std::to_string(j);
        page(stem + "_Name", c.name);
        if (c.kind == ComponentKind::Frame)
            page(stem + "_Shape", ShapeName(c.shape));
        else
            page(stem + "_Text", c.text);
        page(stem + "_Top", c.top);
        page(stem + "_Left", c.left);
        page(stem + "_Width", c.width);
        if (c.kind == ComponentKind::Frame) page(stem + "_Height", c.height);
    }
    for (ComponentKind kind :
         {ComponentKind::Label, ComponentKind::Edit, ComponentKind::CheckBox, ComponentKind::Frame}) {
        if (const int count = saved[static_cast<std::size_t>(kind)]; count != 0)
            page("Max" + std::string(kindPrefix(kind)) + "Component", count);
    }

    ini.save(file);
}

} // namespace mq
