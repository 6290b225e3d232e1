#pragma once

#include "app/Forms.h"
#include "app/Startup.h"
#include "model/Edition.h"
#include "settings/Settings.h"
#include "widgets/EventGuard.h"
#include "windows/AppState.h"

#include <QObject>

#include <cstdio>
#include <cstdlib>

namespace mq::ui::preview {

// Finds the settings file as the tool does, for the programs that show a window to look at.
inline void locateSettings(AppState& state) {
    state.SettingsPath =
        mq::locateSettings(mq::settingsDirectories([](const char* name) { return std::getenv(name); }));
}

// The tool's windows with the settings file the tool finds: each is built when first used, as in
// the tool (reading `forms.FormKV` builds the calculator), and all of them go at the end.
class Windows {
public:
    Windows(Forms& forms, AppState& state) : forms_(forms) {
        // A settings file that is missing or lacks the language ends the program with its box, as
        // it ends the tool.
        runGuarded(nullptr, [&] { locateSettings(state); });
        mq::app::readyWindows(forms, state);
    }
    ~Windows() { mq::app::destroyWindows(forms_); }
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

private:
    Forms& forms_;
};

// A control of a window by its object name, as the text loader finds it; a name that is not there
// ends the program.
template <class Control> Control* control(const QObject* window, const char* name) {
    Control* found = window->findChild<Control*>(QString::fromLatin1(name));
    if (!found) {
        std::fprintf(stderr, "%s has no control %s\n", qPrintable(window->objectName()), name);
        std::abort();
    }
    return found;
}

// Selects an edition as the main window's edition buttons do (the first edition when the number
// names none).
inline void selectEdition(AppState& state, int osFlag) {
    const mq::Edition* edition = mq::findEdition(osFlag);
    if (!edition) edition = &mq::kEditions.front();
    state.Session.selectEdition(edition->osFlag);
}

} // namespace mq::ui::preview
