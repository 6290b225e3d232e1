#pragma once

#include "windows/Forms.h"

class TSplashScreen;
class TMainForm;
class TAboutBox;

namespace mq::ui {

// Every window of the run: those of the subsystems and the application shell's own. Start-up fills
// it; a test makes a fresh one.
struct Forms : WindowRegistry {
    TSplashScreen* SplashScreen = nullptr;
    TMainForm* MainForm = nullptr;
    // Built after the main window's first frame, or when Help, About asks for it first.
    WindowSlot<TAboutBox> AboutBox;
};

} // namespace mq::ui
