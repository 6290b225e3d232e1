#pragma once

#include "server/ServerSession.h"
#include "settings/Settings.h"

#include <QString>

#include <filesystem>

namespace mq::ui {

// Values that live for the whole run, each owned by the window that names it. Start-up owns the
// one object; a test makes a fresh one.
struct AppState {
    std::filesystem::path SettingsPath;
    QString CaptionPrefix; // "D28", put in front of the calculator's caption
    bool MusicOn = true;
    bool MoreDetails = false;
    // The layout editor's counters of components added so far.
    int LabelCount = 0;
    int EditCount = 0;
    int CheckCount = 0;
    int FrameCount = 0;
    // The settings file as last parsed, shared by the readers of every window.
    mq::SettingsCache SettingsCache;
    // The server on display, its file and the recent files: the calculator and its dialogs are
    // views of its document. Start-up gives the recent list its place in the user's configuration
    // folder (a test's list stays in memory).
    mq::server::ServerSession Session;
};

} // namespace mq::ui
