// The page definition reader on any bytes as the settings file, then the layout file writer on the
// pages it built: the page on display is saved twice into a scratch file (the second save reads the
// first) and read back.

#include "FuzzCheck.h"

#include "model/LayoutFile.h"
#include "model/PageDefinition.h"
#include "settings/Errors.h"
#include "settings/IniFile.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path scratchFile() {
    // tmpfs where there is one: the writer flushes every save to the disk.
    const char* dir = std::getenv("MEMQUILL_FUZZ_TMPDIR");
    std::filesystem::path base =
        dir && *dir ? dir : (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    return base / ("memquill-fuzz-pages-" + std::to_string(::getpid()) + ".ini");
}

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    static const std::filesystem::path file = scratchFile();
    std::filesystem::remove(file);
    mq::saveLayout(file, layout);
    const std::string first = contents(file);
    mq::saveLayout(file, layout);
    const std::string second = contents(file);
    std::filesystem::remove(file);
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
