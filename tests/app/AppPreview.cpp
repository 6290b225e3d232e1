// Holds one window of the shell on screen for a screenshot; not a test.
//   app-preview splash [seconds]      the splash with its gauge half way
//   app-preview main [seconds]        start-up as usual, then the main window alone
//   app-preview help NAME [seconds]   start-up, then the help window NAME (FormHelpNS, ...)
//   app-preview serve                 start-up, then shows the windows that standard input names, one
//                                     a line: "show NAME [PAGE]" (a window of the registry and the
//                                     products window's page), "quit". Answers each with a line
//                                     "shown<TAB>TITLE<TAB>TEXT<TAB>TEXT..." once the window system
//                                     shows the window: its caption and the text of each field on
//                                     screen.
#include "app/About.h"
#include "app/MQUIL.h"
#include "app/Splash.h"
#include "app/Startup.h"
#include "widgets/Style.h"
#include "windows/Form.h"
#include "windows/calculator/KVCalc.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPns.h"
#include "windows/help/HLPpq.h"
#include "windows/products/KVprod.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVstats.h"

#include <QApplication>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Every window of the registry by its object name.
std::vector<std::pair<QString, mq::ui::Form*>> registry(mq::ui::Forms& forms) {
    return {{"MainForm", forms.MainForm},       {"AboutBox", forms.AboutBox},
            {"FormKV", forms.FormKV},           {"FormFileCache", forms.FormFileCache},
            {"FormZLM", forms.FormZLM},         {"FormHelpNS", forms.FormHelpNS},
            {"FormMRX", forms.FormMRX},         {"FormTDS", forms.FormTDS},
            {"FormStats", forms.FormStats},     {"FormHLPmac", forms.FormHLPmac},
            {"FormAvgFile", forms.FormAvgFile}, {"FormProd", forms.FormProd},
            {"FormHLPpq", forms.FormHLPpq}};
}

// The answer to "show": the window's caption and the text of each field on screen.
void answer(QWidget* shown) {
    QStringList line{"shown", shown->windowTitle()};
    for (QLineEdit* field : shown->findChildren<QLineEdit*>())
        if (field->isVisible() && !field->text().isEmpty()) line << field->text();
    std::printf("%s\n", line.join('\t').toUtf8().constData());
    std::fflush(stdout);
}

// Answers once the window system has put the window on screen (its next expose event), or after
// five seconds at the latest; the screen reader's side then waits for the window on the bus.
void answerWhenExposed(QWidget* shown) {
    class Waiter : public QObject {
    public:
        Waiter(QWidget* shown, QWindow* window) : QObject(window), shown_(shown), window_(window) {
            window->installEventFilter(this);
            QTimer::singleShot(5000, this, [this] { done(); });
        }
        bool eventFilter(QObject*, QEvent* event) override {
            // Answered after the expose event has been handled, so that the window has painted.
            if (event->type() == QEvent::Expose && window_->isExposed())
                QTimer::singleShot(0, this, [this] { done(); });
            return false;
        }

    private:
        void done() {
            if (answered_) return;
            answered_ = true;
            answer(shown_);
            deleteLater();
        }
        QWidget* shown_;
        QWindow* window_;
        bool answered_ = false;
    };
    if (QWindow* window = shown->windowHandle())
        new Waiter(shown, window);
    else
        answer(shown);
}

// The "serve" mode: one window at a time on screen, for a screen reader's look from outside.
void serve(mq::ui::Forms& forms, mq::ui::AppState& state) {
    state.Session.document().selectEdition(3, 5120);
    auto* input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, qApp);
    QObject::connect(input, &QSocketNotifier::activated, qApp, [&forms, input] {
        std::string line;
        char c = 0;
        while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n')
            line += c;
        const QStringList words = QString::fromStdString(line).split(' ', Qt::SkipEmptyParts);
        if (words.isEmpty() || words[0] == "quit") {
            input->setEnabled(false);
            QCoreApplication::exit(0);
            return;
        }
        for (const auto& [name, window] : registry(forms))
            if (window) window->hide();
        mq::ui::Form* shown = nullptr;
        for (const auto& [name, window] : registry(forms))
            if (name == words.value(1)) shown = window;
        if (!shown) {
            std::printf("error\tno window %s\n", qPrintable(words.value(1)));
            std::fflush(stdout);
            return;
        }
        shown->showModeless();
        if (auto* book = shown->findChild<QTabWidget*>("TabBook"))
            book->setCurrentIndex(words.value(2).toInt());
        answerWhenExposed(shown);
    });
    std::printf("ready\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    mq::ui::applyDesignLook(app);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    const int seconds = args.value(mode == "help" ? 3 : 2, "5").toInt();
    if (mode != "serve") QTimer::singleShot(seconds * 1000, [] { QCoreApplication::exit(0); });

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
    } else if (mode == "serve") {
        serve(forms, state);
    } else {
        std::cerr << "usage: app-preview splash|main|help NAME [seconds]|serve\n";
        return 2;
    }
    const int status = app.exec();
    mq::app::destroyWindows(forms);
    return status;
}
