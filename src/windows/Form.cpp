#include "windows/Form.h"

#include "widgets/EventGuard.h"
#include "widgets/TextApplier.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShowEvent>

namespace mq::ui {

Form::Form(WindowRegistry& forms_, AppState& state_, QWidget* parent)
    : QDialog(parent), forms(forms_), state(state_) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

Form::~Form() {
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

void Form::setClientSize(int width, int height) {
    setFixedSize(width, height);
}

void Form::loadTexts(const LoaderTable& table) {
    const SettingsReader reader(state.SettingsPath, state.SettingsCache);
    applyTexts(this, mq::loadTexts(reader, table), state.CaptionPrefix);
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
    if (!event->spontaneous()) runGuarded(this, [this] { FormShow(); });
}

void Form::closeEvent(QCloseEvent* event) {
    runGuarded(this, [this] { FormClose(); });
    event->accept();
    done(QDialog::Accepted);
}

void Form::reject() {
    close();
}

} // namespace mq::ui
