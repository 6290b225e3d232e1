#pragma once

#include <vector>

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
class TFormGrowth;
class TFormCompare;

namespace mq::ui {

class Form;

// The windows of the subsystems, one object each, created once by start-up in this order; a window
// reaches another through the registry it was given. Null until that window exists. The
// application shell extends it with its own windows.
struct WindowRegistry {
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
    // Every window that exists, as a view of the server document.
    std::vector<mq::ui::Form*> views;
    // Windows of later versions, built when first opened by the window that opens them, which owns
    // them: null until then.
    TFormGrowth* FormGrowth = nullptr;
    TFormCompare* FormCompare = nullptr;
};

} // namespace mq::ui
