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

using namespace mq::ui;

namespace {

constexpr int kClientWidth = 342;
constexpr int kClientHeight = 175;
constexpr const char* kMusicFile = "MQUIL.mid";

// The edition buttons at their designed places; the captions come from the edition table.
struct EditionButton {
    QPushButton* TMainForm::*button;
    const char* name;
    std::int32_t osFlag;
    int left, top, width, height;
};

} // namespace

TMainForm::TMainForm(Forms& forms_, AppState& state_)
    : Form(forms_, state_), Midi(kMusicFile), forms(forms_) {
    setObjectName("MainForm");
    setWindowTitle("Memquill");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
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
    Music->setChecked(true);
}

void TMainForm::buildWidgets() {
    const int menuHeight = Menubar->sizeHint().height();
    Menubar->setGeometry(0, 0, kClientWidth, menuHeight);
    setFixedSize(kClientWidth, kClientHeight + menuHeight);

    auto* client = new QWidget(this);
    client->setObjectName("ClientArea");
    place(client, 0, menuHeight, kClientWidth, kClientHeight);
    client->setAutoFillBackground(true);
    QPalette black = client->palette();
    black.setColor(QPalette::Window, Qt::black);
    client->setPalette(black);

    Image1 = new QLabel(client);
    Image1->setObjectName("Image1");
    Image1->setPixmap(mq::app::titlePicture());
    place(Image1, 71, 14, 200, 150);

    // Inside the window's own function: the table names its private buttons.
    static constexpr EditionButton kEditionButtons[] = {
        {&TMainForm::BtnKVA, "BtnKVA", 1, 248, 72, 89, 33},
        {&TMainForm::BtnKVMA, "BtnKVMA", 2, 216, 16, 121, 33},
        {&TMainForm::BtnKVB, "BtnKVB", 3, 8, 72, 89, 33},
        {&TMainForm::BtnKVMB, "BtnKVMB", 4, 8, 16, 121, 33},
        {&TMainForm::BtnKVBM, "BtnKVBM", 5, 8, 128, 121, 33},
        {&TMainForm::BtnWL, "BtnWL", 6, 216, 128, 121, 33},
    };
    for (const EditionButton& b : kEditionButtons) {
        const QString caption = QString::fromUtf8(mq::kEditions[b.osFlag - 1].buttonCaption.data(),
                                                  mq::kEditions[b.osFlag - 1].buttonCaption.size());
        this->*b.button = makeButton(client, b.name, caption, b.left, b.top, b.width, b.height);
    }
}

void TMainForm::connectHandlers() {
    onClick(BtnKVA, [this] { BtnKVAClick(); });
    onClick(BtnKVMA, [this] { BtnKVMAClick(); });
    onClick(BtnKVB, [this] { BtnKVBClick(); });
    onClick(BtnKVMB, [this] { BtnKVMBClick(); });
    onClick(BtnKVBM, [this] { BtnKVBMClick(); });
    onClick(BtnWL, [this] { BtnWLClick(); });
    // Ctrl+N opens the list of editions under the File menu.
    connect(Commands->NewServer1, &QAction::triggered, this, guarded(this, [this] {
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
    if (QWindow* window = windowHandle(); window && !aboutPending_) {
        aboutPending_ = true;
        window->installEventFilter(this);
    }
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (aboutPending_ && watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        aboutPending_ = false;
        watched->removeEventFilter(this);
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

void TMainForm::selectEdition(std::int32_t osFlag) {
    TFormKV* calculator = forms.FormKV;
    if (!calculator) return;
    state.Session.selectEdition(osFlag);
    calculator->showModal();
}

void TMainForm::BtnKVAClick() {
    selectEdition(1);
}
void TMainForm::BtnKVMAClick() {
    selectEdition(2);
}
void TMainForm::BtnKVBClick() {
    selectEdition(3);
}
void TMainForm::BtnKVMBClick() {
    selectEdition(4);
}
void TMainForm::BtnKVBMClick() {
    selectEdition(5);
}
void TMainForm::BtnWLClick() {
    selectEdition(6);
}

void TMainForm::Exit1Click() {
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

void TMainForm::enableServerCommands() {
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
    showBox(owner, BoxKind::Error,
            QStringLiteral("ErrorCode: %1\r\n%2")
                .arg(Midi.errorCode())
                .arg(QString::fromStdString(Midi.errorText())));
}
