#pragma once

#include "app/Forms.h"
#include "audio/MidiPlayer.h"
#include "model/Edition.h"
#include "windows/Form.h"

#include <array>
#include <cstdint>
#include <filesystem>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace mq::ui {
class ServerCommands;
}

// The main window: one button per edition opens the calculator; the menu ends the tool, shows the
// about box and switches the background music. Its creation drives the second half of the splash
// gauge. Closing it ends the tool.
class TMainForm : public mq::ui::Form {
public:
    TMainForm(mq::ui::Forms& forms, mq::ui::AppState& state);

    void FormCreate() override;

    // An edition's button (BtnKVA, BtnKVMA, ...: the edition table names them): selects the
    // edition and shows the calculator.
    void BtnEditionClick(const mq::Edition& edition);
    void Exit1Click();
    // Opens the calculator for the file's edition with the file's server; an error box and nothing
    // else for a file that cannot be read or built. The command line's file; File > Open server...
    // and Open recent do the same.
    void openServer(const std::filesystem::path& file);
    // The tool was started with a server file: the main window's first show opens it in the
    // calculator, without the about box, which would come up hidden behind the calculator and
    // stand in the way after it (Help > About shows it).
    void openAtStart(const std::filesystem::path& file);
    // The commands on the server as a whole, in the File menu.
    mq::ui::ServerCommands& commands() { return *Commands; }
    void About1Click();
    void MusicClick();

    // Plays "MQUIL.mid" from the current folder; closes itself when the window goes.
    mq::ui::MidiPlayer Midi;

protected:
    void FormShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the main window ends the tool: unsaved changes of the server are settled first.
    bool FormCloseQuery() override;
    // Escape does not close the main window: that would end the tool.
    void reject() override {}

private:
    // Set by a show until the window's first frame, which brings up the about box.
    bool aboutPending_ = false;
    // The next show does not bring up the about box (a start with a server file).
    bool skipAbout_ = false;

    void buildMenu();
    void buildWidgets();
    void connectHandlers();

    void setGauge(int value);
    void stepGauge(int from, int to);
    bool musicFileExists() const;
    void musicError();
    // The File menu's commands that need a server: there is one once an edition was chosen.
    void enableServerCommands();

    QMenuBar* Menubar;
    QMenu* File1;
    mq::ui::ServerCommands* Commands;
    QMenu* NewServerMenu; // the editions, one item each
    QAction* Exit1;
    QMenu* Help1;
    QAction* About1;
    QAction* Music;
    QLabel* Image1;
    // One button per edition, in the edition table's order.
    std::array<QPushButton*, mq::kEditions.size()> EditionButtons{};

    // The whole registry: besides the windows of the subsystems, the main window reaches the splash
    // and the about box.
    mq::ui::Forms& forms;
};
