#pragma once

#include "settings/TextLoader.h"

#include <array>

namespace mq::texts {

// One table per window: its probe key, its fatal message and its assignments in loading order.
extern const LoaderTable Splash;
extern const LoaderTable MainForm;
extern const LoaderTable FormFileCache;
extern const LoaderTable FormKV;
extern const LoaderTable FormAvgFile;
extern const LoaderTable FormStats;
extern const LoaderTable FormTDS;
extern const LoaderTable FormMRX;
extern const LoaderTable FormZLM;
extern const LoaderTable FormHLPmac;
extern const LoaderTable FormProd;
extern const LoaderTable FormHelpNS;
extern const LoaderTable FormHLPpq;

// Every table, for checks that a language section is complete.
extern const std::array<const LoaderTable*, 13> All;

} // namespace mq::texts
