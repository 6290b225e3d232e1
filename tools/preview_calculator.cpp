// Shows the calculator and its dialogs with the user's settings file, to look at them:
//   memquill-preview-calc [edition 1-6] [CD | FormFileCache | FormAvgFile | FormZLM | FormMRX | FormTDS]
// "CD" switches CD support on; a dialog's object name shows that dialog above the calculator.

#include "Preview.h"
#include "widgets/EventGuard.h"
#include "widgets/Style.h"
#include "windows/calculator/KVCalc.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"

#include <QApplication>
#include <QCheckBox>

#include <cstdlib>
#include <utility>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mq::ui::applyDesignLook(app);
    mq::ui::AppState state;
    mq::ui::Forms forms;

    // The windows are built when first used, as in the tool.
    mq::ui::preview::Windows windows(forms, state);
    TFormKV* kv = nullptr;
    mq::ui::runGuarded(nullptr, [&] { kv = forms.FormKV; });

    mq::ui::preview::selectEdition(state, argc > 1 ? std::atoi(argv[1]) : 1);
    kv->showModeless();

    const QString extra = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (extra == "CD") {
        mq::ui::preview::control<QCheckBox>(kv, "CBoxCDSupport")->setChecked(true);
    } else if (!extra.isEmpty()) {
        const std::pair<const char*, mq::ui::Form*> dialogs[] = {
            {"FormFileCache", forms.FormFileCache},
            {"FormAvgFile", forms.FormAvgFile},
            {"FormZLM", forms.FormZLM},
            {"FormMRX", forms.FormMRX},
            {"FormTDS", forms.FormTDS},
        };
        for (const auto& [name, dialog] : dialogs)
            if (extra == name) dialog->showModeless();
    }
    return app.exec();
}
