#include "model/LayoutFile.h"

#include "settings/IniFile.h"
#include "settings/SafeFile.h"

#include <array>
#include <optional>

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

// The keys of the page on display and of the tab book, into the file's document.
void writeLayout(IniFile& ini, const LayoutSnapshot& layout) {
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
}

} // namespace

std::filesystem::path layoutFilePath(std::string_view productPath) {
    return std::filesystem::path(std::string(productPath) + std::string(kLayoutFileName));
}

std::filesystem::path layoutFilePath(const SettingsReader& settings) {
    return layoutFilePath(settings.read(keys::ProductPath));
}

void saveLayout(const std::filesystem::path& file, const LayoutSnapshot& layout) {
    // The existing file is read under the save's lock, so that its other keys stay, also those
    // another tool saved a moment ago. One that exists but cannot be read stops the save.
    updateFile(
        file, [&layout](const std::optional<std::string>& existing) { return layoutText(existing, layout); });
}

std::string layoutText(const std::optional<std::string>& existing, const LayoutSnapshot& layout) {
    IniFile ini = existing ? IniFile::fromText(*existing) : IniFile();
    writeLayout(ini, layout);
    return ini.text();
}

} // namespace mq
