#pragma once

#include "settings/TextLoader.h"
#include "windows/AppState.h"
#include "windows/Forms.h"

#include <QDialog>
#include <QPointer>

class QAbstractButton;

namespace mq::ui {

// A window of the tool: created once, shown and hidden many times. Every show runs FormShow, every
// close (a button or the close box) runs FormClose and hides the window, which keeps its state.
class Form : public QDialog {
public:
    Form(WindowRegistry& forms, AppState& state, QWidget* parent = nullptr);
    ~Form() override;

    // Runs once, right after the window is built: loads its texts.
    virtual void FormCreate() {}

    // Shows the window and returns when it is closed.
    void showModal();
    // Shows the window and returns at once.
    void showModeless();

    // Every window shows the server document as it is now.
    void refresh();
    // This window shows the server document as it is now (a window built after it changed).
    void showCurrentDocument();

protected:
    virtual void FormShow() {}
    // Runs before every close: false keeps the window open.
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose() {}

    // The server on display.
    server::ServerDocument& server() { return state.Session.document(); }
    const server::ServerDocument& server() const { return state.Session.document(); }

    // Runs a user action (forwarded to the server document), counts it as a change of the session,
    // then every window shows the document, also when the action stops with an error. The widget changes made
    // while showing run no handler: the document has run its rules already.
    template <class Action> void act(Action&& action) {
        if (showingDocument_) return;
        const ShowAfter after{*this};
        action();
    }
    // Shows what the document holds in the window's controls.
    virtual void showDocument() {}

    // The window's client area as designed, fixed.
    void setClientSize(int width, int height);
    // Loads the window's texts from the settings file (a missing probe key is fatal).
    void loadTexts(const LoaderTable& table);
    // The button that Enter presses, as a click does, wherever the focus is in the window (unless
    // on another button, which Enter presses instead): the dialog's "Ok".
    void setEnterButton(QAbstractButton* button);

    // Every show puts the window's client area in the middle of the screen; left to Qt, only the
    // first show would be centred and later ones would land where the window manager last put it.
    void setVisible(bool visible) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override; // Escape closes like the close box
    void keyPressEvent(QKeyEvent* event) override;

    WindowRegistry& forms;
    AppState& state;

private:
    struct ShowAfter {
        Form& form;
        ~ShowAfter() {
            form.state.Session.changed();
            form.refresh();
        }
    };
    QPointer<QAbstractButton> enterButton_;
    bool showingDocument_ = false;
};

} // namespace mq::ui
