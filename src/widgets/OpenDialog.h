#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace mq::ui {

class FileType;

struct OpenRequest {
    QString caption;
    QString filters; // the type's filter, then every file: "Server files (*.mqs);;All files (*)"
    QString folder;  // where the dialog starts
};

// The open dialog for an existing file of a type, or any file. Without a responder the real Qt
// dialog is shown; a test sets a responder that answers with a file (true) or cancels (false).
using OpenResponder = std::function<bool(const OpenRequest&, QString& chosen)>;
void setOpenResponder(OpenResponder responder);
// It starts in `folder`, or in the user's documents or home folder while that is empty.
bool openFileDialog(QWidget* parent, const QString& caption, const FileType& type, const QString& allFiles,
                    QString& chosen, const QString& folder = {});
// The dialog for an existing folder. Without a responder the real Qt dialog is shown; a test sets
// a responder that answers with a folder (true) or cancels (false).
using FolderResponder = std::function<bool(const QString& caption, const QString& folder, QString& chosen)>;
void setFolderResponder(FolderResponder responder);
bool chooseFolderDialog(QWidget* parent, const QString& caption, QString& chosen, const QString& folder = {});
// The user's documents folder, else the home folder: where a file dialog starts when nothing was
// used yet, never the folder the program was started in.
QString documentsFolder();

} // namespace mq::ui
