#pragma once

#include "app/Forms.h"
#include "settings/Settings.h"
#include "windows/AppState.h"

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

class QWidget;

namespace mq::app {

inline constexpr const char* kApplicationTitle = "MQUIL Korvane Memory Calculator";

// One window of the start-up order. `create` builds it, puts it into the registry and runs its
// creation handler; `destroy` deletes it and clears its place.
struct WindowEntry {
    std::string_view name;
    QWidget* (*create)(ui::Forms&, ui::AppState&);
    void (*destroy)(ui::Forms&);
};

// Every window but the splash, in the order in which start-up creates them.
std::span<const WindowEntry> windowOrder();

// What a test may watch during start-up.
struct StartupHooks {
    std::function<void(int)> gauge;                          // every value the splash gauge is set to
    std::function<void(std::string_view, QWidget*)> created; // each window, right after its creation handler
};

// From the splash to the last window: creates the splash (which finds the settings file and tests
// the language), shows and paints it with its gauge at 0 to 10, gives the application its title
// and icon, and creates every window once in order. A fatal settings error shows its box and ends
// the tool on the spot; no window is shown.
void startUp(ui::Forms& forms, ui::AppState& state, const SettingsDirectories& directories,
             const StartupHooks& hooks = {});

// Shows the main window (which brings up the about box), then opens the server file if one is given,
// and runs the event loop until the main window is closed. Returns the loop's exit status.
int runEventLoop(ui::Forms& forms, const std::filesystem::path& serverFile = {});

// The language of Qt's own translations for the settings' language section: its "Locale" key, else
// the one a shipped section's name stands for ("GER": "de"), else none.
std::string qtLanguage(const SettingsReader& settings);
// Installs Qt's translations for `language` in place of any installed before, and makes it Qt's
// default locale (the file dialogs' sizes, dates and file types); English and a language Qt has no
// translations for install none and keep the system's locale. Returns whether some were installed.
bool loadQtTranslations(const std::string& language);

// Deletes every window, the last created first, and the splash if it is still there.
void destroyWindows(ui::Forms& forms);

} // namespace mq::app
