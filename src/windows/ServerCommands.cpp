/*
 * Runs the commands on the server as a whole (new, open, save, close) against the one session the
 * windows share. A command that would replace or drop the server first goes through settle(),
 * which can stop it; then the session changes, and then showEverywhere() redraws the registered
 * windows from the document. Failures come in two kinds: the server file itself fails, which ends
 * the command with an error box and false, or only the recent list could not be updated, which is
 * told after the command has succeeded. A false result means the command was cancelled or failed,
 * so callers must not go on.
 */
#include "windows/ServerCommands.h"

#include "model/Edition.h"
#include "settings/InputFile.h"
#include "settings/KeyTables.h"
#include "settings/SafeFile.h"
#include "widgets/Controls.h"
#include "widgets/EventGuard.h"
#include "widgets/FileDialog.h"
#include "widgets/LanguageTexts.h"
#include "widgets/MessageBox.h"
#include "widgets/OpenDialog.h"
#include "windows/AppState.h"
#include "windows/Form.h"
#include "windows/Forms.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QWidget>

namespace mq::ui {

namespace msg = mq::texts::shared;
namespace fs = std::filesystem;

namespace {

// Turns a native 8-bit path into text for display; QFile::encodeName in open() and saveAs() is the
// way back. Use the pair together, or names outside ASCII may not find their file again.
QString shown(const fs::path& file) {
    return QFile::decodeName(file.c_str());
}

// The English text is only the starting caption: the object name is what applyTexts() searches for
// when it puts a loaded text on the action. Without a key the action simply has no shortcut.
QAction* makeAction(QWidget* window, const char* name, const TextKey& text, QKeySequence key = {}) {
    auto* action = new QAction(
        QString::fromUtf8(text.english.data(), static_cast<qsizetype>(text.english.size())), window);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // Qt may leave shortcuts out of context menus by platform or style, so it is asked for here.
    action->setShortcutVisibleInContextMenu(true);
    return action;
}

} // namespace

ServerCommands::ServerCommands(QWidget* window, WindowRegistry& forms, AppState& state)
    : QObject(window), window_(window), forms_(forms), state_(state) {
    NewServer1 = makeAction(window, "NewServer1", msg::NewServer, QKeySequence(Qt::CTRL | Qt::Key_N));
    OpenServer1 = makeAction(window, "OpenServer1", msg::OpenServer, QKeySequence(Qt::CTRL | Qt::Key_O));
    OpenRecent1 = new QMenu(QString::fromUtf8(msg::OpenRecent.english.data()), window);
    OpenRecent1->setObjectName("OpenRecent1");
    SaveServer1 = makeAction(window, "SaveServer1", msg::SaveServer, QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveServerAs1 = makeAction(window, "SaveServerAs1", msg::SaveServerAs,
                               QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    CloseServer1 = makeAction(window, "CloseServer1", msg::CloseServer, QKeySequence(Qt::CTRL | Qt::Key_W));
    ServerFiles =
        new FileType(window, "ServerFiles", QString::fromUtf8(msg::ServerFiles.english.data()), "mqs");
    AllFiles = new FileType(window, "AllFiles", QString::fromUtf8(msg::AllFiles.english.data()), "");

    // With `this` as context the connections end with this object. The bool results are dropped,
    // since each command has already told the user what went wrong.
    connect(OpenServer1, &QAction::triggered, this, guarded(window, [this] { open(); }));
    connect(SaveServer1, &QAction::triggered, this, guarded(window, [this] { save(); }));
    connect(SaveServerAs1, &QAction::triggered, this, guarded(window, [this] { saveAs(); }));
}

server::ServerSession& ServerCommands::session() {
    return state_.Session;
}

// Walks a copy of the list: a Form enters itself in forms_.views when built and leaves it when
// destroyed, and either would upset a loop over the list itself.
void ServerCommands::showEverywhere() {
    for (Form* view : std::vector<Form*>(forms_.views))
        view->showCurrentDocument();
}

bool ServerCommands::settle() {
    if (!session().hasUnsavedChanges()) return true;
    const QString name = shown(session().file().filename());
    switch (askToSave(window_, languageText(msg::UnsavedChanges).arg(name))) {
    case Answer::Save:
        return save();
    case Answer::Discard:
        // The redraw cannot wait for the caller's next step: after open() has settled, the user
        // may still cancel the file dialog, and the windows must already show what is left after
        // the discard.
        session().discard();
        showEverywhere();
        return true;
    default:
        return false;
    }
}

// The edition is looked up first, so an unknown osFlag fails before the user is asked about
// unsaved changes.
bool ServerCommands::newServer(std::int32_t osFlag) {
    if (!findEdition(osFlag) || !settle()) return false;
    session().newServer(osFlag);
    showEverywhere();
    // An empty std::function throws when called, hence the test. If the calculator is not on
    // screen this call returns only once it has been closed again.
    if (forms_.showServer) forms_.showServer();
    return true;
}

// Settling comes before the file dialog, so nobody picks a file only to be stopped by the question
// about changes. read() settles once more for callers that come without this step.
bool ServerCommands::open() {
    if (!settle()) return false;
    QString chosen;
    const QString caption = OpenServer1->iconText();
    if (!openFileDialog(window_, caption, *ServerFiles, AllFiles->name(), chosen, shown(session().folder())))
        return false;
    return openFile(QFile::encodeName(chosen).toStdString());
}

bool ServerCommands::openFile(const fs::path& file) {
    if (!read(file)) return false;
    if (forms_.showServer) forms_.showServer();
    return true;
}

bool ServerCommands::read(const fs::path& file) {
    if (!settle()) return false;
    // Holds a failure to update the recent list; the server itself is open by then, so it is no
    // reason to return false.
    std::optional<FileWriteError> notListed;
    const auto refuse = [&](const std::exception& e) {
        showBox(window_, BoxKind::Error, fileErrorText(msg::OpenServerFailed, shown(file), e));
        // A file that has gone leaves the recent list.
        std::error_code error;
        // The entry is dropped only when the file is surely gone. If the check itself fails, for
        // example for lack of access to the folder, `error` is set and the entry stays.
        if (fs::exists(file, error) || error) return false;
        try {
            session().recent().remove(file);
        } catch (const std::exception& e) {
            listError(msg::RecentWriteFailed, e);
        }
        return false;
    };
    // Only these two exception types become an error box here; others pass on to the caller.
    try {
        notListed = session().open(file);
    } catch (const server::UsageError& e) {
        return refuse(e);
    } catch (const FileReadError& e) {
        return refuse(e);
    }
    // The session now has a new file and stamp, so an earlier notice must not silence the next
    // one.
    noticed_.reset();
    showEverywhere();
    if (notListed) listError(msg::RecentWriteFailed, *notListed);
    return true;
}

bool ServerCommands::save() {
    if (session().file().empty()) return saveAs();
    return write(session().file(), false);
}

bool ServerCommands::saveAs() {
    const fs::path& file = session().file();
    // The dialog starts at the open file's name in the session's folder; with neither, at
    // server.mqs in the documents folder.
    const QString name = file.empty() ? QStringLiteral("server.mqs") : shown(file.filename());
    const fs::path folder = session().folder();
    QString chosen;
    if (!saveFileDialog(window_, SaveServerAs1->iconText(), *ServerFiles,
                        QDir(folder.empty() ? documentsFolder() : shown(folder)).filePath(name), chosen))
        return false;
    return write(QFile::encodeName(chosen).toStdString(), true);
}

// Saves to `file`, the open one or (`as`) another; a file changed on disk since this server read or
// wrote it is replaced only when the user says so.
bool ServerCommands::write(const fs::path& file, bool as) {
    // The value being typed counts, as it does for "Calculate", which takes the focus.
    if (auto* field = dynamic_cast<SpinEdit*>(window_->focusWidget())) field->leave();
    // Compares normalized spellings, so /srv/./a.mqs counts as the open /srv/a.mqs; links are not
    // followed. This way "Save as" onto the open file gets the same disk check as "Save".
    const bool openFile =
        !session().file().empty() && fs::path(file).lexically_normal() == session().file().lexically_normal();
    if (openFile && session().diskState() == server::ServerSession::DiskState::Changed) {
        switch (askToReplace(window_, languageText(msg::ReplaceChangedFile).arg(shown(file)),
                             languageText(msg::Replace), SaveServerAs1->text())) {
        case Answer::Replace:
            break;
        case Answer::SaveAs:
            // Comes back into write() with the newly chosen path, so choosing the same changed
            // file again asks again.
            return saveAs();
        default:
            return false;
        }
    }
    std::optional<FileWriteError> notListed;
    try {
        notListed = as ? session().saveAs(file) : session().save();
    } catch (const server::UsageError& e) {
        showBox(window_, BoxKind::Error, fileErrorText(msg::SaveServerFailed, shown(file), e));
        return false;
    } catch (const FileWriteError& e) {
        showBox(window_, BoxKind::Error, fileErrorText(msg::SaveServerFailed, shown(file), e));
        return false;
    }
    noticed_.reset();
    showEverywhere();
    if (notListed) listError(msg::RecentWriteFailed, *notListed);
    return true;
}

bool ServerCommands::closeServer() {
    if (!settle()) return false;
    // settle() also returns true without discarding, when nothing was unsaved or the user saved,
    // so the discard is done here in each case.
    session().discard();
    showEverywhere();
    return true;
}

void ServerCommands::noticeDiskChange() {
    if (session().file().empty() || session().diskState() != server::ServerSession::DiskState::Changed)
        return;
    const auto now = server::stampOf(session().file());
    if (noticed_ && now && *noticed_ == *now) return;
    // Stored before the box opens: closing the box activates the window again, and the calculator
    // calls this function on activation. A later change with another stamp is told anew.
    noticed_ = now.value_or(server::FileStamp{});
    showBox(window_, BoxKind::Information,
            languageText(msg::FileChangedOnDisk).arg(shown(session().file().filename())));
}

// "&1 /path/server.mqs" for each recent file, newest first; the menu is disabled while the list is
// empty. A list that cannot be read is said and shows empty.
void ServerCommands::fillRecent() {
    OpenRecent1->clear();
    try {
        session().recent().load();
    } catch (const std::exception& e) {
        listError(msg::RecentReadFailed, e);
    }
    int number = 0;
    for (const fs::path& file : session().recent().files()) {
        QString path = shown(file);
        // A menu reads a single & as the mark of the access key, so /srv/R&D.mqs becomes "&1
        // /srv/R&&D.mqs" and shows as written.
        path.replace('&', "&&");
        // The path is inserted last, so a "%1" inside a file name is not taken for a placeholder.
        QAction* item = OpenRecent1->addAction(QStringLiteral("&%1 %2").arg(++number).arg(path));
        // `file` is captured by value, because opening it can change the list this loop refers to.
        connect(item, &QAction::triggered, this, guarded(window_, [this, file] { openFile(file); }));
    }
    OpenRecent1->setEnabled(number > 0);
}

// Names the file that stores the recent list, not the server file the command was about.
void ServerCommands::listError(const TextKey& action, const std::exception& e) {
    showBox(window_, BoxKind::Error, fileErrorText(action, shown(session().recent().store()), e));
}

} // namespace mq::ui
