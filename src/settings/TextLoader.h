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
    ToolTip,       // the tool tip of the control named by target
    Item,          // an item of a radio group or a page of a notebook: target is "Name:index"
};

// Which text a key sets. A key that the first settings files already had shows "ERROR" when it is
// missing; a key added since has its built-in English text as `english`, so that a settings file
// written before it keeps working.
struct Assignment {
    std::string_view key;
    TargetKind kind;
    std::string_view target;
    std::string_view english = {};
};

// A text of the language section that no control holds (a message, a name, a computed text), with
// its built-in English for a section that lacks it.
struct TextKey {
    std::string_view key;
    std::string_view english;
};

// How one window loads its texts.
struct LoaderTable {
    std::string_view window;   // the window's object name
    std::string_view probeKey; // empty: the window has no probe key and every text its English
    std::string_view message;  // the fatal message for a missing language or probe key
    std::span<const Assignment> assignments;
};

struct TextAssignment {
    TargetKind kind;
    std::string target;
    std::string text;
};

// Reads the window's texts in the table's order. A missing "Language" or probe key throws
// FatalSettingsError with the window's message; any other missing key gives its English text, or
// "ERROR" when it has none.
std::vector<TextAssignment> loadTexts(const SettingsReader& settings, const LoaderTable& table);
// Throws as `loadTexts` does when the window's texts cannot be loaded, without loading them.
void checkTexts(const SettingsReader& settings, const LoaderTable& table);

// The text of `key` in the language section, else its English (also without a language).
std::string readText(const SettingsReader& settings, const TextKey& key);

} // namespace mq
