/*
 * Builds the main window, brings it up behind the splash gauge and hands the user on to the
 * calculator, the server commands, the about box and the music. FormCreate runs the start-up: it
 * reads the music setting, starts the file and moves the gauge to 100. The windows find each other
 * through the shared list `forms`, while the chosen edition and the music flag live in `state`.
 * Server work goes through Commands, whose settle() must agree before the window exits.
 */
#include "app/MQUIL.h"

#include "app/About.h"
#include "app/Splash.h"
#include "model/Edition.h"
#include "settings/KeyTables.h"
#include "widgets/Controls.h"
#include "widgets/EventGuard.h"
#include "widgets/MessageBox.h"
#include "widgets/Pictures.h"
#include "windows/ServerCommands.h"
#include "windows/calculator/KVCalc.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QWindow>

#include <utility>

using namespace mq::ui;

namespace {

// The size of the area below the menu bar; the bar's own height is added when the window is sized.
constexpr int kClientWidth = 342;
constexpr int kClientHeight = 175;
constexpr const char* kMusicFile = "MQUIL.mid";

// The designed place of each edition's button, in the edition table's order; the button's name
// and caption come from the table.
struct ButtonPlace {
    int left, top, width, height;
};
// Rows pair with editions by position alone, so reordering the table means reordering these. An
// edition added without a row would still compile, and its button would get a place of all zeros.
constexpr std::array<ButtonPlace, mq::kEditions.size()> kEditionButtonPlaces{{
    {248, 72, 89, 33},  // BtnKVA
    {216, 16, 121, 33}, // BtnKVMA
    {8, 72, 89, 33},    // BtnKVB
    {8, 16, 121, 33},   // BtnKVMB
    {8, 128, 121, 33},  // BtnKVBM
    {216, 128, 121, 33} // BtnWL
}};

// The length is passed along because a string_view need not end in a NUL.
QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TMainForm::TMainForm(Forms& forms_, AppState& state_)
    : Form(forms_, state_), Midi(kMusicFile), forms(forms_) {
    setObjectName("MainForm");
    setWindowTitle("Memquill");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The order matters: the widgets are placed below the menu bar's height, and the handlers
    // connect to actions and buttons that the two earlier steps create.
    buildMenu();
    buildWidgets();
    connectHandlers();
}

void TMainForm::buildMenu() {
    Menubar = new QMenuBar(this);
    Menubar->setObjectName("Menubar");
    Menubar->setNativeMenuBar(false); // the client area below it keeps its designed size
    File1 = Menubar->addMenu("&File");
    File1->setObjectName("File1");
    Commands = new ServerCommands(this, forms, state);
    // A new server is one of the editions: its item opens their list.
    NewServerMenu = new QMenu(this);
    NewServerMenu->setObjectName("NewServerMenu");
    // These items reuse the button captions, trimmed of blanks at either end. Each handler keeps
    // its own copy of the OS flag.
    for (const mq::Edition& edition : mq::kEditions) {
        QAction* item =
            NewServerMenu->addAction(QString::fromUtf8(edition.buttonCaption.data(),
                                                       static_cast<qsizetype>(edition.buttonCaption.size()))
                                         .trimmed());
        connect(item, &QAction::triggered, this,
                guarded(this, [this, osFlag = edition.osFlag] { Commands->newServer(osFlag); }));
    }
    Commands->NewServer1->setMenu(NewServerMenu);
    File1->addActions({Commands->NewServer1, Commands->OpenServer1, Commands->OpenRecent1->menuAction()});
    File1->addSeparator();
    File1->addActions({Commands->SaveServer1, Commands->SaveServerAs1, Commands->CloseServer1});
    File1->addSeparator();
    Exit1 = File1->addAction("E&xit");
    Exit1->setObjectName("Exit1");
    Help1 = Menubar->addMenu("&Help");
    Help1->setObjectName("Help1");
    About1 = Help1->addAction("&About");
    About1->setObjectName("About1");
    Music = Help1->addAction("&Music");
    Music->setObjectName("Music");
    Music->setCheckable(true);
    // Checked to begin with; FormCreate takes the mark away when the music is off or its file is
    // missing.
    Music->setChecked(true);
}

void TMainForm::buildWidgets() {
    // The bar has not been laid out yet, so its height comes from the size hint. Taking it from
    // the style keeps the area below at its full 175 pixels whatever the menu font.
    const int menuHeight = Menubar->sizeHint().height();
    Menubar->setGeometry(0, 0, kClientWidth, menuHeight);
    setFixedSize(kClientWidth, kClientHeight + menuHeight);

    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    place(client, 0, menuHeight, kClientWidth, kClientHeight);
    // A plain child widget does not paint its own background unless told to, and the black would
    // not show.
    client->setAutoFillBackground(true);
    QPalette black = client->palette();
    black.setColor(QPalette::Window, Qt::black);
    client->setPalette(black);

    Image1 = new QLabel(client);
    Image1->setObjectName("Image1");
    Image1->setPixmap(mq::app::titlePicture());
    place(Image1, 71, 14, 200, 150);

    for (std::size_t i = 0; i < mq::kEditions.size(); ++i) {
        const mq::Edition& edition = mq::kEditions[i];
        const ButtonPlace& at = kEditionButtonPlaces[i];
        EditionButtons[i] = makeButton(client, fromView(edition.buttonName), fromView(edition.buttonCaption),
                                       at.left, at.top, at.width, at.height);
    }
}

void TMainForm::connectHandlers() {
    // The reference is bound to the table's entry, not to the loop variable, so it is still valid
    // when the button is clicked.
    for (std::size_t i = 0; i < mq::kEditions.size(); ++i)
        onClick(EditionButtons[i], [this, &edition = mq::kEditions[i]] { BtnEditionClick(edition); });
    // Ctrl+N opens the list of editions under the File menu.
    connect(Commands->NewServer1, &QAction::triggered, this, guarded(this, [this] {
                // popup returns at once and does not wait for a choice; the chosen item's own
                // handler starts the server.
                NewServerMenu->popup(
                    Menubar->mapToGlobal(Menubar->actionGeometry(File1->menuAction()).bottomLeft()));
            }));
    connect(Commands->CloseServer1, &QAction::triggered, this,
            guarded(this, [this] { Commands->closeServer(); }));
    // The recent list is read when the menu opens, so that it shows what another run added meanwhile.
    connect(File1, &QMenu::aboutToShow, this, guarded(this, [this] {
                Commands->fillRecent();
                enableServerCommands();
            }));
    connect(Exit1, &QAction::triggered, this, guarded(this, [this] { Exit1Click(); }));
    connect(About1, &QAction::triggered, this, guarded(this, [this] { About1Click(); }));
    connect(Music, &QAction::triggered, this, guarded(this, [this] { MusicClick(); }));
}

void TMainForm::FormCreate() {
    stepGauge(10, 20);

    {
        const mq::SettingsReader reader(state.SettingsPath, state.SettingsCache);
        // Only the exact text "OFF" switches the music off. With any other value, or none, the
        // flag stays as it was.
        if (reader.read(mq::keys::Music) == "OFF") state.MusicOn = false;
    }
    if (state.MusicOn && musicFileExists()) {
        setGauge(23);
        state.MusicOn = true;
        setGauge(26);
        setGauge(29);
        if (!Midi.open()) musicError();
        setGauge(32);
        if (!Midi.play()) musicError();
        stepGauge(33, 40);
    } else {
        // Reached when the setting is off and also when the file is missing, so the flag and the
        // menu mark agree either way. The gauge then goes from 20 straight to 40.
        state.MusicOn = false;
        Music->setChecked(false);
    }
    stepGauge(40, 60);
    setGauge(70);

    loadTexts(mq::texts::MainForm);

    setGauge(80);
    setGauge(90);
    setGauge(100);
    if (forms.SplashScreen) forms.SplashScreen->release();
}

void TMainForm::FormShow() {
    // The about box comes up once the main window is really on screen, above it: after its first
    // frame, so that it is built and painted after the window the user waits for.
    if (std::exchange(skipAbout_, false)) return;
    // The native window handle can still be null here, and the pending flag keeps a second showing
    // from installing the filter again.
    if (QWindow* window = windowHandle(); window && !aboutPending_) {
        aboutPending_ = true;
        window->installEventFilter(this);
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Qt also sends Expose when a window stops being visible, hence the isExposed test. The flag
    // and the filter are cleared first, so one showing brings up one box.
    if (aboutPending_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        aboutPending_ = false;
        watched->removeEventFilter(this);
        // Queued, so that the expose event is handled to its end before the box appears. By then
        // the window may have been hidden, which is why the call checks again.
        QMetaObject::invokeMethod(this,
                                  guarded(this,
                                          [this] {
                                              if (!isVisible()) return;
                                              if (TAboutBox* about = forms.AboutBox) about->showModeless();
                                          }),
                                  Qt::QueuedConnection);
    }
    return Form::eventFilter(watched, event);
}

void TMainForm::BtnEditionClick(const mq::Edition& edition) {
    TFormKV* calculator = forms.FormKV;
    if (!calculator) return;
    // The edition goes into the shared session before the calculator opens, so the window comes up
    // with the choice already made.
    state.Session.selectEdition(edition.osFlag);
    calculator->showModal();
}

void TMainForm::Exit1Click() {
    // When settle() refuses, nothing has been touched yet and the music plays on.
    if (!Commands->settle()) return;
    Midi.close();
    close();
}

bool TMainForm::FormCloseQuery() {
    return Commands->settle();
}

void TMainForm::openServer(const std::filesystem::path& file) {
    Commands->openFile(file);
}

void TMainForm::openAtStart(const std::filesystem::path& file) {
    skipAbout_ = true;
    // The file opens once the event loop runs, not during start-up. The path is captured by copy
    // because the caller's may be gone by then.
    QMetaObject::invokeMethod(this, guarded(this, [this, file] { openServer(file); }), Qt::QueuedConnection);
}

void TMainForm::enableServerCommands() {
    // Saving and closing need a server, and the document has one only when its OS flag belongs to
    // a known edition. This is worked out anew each time the File menu opens.
    const bool server = mq::findEdition(state.Session.document().osFlag()) != nullptr;
    for (QAction* command : {Commands->SaveServer1, Commands->SaveServerAs1, Commands->CloseServer1})
        command->setEnabled(server);
}

void TMainForm::About1Click() {
    TAboutBox* about = forms.AboutBox;
    if (!about) return;
    // Still open from the start: take it down, so that it comes up again as a modal box.
    if (about->isVisible()) about->hide();
    about->showModal();
}

void TMainForm::MusicClick() {
    // The flag decides, not the menu mark: Qt has already flipped the mark by the time this runs,
    // so each branch sets it explicitly.
    if (state.MusicOn) {
        Music->setChecked(false);
        if (!Midi.stop()) musicError();
        Midi.close();
        state.MusicOn = false;
    } else if (musicFileExists()) {
        Music->setChecked(true);
        if (!Midi.open()) musicError();
        if (!Midi.play()) musicError();
        state.MusicOn = true;
    } else {
        Music->setChecked(false); // the menu checked it on the click; without the file nothing changes
    }
}

void TMainForm::setGauge(int value) {
    if (forms.SplashScreen) forms.SplashScreen->setGauge(value);
}

void TMainForm::stepGauge(int from, int to) {
    // Both ends are included: 10 to 20 makes eleven steps.
    for (int value = from; value <= to; ++value)
        setGauge(value);
}

bool TMainForm::musicFileExists() const {
    return Midi.findFile().has_value();
}

void TMainForm::musicError() {
    // During start-up the splash is the window on screen; the box belongs to it.
    QWidget* owner = forms.SplashScreen && forms.SplashScreen->isVisible()
                         ? static_cast<QWidget*>(forms.SplashScreen)
                         : this;
    // The error text is filled in last, so a "%1" inside it is not taken for a placeholder.
    showBox(owner, BoxKind::Error,
            QStringLiteral("ErrorCode: %1\r\n%2")
                .arg(Midi.errorCode())
                .arg(QString::fromStdString(Midi.errorText())));
}
