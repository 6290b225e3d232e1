#pragma once

#include "model/PageDefinition.h"
#include "settings/Settings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

inline constexpr std::string_view kLayoutFileName = "PRODUCTS.INI";

// The layout file's path: "Product_Path" put directly in front of the file name, no separator added.
std::filesystem::path layoutFilePath(std::string_view productPath);
std::filesystem::path layoutFilePath(const SettingsReader& settings);

// A component made by the page builder or the layout editor, with the notebook page it stands on.
struct PlacedComponent {
    int notebookIndex = 0;
    PageComponent component; // current text, position and size; height and shape for frames
};

// What a save needs of the products window.
struct LayoutSnapshot {
    // Tab captions of the extension pages, notebook pages LastBuiltInPage + 1 and up, in order.
    std::vector<std::string> extensionCaptions;
    int displayedIndex = 0; // notebook index of the page on display
    std::string displayedCaption;
    // Every component made by the page builder or the layout editor, in creation order.
    std::vector<PlacedComponent> components;
};

// Writes the page on display into the layout file: "Pages" and "P1".."Pn" of section "TabBook", then
// in section "Tab-" + caption (line breaks and "]" as blanks, no blanks at its end: what a section
// name can hold) the components standing on the page on display, numbered per kind, and
// "MaxLBComponent", "MaxEDComponent", "MaxCBComponent", "MaxBVComponent" for each kind saved. Other
// keys of an existing file stay, also when another tool saves the same file at the same moment. The
// file is written as updateFile (settings/SafeFile.h) writes: atomically, through a symbolic link,
// keeping mode and owner; a failed save throws IniWriteError naming the file and the reason, and
// leaves the previous file as it was.
void saveLayout(const std::filesystem::path& file, const LayoutSnapshot& layout);

// What a save writes: the existing file's text (nothing when there is no file yet) with the page on
// display written in.
std::string layoutText(const std::optional<std::string>& existing, const LayoutSnapshot& layout);

} // namespace mq
