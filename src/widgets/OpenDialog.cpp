/*
 * Asks the user for an existing file or folder, through a responder when one is set and through
 * Qt's own dialog otherwise. Both questions settle the start folder first, so a responder is told
 * the same folder the dialog would open in. On the dialog's path `chosen` is written only after
 * acceptance; a cancelled dialog returns false and leaves it as it was.
 */
#include "widgets/OpenDialog.h"

#include "widgets/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace mq::ui {

namespace {
// Built at the first call, so it can be used whatever the order in which static objects are
// constructed; it tests as false until a responder is set.
OpenResponder& openResponder() {
    static OpenResponder responder;
    return responder;
}
FolderResponder& folderResponder() {
    static FolderResponder responder;
    return responder;
}
} // namespace

void setFolderResponder(FolderResponder responder) {
    folderResponder() = std::move(responder);
}

bool chooseFolderDialog(QWidget* parent, const QString& caption, QString& chosen, const QString& folder) {
    const QString start = folder.isEmpty() ? documentsFolder() : folder;
    if (folderResponder()) return folderResponder()(caption, start, chosen);
    QFileDialog dialog(parent, caption, start);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = dialog.selectedFiles().front();
    return true;
}

void setOpenResponder(OpenResponder responder) {
    openResponder() = std::move(responder);
}

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The empty location is ruled out first because QDir reads an empty path as the current
    // directory, which would pass as existing.
    return !documents.isEmpty() && QDir(documents).exists() ? documents : QDir::homePath();
}

bool openFileDialog(QWidget* parent, const QString& caption, const FileType& type, const QString& allFiles,
                    QString& chosen, const QString& folder) {
    const OpenRequest request{caption, type.filter() + ";;" + allFiles + " (*)",
                              folder.isEmpty() ? documentsFolder() : folder};
    if (openResponder()) return openResponder()(request, chosen);
    QFileDialog dialog(parent, caption, request.folder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(request.filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = dialog.selectedFiles().front();
    return true;
}

} // namespace mq::ui
