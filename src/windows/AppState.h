#pragma once

#include "server/RecentFiles.h"
#include "server/ServerDocument.h"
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
    // The server files opened or saved last; start-up gives it its place in the user's
    // configuration folder (a test's list stays in memory).
    mq::server::RecentFiles RecentServers;
    // The server on display: the calculator and its dialogs are views of it.
    mq::server::ServerDocument Server;
};

} // namespace mq::ui
