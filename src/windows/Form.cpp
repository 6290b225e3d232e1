#include "windows/Form.h"

#include "widgets/Access.h"
#include "widgets/EventGuard.h"
#include "widgets/TextApplier.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShowEvent>

namespace mq::ui {

Form::Form(WindowRegistry& forms_, AppState& state_, QWidget* parent)
    : QDialog(parent), forms(forms_), state(state_) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    forms.views.push_back(this);
}

Form::~Form() {
    std::erase(forms.views, this);
    // The window's own part is gone; the dialog still hides it, and its fields lose the focus.
    markTornDown(this);
}

void Form::showModal() {
    setWindowModality(Qt::ApplicationModal);
    exec();
}

void Form::showModeless() {
    setWindowModality(Qt::NonModal);
    show();
    raise();
    activateWindow();
}

void Form::refresh() {
    for (Form* view : std::vector<Form*>(forms.views))
        view->showCurrentDocument();
}

void Form::showCurrentDocument() {
    const QScopedValueRollback showing(showingDocument_, true);
    showDocument();
}

void Form::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

void Form::loadTexts(const LoaderTable& table) {
    const SettingsReader reader(state.SettingsPath, state.SettingsCache);
    applyTexts(this, mq::loadTexts(reader, table), state.CaptionPrefix);
}

void Form::setEnterButton(QAbstractButton* button) {
    enterButton_ = button;
}

void Form::setVisible(bool visible) {
    if (visible && !isVisible() && isWindow()) {
        if (QScreen* display = screen()) {
            const QRect area = display->availableGeometry();
            QRect client(QPoint(), size());
            client.moveCenter(area.center());
            setGeometry(client);
        }
    }
    QDialog::setVisible(visible);
}

void Form::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous()) return;
    // The texts are loaded and the pages built by now; Tab and screen readers follow what is there.
    orderTabsByPlace(this);
    nameControls(this);
    runGuarded(this, [this] { FormShow(); });
}

void Form::closeEvent(QCloseEvent* event) {
    bool canClose = true;
    runGuarded(this, [&] { canClose = FormCloseQuery(); });
    if (!canClose) {
        event->ignore();
        return;
    }
    runGuarded(this, [this] { FormClose(); });
    event->accept();
    done(QDialog::Accepted);
}

void Form::reject() {
    close();
}

void Form::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    // The focus stays where it is, as it does when the mouse clicks a button that takes no focus:
    // a field being edited is not left.
    auto* focused = qobject_cast<QAbstractButton*>(focusWidget());
    QAbstractButton* button = focused && !focused->isCheckable() ? focused : enterButton_.data();
    if (button && button->isVisible() && button->isEnabled()) {
        button->click();
        return;
    }
    event->ignore();
}

} // namespace mq::ui
