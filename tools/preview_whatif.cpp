// Shows the windows the calculator's context menu opens, over a calculated configuration with the
// user's settings file, to look at them:
//   memquill-preview-whatif growth [ram=MB] [input=N] [from=N] [to=N] [step=N]
//   memquill-preview-whatif compare FILE       the server compared with the server file FILE
//   memquill-preview-whatif chart              the statistics window's memory chart
// The configuration is the one memquill-preview-stats shows, for edition 4.

#include "Preview.h"
#include "widgets/Controls.h"
#include "widgets/EventGuard.h"
#include "widgets/OpenDialog.h"
#include "widgets/Style.h"
#include "windows/calculator/KVCalc.h"
#include "windows/growth/KVgrowth.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVstats.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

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
    mq::ui::preview::selectEdition(state, 4);
    kv->showModeless();
    using mq::ui::preview::control;
    control<QLineEdit>(kv, "ERawDisk")->setText("16000");
    control<QLineEdit>(kv, "EClients")->setText("250");
    control<QLineEdit>(kv, "ETotalFiles")->setText("400000");
    control<QCheckBox>(kv, "CBoxNSMac")->setChecked(true);
    control<QLineEdit>(kv, "EMacFiles")->setText("20000");
    control<QCheckBox>(kv, "CBoxCDSupport")->setChecked(true);
    control<QLineEdit>(kv, "ECDTotalFiles")->setText("30000");
    control<QLineEdit>(kv, "ECDdiskCapacity")->setText("650");
    control<QLineEdit>(kv, "EZlmTotalMem")->setText("1234");
    control<QLineEdit>(kv, "EProductTotalMem")->setText("2000");
    control<QPushButton>(kv, "BtnCalc")->click();

    const QStringList args = QApplication::arguments().mid(1);
    const QString mode = args.value(0);
    const auto option = [&](const QString& name) {
        for (const QString& a : args)
            if (a.startsWith(name + "=")) return a.mid(name.size() + 1);
        return QString();
    };
    QTimer::singleShot(0, [&] {
        if (mode == "chart") {
            kv->hide();
            stats->showModeless();
            control<QAction>(stats, "Chart1")->trigger();
        } else if (mode == "compare") {
            mq::ui::setOpenResponder([file = args.value(1)](const mq::ui::OpenRequest&, QString& chosen) {
                chosen = file;
                return true;
            });
            control<QAction>(kv, "Compare1")->trigger();
        } else {
            // Once the window is up, the choices of the command line, as a user makes them.
            QTimer::singleShot(200, [&] {
                QWidget* growth = forms.FormGrowth;
                if (!growth) return;
                if (!option("input").isEmpty()) {
                    auto* input = control<QComboBox>(growth, "CBoxInput");
                    input->setCurrentIndex(option("input").toInt());
                    emit input->activated(input->currentIndex());
                }
                for (const char* field : {"from", "to", "step", "ram"}) {
                    const QString value = option(field);
                    const QString name = QString("E") + QChar(field[0]).toUpper() + (field + 1);
                    if (!value.isEmpty())
                        control<QLineEdit>(growth, qPrintable(name == "ERam" ? QString("ERam") : name))
                            ->setText(value);
                }
                control<QPushButton>(growth, "BtnGrowthShow")->click();
            });
            control<QAction>(kv, "Growth1")->trigger();
        }
        QApplication::quit();
    });
    return app.exec();
}
