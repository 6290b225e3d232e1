#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace mq::ui {

class FileType;

struct OpenRequest {
    QString caption;
    QString filters; // the type's filter, then every file: "Server files (*.mqs);;All files (*)"
};

// The open dialog for an existing file of a type, or any file. Without a responder the real Qt
// dialog is shown; a test sets a responder that answers with a file (true) or cancels (false).
using OpenResponder = std::function<bool(const OpenRequest&, QString& chosen)>;
void setOpenResponder(OpenResponder responder);
bool openFileDialog(QWidget* parent, const QString& caption, const FileType& type, const QString& allFiles,
                    QString& chosen);

} // namespace mq::ui
