#pragma once

#include "app/Forms.h"
#include "settings/Settings.h"
#include "settings/TextLoader.h"
#include "windows/AppState.h"
#include "windows/table/WindowTable.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace mq::app {

inline constexpr const char* kApplicationTitle = "MQUIL Korvane Memory Calculator";

// One window of the start-up order: the application shell's own (the main window, the about box)
// and then those of windows/table, each checked, built and destroyed as its entry says.
using ui::WindowEntry;

// Every window but the splash, in the order in which start-up checks their texts.
const std::vector<WindowEntry>& windowOrder();

// What a test may watch during start-up.
struct StartupHooks {
    std::function<void(int)> gauge; // every value the splash gauge is set to
    // Each window of the order once start-up has checked its texts: the window if start-up built
    // it (right after its creation handler), else null.
    std::function<void(std::string_view, QWidget*)> checked;
};

// From the splash to the main window: creates the splash (which finds the settings file and tests
// the language), shows and paints it with its gauge at 0 to 10, gives the application its title
// and icon, builds the main window and checks every other window's texts in order, so that a
// missing text ends the tool at start-up and not when its window is first opened. A fatal settings
// error shows its box and ends the tool on the spot; no window is shown.
void startUp(ui::Forms& forms, ui::AppState& state, const SettingsDirectories& directories,
             const StartupHooks& hooks = {});

// Gives every window after the main window the builder for its first use, without checking texts:
// a program that shows some windows to look at them, without the main window.
void readyWindows(ui::Forms& forms, ui::AppState& state);

// Builds every window of the order that is not built yet, in order (a test that looks at them all).
void buildEveryWindow(ui::Forms& forms, ui::AppState& state);

// Shows the main window (which brings up the about box after its first frame), then opens the server file if
// one is given, and runs the event loop until the main window is closed. Returns the loop's exit status.
int runEventLoop(ui::Forms& forms, const std::filesystem::path& serverFile = {});

// The language of Qt's own translations for the settings' language section: its "Locale" key, else
// the one a shipped section's name stands for ("GER": "de"), else none.
std::string qtLanguage(const SettingsReader& settings);
// Installs Qt's translations for `language` in place of any installed before, and makes it Qt's
// default locale (the file dialogs' sizes, dates and file types); English and a language Qt has no
// translations for install none and keep the system's locale. Returns whether some were installed.
bool loadQtTranslations(const std::string& language);

// Deletes every window that was built, the last of the order first, and the splash if it is still
// there; no window is built after it.
void destroyWindows(ui::Forms& forms);

} // namespace mq::app
