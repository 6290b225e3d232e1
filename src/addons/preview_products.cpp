// Shows the products window with the user's settings file, to look at it:
//   memquill-preview-prod [page 0-3] [on] [edition 1-6]
// "on" switches the page on and sizes something on it; the edition is the calculator's (3 by default).

#include "addons/KVprod.h"
#include "core/Edition.h"
#include "core/KVCalc.h"
#include "platform/EventGuard.h"
#include "platform/Style.h"
#include "settings/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mq::ui::applyDesignLook(app);
    // The state and the window list are declared before the windows that receive them, so they are
    // destroyed after them.
    mq::ui::AppState state;
    mq::ui::Forms forms;
    std::unique_ptr<TFormKV> kv;
    std::unique_ptr<TFormProd> products;

    // The calculator window is built and entered in the list first, so it is already there when
    // the products window is constructed. The list holds plain pointers; the two unique_ptrs own
    // the windows.
    mq::ui::runGuarded(nullptr, [&] {
        state.SettingsPath =
            mq::locateSettings(mq::settingsDirectories([](const char* name) { return std::getenv(name); }));
        kv = std::make_unique<TFormKV>(forms, state);
        forms.FormKV = kv.get();
        kv->FormCreate();
        products = std::make_unique<TFormProd>(forms, state);
        forms.FormProd = products.get();
        products->FormCreate();
    });

    // Text that is no number counts as page 0, since atoi gives 0 for it.
    const int page = argc > 1 ? std::atoi(argv[1]) : 0;
    const bool on = argc > 2 && QString::fromLocal8Bit(argv[2]) == "on";
    // A number that matches no edition gives null, and the fixed pair 3 and 5120 below is used
    // instead.
    const mq::Edition* edition = mq::findEdition(argc > 3 ? std::atoi(argv[3]) : 3);
    kv->OSFlag = edition ? edition->osFlag : 3;
    kv->BaseCoreOS = edition ? edition->baseCoreOS : 5120;

    products->TabBook->setCurrentIndex(page);
    products->showModeless();
    // A page number outside 0 to 3 reaches the default case and sets nothing.
    if (on) {
        switch (page) {
        case 0:
            products->CBoxKVMacEnable->setChecked(true);
            products->EMacAfpSess->setValue(10);
            break;
        case 1:
            products->CBoxQRXenabled->setChecked(true);
            products->CBsna->setChecked(true);
            products->CBppp->setChecked(true);
            products->ELinkPPP->setValue(4);
            break;
        case 2:
            for (QCheckBox* box : {products->CBNMS, products->CBnmsAgent, products->CBKVC, products->CBVideo})
                box->setChecked(true);
            break;
        case 3:
            products->RBtnPostora->setItemIndex(1);
            products->EUser->setValue(300);
            break;
        default:
            break;
        }
    }
    // The calculator window is not shown here, so closing the products window, if it is the last
    // one open, ends the loop by Qt's default.
    return app.exec();
}
