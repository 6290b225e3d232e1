#include "widgets/OpenDialog.h"

#include "widgets/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace mq::ui {

namespace {
OpenResponder& openResponder() {
    static OpenResponder responder;
    return responder;
}
} // namespace

void setOpenResponder(OpenResponder responder) {
    openResponder() = std::move(responder);
}

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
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
