#pragma once

#include "support/UiTest.h"
#include "support/UserActions.h"
#include "windows/calculator/KVCalc.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"

#include <QString>

#include <functional>
#include <memory>

class QAbstractButton;
class QLineEdit;

namespace mq::test {

// The calculator and its five dialogs, built from the window table, with the shipped
// settings; and what a user does to them.
class CalculatorWindows : public UiTest {
protected:
    void SetUp() override { createWindows(); }

    void createWindows();
    // As an edition button of the main window does: the edition's values, then the show.
    void showCalculator(int osFlag);
    void closeCalculator();

    // The configuration that the calculator's show leaves for an edition.
    static CalcInputs shownInputs(int osFlag);

    Built<TFormKV> kv;
    Built<TFormFileCache> fileCache;
    Built<TFormZLM> zlm;
    Built<TFormMRX> mrx;
    Built<TFormTDS> tds;
    Built<TFormAvgFile> avgFile;
};

} // namespace mq::test
