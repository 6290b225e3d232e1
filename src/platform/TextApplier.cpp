/*
 * Puts a list of texts on a window. Each assignment goes by its kind: to the window title, to the
 * caption prefix kept in the shared state, or to a child found by its object name, whose class
 * then decides which setter receives the text. An unknown name or a class without a caption is
 * logged and skipped, so the rest still apply.
 */
#include "platform/TextApplier.h"

#include "platform/Controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QWidget>

namespace mq::ui {

namespace {
void setCaption(QObject* target, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(target))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(target))
        button->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(target))
        group->setTitle(text);
    else if (auto* menu = qobject_cast<QMenu*>(target))
        menu->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(target))
        action->setText(text);
    else
        qWarning("No caption on %s", qPrintable(target->objectName()));
}
} // namespace

void applyTexts(QWidget* window, const std::vector<TextAssignment>& texts, AppState& state) {
    // Memos already emptied in this call. The first line for a memo clears its old text and later
    // ones append, so three lines give one clear and three adds; a memo without lines in the list
    // keeps its content.
    QSet<QString> clearedMemos;
    for (const TextAssignment& t : texts) {
        const QString text = QString::fromStdString(t.text);
        switch (t.kind) {
        case TargetKind::WindowCaption:
            window->setWindowTitle(text);
            break;
        case TargetKind::CaptionPrefix:
            state.CaptionPrefix = text;
            break;
        case TargetKind::Text:
        case TargetKind::MemoLine: {
            const QString name = QString::fromStdString(t.target);
            QObject* target = window->findChild<QObject*>(name);
            if (!target) {
                qWarning("No control %s on %s", qPrintable(name), qPrintable(window->objectName()));
                break;
            }
            if (t.kind == TargetKind::Text) {
                setCaption(target, text);
            } else if (auto* memo = dynamic_cast<Memo*>(target)) {
                if (!clearedMemos.contains(name)) {
                    memo->clearLines();
                    clearedMemos.insert(name);
                }
                memo->addLine(text);
            }
            break;
        }
        }
    }
}

} // namespace mq::ui
