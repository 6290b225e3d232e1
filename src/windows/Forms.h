#pragma once

#include <QString>

#include <filesystem>

class TMainForm;
class TAboutBox;
class TFormKV;
class TFormFileCache;
class TFormZLM;
class TFormHelpNS;
class TFormMRX;
class TFormTDS;
class TFormStats;
class TFormHLPmac;
class TFormAvgFile;
class TFormProd;
class TFormHLPpq;
class TSplashScreen;

namespace mq::ui {

// Values that live for the whole run, each owned by the window that names it.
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
};

// One object per window, created once by start-up in its order; a window reaches another through
// the registry it was given. Null until that window exists.
struct Forms {
    TSplashScreen* SplashScreen = nullptr;
    TMainForm* MainForm = nullptr;
    TAboutBox* AboutBox = nullptr;
    TFormKV* FormKV = nullptr;
    TFormFileCache* FormFileCache = nullptr;
    TFormZLM* FormZLM = nullptr;
    TFormHelpNS* FormHelpNS = nullptr;
    TFormMRX* FormMRX = nullptr;
    TFormTDS* FormTDS = nullptr;
    TFormStats* FormStats = nullptr;
    TFormHLPmac* FormHLPmac = nullptr;
    TFormAvgFile* FormAvgFile = nullptr;
    TFormProd* FormProd = nullptr;
    TFormHLPpq* FormHLPpq = nullptr;
};

} // namespace mq::ui
