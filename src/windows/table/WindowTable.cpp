/*
 * Holds the one table of windows and the loops that ready, build and destroy them. Each entry is
 * made from a window class and its registry slot, which the templates turn into plain function
 * pointers. Deferred and immediate building both end in the same build function, so a window is
 * created the same way on either path. The registry's slots are the shared state that tells which
 * windows exist.
 */
#include "windows/table/WindowTable.h"

#include "model/PageDefinition.h"
#include "settings/KeyTables.h"
#include "windows/calculator/KVCalc.h"
#include "windows/compare/KVcompare.h"
#include "windows/growth/KVgrowth.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPns.h"
#include "windows/help/HLPpq.h"
#include "windows/measure/KVmeasure.h"
#include "windows/products/KVprod.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVchart.h"
#include "windows/stats/KVstats.h"

#include <array>

namespace mq::ui {

namespace {

// A built window is returned untouched. Otherwise the slot is filled before FormCreate runs, so a
// nested build of the same window during its creation returns this one instead of making a second.
template <class Window, auto slot> Form* build(WindowRegistry& forms, AppState& state) {
    if (Window* built = (forms.*slot).built()) return built;
    auto* window = new Window(forms, state);
    forms.*slot = window;
    window->FormCreate();
    window->showCurrentDocument();
    return window;
}

// The slot is a template argument, so the lambdas need not capture it and can convert to function
// pointers. Only the address of the texts is kept, so they must outlive the table.
template <class Window, auto slot>
constexpr WindowEntry entry(std::string_view name, const LoaderTable& texts,
                            void (*checkMore)(const SettingsReader&) = nullptr) {
    return {
        name,
        &texts,
        checkMore,
        &build<Window, slot>,
        [](WindowRegistry& forms, AppState& state) {
            (forms.*slot).setBuilder([&forms, &state] { build<Window, slot>(forms, state); });
        },
        [](WindowRegistry& forms) { delete (forms.*slot).release(); },
    };
}

using R = WindowRegistry;

// The order is behaviour: the first window whose language keys are missing ends the tool with its
// message, and a window may rely on those before it.
constexpr std::array kWindows{
    entry<TFormKV, &R::FormKV>("FormKV", texts::FormKV),
    entry<TFormFileCache, &R::FormFileCache>("FormFileCache", texts::FormFileCache),
    entry<TFormZLM, &R::FormZLM>("FormZLM", texts::FormZLM),
    entry<TFormHelpNS, &R::FormHelpNS>("FormHelpNS", texts::FormHelpNS),
    entry<TFormMRX, &R::FormMRX>("FormMRX", texts::FormMRX),
    entry<TFormTDS, &R::FormTDS>("FormTDS", texts::FormTDS),
    entry<TFormStats, &R::FormStats>("FormStats", texts::FormStats),
    entry<TFormHLPmac, &R::FormHLPmac>("FormHLPmac", texts::FormHLPmac),
    entry<TFormAvgFile, &R::FormAvgFile>("FormAvgFile", texts::FormAvgFile),
    entry<TFormProd, &R::FormProd>("FormProd", texts::FormProd,
                                   [](const SettingsReader& settings) { readProductPages(settings); }),
    entry<TFormHLPpq, &R::FormHLPpq>("FormHLPpq", texts::FormHLPpq),
    entry<TFormChart, &R::FormChart>("FormChart", texts::FormChart),
    entry<TFormGrowth, &R::FormGrowth>("FormGrowth", texts::FormGrowth),
    entry<TFormCompare, &R::FormCompare>("FormCompare", texts::FormCompare),
    entry<TFormMeasure, &R::FormMeasure>("FormMeasure", texts::FormMeasure),
};

} // namespace

std::span<const WindowEntry> windowTable() {
    return kWindows;
}

void readyWindows(WindowRegistry& forms, AppState& state) {
    for (const WindowEntry& window : kWindows)
        window.defer(forms, state);
    connectWindows(forms);
}

void connectWindows(WindowRegistry& forms) {
    // The slot is read at each call, not while connecting; when it gives null, the call does
    // nothing. The registry is held by reference and must outlive the callback.
    forms.showServer = [&forms] {
        if (TFormKV* calculator = forms.FormKV) calculator->showServer();
    };
}

void buildEveryWindow(WindowRegistry& forms, AppState& state) {
    for (const WindowEntry& window : kWindows)
        window.build(forms, state);
}

void destroyWindows(WindowRegistry& forms) {
    // Backwards, because a window may rely on those before it: FormMeasure goes first, FormKV
    // last.
    for (auto window = kWindows.rbegin(); window != kWindows.rend(); ++window)
        window->destroy(forms);
}

} // namespace mq::ui
