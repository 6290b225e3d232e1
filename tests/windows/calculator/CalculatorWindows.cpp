/*
 * Builds the calculator and its five dialogs anew for a test and offers the steps the tests share.
 * The windows are created one by one through the form table, then the fixture's handles are filled
 * from what was built. Showing the calculator selects an edition in the session's document first,
 * and shownInputs gives matching inputs for a calculation made without the windows.
 */
#include "CalculatorWindows.h"
#include "support/UserActions.h"

#include "model/Edition.h"
#include "widgets/EventGuard.h"
#include "windows/table/WindowTable.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace mq::test {

void CalculatorWindows::createWindows() {
    // Fresh windows with the settings of the moment.
    ui::destroyWindows(forms);
    useWindows({"FormKV", "FormFileCache", "FormZLM", "FormMRX", "FormTDS", "FormAvgFile"});
    const auto take = [this] {
        kv = forms.FormKV.built();
        fileCache = forms.FormFileCache.built();
        zlm = forms.FormZLM.built();
        mrx = forms.FormMRX.built();
        tds = forms.FormTDS.built();
        avgFile = forms.FormAvgFile.built();
    };
    try {
        // In start-up's order, each creation under the event guard, as at their first use.
        for (const auto build :
             {+[](ui::Forms& f) { (void)f.FormKV.get(); }, +[](ui::Forms& f) { (void)f.FormFileCache.get(); },
              +[](ui::Forms& f) { (void)f.FormZLM.get(); }, +[](ui::Forms& f) { (void)f.FormMRX.get(); },
              +[](ui::Forms& f) { (void)f.FormTDS.get(); }, +[](ui::Forms& f) { (void)f.FormAvgFile.get(); }})
            ui::runGuarded(nullptr, [&] { build(forms); });
    } catch (...) {
        // The handles are refreshed on failure too; otherwise they would keep what they held
        // before the call, although those windows were destroyed above.
        take();
        throw;
    }
    take();
}

void CalculatorWindows::showCalculator(int osFlag) {
    const Edition& edition = *findEdition(osFlag);
    state.Session.document().selectEdition(edition.osFlag, edition.baseCoreOS);
    kv->showModeless();
    // Typed keys and focus need an active window. A failed ASSERT leaves just this helper, so the
    // calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowActive(kv.get()));
}

void CalculatorWindows::closeCalculator() {
    clickOn(widget<QPushButton>(kv, "BtnExitCalc"));
    ASSERT_FALSE(kv->isVisible());
}

// Fields not set here keep the defaults of CalcInputs.
CalcInputs CalculatorWindows::shownInputs(int osFlag) {
    const Edition& edition = *findEdition(osFlag);
    CalcInputs in;
    in.osFlag = edition.osFlag;
    in.baseCoreOS = edition.baseCoreOS;
    in.directoryText = std::string(edition.directoryText);
    in.mirroredText = std::string(edition.mirroredText);
    return in;
}

} // namespace mq::test
