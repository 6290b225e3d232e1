#pragma once

#include "settings/Settings.h"
#include "settings/TextLoader.h"
#include "windows/AppState.h"
#include "windows/Forms.h"

#include <span>
#include <string_view>

namespace mq::ui {

class Form;

// One window: how start-up checks its texts, and how it is built, readied and destroyed. Every
// window is made this way and no other: a class, a slot in the registry and an entry here.
//
// Start-up checks `texts`, and with `checkMore` whatever else of the settings its creation could end
// the tool with (the product pages' definitions), in the order of the entries. `defer` gives the
// slot its builder, so that the window is built when it is first used; `build` builds it now (or
// returns it when it was built already): it creates the window, puts it into its slot, runs its
// creation handler and shows the server in it. `destroy` deletes it if it was built and clears
// the slot.
struct WindowEntry {
    std::string_view name;
    const LoaderTable* texts;
    void (*checkMore)(const SettingsReader&);
    Form* (*build)(WindowRegistry&, AppState&);
    void (*defer)(WindowRegistry&, AppState&);
    void (*destroy)(WindowRegistry&);
};

// The windows of windows/, in the order in which start-up checks their texts after the application
// shell's own.
std::span<const WindowEntry> windowTable();

// Gives every window of the table the builder for its first use, then connects the windows.
void readyWindows(WindowRegistry& forms, AppState& state);
// What the registry offers between windows: the way to show the server in the calculator.
void connectWindows(WindowRegistry& forms);
// Builds every window of the table that is not built yet, in order.
void buildEveryWindow(WindowRegistry& forms, AppState& state);
// Deletes every window of the table that was built, the last first; none is built after it.
void destroyWindows(WindowRegistry& forms);

} // namespace mq::ui
