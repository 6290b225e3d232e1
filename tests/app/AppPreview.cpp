// Holds one window of the shell on screen for a screenshot; not a test.
//   app-preview splash [seconds]      the splash with its gauge half way
//   app-preview main [seconds]        start-up as usual, then the main window alone
//   app-preview help NAME [seconds]   start-up, then the help window NAME (FormHelpNS, ...)
#include "app/About.h"
#include "app/MQUIL.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "widgets/Style.h"
#include "windows/Form.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPns.h"
#include "windows/help/HLPpq.h"

#include <QApplication>
#include <QTimer>

#include <cstdlib>
#include <iostream>
#include <utility>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    mq::ui::applyDesignLook(app);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int seconds = args.value(mode == "help" ? 3 : 2, "5").toInt();
    QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });

    mq::ui::Forms forms;
    mq::ui::AppState state;
    const auto dirs = mq::settingsDirectories([](const char* name) { return std::getenv(name); });
    if (mode == "splash") {
        TSplashScreen splash(forms, state, dirs);
        splash.FormCreate();
        splash.showAndPaint();
        splash.setGauge(45);
        return app.exec();
    }
    mq::app::startUp(forms, state, dirs);
    QApplication::setQuitOnLastWindowClosed(false);
    if (mode == "main") {
        forms.MainForm->show();
        // The main window brings up the about box once it is on screen; take it down again.
        QTimer::singleShot(300, [&forms] { forms.AboutBox->hide(); });
    } else if (mode == "help") {
        const std::pair<const char*, mq::ui::Form*> helpWindows[] = {{"FormHelpNS", forms.FormHelpNS},
                                                                     {"FormHLPmac", forms.FormHLPmac},
                                                                     {"FormHLPpq", forms.FormHLPpq}};
        mq::ui::Form* help = nullptr;
        for (const auto& [name, window] : helpWindows)
            if (args.value(2) == name) help = window;
        if (!help) {
            std::cerr << "no window " << args.value(2).toStdString() << "\n";
            return 2;
        }
        help->showModeless();
    } else {
        std::cerr << "usage: app-preview splash|main|help NAME [seconds]\n";
        return 2;
    }
    const int status = app.exec();
    mq::app::destroyWindows(forms);
    return status;
}
