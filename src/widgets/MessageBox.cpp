#include "widgets/MessageBox.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include <cstdlib>

namespace mq::ui {

namespace {
BoxResponder& boxResponder() {
    static BoxResponder responder;
    return responder;
}
InputResponder& inputResponder() {
    static InputResponder responder;
    return responder;
}
ExitHook& exitHook() {
    static ExitHook hook;
    return hook;
}
QString& storedBoxTitle() {
    static QString title;
    return title;
}
} // namespace

void setBoxResponder(BoxResponder responder) {
    boxResponder() = std::move(responder);
}
void setInputResponder(InputResponder responder) {
    inputResponder() = std::move(responder);
}
void setFatalExitHook(ExitHook hook) {
    exitHook() = std::move(hook);
}
void setBoxTitle(const QString& title) {
    storedBoxTitle() = title;
}
QString boxTitle() {
    return storedBoxTitle().isEmpty() ? QApplication::applicationName() : storedBoxTitle();
}

Answer showBox(QWidget* parent, BoxKind kind, const QString& text) {
    if (boxResponder()) return boxResponder()({kind, text});
    const QString title = boxTitle();
    switch (kind) {
    case BoxKind::Error:
        QMessageBox::critical(parent, title, text);
        return Answer::Ok;
    case BoxKind::Information:
        QMessageBox::information(parent, title, text);
        return Answer::Ok;
    case BoxKind::Confirmation:
        return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No) ==
                       QMessageBox::Yes
                   ? Answer::Yes
                   : Answer::No;
    }
    return Answer::Ok;
}

bool inputBox(QWidget* parent, const QString& caption, const QString& prompt, QString& text) {
    if (inputResponder()) return inputResponder()({caption, prompt, text}, text);
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, text, &ok);
    if (ok) text = answer;
    return ok;
}

void fatalExit(QWidget* parent, const QString& message) {
    showBox(parent, BoxKind::Error, message);
    if (exitHook()) exitHook()(EXIT_FAILURE);
    // The tool ends at once: nothing is saved, no further window is created.
    std::exit(EXIT_FAILURE);
}

} // namespace mq::ui
