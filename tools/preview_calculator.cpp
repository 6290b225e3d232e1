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
#include <memory>
#include <utility>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mq::ui::applyDesignLook(app);
    mq::ui::AppState state;
    mq::ui::Forms forms;
    std::unique_ptr<TFormKV> kv;
    std::unique_ptr<TFormFileCache> fileCache;
    std::unique_ptr<TFormZLM> zlm;
    std::unique_ptr<TFormMRX> mrx;
    std::unique_ptr<TFormTDS> tds;
    std::unique_ptr<TFormAvgFile> avgFile;

    // As start-up does: locate the settings, then create the windows in their order.
    mq::ui::runGuarded(nullptr, [&] {
        mq::ui::preview::locateSettings(state);
        mq::ui::preview::create(kv, forms.FormKV, forms, state);
        mq::ui::preview::create(fileCache, forms.FormFileCache, forms, state);
        mq::ui::preview::create(zlm, forms.FormZLM, forms, state);
        mq::ui::preview::create(mrx, forms.FormMRX, forms, state);
        mq::ui::preview::create(tds, forms.FormTDS, forms, state);
        mq::ui::preview::create(avgFile, forms.FormAvgFile, forms, state);
    });

    mq::ui::preview::selectEdition(state, argc > 1 ? std::atoi(argv[1]) : 1);
    kv->showModeless();

    const QString extra = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (extra == "CD") {
        mq::ui::preview::control<QCheckBox>(kv.get(), "CBoxCDSupport")->setChecked(true);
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
