#include "widgets/MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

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

// The window a box is centred on: the one that raised it while it is on screen, else the active
// window; with neither, the box is centred on the screen. A hidden window keeps the place it had
// before it was first shown, at the top left of the screen.
QWidget* anchor(QWidget* parent) {
    if (parent && parent->window()->isVisible()) return parent;
    QWidget* active = QApplication::activeWindow();
    return active && active->isVisible() ? active : nullptr;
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

std::unique_ptr<QMessageBox> makeBox(QWidget* parent, BoxKind kind, const QString& text) {
    const QMessageBox::Icon icon = kind == BoxKind::Error         ? QMessageBox::Critical
                                   : kind == BoxKind::Information ? QMessageBox::Information
                                   : kind == BoxKind::UnsavedChanges || kind == BoxKind::ChangedOnDisk
                                       ? QMessageBox::Warning
                                       : QMessageBox::Question;
    const QMessageBox::StandardButtons buttons =
        kind == BoxKind::Confirmation     ? QMessageBox::Yes | QMessageBox::No
        : kind == BoxKind::UnsavedChanges ? QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel
        : kind == BoxKind::ChangedOnDisk  ? QMessageBox::Cancel
                                          : QMessageBox::Ok;
    auto box = std::make_unique<QMessageBox>(icon, boxTitle(), text, buttons, anchor(parent));
    if (kind == BoxKind::UnsavedChanges) {
        box->setDefaultButton(QMessageBox::Save);
        box->setEscapeButton(QMessageBox::Cancel);
    }
    box->setAccessibleName(boxTitle());
    box->setAccessibleDescription(text);
    // A box sizes itself by its text and buttons; a short message would cut the title in the
    // title bar, which also holds the window manager's icon and buttons.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout())) {
        QFont titleFont = box->font();
        titleFont.setBold(true);
        constexpr int kTitleBarExtras = 130;
        const int width = QFontMetrics(titleFont).horizontalAdvance(boxTitle()) + kTitleBarExtras;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    return box;
}

Answer showBox(QWidget* parent, BoxKind kind, const QString& text) {
    if (boxResponder()) return boxResponder()({kind, text});
    const int answer = makeBox(parent, kind, text)->exec();
    if (kind != BoxKind::Confirmation) return Answer::Ok;
    return answer == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

Answer askToSave(QWidget* parent, const QString& text) {
    if (boxResponder()) return boxResponder()({BoxKind::UnsavedChanges, text});
    switch (makeBox(parent, BoxKind::UnsavedChanges, text)->exec()) {
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    default:
        return Answer::Cancel;
    }
}

Answer askToReplace(QWidget* parent, const QString& text, const QString& replace, const QString& saveAs) {
    if (boxResponder()) return boxResponder()({BoxKind::ChangedOnDisk, text});
    const auto box = makeBox(parent, BoxKind::ChangedOnDisk, text);
    QPushButton* saveElsewhere = box->addButton(saveAs, QMessageBox::AcceptRole);
    QPushButton* overwrite = box->addButton(replace, QMessageBox::DestructiveRole);
    box->setDefaultButton(saveElsewhere);
    box->setEscapeButton(QMessageBox::Cancel);
    box->exec();
    if (box->clickedButton() == overwrite) return Answer::Replace;
    if (box->clickedButton() == saveElsewhere) return Answer::SaveAs;
    return Answer::Cancel;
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
