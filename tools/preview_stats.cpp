// Shows the statistics window over a calculated configuration with the user's settings file, to
// look at it:  memquill-preview-stats [edition 1-6] [detailed] [bold] [end]
// "end" scrolls the view to the last line; "pdf=FILE" prints the report to FILE as "Print" does.

#include "Preview.h"
#include "widgets/EventGuard.h"
#include "widgets/Printing.h"
#include "widgets/Style.h"
#include "windows/calculator/KVCalc.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVstats.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mq::ui::applyDesignLook(app);
    mq::ui::AppState state;
    mq::ui::Forms forms;
    std::unique_ptr<TFormKV> kv;
    std::unique_ptr<TFormFileCache> fileCache;
    std::unique_ptr<TFormZLM> zlm;
    std::unique_ptr<TFormStats> stats;
    std::unique_ptr<TFormAvgFile> avgFile;

    // As start-up does: locate the settings, then create the windows in their order.
    mq::ui::runGuarded(nullptr, [&] {
        mq::ui::preview::locateSettings(state);
        mq::ui::preview::create(kv, forms.FormKV, forms, state);
        mq::ui::preview::create(fileCache, forms.FormFileCache, forms, state);
        mq::ui::preview::create(zlm, forms.FormZLM, forms, state);
        mq::ui::preview::create(stats, forms.FormStats, forms, state);
        mq::ui::preview::create(avgFile, forms.FormAvgFile, forms, state);
    });

    mq::ui::preview::selectEdition(state, argc > 1 ? std::atoi(argv[1]) : 4);
    kv->showModeless();
    // A configuration that fills most lines of the report.
    using mq::ui::preview::control;
    control<QLineEdit>(kv.get(), "ERawDisk")->setText("16000");
    control<QLineEdit>(kv.get(), "EClients")->setText("250");
    control<QLineEdit>(kv.get(), "ETotalFiles")->setText("400000");
    control<QCheckBox>(kv.get(), "CBoxNSMac")->setChecked(true);
    control<QLineEdit>(kv.get(), "EMacFiles")->setText("20000");
    if (auto* cd = control<QCheckBox>(kv.get(), "CBoxCDSupport"); cd->isVisible()) {
        cd->setChecked(true);
        control<QLineEdit>(kv.get(), "ECDTotalFiles")->setText("30000");
        control<QLineEdit>(kv.get(), "ECDdiskCapacity")->setText("650");
    }
    control<QLineEdit>(kv.get(), "EZlmTotalMem")->setText("1234");
    control<QLineEdit>(kv.get(), "EProductTotalMem")->setText("2000");
    control<QPushButton>(kv.get(), "BtnCalc")->click();
    kv->hide();

    stats->showModeless();
    const QStringList options = QApplication::arguments().mid(2);
    if (options.contains("detailed")) control<QToolButton>(stats.get(), "BtnMoreD")->click();
    if (options.contains("bold")) control<QPushButton>(stats.get(), "BtnStatsBold")->click();
    if (options.contains("end")) control<QPlainTextEdit>(stats.get(), "Memo")->moveCursor(QTextCursor::End);
    for (const QString& option : options)
        if (option.startsWith("pdf=")) {
            mq::ui::setPrintResponder([file = option.mid(4)](QPrinter& printer) {
                printer.setOutputFileName(file);
                return true;
            });
            control<QPushButton>(stats.get(), "BtnStatsPrint")->click();
        }
    return app.exec();
}
