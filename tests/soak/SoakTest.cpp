// A seeded soak of every window: the windows are created as start-up creates them, with the shipped
// settings, and a pseudo-random user clicks, types, tabs, opens and closes dialogs for N actions.
// The user also works with server files (new, open, open recent, save, save as, close; files in a
// temporary folder, a broken and a missing one among them, every file dialog and question answered)
// and opens the growth, comparison and chart windows, which take the same actions.
// After each action the rules that must always hold are checked. The layout editor is on (DEBUG=YES,
// its layout file in a temporary folder), so its pages, components and saves are in the run too;
// every save is read back. Every run takes a new seed unless MEMQUILL_SOAK_SEED gives one; N comes
// from MEMQUILL_SOAK_ACTIONS; both are printed first, so that a failure can be run again exactly.

#include "app/About.h"
#include "app/MQUIL.h"
#include "app/Startup.h"
#include "model/Calculation.h"
#include "model/Edition.h"
#include "model/LayoutFile.h"
#include "model/MirroredServer.h"
#include "model/ModuleRules.h"
#include "model/Numbers.h"
#include "model/ProductRules.h"
#include "server/ServerFile.h"
#include "server/ServerSession.h"
#include "settings/Errors.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"
#include "support/UiTest.h"
#include "widgets/Controls.h"
#include "widgets/FileDialog.h"
#include "widgets/OpenDialog.h"
#include "widgets/Printing.h"
#include "windows/ServerCommands.h"
#include "windows/calculator/KVCalc.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPns.h"
#include "windows/help/HLPpq.h"
#include "windows/products/KVprod.h"
#include "windows/products/LayoutEditor.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVstats.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using mq::test::widget;
using mq::test::widgets;
using mq::ui::BoxKind;
using mq::ui::BoxRequest;
using mq::ui::Edit;
using mq::ui::RadioGroup;
using mq::ui::SpinEdit;

const QString kEditorQuestion =
    QStringLiteral("This switches the Layout-Editor on, which is not yet ready. Continue?");

// A run that stays well below two minutes in the sanitizer build.
constexpr std::uint64_t kDefaultActions = 12000;

// A new seed for every run that is not told one.
std::uint64_t freshSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 0);
    if (*end != '\0') {
        ADD_FAILURE() << name << "=" << text << " is not a number; using " << fallback;
        return fallback;
    }
    return value;
}

std::string nameOf(const QObject* object) {
    if (!object) return "(none)";
    const QString name = object->objectName();
    return name.isEmpty() ? std::string(object->metaObject()->className()) : name.toStdString();
}

std::string boxText(const BoxRequest& box) {
    const char* kind = box.kind == BoxKind::Error         ? "error"
                       : box.kind == BoxKind::Information ? "information"
                                                          : "confirmation";
    return std::string(kind) + " \"" + box.text.toStdString() + "\"";
}

bool sameBoxes(const std::vector<BoxRequest>& a, const std::vector<BoxRequest>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || a[i].text != b[i].text) return false;
    return true;
}

std::string listBoxes(const std::vector<BoxRequest>& boxes) {
    if (boxes.empty()) return "none";
    std::string out;
    for (const BoxRequest& box : boxes)
        out += (out.empty() ? "" : ", ") + boxText(box);
    return out;
}

// The kinds of user action, for the choice and the counts.
enum class Kind {
    Click,
    Type,
    Focus,
    Key,
    Calculate,
    Open,
    Escape,
    CloseBox,
    Page,
    Menu,
    Switch,
    LabelClick,
    ServerFile,
    View
};
constexpr std::array kKinds{Kind::Click,  Kind::Type,       Kind::Focus,      Kind::Key,  Kind::Calculate,
                            Kind::Open,   Kind::Escape,     Kind::CloseBox,   Kind::Page, Kind::Menu,
                            Kind::Switch, Kind::LabelClick, Kind::ServerFile, Kind::View};
const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::Click:
        return "click";
    case Kind::Type:
        return "type";
    case Kind::Focus:
        return "focus";
    case Kind::Key:
        return "key";
    case Kind::Calculate:
        return "calculate";
    case Kind::Open:
        return "open-dialog";
    case Kind::Escape:
        return "escape";
    case Kind::CloseBox:
        return "close-box";
    case Kind::Page:
        return "page";
    case Kind::Menu:
        return "menu";
    case Kind::Switch:
        return "switch-window";
    case Kind::LabelClick:
        return "label-click";
    case Kind::ServerFile:
        return "server-file";
    case Kind::View:
        return "planning-view";
    }
    return "?";
}

// One user action in progress: the boxes it brought up and those it may bring up.
struct Frame {
    std::vector<BoxRequest> boxes;
    std::vector<BoxRequest> expected;
    // "Calculate" pressed during this action: what the calculation reads at that moment.
    std::optional<mq::CalcInputs> calcInputs;
    mq::Figures calcFigures;
    QString resultKB, resultMB;
    bool calculated = false;
    // The calculator's dialogs that were open when the action began.
    std::map<QWidget*, bool> openBefore;
    // "Save" pressed during this action: the file that the save must leave, made beside it.
    std::optional<std::filesystem::path> expectedLayout;
    bool saved = false;
    // Error boxes that this action may bring up, by their kind and a part of their text: those of a
    // file chosen in a dialog that cannot be opened or written, of a server that cannot be estimated.
    std::vector<std::pair<BoxKind, QString>> tolerated;
    // What a file dialog of this action is for.
    enum class Asks { Nothing, OpenServer, Compare } asks = Asks::Nothing;
};

class Soak : public mq::test::UiTest {
protected:
    Soak()
        : seed_(envNumber("MEMQUILL_SOAK_SEED", freshSeed())),
          total_(envNumber("MEMQUILL_SOAK_ACTIONS", kDefaultActions)), rng_(seed_) {
        // The layout editor on, its file in a folder of its own.
        std::filesystem::create_directory(layoutDir_);
        std::string settings = mq::test::shippedSettings();
        replaceLine(settings, "DEBUG=NO", "DEBUG=YES");
        replaceLine(settings, "Product_Path=./", "Product_Path=" + layoutDir_.string() + "/");
        useSettings(settings);
        // No music file in the current folder: the main window starts and stays silent.
        previousDir_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
        mq::ui::setBoxResponder([this](const BoxRequest& box) { return answer(box); });
        mq::ui::setPrintResponder([this](QPrinter& printer) { return print(printer); });
        mq::ui::setInputResponder(
            [this](const mq::ui::InputRequest&, QString& answer) { return input(answer); });
        std::filesystem::create_directory(serverDir_);
        std::filesystem::create_directory(exportDir_);
        // A file the server reader refuses: an edition that does not exist.
        std::ofstream(serverDir_ / "broken.mqs") << "[server]\nedition = 9\n";
        mq::ui::setOpenResponder([this](const mq::ui::OpenRequest& request, QString& chosen) {
            return chooseFileToOpen(request, chosen);
        });
        mq::ui::setSaveResponder([this](const mq::ui::SaveRequest& request, QString& chosen) {
            return chooseFileToSave(request, chosen);
        });
    }

    ~Soak() override {
        mq::ui::setPrintResponder(nullptr);
        mq::ui::setOpenResponder(nullptr);
        mq::ui::setSaveResponder(nullptr);
        mq::app::destroyWindows(forms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::filesystem::current_path(previousDir_);
    }

    void startUp();
    void run();
    void report(std::chrono::steady_clock::duration elapsed) const;

    const std::uint64_t seed_;
    const std::uint64_t total_;
    std::uint64_t done_ = 0;
    std::map<Kind, std::uint64_t> counts_;
    std::map<std::string, std::uint64_t> perWindow_;
    std::uint64_t calculations_ = 0, conversionBoxes_ = 0, dialogsOpened_ = 0;
    std::uint64_t layoutSaves_ = 0, pagesAdded_ = 0, editorSwitches_ = 0;
    std::map<std::string, std::uint64_t> serverFileActions_, viewActions_;
    std::uint64_t serverFilesChecked_ = 0, filesChosen_ = 0, exports_ = 0, unsavedQuestions_ = 0;

private:
    // Runs actions until the budget is spent or the modal window of this level closes.
    void drive();
    void step(QWidget* target);
    void perform(QWidget* target, Kind kind);

    std::vector<QWidget*> usableWindows(QWidget* modal) const;
    QWidget* currentWindow(QWidget* modal) const;
    bool activate(QWidget* window);
    std::vector<Kind> possibleKinds(QWidget* target) const;
    // The buttons of the window that open another window, as far as a user can click them now.
    std::vector<QAbstractButton*> openers(QWidget* target) const;

    // What a user does.
    void click(QAbstractButton* button);
    void clickInto(QLineEdit* field);
    void typeInto(QWidget* target);
    void moveFocus(QWidget* target);
    void pressKey(QWidget* target);
    QString randomText();
    void serverFileAction(QWidget* target);
    void viewAction(QWidget* target);
    mq::ui::ServerCommands* commandsOf(QWidget* target) const;
    void tolerateFailure(BoxKind kind, const QString& part);

    // The rules checked after every action.
    void checkAfter(Frame& frame);
    void checkModules();
    void checkProducts();
    void checkMirrored();
    void checkCalculation(Frame& frame);
    void checkSpinFields();
    void checkHandOver(const Frame& frame);
    void checkLayoutSave(const Frame& frame);
    void checkServerFile();
    void fail(const std::string& what);

    void watchWindows();
    mq::ui::Answer answer(const BoxRequest& box);
    bool print(QPrinter& printer);
    bool input(QString& answer);
    bool chooseFileToOpen(const mq::ui::OpenRequest& request, QString& chosen);
    bool chooseFileToSave(const mq::ui::SaveRequest& request, QString& chosen);
    static void replaceLine(std::string& text, const std::string& line, const std::string& with);
    mq::CalcInputs calculatorInputs() const;
    std::optional<BoxRequest> reportBox() const;

    template <class T> std::vector<T*> reachable(QWidget* window) const;
    std::size_t pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(rng_);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(rng_); }
    void log(const std::string& line);

    std::mt19937_64 rng_;
    std::filesystem::path previousDir_;
    std::vector<Frame*> frames_;
    std::deque<std::string> recent_;
    bool stop_ = false;
    std::vector<mq::ui::SpinEdit*> spins_;
    std::set<const QObject*> left_; // spin fields that lost the focus since they last had it
    // A sizing dialog, its total and the calculator's sub-total that every close of it writes.
    struct HandOver {
        QWidget* dialog;
        const QLineEdit* total;
        const QLineEdit* subTotal;
    };
    std::vector<HandOver> handOvers_;
    std::map<QWidget*, QString> closingTotal_;
    // The layout editor's folder, and a folder where the same save is made by the Qt-free writer.
    std::filesystem::path layoutDir_ = dir.path() / "layout";
    mq::test::TempDir expectedDir_;
    // The server files: saved here, opened from here, with one that cannot be read among them.
    std::filesystem::path serverDir_ = dir.path() / "servers";
    std::filesystem::path exportDir_ = dir.path() / "exports";
};

// Watches focus changes of the spin fields and the shows of the windows.
class Watcher : public QObject {
public:
    std::function<void(QObject*, QEvent*)> onEvent;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        onEvent(watched, event);
        return false;
    }
};

void Soak::startUp() {
    mq::SettingsDirectories dirs;
    dirs.windowsDir = dir.path();
    dirs.systemDir = dir.path() / "system";
    mq::app::startUp(forms, state, dirs);
    // The released splash goes with the deferred deletions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(state.MusicOn) << "no music file, no music";
    watchWindows();
}

void Soak::watchWindows() {
    auto* watcher = new Watcher;
    watcher->setParent(forms.MainForm);
    watcher->onEvent = [this](QObject* watched, QEvent* event) {
        if (event->type() == QEvent::FocusOut &&
            mq::ui::SpinEdit::leavesField(static_cast<QFocusEvent*>(event)->reason()))
            left_.insert(watched);
        if (event->type() == QEvent::FocusIn) left_.erase(watched);
        // Before the window's close handler runs: the total that the close hands over.
        if (event->type() == QEvent::Close)
            for (const HandOver& h : handOvers_)
                if (h.dialog == watched) closingTotal_[h.dialog] = h.total->text();
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow()) {
            // A window's show writes its fields anew.
            for (mq::ui::SpinEdit* spin : spins_)
                if (spin->window() == watched) left_.erase(spin);
            if (watched == forms.FormStats && !frames_.empty())
                if (auto box = reportBox()) frames_.back()->expected.push_back(*box);
            ++dialogsOpened_;
        }
    };
    const std::vector<QWidget*> windows{
        forms.MainForm,    forms.AboutBox, forms.FormKV,   forms.FormFileCache, forms.FormZLM,
        forms.FormHelpNS,  forms.FormMRX,  forms.FormTDS,  forms.FormStats,     forms.FormHLPmac,
        forms.FormAvgFile, forms.FormProd, forms.FormHLPpq};
    for (QWidget* window : windows) {
        ASSERT_NE(window, nullptr);
        window->installEventFilter(watcher);
        // The control classes have no meta-object of their own: found as line edits, told apart by type.
        for (QLineEdit* field : window->findChildren<QLineEdit*>())
            if (auto* spin = dynamic_cast<mq::ui::SpinEdit*>(field)) {
                spin->installEventFilter(watcher);
                spins_.push_back(spin);
            }
    }
    handOvers_ = {{forms.FormZLM, widget<mq::ui::Edit>(forms.FormZLM, "ETotalmem"),
                   widget<Edit>(forms.FormKV, "EZlmTotalMem")},
                  {forms.FormProd, widget<mq::ui::Edit>(forms.FormProd, "EProdTotalmem"),
                   widget<Edit>(forms.FormKV, "EProductTotalMem")},
                  {forms.FormTDS, widget<Edit>(forms.FormTDS, "ETotalTDSmem"),
                   widget<Edit>(forms.FormKV, "ETdsTotalMem")},
                  {forms.FormMRX, widget<Edit>(forms.FormMRX, "ETotalMRXmem"),
                   widget<Edit>(forms.FormKV, "EMrxTotalMem")}};

    TFormKV* kv = forms.FormKV;
    QObject::connect(widget<QPushButton>(kv, "BtnCalc"), &QAbstractButton::pressed, kv, [this, kv] {
        if (frames_.empty()) return;
        Frame& frame = *frames_.back();
        frame.calcInputs = calculatorInputs();
        frame.calcFigures = state.Session.document().figures();
        frame.resultKB = widget<Edit>(kv, "ETotalMemKB")->text();
        frame.resultMB = widget<Edit>(kv, "ETotalMemMB")->text();
    });
    QObject::connect(widget<QPushButton>(kv, "BtnCalc"), &QAbstractButton::clicked, kv, [this] {
        if (!frames_.empty()) frames_.back()->calculated = true;
    });
    QObject::connect(widget<QPushButton>(kv, "BtnHelp"), &QAbstractButton::clicked, kv, [this] {
        if (!frames_.empty())
            frames_.back()->expected.push_back(
                {BoxKind::Information, QStringLiteral("HELP catalog still not implemented. Sorry")});
    });
    // The layout editor's save: the same save made by the Qt-free writer beside it, from the file as
    // it was, is what the editor's file must read back as.
    mq::LayoutEditor* editor = forms.FormProd->layoutEditor();
    QObject::connect(editor->BtnSaveINI, &QAbstractButton::pressed, editor, [this, editor] {
        if (frames_.empty()) return;
        const std::filesystem::path expected = expectedDir_.path() / "PRODUCTS.INI";
        std::error_code ec;
        std::filesystem::remove(expected, ec);
        if (std::filesystem::exists(layoutDir_ / "PRODUCTS.INI"))
            std::filesystem::copy_file(layoutDir_ / "PRODUCTS.INI", expected, ec);
        if (ec) fail("cannot copy the layout file: " + ec.message());
        try {
            mq::saveLayout(expected,
                           editor->components().snapshot(widget<QTabWidget>(forms.FormProd, "TabBook")));
        } catch (const mq::IniWriteError& e) {
            fail(e.what());
        }
        frames_.back()->expectedLayout = expected;
    });
    QObject::connect(editor->BtnSaveINI, &QAbstractButton::clicked, editor, [this] {
        if (!frames_.empty()) frames_.back()->saved = true;
    });
    QObject::connect(editor->BtnNewTab, &QAbstractButton::clicked, editor, [this] { ++pagesAdded_; });
    for (QAbstractButton* detail :
         {widget<QToolButton>(forms.FormStats, "BtnMoreD"), widget<QToolButton>(forms.FormStats, "BtnLessD")})
        QObject::connect(detail, &QAbstractButton::clicked, forms.FormStats, [this] {
            if (!frames_.empty())
                if (auto box = reportBox()) frames_.back()->expected.push_back(*box);
        });
}

mq::ui::Answer Soak::answer(const BoxRequest& box) {
    // The end of the run closes every window: changes not saved are given up.
    if (box.kind == BoxKind::UnsavedChanges && (stop_ || done_ >= total_)) return mq::ui::Answer::Discard;
    if (frames_.empty())
        fail("a message box came up outside any action: " + boxText(box));
    else
        frames_.back()->boxes.push_back(box);
    if (box.kind == BoxKind::Error && box.text.endsWith("is not a valid integer value")) ++conversionBoxes_;
    if (!frames_.empty()) {
        Frame& frame = *frames_.back();
        for (const auto& [kind, part] : frame.tolerated)
            if (box.kind == kind && box.text.contains(part)) {
                frame.expected.push_back(box);
                break;
            }
    }
    // The question before changes are lost: only for a server with changes not saved; saved,
    // discarded or cancelled at random.
    if (box.kind == BoxKind::UnsavedChanges) {
        ++unsavedQuestions_;
        if (!state.Session.hasUnsavedChanges())
            fail("asked to save a server without unsaved changes: " + boxText(box));
        else if (!frames_.empty())
            frames_.back()->expected.push_back(box);
        static constexpr mq::ui::Answer answers[] = {mq::ui::Answer::Save, mq::ui::Answer::Discard,
                                                     mq::ui::Answer::Cancel};
        return answers[pick(std::size(answers))];
    }
    // The layout editor's switch: shown or cut off at random.
    if (box.kind == BoxKind::Confirmation && box.text == kEditorQuestion && chance(0.5)) {
        ++editorSwitches_;
        return mq::ui::Answer::Yes;
    }
    return box.kind == BoxKind::Confirmation ? mq::ui::Answer::No : mq::ui::Answer::Ok;
}

// The new-tab input box: mostly a caption, sometimes cancelled.
bool Soak::input(QString& answer) {
    if (chance(0.2)) return false;
    static const char* const captions[] = {"Modems", "Fax servers", "", "Tape drives", "Bänder", "Modems"};
    answer = QString::fromUtf8(captions[pick(std::size(captions))]);
    return true;
}

void Soak::tolerateFailure(BoxKind kind, const QString& part) {
    if (!frames_.empty()) frames_.back()->tolerated.emplace_back(kind, part);
}

// The open dialog: a server saved before, the broken file, a file that is not there, or cancelled.
// An error box naming a file that cannot be opened is expected then.
bool Soak::chooseFileToOpen(const mq::ui::OpenRequest& request, QString& chosen) {
    if (frames_.empty() || frames_.back()->asks == Frame::Asks::Nothing) {
        fail("an open dialog came up outside a server command: " + request.caption.toStdString());
        return false;
    }
    if (chance(0.15)) return false;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(serverDir_))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    files.push_back(serverDir_ / "gone.mqs");
    const std::filesystem::path file = files[pick(files.size())];
    chosen = QFile::decodeName(file.c_str());
    ++filesChosen_;
    log("open dialog: " + file.filename().string());
    // What the session makes of the file tells whether it opens.
    mq::server::ServerSession probe;
    try {
        if (frames_.back()->asks == Frame::Asks::Compare)
            (void)state.Session.compareWith(file);
        else
            (void)probe.open(file);
    } catch (const std::exception&) {
        tolerateFailure(BoxKind::Error, QFile::decodeName(file.filename().c_str()));
    }
    return true;
}

// The save dialog: a server file under one of a few names (one with letters beyond ASCII), or in a
// folder that is not there; an export into its folder; or cancelled.
bool Soak::chooseFileToSave(const mq::ui::SaveRequest& request, QString& chosen) {
    if (chance(0.15)) return false;
    const bool server = request.filter.contains(QStringLiteral("*.mqs"));
    std::filesystem::path file;
    if (server) {
        static const char* const names[] = {"a.mqs", "b.mqs", "Größe ä.mqs", "none/c.mqs"};
        file = serverDir_ / QFile::encodeName(QString::fromUtf8(names[pick(std::size(names))])).toStdString();
        // Refused when no file can describe the server, or the folder is not there.
        tolerateFailure(BoxKind::Error, QFile::decodeName(file.filename().c_str()));
    } else {
        ++exports_;
        file = exportDir_ / QFile::encodeName(QFileInfo(request.suggested).fileName()).toStdString();
    }
    ++filesChosen_;
    log("save dialog: " + file.string());
    chosen = QFile::decodeName(file.c_str());
    return true;
}

void Soak::replaceLine(std::string& text, const std::string& line, const std::string& with) {
    const std::size_t at = text.find("\n" + line + "\n");
    ASSERT_NE(at, std::string::npos) << "the shipped settings have no line " << line;
    text.replace(at + 1, line.size(), with);
}

// The print dialog: mostly cancelled, sometimes a PDF file in the temporary folder.
bool Soak::print(QPrinter& printer) {
    if (!chance(0.25)) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir.path() / "soak.pdf").string()));
    return true;
}

// The calculation's inputs as the calculator holds them, read from its controls and dialogs.
mq::CalcInputs Soak::calculatorInputs() const {
    const TFormKV* kv = forms.FormKV;
    mq::CalcInputs in;
    in.osFlag = state.Session.document().osFlag();
    in.baseCoreOS = state.Session.document().baseCoreOS();
    in.rawDiskMB = widget<SpinEdit>(kv, "ERawDisk")->value();
    in.blockIndex = widget<RadioGroup>(kv, "RGBlocksize")->itemIndex();
    in.duplexMirror = widget<QCheckBox>(kv, "CBoxDuplexMirror")->isChecked();
    in.compression = widget<QCheckBox>(kv, "CBoxCompression")->isChecked();
    in.suballocation = widget<QCheckBox>(kv, "CBoxSuballocation")->isChecked();
    in.cdSupport = widget<QCheckBox>(kv, "CBoxCDSupport")->isChecked();
    in.clients = widget<SpinEdit>(kv, "EClients")->value();
    in.totalFiles = widget<SpinEdit>(kv, "ETotalFiles")->value();
    in.os2 = {widget<QCheckBox>(kv, "CBoxNSOS")->isChecked(), widget<QCheckBox>(kv, "CBoxSaOS")->isChecked(),
              widget<SpinEdit>(kv, "EOS2Files")->value()};
    in.mac = {widget<QCheckBox>(kv, "CBoxNSMac")->isChecked(),
              widget<QCheckBox>(kv, "CBoxSaMAC")->isChecked(), widget<SpinEdit>(kv, "EMacFiles")->value()};
    in.nfs = {widget<QCheckBox>(kv, "CBoxNSNFS")->isChecked(),
              widget<QCheckBox>(kv, "CBoxSaNFS")->isChecked(), widget<SpinEdit>(kv, "ENFSFiles")->value()};
    in.cdTotalFiles = widget<SpinEdit>(kv, "ECDTotalFiles")->value();
    in.cdCapacityMB = widget<SpinEdit>(kv, "ECDdiskCapacity")->value();
    in.fileCachePerClient = widget<SpinEdit>(forms.FormFileCache, "EFilecache")->boundedValue();
    in.avgFileSize = widget<SpinEdit>(forms.FormAvgFile, "EAvgFilesize")->boundedValue();
    in.modulesText = widget<Edit>(kv, "EZlmTotalMem")->text().toStdString();
    in.productsText = widget<Edit>(kv, "EProductTotalMem")->text().toStdString();
    in.directoryText = widget<Edit>(kv, "ETdsTotalMem")->text().toStdString();
    in.mirroredText = widget<Edit>(kv, "EMrxTotalMem")->text().toStdString();
    return in;
}

// The box that building the report brings up: the first sub-total it reads that is not a whole
// number, in the report's order.
std::optional<BoxRequest> Soak::reportBox() const {
    const TFormKV* kv = forms.FormKV;
    std::vector<const QLineEdit*> read{widget<Edit>(kv, "EZlmTotalMem")};
    if (mq::editionOf(state.Session.document().osFlag()).countsDirectory)
        read.push_back(widget<Edit>(kv, "ETdsTotalMem"));
    if (mq::editionOf(state.Session.document().osFlag()).countsMirrored)
        read.push_back(widget<Edit>(kv, "EMrxTotalMem"));
    read.push_back(widget<Edit>(kv, "EProductTotalMem"));
    for (const QLineEdit* field : read) {
        const std::string text = field->text().toStdString();
        if (!mq::tryParseInt(text)) {
            // The message names the field as a screen reader does.
            const QString message = QString::fromStdString(mq::conversionMessage(text));
            const QString name = field->accessibleName();
            return BoxRequest{BoxKind::Error, name.isEmpty() ? message : name + ": " + message};
        }
    }
    return std::nullopt;
}

void Soak::log(const std::string& line) {
    recent_.push_back(line);
    if (recent_.size() > 40) recent_.pop_front();
}

void Soak::fail(const std::string& what) {
    std::string trail;
    for (const std::string& line : recent_)
        trail += "  " + line + "\n";
    ADD_FAILURE() << what << "\nafter action " << done_ << " of " << total_
                  << "; rerun with MEMQUILL_SOAK_SEED=" << seed_ << " MEMQUILL_SOAK_ACTIONS=" << done_
                  << "\nthe last actions:\n"
                  << trail;
    stop_ = true;
}

template <class T> std::vector<T*> Soak::reachable(QWidget* window) const {
    std::vector<T*> found;
    for (T* w : window->findChildren<T*>())
        if (w->window() == window && w->isVisible() && w->isEnabled() && !w->visibleRegion().isEmpty())
            found.push_back(w);
    return found;
}

// The windows a user can reach now: the modal window of this level and those that belong to it, or
// without a modal window every window on screen.
std::vector<QWidget*> Soak::usableWindows(QWidget* modal) const {
    std::vector<QWidget*> usable;
    if (modal) usable.push_back(modal);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == modal || !w->isVisible() || !dynamic_cast<mq::ui::Form*>(w)) continue;
        if (!modal || (w->windowHandle() && w->windowHandle()->transientParent() == modal->windowHandle()))
            usable.push_back(w);
    }
    return usable;
}

QWidget* Soak::currentWindow(QWidget* modal) const {
    const std::vector<QWidget*> usable = usableWindows(modal);
    QWidget* active = QApplication::activeWindow();
    for (QWidget* w : usable)
        if (w == active) return w;
    // The window manager's part: the window that opened the one that went is active again.
    if (modal) return modal;
    return forms.MainForm;
}

bool Soak::activate(QWidget* window) {
    if (QApplication::activeWindow() == window) return true;
    window->activateWindow();
    return QTest::qWaitForWindowActive(window, 2000);
}

void Soak::run() {
    std::cout << "soak: seed " << seed_ << " (MEMQUILL_SOAK_SEED), " << total_
              << " actions (MEMQUILL_SOAK_ACTIONS)" << std::endl;
    forms.MainForm->show(); // as the event loop's start does: the about box comes up above it
    ASSERT_TRUE(QTest::qWaitFor([this] { return forms.AboutBox->isVisible(); }));
    drive();
    EXPECT_EQ(done_, total_) << "the run stopped early";
}

void Soak::drive() {
    QWidget* modal = QApplication::activeModalWidget();
    while (!stop_ && done_ < total_) {
        if (modal && !modal->isVisible()) return; // closed: back to the level that opened it
        QWidget* target = currentWindow(modal);
        if (!activate(target)) {
            fail("the window " + nameOf(target) + " could not be activated");
            break;
        }
        step(target);
    }
    // Out of actions (or failed): the modal window of this level closes, so that its opener returns.
    if (modal && modal->isVisible()) modal->close();
}

void Soak::step(QWidget* target) {
    Frame frame;
    ++done_;
    for (const HandOver& h : handOvers_)
        frame.openBefore[h.dialog] = h.dialog->isVisible();

    const std::vector<Kind> kinds = possibleKinds(target);
    std::vector<int> weights;
    for (Kind kind : kinds) {
        switch (kind) {
        case Kind::Click:
            weights.push_back(30);
            break;
        case Kind::Type:
            weights.push_back(22);
            break;
        case Kind::Focus:
            weights.push_back(10);
            break;
        case Kind::Key:
            weights.push_back(8);
            break;
        case Kind::Calculate:
            weights.push_back(5);
            break;
        case Kind::Open:
            weights.push_back(5);
            break;
        case Kind::Escape:
            weights.push_back(2);
            break;
        case Kind::CloseBox:
            weights.push_back(1);
            break;
        case Kind::Page:
            weights.push_back(5);
            break;
        case Kind::Menu:
            weights.push_back(3);
            break;
        case Kind::Switch:
            weights.push_back(2);
            break;
        case Kind::LabelClick:
            weights.push_back(1);
            break;
        case Kind::ServerFile:
            weights.push_back(3);
            break;
        case Kind::View:
            weights.push_back(2);
            break;
        }
    }
    const Kind kind = kinds[std::discrete_distribution<std::size_t>(weights.begin(), weights.end())(rng_)];
    ++counts_[kind];
    ++perWindow_[nameOf(target)];

    // A modal window that the action opens runs its own loop; the next actions go to it from there.
    frames_.push_back(&frame);
    // The growth window checks each field as it is left and at Show: a range typed wrong is said in a
    // box that names the field.
    if (target->objectName() == QLatin1String("FormGrowth"))
        tolerateFailure(BoxKind::Error, QStringLiteral("The field \""));
    QWidget* modalBefore = QApplication::activeModalWidget();
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != modalBefore && modal->isVisible()) {
            watch.stop();
            drive();
        }
    });
    watch.start();
    perform(target, kind);
    watch.stop();
    frames_.pop_back();

    if (!stop_) checkAfter(frame);
}

std::vector<Kind> Soak::possibleKinds(QWidget* target) const {
    std::vector<Kind> kinds;
    if (!reachable<QAbstractButton>(target).empty()) kinds.push_back(Kind::Click);
    if (!reachable<QLineEdit>(target).empty()) kinds.push_back(Kind::Type);
    kinds.push_back(Kind::Focus);
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == target)
        kinds.push_back(Kind::Key);
    if (target == forms.FormKV && widget<QPushButton>(forms.FormKV, "BtnCalc")->isEnabled())
        kinds.push_back(Kind::Calculate);
    if (!openers(target).empty()) kinds.push_back(Kind::Open);
    if (target != forms.MainForm) {
        kinds.push_back(Kind::Escape);
        kinds.push_back(Kind::CloseBox);
    }
    if (target == forms.FormProd) {
        kinds.push_back(Kind::Page);
        kinds.push_back(Kind::LabelClick);
    }
    if (target == forms.MainForm) kinds.push_back(Kind::Menu);
    if (commandsOf(target)) kinds.push_back(Kind::ServerFile);
    if (target == forms.FormKV || target == forms.FormStats) kinds.push_back(Kind::View);
    if (usableWindows(QApplication::activeModalWidget()).size() > 1) kinds.push_back(Kind::Switch);
    return kinds;
}

std::vector<QAbstractButton*> Soak::openers(QWidget* target) const {
    std::vector<QAbstractButton*> candidates;
    if (target == forms.MainForm)
        candidates = widgets<QAbstractButton>(forms.MainForm,
                                              {"BtnKVA", "BtnKVMA", "BtnKVB", "BtnKVMB", "BtnKVBM", "BtnWL"});
    else if (target == forms.FormKV)
        candidates =
            widgets<QAbstractButton>(forms.FormKV, {"BtnFilecache", "BtnFilesize", "BtnZLMs", "BtnProducts",
                                                    "BtnTDS", "BtnMRX", "BtnDetails", "BtnNSHelp"});
    else if (target == forms.FormProd)
        candidates = {widget<QToolButton>(forms.FormProd, "BtnMacHelp"),
                      widget<QToolButton>(forms.FormProd, "BtnPQHelp")};
    std::vector<QAbstractButton*> usable;
    for (QAbstractButton* button : candidates)
        if (button->isVisible() && button->isEnabled() && !button->visibleRegion().isEmpty())
            usable.push_back(button);
    return usable;
}

void Soak::click(QAbstractButton* button) {
    // On the box or the item's circle of a check box or radio item, whatever the control's width.
    const bool indicator = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    const QPoint at = indicator ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void Soak::clickInto(QLineEdit* field) {
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, field->height() / 2));
}

QString Soak::randomText() {
    const auto digits = [this](std::size_t count) {
        QString text;
        for (std::size_t i = 0; i < count; ++i)
            text += QChar('0' + static_cast<int>(pick(10)));
        return text;
    };
    switch (pick(12)) {
    case 0:
        return {};
    case 1: {
        static const char* const huge[] = {"2147483647",  "2147483648", "-2147483648", "4294967296",
                                           "99999999999", "9999999",    "999999999"};
        return huge[pick(std::size(huge))];
    }
    case 2:
        return "-" + digits(1 + pick(4));
    case 3: {
        static const char* const odd[] = {"$FF",  "$7FFFFFFF", " 12", "12 ", "1e3",
                                          "0x10", "+5",        "1.5", "abc"};
        return odd[pick(std::size(odd))];
    }
    case 4: {
        QString text = digits(1 + pick(3));
        text.insert(static_cast<int>(pick(static_cast<std::size_t>(text.size()) + 1)),
                    QChar('a' + static_cast<int>(pick(26))));
        return text;
    }
    default:
        return digits(1 + pick(6));
    }
}

void Soak::typeInto(QWidget* target) {
    QLineEdit* field = nullptr;
    auto* focus = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (focus && focus->window() == target && chance(0.5)) {
        field = focus;
    } else {
        const auto fields = reachable<QLineEdit>(target);
        field = fields[pick(fields.size())];
        clickInto(field);
    }
    const QString text = randomText();
    const std::size_t how = pick(4);
    if (how == 0) {
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClicks(field, text); // appended
    } else if (how == 1 && !field->text().isEmpty()) {
        QTest::keyClick(field, Qt::Key_End);
        QTest::keyClick(field, Qt::Key_Backspace);
    } else {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text); // replaced
    }
    log("type \"" + text.toStdString() + "\" into " + nameOf(field) + " -> \"" + field->text().toStdString() +
        "\"");
}

void Soak::moveFocus(QWidget* target) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* receiver = focus && focus->window() == target ? focus : target;
    const std::size_t how = pick(3);
    if (how == 0) {
        QTest::keyClick(receiver, Qt::Key_Tab);
        log("Tab from " + nameOf(receiver));
    } else if (how == 1) {
        QTest::keyClick(receiver, Qt::Key_Backtab, Qt::ShiftModifier);
        log("Shift+Tab from " + nameOf(receiver));
    } else {
        const auto fields = reachable<QLineEdit>(target);
        if (fields.empty()) {
            QTest::keyClick(receiver, Qt::Key_Tab);
            log("Tab from " + nameOf(receiver));
            return;
        }
        QLineEdit* field = fields[pick(fields.size())];
        clickInto(field);
        log("click into " + nameOf(field) + " from " + nameOf(receiver));
    }
}

void Soak::pressKey(QWidget* target) {
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != target) return;
    static const std::pair<Qt::Key, const char*> keys[] = {
        {Qt::Key_Up, "Up"},       {Qt::Key_Down, "Down"},           {Qt::Key_Left, "Left"},
        {Qt::Key_Right, "Right"}, {Qt::Key_Space, "Space"},         {Qt::Key_Return, "Return"},
        {Qt::Key_Home, "Home"},   {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Delete, "Delete"},
    };
    const auto& key = keys[pick(std::size(keys))];
    log(std::string(key.second) + " on " + nameOf(focus));
    QTest::keyClick(focus, key.first);
}

void Soak::perform(QWidget* target, Kind kind) {
    const std::string where = "#" + std::to_string(done_) + " [" + nameOf(target) + "] ";
    log(where + kindName(kind));
    switch (kind) {
    case Kind::Click: {
        const auto buttons = reachable<QAbstractButton>(target);
        QAbstractButton* button = buttons[pick(buttons.size())];
        log("click " + nameOf(button) + (button->parent() ? " in " + nameOf(button->parent()) : ""));
        click(button);
        break;
    }
    case Kind::Type:
        typeInto(target);
        break;
    case Kind::Focus:
        moveFocus(target);
        break;
    case Kind::Key:
        pressKey(target);
        break;
    case Kind::Calculate:
        click(widget<QPushButton>(forms.FormKV, "BtnCalc"));
        break;
    case Kind::Open: {
        const auto buttons = openers(target);
        QAbstractButton* button = buttons[pick(buttons.size())];
        log("click " + nameOf(button));
        click(button);
        break;
    }
    case Kind::Escape: {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == target ? focus : target, Qt::Key_Escape);
        break;
    }
    case Kind::CloseBox:
        target->close();
        break;
    case Kind::Page: {
        QTabBar* bar = widget<QTabWidget>(forms.FormProd, "TabBook")->tabBar();
        const int page = static_cast<int>(pick(static_cast<std::size_t>(bar->count())));
        log("page " + std::to_string(page));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        break;
    }
    case Kind::Menu:
        if (chance(0.5)) {
            log("Help, About");
            widget<QAction>(forms.MainForm, "About1")->trigger();
        } else {
            log("Help, Music");
            widget<QAction>(forms.MainForm, "Music")->trigger();
        }
        break;
    case Kind::Switch: {
        std::vector<QWidget*> others;
        for (QWidget* w : usableWindows(QApplication::activeModalWidget()))
            if (w != target) others.push_back(w);
        QWidget* next = others[pick(others.size())];
        log("to " + nameOf(next));
        if (!activate(next)) fail("the window " + nameOf(next) + " could not be activated");
        break;
    }
    case Kind::LabelClick:
        // The settings of the run say DEBUG=YES: the click asks whether to switch the editor.
        frames_.back()->expected.push_back({BoxKind::Confirmation, kEditorQuestion});
        QTest::mouseClick(widget<QLabel>(forms.FormProd, "Label1"), Qt::LeftButton);
        break;
    case Kind::ServerFile:
        serverFileAction(target);
        break;
    case Kind::View:
        viewAction(target);
        break;
    }
}

// The server commands of the main window and of the calculator.
mq::ui::ServerCommands* Soak::commandsOf(QWidget* target) const {
    if (target == forms.MainForm) return &forms.MainForm->commands();
    if (target == forms.FormKV) return &forms.FormKV->commands();
    return nullptr;
}

// A server command by its key (the recent list as its menu offers it): new (the calculator's), open,
// open recent, save, save as, close.
void Soak::serverFileAction(QWidget* target) {
    mq::ui::ServerCommands* commands = commandsOf(target);
    struct Command {
        const char* name;
        QKeySequence key;
        Frame::Asks asks;
    };
    static const Command kCommands[] = {
        {"new", QKeySequence(Qt::CTRL | Qt::Key_N), Frame::Asks::Nothing},
        {"open", QKeySequence(Qt::CTRL | Qt::Key_O), Frame::Asks::OpenServer},
        {"recent", QKeySequence(), Frame::Asks::Nothing},
        {"save", QKeySequence(Qt::CTRL | Qt::Key_S), Frame::Asks::Nothing},
        {"save-as", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), Frame::Asks::Nothing},
        {"close", QKeySequence(Qt::CTRL | Qt::Key_W), Frame::Asks::Nothing}};
    // The main window's "New" offers the editions in a menu: the edition buttons do that already.
    const Command& command =
        kCommands[target == forms.MainForm ? 1 + pick(std::size(kCommands) - 1) : pick(std::size(kCommands))];
    log(std::string("server file: ") + command.name + " in " + nameOf(target));
    ++serverFileActions_[command.name];
    frames_.back()->asks = command.asks;
    if (command.key.isEmpty()) {
        commands->fillRecent();
        const QList<QAction*> items = commands->OpenRecent1->actions();
        if (items.isEmpty()) return;
        QAction* item = items[static_cast<int>(pick(static_cast<std::size_t>(items.size())))];
        log("recent: " + item->text().toStdString());
        const QString path = item->text().section(' ', 1).replace(QStringLiteral("&&"), QStringLiteral("&"));
        if (!std::filesystem::exists(QFile::encodeName(path).toStdString()))
            tolerateFailure(BoxKind::Error, path);
        item->trigger();
        left_.clear();
        return;
    }
    const QKeyCombination key = command.key[0];
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
    // The command writes every window's fields anew, as a show does (the raw disk's "0" among them).
    left_.clear();
}

// The planning views by their keys: the growth of the server and the comparison with a server file
// from the calculator, the chart from the statistics window. Each opens modally; the next actions
// go to it. A server that cannot be estimated is said in an error box.
void Soak::viewAction(QWidget* target) {
    std::string name;
    if (target == forms.FormStats) {
        name = "chart";
    } else if (chance(0.5)) {
        name = "growth";
    } else {
        name = "compare";
        frames_.back()->asks = Frame::Asks::Compare;
    }
    log("view: " + name);
    ++viewActions_[name];
    try {
        (void)state.Session.estimate();
        if (name == "compare") (void)state.Session.options();
    } catch (const std::exception& e) {
        tolerateFailure(BoxKind::Error, QString::fromStdString(e.what()));
    }
    QTest::keyClick(target, name == "compare" ? Qt::Key_D : Qt::Key_G, Qt::ControlModifier);
}

void Soak::checkAfter(Frame& frame) {
    checkCalculation(frame);
    if (!sameBoxes(frame.boxes, frame.expected))
        fail("message boxes: " + listBoxes(frame.boxes) + "; expected: " + listBoxes(frame.expected));
    checkModules();
    checkProducts();
    checkMirrored();
    checkSpinFields();
    checkHandOver(frame);
    checkLayoutSave(frame);
    checkServerFile();
}

// The calculation's results of a server as text, or the error that stops it. The products window's
// own figures are left out: they follow the edition of the moment they were entered in, which a
// file does not record (the calculator reads the products sub-total, which the file holds).
std::string estimateText(const mq::server::ServerSession& session) {
    std::ostringstream out;
    out.precision(9);
    try {
        bool products = false;
        mq::server::forEachResultValue(session.estimate(), [&](std::string_view name, const auto& value) {
            if (name == "MacMem") products = true;
            if (!products) out << name << "=" << value << "\n";
        });
    } catch (const std::exception& e) {
        out << "error: " << e.what() << "\n";
    }
    return out.str();
}

// A server without unsaved changes is its file's: saving it now writes the text its file was saved
// as (or, for a file opened, what saving it unchanged writes), and the server the file opens to
// calculates as the one on display.
void Soak::checkServerFile() {
    const mq::server::ServerSession& session = state.Session;
    if (session.file().empty() || session.hasUnsavedChanges()) return;
    ++serverFilesChecked_;
    const std::string disk = mq::test::readFile(session.file());
    std::string now;
    mq::server::ServerSession reopened;
    try {
        now = mq::server::serverText(session.document());
        (void)reopened.open(session.file());
    } catch (const std::exception& e) {
        fail("the server of the file " + session.file().string() +
             " cannot be saved or opened again: " + e.what() + "\nthe file:\n" + disk);
        return;
    }
    if (now != session.savedText()) {
        fail("the server on display has no unsaved changes, but saving it now writes\n" + now +
             "\nwhere it was saved as\n" + session.savedText());
        return;
    }
    const std::string shown = estimateText(session), fromFile = estimateText(reopened);
    if (shown != fromFile)
        fail("the server file " + session.file().string() + " opens to a server that calculates\n" +
             fromFile + "\nwhere the server on display calculates\n" + shown + "\nthe file:\n" + disk);
}

// A save of the layout editor left its file whole: what the Qt-free writer makes of the page on
// display and the file before, and nothing else in its folder.
void Soak::checkLayoutSave(const Frame& frame) {
    if (!frame.saved) return;
    if (!frame.expectedLayout) {
        fail("the layout was saved without pressing \"Save\"");
        return;
    }
    ++layoutSaves_;
    const std::filesystem::path file = layoutDir_ / "PRODUCTS.INI";
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fail("the saved layout file " + file.string() + " cannot be opened: " + std::strerror(errno));
        return;
    }
    std::string saved((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) {
        fail("the saved layout file " + file.string() + " cannot be read back");
        return;
    }
    if (saved != mq::test::readFile(*frame.expectedLayout)) {
        fail("the saved layout file differs from what the save makes of the page on display:\n" + saved);
        return;
    }
    const mq::IniFile back = mq::IniFile::fromText(saved);
    const int extensionPages = widget<QTabWidget>(forms.FormProd, "TabBook")->count() - 4;
    if (back.read("TabBook", "Pages", "") != std::to_string(extensionPages))
        fail("the saved layout file gives \"Pages\" " + back.read("TabBook", "Pages", "(none)") +
             ", the notebook has " + std::to_string(extensionPages) + " extension pages");
    const auto entries = std::distance(std::filesystem::directory_iterator(layoutDir_), {});
    if (entries != 1) fail("the layout folder holds " + std::to_string(entries) + " entries after a save");
}

// The loaded modules dialog: its total is the checked rows plus the other modules.
void Soak::checkModules() {
    const TFormZLM* zlm = forms.FormZLM;
    const std::array<const QCheckBox*, 8> rows{
        widget<QCheckBox>(zlm, "CBkitman"),  widget<QCheckBox>(zlm, "CBqueman"),
        widget<QCheckBox>(zlm, "CBwatcher"), widget<QCheckBox>(zlm, "CBrecbase"),
        widget<QCheckBox>(zlm, "CBbasekit"), widget<QCheckBox>(zlm, "CBrouteplan"),
        widget<QCheckBox>(zlm, "CBfardesk"), widget<QCheckBox>(zlm, "CBoptivol")};
    std::int32_t checked = 0;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->isChecked()) checked += mq::kStandardModules[i].sizeKb;
    if (state.Session.document().modules().stdZlmMem() != checked)
        fail("loaded modules: StdZlmMem " + std::to_string(state.Session.document().modules().stdZlmMem()) +
             ", the checked rows make " + std::to_string(checked));
    const std::string expected =
        mq::modulesTotalText(widget<mq::ui::SpinEdit>(zlm, "EotherZLM")->value(), checked);
    if (widget<mq::ui::Edit>(zlm, "ETotalmem")->text().toStdString() != expected)
        fail("loaded modules: total \"" + widget<mq::ui::Edit>(zlm, "ETotalmem")->text().toStdString() +
             "\", rows " + std::to_string(checked) + " + other \"" +
             widget<mq::ui::SpinEdit>(zlm, "EotherZLM")->text().toStdString() + "\" make " + expected);
}

// The products window: its total is the figure text of the pages' sum, unless typed into since.
void Soak::checkProducts() {
    const TFormProd* prod = forms.FormProd;
    if (widget<mq::ui::Edit>(prod, "EProdTotalmem")->isModified()) return;
    mq::ProductFigures figures = state.Session.document().products().figures();
    const std::string expected = mq::recalcProducts(figures);
    if (widget<mq::ui::Edit>(prod, "EProdTotalmem")->text().toStdString() != expected) {
        const mq::ProductFigures& f = state.Session.document().products().figures();
        std::ostringstream parts;
        parts << "mac " << f.MacMem << ", router " << f.RouterMem << ", agents " << f.AgentsMem << ", video "
              << f.VideoMem << ", connect " << f.ConnectMem << ", groupware " << f.GroupwareMem;
        fail("products: total \"" + widget<mq::ui::Edit>(prod, "EProdTotalmem")->text().toStdString() +
             "\", the pages make \"" + expected + "\" (" + parts.str() + ")");
    }
}

// The mirrored-server dialog: both texts always follow the assigned memory.
void Soak::checkMirrored() {
    const TFormMRX* mrx = forms.FormMRX;
    const mq::MrxTexts texts = mq::mrxTexts(widget<SpinEdit>(mrx, "EmrxIOmem")->value());
    if (widget<Edit>(mrx, "ETotalMRXmem")->text().toStdString() != texts.totalKb ||
        widget<Edit>(mrx, "IOStartAdr")->text().toStdString() != texts.startAddress)
        fail("mirrored server: \"" + widget<Edit>(mrx, "ETotalMRXmem")->text().toStdString() + "\" / \"" +
             widget<Edit>(mrx, "IOStartAdr")->text().toStdString() + "\" for \"" +
             widget<SpinEdit>(mrx, "EmrxIOmem")->text().toStdString() + "\", expected \"" + texts.totalKb +
             "\" / \"" + texts.startAddress + "\"");
}

// "Calculate": the calculator shows what the Qt-free estimate makes of the inputs it read.
void Soak::checkCalculation(Frame& frame) {
    if (!frame.calculated) return;
    if (!frame.calcInputs) {
        fail("\"Calculate\" ran without being pressed");
        return;
    }
    ++calculations_;
    const TFormKV* kv = forms.FormKV;
    mq::Figures figures = frame.calcFigures;
    std::string expectedKB = frame.resultKB.toStdString(), expectedMB = frame.resultMB.toStdString();
    std::optional<std::int32_t> expectedFiles;
    try {
        const mq::CalcResult result = mq::calculate(*frame.calcInputs, figures);
        expectedKB = result.texts.totalKB;
        expectedMB = result.texts.totalMB;
        expectedFiles = result.totalFiles;
    } catch (const mq::ConversionError& error) {
        // The message names the field (a sub-total) as a screen reader does.
        const QString message = QString::fromStdString(error.what());
        const QString name =
            error.field.empty() ? QString() : widget<Edit>(kv, error.field.c_str())->accessibleName();
        frame.expected.push_back({BoxKind::Error, name.isEmpty() ? message : name + ": " + message});
    }
    std::string wrong;
    if (widget<Edit>(kv, "ETotalMemKB")->text().toStdString() != expectedKB)
        wrong += " real kb \"" + widget<Edit>(kv, "ETotalMemKB")->text().toStdString() + "\" expected \"" +
                 expectedKB + "\";";
    if (widget<Edit>(kv, "ETotalMemMB")->text().toStdString() != expectedMB)
        wrong += " suggested mb \"" + widget<Edit>(kv, "ETotalMemMB")->text().toStdString() +
                 "\" expected \"" + expectedMB + "\";";
    if (expectedFiles && widget<SpinEdit>(kv, "ETotalFiles")->value() != *expectedFiles)
        wrong += " total files " + std::to_string(widget<SpinEdit>(kv, "ETotalFiles")->value()) +
                 " expected " + std::to_string(*expectedFiles) + ";";
    for (const mq::FigureField& field : mq::kFigureFields) {
        const float shown = state.Session.document().figures().*field.member,
                    expected = figures.*field.member;
        if (std::memcmp(&shown, &expected, sizeof shown) != 0) {
            std::ostringstream line;
            line << " " << field.name << " " << shown << " expected " << expected << ";";
            wrong += line.str();
        }
    }
    if (!wrong.empty()) fail("calculation:" + wrong);
}

// Every spin field that has lost the focus holds a value within its range.
void Soak::checkSpinFields() {
    for (const mq::ui::SpinEdit* spin : spins_) {
        if (!left_.count(spin) || spin->hasFocus()) continue;
        const std::int32_t value = spin->value();
        if (value < spin->minimum() || value > spin->maximum())
            fail("spin field " + nameOf(spin) + " of " + nameOf(spin->window()) + " holds \"" +
                 spin->text().toStdString() + "\" (" + std::to_string(value) +
                 ") after losing the focus, range " + std::to_string(spin->minimum()) + ".." +
                 std::to_string(spin->maximum()));
    }
}

// A sizing dialog that closed has handed the total it showed as it closed to the calculator.
void Soak::checkHandOver(const Frame& frame) {
    for (const HandOver& h : handOvers_) {
        if (!frame.openBefore.at(h.dialog) || h.dialog->isVisible()) continue;
        const QString& closing = closingTotal_[h.dialog];
        if (h.subTotal->text() != closing)
            fail(nameOf(h.dialog) + " closed with \"" + closing.toStdString() +
                 "\" but the calculator holds \"" + h.subTotal->text().toStdString() + "\"");
        // Closing is not leaving the focused field: the dialog shows what it handed over.
        if (h.total->text() != closing)
            fail(nameOf(h.dialog) + " handed over \"" + closing.toStdString() + "\" but shows \"" +
                 h.total->text().toStdString() + "\" after closing");
    }
}

void Soak::report(std::chrono::steady_clock::duration elapsed) const {
    const double seconds = std::chrono::duration<double>(elapsed).count();
    std::cout << "soak: " << done_ << " actions in " << seconds << " s (seed " << seed_ << ")\n";
    for (Kind kind : kKinds) {
        const auto it = counts_.find(kind);
        std::cout << "  " << kindName(kind) << ": " << (it == counts_.end() ? 0 : it->second) << "\n";
    }
    std::cout << "  actions per window:";
    for (const auto& [window, count] : perWindow_)
        std::cout << " " << window << " " << count;
    std::cout << "\n  calculations checked: " << calculations_ << ", conversion boxes: " << conversionBoxes_
              << ", window shows: " << dialogsOpened_ << "\n  layout saves read back: " << layoutSaves_
              << ", pages added: " << pagesAdded_ << ", layout editor switched: " << editorSwitches_;
    std::cout << "\n  server files:";
    for (const auto& [command, count] : serverFileActions_)
        std::cout << " " << command << " " << count;
    std::cout << "; files chosen in dialogs: " << filesChosen_ << ", exports: " << exports_
              << ", unsaved-changes questions: " << unsavedQuestions_
              << ", saved servers checked against their file: " << serverFilesChecked_ << "\n  views:";
    for (const auto& [view, count] : viewActions_)
        std::cout << " " << view << " " << count;
    std::cout << std::endl;
}

TEST_F(Soak, RandomUserActionsKeepEveryWindowConsistent) {
    startUp();
    if (HasFatalFailure()) return;
    const auto started = std::chrono::steady_clock::now();
    run();
    report(std::chrono::steady_clock::now() - started);
    // Every kind of action had its turn.
    if (total_ >= 2000) {
        for (Kind kind : kKinds)
            EXPECT_GT(counts_[kind], 0u) << kindName(kind);
    }
}

} // namespace
