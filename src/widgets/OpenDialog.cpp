#include "widgets/OpenDialog.h"

#include "widgets/FileDialog.h"

#include <QFileDialog>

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

bool openFileDialog(QWidget* parent, const QString& caption, const FileType& type, const QString& allFiles,
                    QString& chosen) {
    const OpenRequest request{caption, type.filter() + ";;" + allFiles + " (*)"};
    if (openResponder()) return openResponder()(request, chosen);
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(request.filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = dialog.selectedFiles().front();
    return true;
}

} // namespace mq::ui
