#include "app/Startup.h"

#include "widgets/LocalNumbers.h"

#include "app/About.h"
#include "app/MQUIL.h"
#include "app/Splash.h"
#include "settings/KeyTables.h"
#include "widgets/EventGuard.h"
#include "widgets/LanguageTexts.h"
#include "widgets/MessageBox.h"
#include "widgets/Pictures.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <array>
#include <utility>

namespace mq::app {

using ui::AppState;
using ui::Forms;

namespace {

// The application shell's two windows; the registry the entries are given is the shell's.
Forms& shell(ui::WindowRegistry& forms) {
    return static_cast<Forms&>(forms);
}

template <class Window> ui::Form* buildShellWindow(Forms& forms, AppState& state, auto& slot) {
    auto* window = new Window(forms, state);
    slot = window;
    window->FormCreate();
    window->showCurrentDocument();
    return window;
}

// The main window: built at start-up.
constexpr WindowEntry kMainWindow{
    "MainForm",
    &texts::MainForm,
    nullptr,
    [](ui::WindowRegistry& forms, AppState& state) -> ui::Form* {
        if (TMainForm* built = shell(forms).MainForm) return built;
        return buildShellWindow<TMainForm>(shell(forms), state, shell(forms).MainForm);
    },
    nullptr,
    [](ui::WindowRegistry& forms) { delete std::exchange(shell(forms).MainForm, nullptr); },
};

// The about box: built after the main window's first frame, or when Help, About asks for it first.
constexpr WindowEntry kAboutBox{
    "AboutBox",
    &texts::AboutBox,
    nullptr,
    [](ui::WindowRegistry& forms, AppState& state) -> ui::Form* {
        if (TAboutBox* built = shell(forms).AboutBox.built()) return built;
        return buildShellWindow<TAboutBox>(shell(forms), state, shell(forms).AboutBox);
    },
    [](ui::WindowRegistry& forms, AppState& state) {
        shell(forms).AboutBox.setBuilder(
            [&forms, &state] { buildShellWindow<TAboutBox>(shell(forms), state, shell(forms).AboutBox); });
    },
    [](ui::WindowRegistry& forms) { delete shell(forms).AboutBox.release(); },
};

} // namespace

std::string qtLanguage(const SettingsReader& settings) {
    return ui::languageLocale(settings);
}

bool loadQtTranslations(const std::string& language) {
    // One set at a time: a start-up in another language replaces the one before.
    const QString name = QStringLiteral("memquillQtTranslations");
    if (auto* old = qApp->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    QLocale::setDefault(QLocale::system());
    if (language.empty() || language == "en" || language.rfind("en_", 0) == 0) return false;
    auto* translator = new QTranslator(qApp);
    translator->setObjectName(name);
    if (!translator->load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // The file dialogs' sizes, dates and file types follow Qt's default locale.
    QLocale::setDefault(QLocale(QString::fromStdString(language)));
    return true;
}

const std::vector<WindowEntry>& windowOrder() {
    // The order is behaviour: the first window whose language keys are missing ends the tool with
    // its message, and a window may rely on those before it.
    static const std::vector<WindowEntry> order = [] {
        std::vector<WindowEntry> all{kMainWindow, kAboutBox};
        const auto windows = ui::windowTable();
        all.insert(all.end(), windows.begin(), windows.end());
        return all;
    }();
    return order;
}

void startUp(Forms& forms, AppState& state, const SettingsDirectories& directories,
             const StartupHooks& hooks) {
    // 1. The splash; its creation finds the settings file and tests the language.
    auto* splash = new TSplashScreen(forms, state, directories);
    forms.SplashScreen = splash;
    splash->setGaugeObserver(hooks.gauge);
    ui::runGuarded(nullptr, [splash] { splash->FormCreate(); });

    // 2. On screen at once, before anything else is built.
    splash->showAndPaint();
    for (int value = 0; value <= 10; ++value)
        splash->setGauge(value);

    // 3. The texts that no window loads and Qt's own texts (its dialogs, buttons and key names) in
    // the chosen language; the application's title and icon. The title names the application where
    // the desktop names it (the message boxes, the desktop entry); Qt's display name would be
    // appended to every window's caption, which shows exactly as its texts give it.
    const SettingsReader settings(state.SettingsPath, state.SettingsCache);
    ui::setLanguageTexts(settings);
    loadQtTranslations(qtLanguage(settings));
    ui::setBoxTitle(ui::languageText(texts::shared::BoxTitle));
    QGuiApplication::setDesktopFileName(QStringLiteral("memquill"));
    QApplication::setWindowIcon(windowIcon());

    // 4. The main window, which releases the splash at the end of its creation; the texts of every
    // other window, in order. Those windows are built when first used.
    for (const WindowEntry& window : windowOrder()) {
        QWidget* built = nullptr;
        ui::runGuarded(forms.SplashScreen, [&] {
            if (!window.defer) {
                built = window.build(forms, state);
                return;
            }
            checkTexts(settings, *window.texts);
            if (window.checkMore) window.checkMore(settings);
            window.defer(forms, state);
        });
        if (hooks.checked) hooks.checked(window.name, built);
    }
    ui::connectWindows(forms);
}

void readyWindows(Forms& forms, AppState& state) {
    kAboutBox.defer(forms, state);
    ui::readyWindows(forms, state);
}

void buildEveryWindow(Forms& forms, AppState& state) {
    kAboutBox.build(forms, state);
    ui::buildEveryWindow(forms, state);
}

int runEventLoop(Forms& forms, const std::filesystem::path& serverFile) {
    // Closing the main window, by Exit or by its close box, ends the tool; no other window does.
    QApplication::setQuitOnLastWindowClosed(false);
    const auto ended = QObject::connect(forms.MainForm, &QDialog::finished, forms.MainForm,
                                        [] { QCoreApplication::exit(0); });
    if (!serverFile.empty()) forms.MainForm->openAtStart(serverFile);
    forms.MainForm->show();
    const int status = QApplication::exec();
    QObject::disconnect(ended);
    return status;
}

void destroyWindows(Forms& forms) {
    ui::destroyWindows(forms);
    kAboutBox.destroy(forms);
    kMainWindow.destroy(forms);
    delete std::exchange(forms.SplashScreen, nullptr);
}

} // namespace mq::app
