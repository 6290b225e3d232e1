#pragma once

#include "app/Forms.h"
#include "model/Edition.h"
#include "settings/Settings.h"
#include "windows/AppState.h"

#include <QObject>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace mq::ui::preview {

// Finds the settings file as the tool does, for the programs that show a window to look at.
inline void locateSettings(AppState& state) {
    state.SettingsPath =
        mq::locateSettings(mq::settingsDirectories([](const char* name) { return std::getenv(name); }));
}

// Creates a window as start-up does: built, put into the registry, its creation handler run.
template <class Window>
void create(std::unique_ptr<Window>& window, WindowSlot<Window>& entry, Forms& forms, AppState& state) {
    window = std::make_unique<Window>(forms, state);
    entry = window.get();
    window->FormCreate();
}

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
    state.Server.selectEdition(edition->osFlag, edition->baseCoreOS);
}

} // namespace mq::ui::preview
