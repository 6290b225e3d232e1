#include "CalculatorWindows.h"
#include "support/UserActions.h"

#include "model/Edition.h"
#include "widgets/EventGuard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace mq::test {

void CalculatorWindows::createWindows() {
    const auto create = [this](auto& window, auto& entry) {
        using Window = typename std::remove_reference_t<decltype(window)>::element_type;
        window = std::make_unique<Window>(forms, state);
        entry = window.get();
        ui::runGuarded(nullptr, [&] { window->FormCreate(); });
    };
    create(kv, forms.FormKV);
    create(fileCache, forms.FormFileCache);
    create(zlm, forms.FormZLM);
    create(mrx, forms.FormMRX);
    create(tds, forms.FormTDS);
    create(avgFile, forms.FormAvgFile);
}

void CalculatorWindows::showCalculator(int osFlag) {
    const Edition& edition = *findEdition(osFlag);
    state.Server.selectEdition(edition.osFlag, edition.baseCoreOS);
    kv->showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowActive(kv.get()));
}

void CalculatorWindows::closeCalculator() {
    clickOn(widget<QPushButton>(kv, "BtnExitCalc"));
    ASSERT_FALSE(kv->isVisible());
}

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
