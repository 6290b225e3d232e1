// The page definition reader on any bytes as the settings file, then the layout file writer on the
// pages it built: the page on display is written twice (the second time into the text of the first,
// as a second save reads the file the first wrote) and read back. The texts are made in memory, as
// the save makes them: two real saves an input, each locking, syncing and renaming a file, made the
// target run at a few hundred inputs a second; the file side of a save has tests of its own.

#include "FuzzCheck.h"

#include "model/LayoutFile.h"
#include "model/PageDefinition.h"
#include "settings/Errors.h"
#include "settings/IniFile.h"

#include <optional>
#include <string>

namespace {

bool withinCoordinates(int v) {
    return v >= mq::kMinPageCoordinate && v <= mq::kMaxPageCoordinate;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mq::SettingsReader settings(mq::IniFile::fromText(mq::fuzz::asText(data, size)));
    std::vector<mq::ExtensionPage> pages;
    try {
        pages = mq::readProductPages(settings);
    } catch (const mq::FatalSettingsError&) {
        return 0;
    }
    FUZZ_CHECK(pages.size() <= static_cast<std::size_t>(mq::kMaxProductPages));
    std::size_t components = 0;
    mq::LayoutSnapshot layout;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const mq::ExtensionPage& page = pages[i];
        FUZZ_CHECK(page.number == static_cast<int>(i) + 1);
        layout.extensionCaptions.push_back(page.caption);
        for (const mq::PageComponent& c : page.components) {
            FUZZ_CHECK(withinCoordinates(c.left) && withinCoordinates(c.top) && withinCoordinates(c.width) &&
                       withinCoordinates(c.height));
            const std::string stem =
                std::string(mq::kindPrefix(c.kind)) + "_" + std::to_string(page.number) + "_";
            FUZZ_CHECK(c.name.starts_with(stem));
            FUZZ_CHECK(c.kind == mq::ComponentKind::Frame ? c.text.empty() : c.height == 0);
            layout.components.push_back({page.notebookIndex(), c});
            ++components;
        }
    }
    FUZZ_CHECK(components <= static_cast<std::size_t>(mq::kMaxPageComponents));
    if (pages.empty()) return 0;

    const mq::ExtensionPage& shown = pages[size % pages.size()];
    layout.displayedIndex = shown.notebookIndex();
    layout.displayedCaption = shown.caption;
    const std::string first = mq::layoutText(std::nullopt, layout);
    const std::string second = mq::layoutText(first, layout);
    // Saving the same layout again changes nothing.
    FUZZ_CHECK(first == second);

    const mq::IniFile back = mq::IniFile::fromText(second);
    FUZZ_CHECK(back.read("TabBook", "Pages", "") == std::to_string(pages.size()));
    std::array<int, 4> saved{};
    // Line breaks and "]" as blanks, no blanks at the end: what a section name can hold.
    std::string section = "Tab-" + shown.caption;
    for (char& c : section)
        if (c == '\r' || c == '\n' || c == ']') c = ' ';
    while (section.back() == ' ' || section.back() == '\t')
        section.pop_back();
    for (const mq::PageComponent& c : shown.components) {
        const int j = ++saved[static_cast<std::size_t>(c.kind)];
        const std::string stem = std::string(mq::kindPrefix(c.kind)) + "_" + std::to_string(j);
        FUZZ_CHECK(back.read(section, stem + "_Name", "") == c.name);
        FUZZ_CHECK(back.read(section, stem + "_Left", "") == std::to_string(c.left));
        FUZZ_CHECK(back.read(section, stem + "_Width", "") == std::to_string(c.width));
    }
    return 0;
}
