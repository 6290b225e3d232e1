/*
 * Builds the extension pages of the products window from the settings. readProductPages checks the
 * two required keys, then follows P1, P2 and so on to the section each one names and wraps that
 * section in a PageSection, through which readComponent fetches the keys of each component. A
 * missing or malformed entry that counts as an error throws FatalSettingsError, so the caller gets
 * the complete list of pages or none of it. Limits are checked before the storage they guard is
 * reserved, and nothing is remembered between calls.
 */
#include "model/PageDefinition.h"

#include "model/Numbers.h"
#include "settings/Errors.h"
#include "settings/VisibleText.h"

#include <cstdint>
#include <limits>
#include <utility>

namespace mq {

namespace {

constexpr std::string_view kMissingExtensionMessage = "KVprod: Missing Product_Extension in MQUIL.INI file!";
constexpr std::string_view kInvalidPagesMessage =
    "KVprod: Invalid \"Pages=\" in MQUIL.INI file! Read documentation.";
constexpr std::string_view kMissingPageMessage =
    "KVprod: Missing P-Section in MQUIL.INI file! Read documentation.";

// Names the key, the value as read and the whole numbers the key takes, so that the user sees why.
[[noreturn]] void invalidValue(std::string_view section, std::string_view key, std::string_view value,
                               std::int64_t minimum, std::int64_t maximum) {
    // The bounds printed are the ones the caller passes: a coordinate shows -32768 to 32767, a
    // count the whole 32-bit range.
    throw FatalSettingsError("KVprod: Invalid \"" + visibleText(key) + "=\" in section [" +
                             visibleText(section) + "] of MQUIL.INI file: '" + visibleText(value) +
                             "' is not a whole number from " + std::to_string(minimum) + " to " +
                             std::to_string(maximum) + "! Read documentation.");
}

// Reads the keys of one page section; every number must be a whole number within its bounds.
class PageSection {
public:
    PageSection(const SettingsReader& settings, std::string section)
        : settings_(settings), section_(std::move(section)) {}

    std::string text(const std::string& key, std::string_view fallback) const {
        return settings_.read(section_, key, fallback);
    }

    // The fallback is text and takes the same path as a value from the settings, so it must itself
    // parse and lie within the bounds. "$20" reads as 32, while "12px" ends in invalidValue.
    int number(const std::string& key, std::string_view fallback, int minimum, int maximum) const {
        const std::string read = text(key, fallback);
        const auto value = tryParseInt(read);
        // The empty result has to be ruled out first, because the two comparisons dereference it.
        if (!value || *value < minimum || *value > maximum)
            invalidValue(section_, key, read, minimum, maximum);
        return *value;
    }

    int coordinate(const std::string& key, std::string_view fallback) const {
        return number(key, fallback, kMinPageCoordinate, kMaxPageCoordinate);
    }

    // 0 or less builds none, like "Pages"; a count beyond the overall limit is refused at once.
    int count(const std::string& key) const {
        const std::string read = text(key, "0");
        const auto value = tryParseInt(read);
        // Any whole number reads: 0 or less builds none, and too many is a message of its own.
        if (!value)
            invalidValue(section_, key, read, std::numeric_limits<std::int32_t>::min(),
                         std::numeric_limits<std::int32_t>::max());
        // Besides giving its own message, this caps each kind at 2000, so the four counts of a
        // page add up to at most 8000 and their sum cannot overflow an int.
        if (*value > kMaxPageComponents) tooManyComponents();
        return *value > 0 ? *value : 0;
    }

    [[noreturn]] void tooManyComponents() const {
        throw FatalSettingsError("KVprod: Too many components in section [" + visibleText(section_) +
                                 "] of MQUIL.INI file (at most " + std::to_string(kMaxPageComponents) +
                                 " in all pages)! Read documentation.");
    }

private:
    // Held by reference: the settings reader must outlive this object, which readProductPages
    // creates anew for each page.
    const SettingsReader& settings_;
    std::string section_;
};

// The key stem of component k: the label stem has an underscore, the other three have none.
std::string keyStem(ComponentKind kind, int k) {
    // Label 3 gives "LB_3" and so keys like "LB_3_Left"; entry field 3 gives "ED3" and "ED3_Left".
    // Existing settings depend on this difference.
    const std::string letters(kindPrefix(kind));
    return (kind == ComponentKind::Label ? letters + "_" : letters) + std::to_string(k);
}

// The page number p goes into the name only, since the section already separates the keys of one
// page from another. Entry field 1 of page 2 is named "ED_2_1" but reads "ED1_Left", "ED1_Top" and
// so on.
PageComponent readComponent(const PageSection& section, ComponentKind kind, int p, int k) {
    PageComponent c;
    c.kind = kind;
    c.name = std::string(kindPrefix(kind)) + "_" + std::to_string(p) + "_" + std::to_string(k);
    const std::string stem = keyStem(kind, k);
    // Needs c.name set beforehand: a missing text shows up on the page as, for example,
    // "ERR_ED_2_1_Text", which tells the user which component lacks it.
    if (kind != ComponentKind::Frame) c.text = section.text(stem + "_Text", "ERR_" + c.name + "_Text");
    c.left = section.coordinate(stem + "_Left", "1");
    c.top = section.coordinate(stem + "_Top", "1");
    c.width = section.coordinate(stem + "_Width", kind == ComponentKind::Frame ? "100" : "50");
    if (kind == ComponentKind::Frame) {
        c.height = section.coordinate(stem + "_Heigth", "100"); // spelled so in the page definition
        c.shape = ShapeFromName(section.text(stem + "_Shape", "bsBox"));
    }
    return c;
}

} // namespace

FrameShape ShapeFromName(std::string_view name) {
    // Calling front() on an empty view is undefined, so the empty name is replaced by a character
    // that no case matches and ends as a box.
    switch (name.empty() ? '\0' : name.front()) {
    case 'F':
        return FrameShape::Frame;
    case 'T':
        return FrameShape::TopLine;
    case 'D':
        return FrameShape::DownLine;
    case 'L':
        return FrameShape::LeftLine;
    case 'R':
        return FrameShape::RightLine;
    default:
        return FrameShape::Box;
    }
}

// Each name starts with the letter ShapeFromName tests for that shape, so a name returned here
// reads back as the same shape; "Box" does so through the default case.
std::string_view ShapeName(FrameShape shape) {
    switch (shape) {
    case FrameShape::Frame:
        return "Frame";
    case FrameShape::TopLine:
        return "TopLine";
    case FrameShape::DownLine:
        return "DownLine";
    case FrameShape::LeftLine:
        return "LeftLine";
    case FrameShape::RightLine:
        return "RightLine";
    case FrameShape::Box:
        break;
    }
    return "Box";
}

// With no default case, a compiler can warn when a new kind is not handled here; the return after
// the switch serves Label.
std::string_view kindPrefix(ComponentKind kind) {
    switch (kind) {
    case ComponentKind::Edit:
        return "ED";
    case ComponentKind::CheckBox:
        return "CB";
    case ComponentKind::Frame:
        return "BV";
    case ComponentKind::Label:
        break;
    }
    return "LB";
}

std::vector<ExtensionPage> readProductPages(const SettingsReader& settings) {
    const std::string extension = settings.read(keys::ProductExtension);
    // "Pages" is required even when no pages are built.
    if (extension == kMissing || settings.read(keys::Pages) == kMissing)
        throw FatalSettingsError(std::string(kMissingExtensionMessage));
    // The match is exact and case-sensitive; another value means no pages and is not an error.
    if (extension != "YES") return {};

    const auto pageCount = tryParseInt(settings.read(keys::Pages.section, keys::Pages.key, "1"));
    if (!pageCount) throw FatalSettingsError(std::string(kInvalidPagesMessage));
    // Only the upper bound needs a test: with 0 or a negative number the loop below does not run
    // and the result is empty.
    if (*pageCount > kMaxProductPages)
        throw FatalSettingsError("KVprod: Too many pages in \"Pages=\" of MQUIL.INI file (at most " +
                                 std::to_string(kMaxProductPages) + ")! Read documentation.");

    std::vector<ExtensionPage> pages;
    // Kept outside the loop because the limit covers all pages together: 1500 components on page 1
    // and 600 on page 2 make 2100, and page 2 is refused.
    std::int64_t components = 0;
    for (int p = 1; p <= *pageCount; ++p) {
        // The value of the "P" key is the name of another section. Two keys may name the same one;
        // the components still get different names, as p is part of them.
        const std::string sectionName = settings.read(keys::Pages.section, "P" + std::to_string(p), kMissing);
        if (sectionName == kMissing) throw FatalSettingsError(std::string(kMissingPageMessage));
        // A section that does not exist is no error: its page gets the caption "ERROR" and no components.
        const PageSection section(settings, sectionName);
        ExtensionPage page;
        page.number = p;
        page.caption = section.text("Title", kMissing);

        const int labels = section.count("MaxLBComponent");
        const int edits = section.count("MaxEDComponent");
        const int checkBoxes = section.count("MaxCBComponent");
        const int frames = section.count("MaxBVComponent");
        // The braces make the whole addition 64-bit. The total is tested before this page reserves
        // or reads a single component.
        components += std::int64_t{labels} + edits + checkBoxes + frames;
        if (components > kMaxPageComponents) section.tooManyComponents();

        page.components.reserve(static_cast<std::size_t>(labels + edits + checkBoxes + frames));
        // This list fixes the creation order, whatever order the counts were read in. Changing it
        // changes the order of page.components.
        for (const auto& [kind, count] :
             {std::pair{ComponentKind::Edit, edits}, std::pair{ComponentKind::Label, labels},
              std::pair{ComponentKind::CheckBox, checkBoxes}, std::pair{ComponentKind::Frame, frames}})
            for (int k = 1; k <= count; ++k)
                page.components.push_back(readComponent(section, kind, p, k));
        pages.push_back(std::move(page));
    }
    return pages;
}

} // namespace mq
