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

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mq::ui::applyDesignLook(app);
    mq::ui::AppState state;
    mq::ui::Forms forms;

    // The windows are built when first used, as in the tool.
    mq::ui::preview::Windows windows(forms, state);
    TFormKV* kv = nullptr;
    TFormStats* stats = nullptr;
    mq::ui::runGuarded(nullptr, [&] {
        kv = forms.FormKV;
        stats = forms.FormStats;
    });

    mq::ui::preview::selectEdition(state, argc > 1 ? std::atoi(argv[1]) : 4);
    kv->showModeless();
    // A configuration that fills most lines of the report.
    using mq::ui::preview::control;
    control<QLineEdit>(kv, "ERawDisk")->setText("16000");
    control<QLineEdit>(kv, "EClients")->setText("250");
    control<QLineEdit>(kv, "ETotalFiles")->setText("400000");
    control<QCheckBox>(kv, "CBoxNSMac")->setChecked(true);
    control<QLineEdit>(kv, "EMacFiles")->setText("20000");
    if (auto* cd = control<QCheckBox>(kv, "CBoxCDSupport"); cd->isVisible()) {
        cd->setChecked(true);
        control<QLineEdit>(kv, "ECDTotalFiles")->setText("30000");
        control<QLineEdit>(kv, "ECDdiskCapacity")->setText("650");
    }
    control<QLineEdit>(kv, "EZlmTotalMem")->setText("1234");
    control<QLineEdit>(kv, "EProductTotalMem")->setText("2000");
    control<QPushButton>(kv, "BtnCalc")->click();
    kv->hide();

    stats->showModeless();
    const QStringList options = QApplication::arguments().mid(2);
    if (options.contains("detailed")) control<QToolButton>(stats, "BtnMoreD")->click();
    if (options.contains("bold")) control<QPushButton>(stats, "BtnStatsBold")->click();
    if (options.contains("end")) control<QPlainTextEdit>(stats, "Memo")->moveCursor(QTextCursor::End);
    for (const QString& option : options)
        if (option.startsWith("pdf=")) {
            mq::ui::setPrintResponder([file = option.mid(4)](QPrinter& printer) {
                printer.setOutputFileName(file);
                return true;
            });
            control<QPushButton>(stats, "BtnStatsPrint")->click();
        }
    return app.exec();
}
