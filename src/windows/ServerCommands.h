#pragma once

#include "server/ServerSession.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace mq {
class FileWriteError;
struct TextKey;
} // namespace mq

namespace mq::ui {

struct AppState;
struct WindowRegistry;
class FileType;

// What a user does with a server as a whole, with the dialogs around it: the file dialogs, the
// question before changes are lost, the question before a file changed on disk is replaced, and the
// error boxes. The main window and the calculator each have one, whose commands run on the
// application's session and leave every window showing the server.
class ServerCommands : public QObject {
public:
    // `window` owns the commands and parents their dialogs; the actions are its own, with their
    // shortcuts working in it.
    ServerCommands(QWidget* window, WindowRegistry& forms, AppState& state);

    // The actions, named as the windows' text tables name them; each window puts them where its
    // user looks for them (a menu, the context menu). "New" and "Close" are the window's own to
    // connect: the calculator begins a server of its edition and closes itself, the main window
    // offers the editions and lets the server go.
    QAction* NewServer1;
    QAction* OpenServer1;   // asks for a server file and opens it
    QMenu* OpenRecent1;     // the recent files, read again whenever it opens
    QAction* SaveServer1;   // to the open file, asking for one the first time
    QAction* SaveServerAs1; // always asks
    QAction* CloseServer1;
    FileType* ServerFiles;
    FileType* AllFiles;

    // Asks whether to save a server whose file has changes not yet saved: false when the user
    // cancels or a save fails, true when the server may go.
    bool settle();
    // A new server of the edition, every input and dialog at its default, shown in the calculator.
    bool newServer(std::int32_t osFlag);
    bool open();
    // Opens the file and shows its server in the calculator; an error box naming the file, its line
    // and its key for a file that cannot be opened (which then leaves the recent list when it is gone).
    bool openFile(const std::filesystem::path& file);
    // The same without showing the calculator: its next show shows the server as it was saved.
    bool read(const std::filesystem::path& file);
    bool save();
    bool saveAs();
    // Settles the changes, then the server is no longer the file's.
    bool closeServer();
    // Says once that the open file has changed on disk since it was read or written here.
    void noticeDiskChange();
    // Reads the recent list into its menu: the window calls it when the menu that holds it opens,
    // so that it shows what another run added meanwhile.
    void fillRecent();

private:
    server::ServerSession& session();
    bool write(const std::filesystem::path& file, bool as);
    void listError(const TextKey& action, const std::exception& e);
    void showEverywhere();

    QWidget* window_;
    WindowRegistry& forms_;
    AppState& state_;
    // The change on disk that was said, so that it is said once.
    std::optional<server::FileStamp> noticed_;
};

} // namespace mq::ui
