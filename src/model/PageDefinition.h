#pragma once

#include "settings/Settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace mq {

// The notebook's built-in pages are 0 to LastBuiltInPage; extension page p is notebook page
// LastBuiltInPage + p.
inline constexpr int LastBuiltInPage = 3;

enum class FrameShape { Box, Frame, TopLine, DownLine, LeftLine, RightLine };

// The first character only, case-sensitive: "B" box, "F" frame, "T", "D", "L", "R" the four lines;
// anything else, and the empty text, a box (so "bsBox" and "bsFrame" are both boxes).
FrameShape ShapeFromName(std::string_view name);
// "Box", "Frame", "TopLine", "DownLine", "LeftLine", "RightLine".
std::string_view ShapeName(FrameShape shape);

enum class ComponentKind { Label, Edit, CheckBox, Frame };

// "LB", "ED", "CB" or "BV": the letters of a kind in component names and layout keys.
std::string_view kindPrefix(ComponentKind kind);

// A label, entry field, check box or frame of a product page; positions and sizes in pixels.
struct PageComponent {
    ComponentKind kind = ComponentKind::Label;
    std::string name; // e.g. "ED_2_1"
    std::string text; // entry field text, label or check box caption; empty for frames
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;                     // frames only: the other kinds keep their widget's default height
    FrameShape shape = FrameShape::Box; // frames only
};

// One extension page of the products window.
struct ExtensionPage {
    int number = 0; // p, from 1
    std::string caption;
    std::vector<PageComponent> components; // in creation order: entry fields, labels, check boxes, frames

    int notebookIndex() const { return LastBuiltInPage + number; }
};

// Bounds that keep a mistyped definition from hanging the tool while it builds the pages. A page key
// is "P" and at most three digits, so 999 pages each have a key of their own.
inline constexpr int kMaxProductPages = 999;
// Components of all extension pages together; far more than a 321 x 217 page can show.
inline constexpr int kMaxPageComponents = 2000;
// Positions and sizes: the 16-bit coordinate range, so position plus size never overflows a widget's
// geometry.
inline constexpr int kMinPageCoordinate = -32768;
inline constexpr int kMaxPageCoordinate = 32767;

// The page definition of sections "MQUIL" and "PRODUCTS": the extension pages to build, none when
// "Product_Extension" is not exactly "YES" or "Pages" is 0 or less. Throws FatalSettingsError when
// "Product_Extension" or "Pages" is missing, "Pages" is not a whole number, a "P" key is missing, a
// count, position or size is not a whole number within its bounds, or there are too many pages or
// components.
std::vector<ExtensionPage> readProductPages(const SettingsReader& settings);

} // namespace mq
