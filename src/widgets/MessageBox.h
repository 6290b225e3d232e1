#pragma once

#include <QString>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;

namespace mq::ui {

enum class BoxKind { Error, Information, Confirmation, UnsavedChanges, ChangedOnDisk };
enum class Answer { Ok, Cancel, Yes, No, Save, Discard, Replace, SaveAs };

struct BoxRequest {
    BoxKind kind;
    QString text;
};

// Every message box goes through here. Without a responder the real Qt box is shown; a test sets a
// responder that records the box and answers it.
using BoxResponder = std::function<Answer(const BoxRequest&)>;
void setBoxResponder(BoxResponder responder);

// Error and information boxes have one OK button; a confirmation has Yes and No. Their title is the
// application's title once start-up has set it (the program's name before).
void setBoxTitle(const QString& title);
QString boxTitle();
Answer showBox(QWidget* parent, BoxKind kind, const QString& text);
// The question before changes are lost: Save, Discard or Cancel (the answer to a closed box).
Answer askToSave(QWidget* parent, const QString& text);
// The question before a save replaces a file that changed on disk since it was read or written:
// Replace, SaveAs (another file) or Cancel (the answer to a closed box); `replace` and `saveAs` are
// the two buttons' texts.
Answer askToReplace(QWidget* parent, const QString& text, const QString& replace, const QString& saveAs);
// The real box that showBox shows, not yet shown. Screen readers say its title as its name and its
// text as its description when it opens.
std::unique_ptr<QMessageBox> makeBox(QWidget* parent, BoxKind kind, const QString& text);

// The input box: a caption, a prompt and a default text. Returns false when cancelled.
struct InputRequest {
    QString caption;
    QString prompt;
    QString text;
};
using InputResponder = std::function<bool(const InputRequest&, QString& answer)>;
void setInputResponder(InputResponder responder);
bool inputBox(QWidget* parent, const QString& caption, const QString& prompt, QString& text);

// A fatal settings error: the error box, then the tool ends. Tests replace the ending.
using ExitHook = std::function<void(int status)>;
void setFatalExitHook(ExitHook hook);
[[noreturn]] void fatalExit(QWidget* parent, const QString& message);

} // namespace mq::ui
