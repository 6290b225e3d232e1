#pragma once

#include "app/Forms.h"
#include "audio/MidiPlayer.h"
#include "model/Edition.h"
#include "windows/Form.h"

#include <array>
#include <cstdint>
#include <exception>
#include <filesystem>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;

namespace mq::ui {
class FileType;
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
    // File > Open server...: asks for a server file and opens the calculator with it.
    void OpenServer1Click();
    // Opens the calculator for the file's edition with the file's server; an error box and nothing
    // else for a file that cannot be read or built. Also the command line's file and the recent list.
    void openServer(const std::filesystem::path& file);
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

    void buildMenu();
    void buildWidgets();
    void connectHandlers();

    void setGauge(int value);
    void stepGauge(int from, int to);
    bool musicFileExists() const;
    void musicError();
    void fillRecentMenu();
    // The recent list's file error, in the user's language.
    QString recentListError(const mq::TextKey& action, const std::exception& e) const;

    QMenuBar* Menubar;
    QMenu* File1;
    QAction* OpenServer1;
    QMenu* OpenRecent1;
    QAction* Exit1;
    mq::ui::FileType* ServerFiles;
    mq::ui::FileType* AllFiles;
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
