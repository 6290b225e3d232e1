// Shows the products window with the user's settings file, to look at it:
//   memquill-preview-prod [page 0-3] [on] [edition 1-6]
// "on" switches the page on and sizes something on it; the edition is the calculator's (3 by default).

#include "Preview.h"
#include "widgets/EventGuard.h"
#include "widgets/Style.h"
#include "windows/calculator/KVCalc.h"
#include "windows/products/KVprod.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mq::ui::applyDesignLook(app);
    mq::ui::AppState state;
    mq::ui::Forms forms;

    // The windows are built when first used, as in the tool.
    mq::ui::preview::Windows windows(forms, state);
    TFormProd* products = nullptr;
    mq::ui::runGuarded(nullptr, [&] { products = forms.FormProd; });

    const int page = argc > 1 ? std::atoi(argv[1]) : 0;
    const bool on = argc > 2 && QString::fromLocal8Bit(argv[2]) == "on";
    mq::ui::preview::selectEdition(state, argc > 3 ? std::atoi(argv[3]) : 3);

    // The window's controls, found by their object names as the text loader finds them.
    const auto box = [&](const char* name) { return products->findChild<QCheckBox*>(name); };
    const auto spin = [&](const char* name) { return products->findChild<mq::ui::SpinEdit*>(name); };
    products->findChild<QTabWidget*>("TabBook")->setCurrentIndex(page);
    products->showModeless();
    if (on) {
        switch (page) {
        case 0:
            box("CBoxKVMacEnable")->setChecked(true);
            spin("EMacAfpSess")->setValue(10);
            break;
        case 1:
            box("CBoxQRXenabled")->setChecked(true);
            box("CBsna")->setChecked(true);
            box("CBppp")->setChecked(true);
            spin("ELinkPPP")->setValue(4);
            break;
        case 2:
            for (const char* name : {"CBNMS", "CBnmsAgent", "CBKVC", "CBVideo"})
                box(name)->setChecked(true);
            break;
        case 3:
            products->findChild<mq::ui::RadioGroup*>("RBtnPostora")->setItemIndex(1);
            spin("EUser")->setValue(300);
            break;
        default:
            break;
        }
    }
    return app.exec();
}
