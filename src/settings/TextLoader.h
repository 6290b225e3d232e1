#pragma once

#include "settings/Settings.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mq {

enum class TargetKind {
    WindowCaption, // the window's title; target is empty
    Text,          // the caption of the control named by target (label, button, box, group, menu item)
    MemoLine,      // one more line of the memo named by target; the memo is cleared before its first line
    CaptionPrefix, // the process-wide caption prefix
};

struct Assignment {
    std::string_view key;
    TargetKind kind;
    std::string_view target;
    // The built-in English text of a key added after the first language files: a section written
    // before it lacks it, and gets this text in place of "ERROR".
    std::string_view fallback = {};
};

// How one window loads its texts.
struct LoaderTable {
    std::string_view window; // the window's object name
    std::string_view probeKey;
    std::string_view message; // the fatal message for a missing language or probe key
    std::span<const Assignment> assignments;
};

struct TextAssignment {
    TargetKind kind;
    std::string target;
    std::string text;
};

// Reads the window's texts in the table's order. A missing "Language" or probe key throws
// FatalSettingsError with the window's message; any other missing key gives its fallback, or the
// text "ERROR" when it has none.
std::vector<TextAssignment> loadTexts(const SettingsReader& settings, const LoaderTable& table);

} // namespace mq
