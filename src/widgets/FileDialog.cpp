/*
 * Asks for a file to save to and runs an export on it. exportFile builds the suggested path, gets
 * the answer through saveFileDialog, stores the chosen folder in the caller's string and then
 * calls the save function. The answer comes from the installed responder if there is one,
 * otherwise from a Qt dialog.
 */
#include "widgets/FileDialog.h"

#include "settings/SafeFile.h"
#include "widgets/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

namespace mq::ui {

namespace {
// A function-local static is built on first use, so setting the responder doesn't depend on the
// initialization order of other files.
SaveResponder& saveResponder() {
    static SaveResponder responder;
    return responder;
}
} // namespace

FileType::FileType(QObject* parent, const QString& objectName, const QString& name, const QString& suffix)
    : QObject(parent), name_(name), suffix_(suffix) {
    setObjectName(objectName);
}

QString FileType::filter() const {
    return name_ + " (*." + suffix_ + ")";
}

void setSaveResponder(SaveResponder responder) {
    saveResponder() = std::move(responder);
}

bool saveFileDialog(QWidget* parent, const QString& caption, const FileType& type, const QString& suggested,
                    QString& chosen) {
    // An empty std::function tests false, so setting an empty responder brings the real dialog
    // back.
    if (saveResponder()) return saveResponder()({caption, suggested, type.filter()}, chosen);
    QFileDialog dialog(parent, caption);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(type.filter());
    dialog.setDefaultSuffix(type.suffix());
    const QFileInfo offered(suggested);
    dialog.setDirectory(offered.absolutePath());
    dialog.selectFile(offered.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    chosen = dialog.selectedFiles().front();
    return true;
}

bool exportFile(QWidget* parent, const QString& caption, const FileType& type, QString& folder,
                const QString& suggestedName,
                const std::function<void(const std::filesystem::path& file)>& save) {
    const QString from = folder.isEmpty() ? QDir::homePath() : folder;
    QString chosen;
    if (!saveFileDialog(parent, caption, type, QDir(from).filePath(suggestedName), chosen)) return false;
    // Stored before saving, so the folder is remembered even when the write fails.
    folder = QFileInfo(chosen).absolutePath();
    try {
        save(std::filesystem::path(QFile::encodeName(chosen).toStdString()));
    } catch (const FileWriteError& error) {
        showBox(parent, BoxKind::Error, QString::fromStdString(error.what()));
    }
    // A write error already reported still gives true; only a cancelled dialog gives false.
    return true;
}

} // namespace mq::ui
