#include "app/AppTest.h"

#include "app/About.h"
#include "app/MQUIL.h"
#include "app/Splash.h"
#include "settings/KeyTables.h"
#include "widgets/Controls.h"
#include "widgets/PathLabel.h"
#include "windows/Form.h"
#include "windows/calculator/KVCalc.h"
#include "windows/sizing/KVcache.h"
#include "windows/stats/KVstats.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>

namespace {

using mq::test::AppTest;
using mq::test::expectedGauge;
using mq::test::ToolEnded;
using mq::test::widget;
using mq::ui::BoxKind;
using mq::ui::PathLabel;

// Whether a window of the tool with this object name exists.
bool windowExists(const std::string& name) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [&](const QWidget* window) {
        return dynamic_cast<const mq::ui::Form*>(window) && window->objectName().toStdString() == name;
    });
}

// The designed creation order of every window but the splash, then the planning views.
const std::vector<std::string> kDesignedOrder{
    "MainForm",  "AboutBox",  "FormKV",     "FormFileCache", "FormZLM",     "FormHelpNS",
    "FormMRX",   "FormTDS",   "FormStats",  "FormHLPmac",    "FormAvgFile", "FormProd",
    "FormHLPpq", "FormChart", "FormGrowth", "FormCompare",   "FormMeasure",
};

std::vector<std::string> tableOrder() {
    std::vector<std::string> names;
    for (const auto& entry : mq::app::windowOrder())
        names.emplace_back(entry.name);
    return names;
}

// The window of the start-up order with this name, built if it is not yet.
QWidget* buildNamed(mq::ui::Forms& forms, mq::ui::AppState& state, const std::string& name) {
    for (const auto& entry : mq::app::windowOrder())
        if (entry.name == name) return entry.build(forms, state);
    return nullptr;
}

QString captionOf(QObject* control) {
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(control)) return group->title();
    if (auto* menu = qobject_cast<QMenu*>(control)) return menu->title();
    if (auto* action = qobject_cast<QAction*>(control)) return action->text();
    if (auto* memo = dynamic_cast<mq::ui::Memo*>(control)) return memo->lines().value(0);
    return "(no caption)";
}

// The text that the window's first assignment put on screen, or nothing for a window without texts.
std::optional<std::pair<QString, QString>> firstLoadedText(QWidget* window,
                                                           const mq::SettingsReader& reader) {
    const auto table =
        std::find_if(mq::texts::All.begin(), mq::texts::All.end(), [&](const mq::LoaderTable* t) {
            return t->window == window->objectName().toStdString();
        });
    if (table == mq::texts::All.end()) return std::nullopt;
    const mq::Assignment& first = (*table)->assignments.front();
    const QString expected = QString::fromStdString(reader.text(first.key));
    if (first.kind == mq::TargetKind::WindowCaption) return std::pair{window->windowTitle(), expected};
    QObject* control =
        window->findChild<QObject*>(QString::fromUtf8(first.target.data(), first.target.size()));
    return std::pair{control ? captionOf(control) : "(missing control)", expected};
}

std::vector<QWidget*> visibleWindows() {
    std::vector<QWidget*> visible;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) visible.push_back(w);
    return visible;
}

bool anyWindowVisible() {
    return !visibleWindows().empty();
}

class Startup : public AppTest {};

TEST_F(Startup, BuildsTheMainWindowChecksEveryOtherWindowInOrderAndBuildsItOnFirstUse) {
    // German texts differ from the built-in English ones, so a loaded text shows.
    useSettings(mq::test::settingsWith("Language=ENGLISH", "Language=GERMAN"));
    const mq::SettingsReader reader(dir.path() / "mquil.ini");
    const std::vector<std::string> order = tableOrder();

    QPointer<TSplashScreen> splash;
    mq::app::StartupHooks watch;
    watch.gauge = [&](int value) {
        if (value != 0 || splash) return;
        splash = forms.SplashScreen;
        ASSERT_TRUE(splash);
        EXPECT_TRUE(splash->isVisible()) << "shown before the gauge moves";
        EXPECT_EQ(widget<PathLabel>(splash, "LabelPath")->text().toStdString(),
                  (dir.path() / "mquil.ini").string());
        EXPECT_EQ(widget<QLabel>(splash, "Label1")->text().toStdString(), reader.text("A1"));
        EXPECT_TRUE(created.empty());
    };
    watch.checked = [&](std::string_view name, QWidget* window) {
        SCOPED_TRACE(std::string(name));
        // Only the main window is built at start-up; no other window exists.
        EXPECT_EQ(window != nullptr, name == "MainForm");
        for (const std::string& other : order)
            EXPECT_EQ(windowExists(other), other == "MainForm") << other;
        if (name == "MainForm") {
            ASSERT_TRUE(window);
            EXPECT_EQ(window->objectName().toStdString(), name);
            EXPECT_FALSE(window->isVisible());
            const auto loaded = firstLoadedText(window, reader);
            ASSERT_TRUE(loaded);
            EXPECT_EQ(loaded->first.toStdString(), loaded->second.toStdString());
            EXPECT_EQ(gauge.back(), 100);
            EXPECT_EQ(forms.SplashScreen, nullptr) << "released by the main window";
        }
    };
    startUp(watch);

    EXPECT_EQ(created, order);
    EXPECT_EQ(order, kDesignedOrder) << "every window takes its place";
    EXPECT_EQ(gauge, expectedGauge(false));
    // The application's title, in the language's words, goes to the message boxes, not after every
    // window's caption.
    EXPECT_EQ(mq::ui::boxTitle().toStdString(), reader.text("S1"));
    EXPECT_EQ(QApplication::applicationDisplayName(), QApplication::applicationName());
    EXPECT_FALSE(QApplication::windowIcon().isNull());

    // The released splash goes as soon as an event loop runs; nothing else is on screen before it.
    ASSERT_TRUE(splash);
    EXPECT_EQ(visibleWindows(), std::vector<QWidget*>{splash.data()});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(splash);
    EXPECT_FALSE(anyWindowVisible());

    // Reaching a window through the registry builds it.
    EXPECT_EQ(forms.FormStats.built(), nullptr);
    TFormStats* stats = forms.FormStats;
    ASSERT_TRUE(stats);
    EXPECT_EQ(forms.FormStats.built(), stats);
    EXPECT_TRUE(windowExists("FormStats"));

    // Each window is built once, when first used, with its texts loaded, and shows nothing by itself.
    for (const std::string& name : order) {
        SCOPED_TRACE(name);
        QWidget* window = buildNamed(forms, state, name);
        ASSERT_TRUE(window);
        EXPECT_EQ(window->objectName().toStdString(), name);
        EXPECT_TRUE(windowExists(name));
        EXPECT_EQ(buildNamed(forms, state, name), window) << "built once";
        EXPECT_FALSE(window->isVisible());
        if (auto loaded = firstLoadedText(window, reader)) {
            EXPECT_EQ(loaded->first.toStdString(), loaded->second.toStdString());
        }
    }
}

// A window built after the server changed shows the server as it is, not its designed defaults.
TEST_F(Startup, AWindowBuiltAfterTheServerChangedShowsTheServer) {
    startUp();
    ASSERT_EQ(forms.FormFileCache.built(), nullptr);
    state.Session.document().typeFileCache("7777");
    TFormFileCache* fileCache = forms.FormFileCache;
    ASSERT_TRUE(fileCache);
    EXPECT_EQ(widget<mq::ui::SpinEdit>(fileCache, "EFilecache")->text(), "7777");
}

// Qt's own texts (the standard buttons of its dialogs, the names of keys in menus) come in the
// chosen language; English needs none.
TEST_F(Startup, QtsOwnTextsComeInTheChosenLanguage) {
    struct Row {
        const char* language;
        const char* cancel;
        const char* saveKeys;
    };
    const Row rows[] = {{"ENGLISH", "Cancel", "Ctrl+S"},  {"GERMAN", "Abbrechen", "Strg+S"},
                        {"FRENCH", "Annuler", "Ctrl+S"},  {"SPANISH", "Cancelar", "Control+S"},
                        {"ITALIAN", "Annulla", "Ctrl+S"}, {"DUTCH", "Annuleren", "Ctrl+S"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        useSettings(mq::test::settingsWith("Language=ENGLISH", std::string("Language=") + row.language));
        startUp();
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), row.cancel);
        auto* save = forms.FormKV->findChild<QAction*>("SaveServer1");
        ASSERT_TRUE(save);
        EXPECT_EQ(save->shortcut().toString(QKeySequence::NativeText), row.saveKeys);
        mq::app::destroyWindows(forms);
    }
}

// A section of its own names the language of Qt's texts by its "Locale" key.
TEST(QtLanguage, ComesFromTheSectionOrItsShippedName) {
    const auto of = [](const char* text) {
        return mq::app::qtLanguage(mq::SettingsReader(mq::IniFile::fromText(text)));
    };
    EXPECT_EQ(of("[MQUIL]\nLanguage=GERMAN\n[GER]\nA1=x\n"), "de");
    EXPECT_EQ(of("[MQUIL]\nLanguage=PORTUGUESE\n[POR]\nLocale=pt\n"), "pt");
    EXPECT_EQ(of("[MQUIL]\nLanguage=KLINGON\n[KLI]\nA1=x\n"), "");
    EXPECT_EQ(of("[MQUIL]\n"), "");
}

TEST_F(Startup, FindsTheSettingsInTheSystemFolderWhenTheUserFolderHasNone) {
    const std::string text = mq::test::readFile(dir.path() / "mquil.ini");
    std::filesystem::remove(dir.path() / "mquil.ini");
    const auto systemFile = dir.write("system/MQUIL.INI", text);
    QString shownPath;
    mq::app::StartupHooks watch;
    watch.gauge = [&](int value) {
        if (value == 0) shownPath = widget<PathLabel>(forms.SplashScreen, "LabelPath")->text();
    };
    startUp(watch);
    EXPECT_EQ(shownPath.toStdString(), systemFile.string());
    EXPECT_EQ(state.SettingsPath, systemFile);
}

TEST_F(Startup, TheSplashShowsALongSettingsPathWholeInsideTheWindow) {
    const auto deep = dir.write("home/alexandra.example-user/.config/memquill-settings-for-the-second-floor/"
                                "a-folder-name-that-is-longer-than-a-line-of-the-splash/mquil.ini",
                                mq::test::readFile(dir.path() / "mquil.ini"));
    ASSERT_GT(deep.string().size(), 150u);
    mq::SettingsDirectories dirs;
    dirs.windowsDir = deep.parent_path();
    TSplashScreen splash(forms, state, dirs);
    splash.FormCreate();
    const PathLabel* label = widget<PathLabel>(&splash, "LabelPath");
    const QStringList lines = label->lines();
    const QRect placed = label->geometry();
    EXPECT_EQ(lines.join(QString()).toStdString(), deep.string()) << "every character, nothing shortened";
    const QFontMetrics metrics(label->shownFont());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), placed.width()) << line.toStdString();
    // Up to three lines the font stays; beyond them it gets smaller, down to 7 pixels.
    EXPECT_GE(label->shownFont().pixelSize(), 7);
    EXPECT_TRUE(lines.size() <= 3 || label->shownFont().pixelSize() == 7) << lines.size() << " lines";
    EXPECT_EQ(placed.left(), 152);
    EXPECT_EQ(placed.bottom() + 1, 220) << "the last line stays where the designed line is";
    EXPECT_LE(placed.right() + 1, 302) << "inside the panel's border";
    EXPECT_GE(placed.top(), 0);
}

TEST_F(Startup, TheSplashGaugeIsPaintedAtMostOnceAFrame) {
    // Every painted step waits for the window system; steps that come faster than a frame are
    // shown together by the next paint.
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } counter;
    QElapsedTimer stepping;
    int steps = 0;
    int paintsByTen = -1;
    qint64 millisecondsByTen = 0;
    mq::app::StartupHooks watch;
    watch.gauge = [&](int value) {
        if (++steps == 1) {
            ASSERT_TRUE(forms.SplashScreen);
            widget<QProgressBar>(forms.SplashScreen, "Gauge")->installEventFilter(&counter);
            stepping.start();
        }
        if (steps == 11) {
            EXPECT_EQ(value, 10);
            EXPECT_EQ(widget<QProgressBar>(forms.SplashScreen, "Gauge")->value(), 10);
            paintsByTen = counter.paints;
            millisecondsByTen = stepping.elapsed();
        }
    };
    startUp(watch);
    EXPECT_GE(paintsByTen, 0);
    EXPECT_LE(paintsByTen, millisecondsByTen / 16 + 1) << "in " << millisecondsByTen << " ms";
}

struct FatalCase {
    const char* name;
    std::vector<std::string> removedKeys; // empty: no settings file at all
    const char* message;
    const char* failingWindow; // null: the splash ends the tool before it is shown
};
void PrintTo(const FatalCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupFatal : public AppTest, public testing::WithParamInterface<FatalCase> {};

TEST_P(StartupFatal, ShowsTheMessageEndsTheToolAndShowsNoWindow) {
    const FatalCase& c = GetParam();
    if (c.removedKeys.empty())
        std::filesystem::remove(dir.path() / "mquil.ini");
    else
        useSettings(mq::test::settingsWithout(c.removedKeys));
    const std::vector<std::string> order = tableOrder();

    expectBox(BoxKind::Error, c.message);
    try {
        startUp();
        ADD_FAILURE() << "the tool did not end";
    } catch (const ToolEnded& ended) {
        EXPECT_NE(ended.status, 0);
    }

    if (c.failingWindow) {
        EXPECT_EQ(gauge, expectedGauge(false)) << "the splash was shown and reached 100";
        const auto failing = std::find(order.begin(), order.end(), c.failingWindow);
        EXPECT_EQ(created, std::vector<std::string>(order.begin(), failing));
        ASSERT_TRUE(forms.MainForm);
    } else {
        EXPECT_TRUE(gauge.empty()) << "the splash was never shown";
        EXPECT_TRUE(created.empty());
        EXPECT_EQ(forms.MainForm, nullptr);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(anyWindowVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartupFatal,
    testing::Values(
        FatalCase{"NoSettingsFile", {}, "Missing MQUIL.INI file in windows directory!", nullptr},
        FatalCase{"LanguageMissing", {"Language"}, "Missing language in MQUIL.INI file!", nullptr},
        FatalCase{"SplashProbeKeyMissing", {"A1"}, "Missing language in MQUIL.INI file!", nullptr},
        FatalCase{
            "CalculatorProbeKeyMissing", {"D1"}, "KVcalc: Missing language in MQUIL.INI file!", "FormKV"},
        FatalCase{"NameSpaceHelpProbeKeyMissing",
                  {"L1"},
                  "HLPns: Missing language in MQUIL.INI file!",
                  "FormHelpNS"},
        FatalCase{
            "StatisticsProbeKeyMissing", {"F1"}, "KVstats: Missing language in MQUIL.INI file!", "FormStats"},
        FatalCase{"MacintoshHelpProbeKeyMissing",
                  {"J1"},
                  "HLPmac: Missing language in MQUIL.INI file!",
                  "FormHLPmac"},
        FatalCase{
            "ProductsProbeKeyMissing", {"K1"}, "KVprod: Missing language in MQUIL.INI file!", "FormProd"},
        FatalCase{"GroupwareHelpProbeKeyMissing",
                  {"M1"},
                  "HLPpq: Missing language in MQUIL.INI file!",
                  "FormHLPpq"}),
    [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.name); });

TEST_F(Startup, TheAboutBoxComesUpAboveTheUsableMainWindow) {
    startUp();
    forms.MainForm->show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == forms.AboutBox; }))
        << "the about box comes up after the main window, above it";
    EXPECT_TRUE(forms.MainForm->isVisible());
    // Above the main window, as its own window, but not above every window.
    EXPECT_FALSE(forms.AboutBox->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(forms.AboutBox->windowHandle()->transientParent(), forms.MainForm->windowHandle());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the main window stays usable";
    EXPECT_EQ(widget<QLabel>(forms.AboutBox, "Version")->text(), "v1.02 (970606)");

    // Help, About while it is still open: it comes up again, modal, with the same version.
    bool sawModal = false;
    QTimer::singleShot(0, forms.AboutBox, [&] {
        sawModal = QApplication::activeModalWidget() == forms.AboutBox && forms.AboutBox->isVisible();
        EXPECT_EQ(widget<QLabel>(forms.AboutBox, "Version")->text(), "v1.02 (970606)");
        QTest::mouseClick(widget<QPushButton>(forms.AboutBox, "BtnOkay"), Qt::LeftButton);
    });
    widget<QAction>(forms.MainForm, "About1")->trigger();
    EXPECT_TRUE(sawModal);
    EXPECT_FALSE(forms.AboutBox->isVisible());
}

// Started with a server file, the tool opens it in the calculator without the about box, which
// would come up hidden behind the calculator and stand in the way after it; File > Exit then ends
// the tool.
TEST_F(Startup, AServerFileGivenAtStartOpensWithoutTheAboutBoxInTheWay) {
    startUp();
    const auto file =
        dir.write("c.mqs", "[server]\nedition = 4\nraw-mb = 4096\nclients = 100\nmrx-mb = 37\n");
    bool calculatorShown = false, aboutWhileCalculator = true, aboutAfter = true;
    const auto aboutUp = [&] {
        const TAboutBox* about = forms.AboutBox.built();
        return about && about->isVisible();
    };
    // Inside the calculator's modal loop, once the main window's first frames have come and gone
    // (an about box would be up by then).
    QTimer::singleShot(500, forms.MainForm, [&] {
        calculatorShown = forms.FormKV->isVisible();
        aboutWhileCalculator = aboutUp();
        EXPECT_EQ(QApplication::activeModalWidget(), forms.FormKV.get());
        forms.FormKV->close();
        QTimer::singleShot(200, forms.MainForm, [&] {
            aboutAfter = aboutUp();
            widget<QAction>(forms.MainForm, "Exit1")->trigger();
        });
    });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    failsafe.start(10000);

    EXPECT_EQ(mq::app::runEventLoop(forms, file), 0) << "File > Exit ends the tool";
    EXPECT_TRUE(calculatorShown);
    EXPECT_FALSE(aboutWhileCalculator) << "the about box stands behind the calculator";
    EXPECT_FALSE(aboutAfter);
    EXPECT_EQ(state.Session.file(), file);

    // Without a file, the about box comes up as before.
    QTimer::singleShot(0, forms.MainForm, [&] {
        EXPECT_TRUE(QTest::qWaitFor(aboutUp));
        forms.AboutBox->close();
        widget<QAction>(forms.MainForm, "Exit1")->trigger();
    });
    EXPECT_EQ(mq::app::runEventLoop(forms), 0);
}

struct EndCase {
    const char* name;
    bool byExit; // File, Exit; otherwise the close box
};
void PrintTo(const EndCase& c, std::ostream* os) {
    *os << c.name;
}

class StartupEnd : public AppTest, public testing::WithParamInterface<EndCase> {};

TEST_P(StartupEnd, ClosingTheMainWindowEndsTheEventLoop) {
    putMusicFile();
    startUp();
    ASSERT_TRUE(forms.MainForm->Midi.isOpen());
    QTimer::singleShot(50, forms.MainForm, [this] {
        if (GetParam().byExit)
            widget<QAction>(forms.MainForm, "Exit1")->trigger();
        else
            forms.MainForm->close();
    });
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    failsafe.start(10000);

    EXPECT_EQ(mq::app::runEventLoop(forms), 0);
    EXPECT_FALSE(forms.MainForm->isVisible());
    // Exit closes the player itself; the close box leaves it to the window's end.
    EXPECT_EQ(forms.MainForm->Midi.isOpen(), !GetParam().byExit);
}

INSTANTIATE_TEST_SUITE_P(Ways, StartupEnd, testing::Values(EndCase{"Exit", true}, EndCase{"CloseBox", false}),
                         [](const testing::TestParamInfo<EndCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

// Without the test's hook a fatal settings error really ends the process, after its box.
TEST(StartupProcess, AFatalSettingsErrorEndsTheProcessWithAFailureStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    mq::test::TempDir empty;
    mq::SettingsDirectories nowhere{empty.path() / "user", empty.path() / "system"};
    EXPECT_EXIT(
        {
            mq::ui::setBoxResponder([](const mq::ui::BoxRequest& box) {
                std::fprintf(stderr, "box: %s\n", qPrintable(box.text));
                return mq::ui::Answer::Ok;
            });
            mq::ui::setFatalExitHook(nullptr);
            mq::ui::Forms forms;
            mq::ui::AppState state;
            mq::app::startUp(forms, state, nowhere);
        },
        testing::ExitedWithCode(1), "box: Missing MQUIL.INI file in windows directory!");
}

} // namespace
