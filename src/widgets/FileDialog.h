#pragma once

#include <QObject>
#include <QString>

#include <filesystem>
#include <functional>

class QWidget;

namespace mq::ui {

// A kind of file that a save dialog offers: its name, which the text loader sets like a caption
// ("Text files"), and the suffix of its files ("txt").
class FileType : public QObject {
public:
    FileType(QObject* parent, const QString& objectName, const QString& name, const QString& suffix);

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    const QString& suffix() const { return suffix_; }
    // The dialog's filter: "Text files (*.txt)".
    QString filter() const;

private:
    QString name_;
    QString suffix_;
};

struct SaveRequest {
    QString caption;
    QString suggested; // the file offered at first, with its folder
    QString filter;    // the one kind of file offered
};

// The save dialog. Without a responder the real Qt dialog is shown: it asks before replacing a
// file and gives a name without a suffix the type's. A test sets a responder that answers with a
// file (true) or cancels (false).
using SaveResponder = std::function<bool(const SaveRequest&, QString& chosen)>;
void setSaveResponder(SaveResponder responder);
bool saveFileDialog(QWidget* parent, const QString& caption, const FileType& type, const QString& suggested,
                    QString& chosen);

// An export: asks for the file with the save dialog titled `caption`, offering `suggestedName` in
// `folder` (the home folder while it is empty), remembers the chosen file's folder there, and runs
// `save` on the file. Returns false when the user cancels. A failed save (mq::FileWriteError) is an
// error box naming the file and the reason.
bool exportFile(QWidget* parent, const QString& caption, const FileType& type, QString& folder,
                const QString& suggestedName,
                const std::function<void(const std::filesystem::path& file)>& save);

} // namespace mq::ui
