/*
 * Applies a list of text assignments to a built window, finding each control by its object name.
 * applyTexts walks the list once in order and dispatches on the kind: window title and caption
 * prefix are set directly, item captions go through setItemCaption, and plain texts through
 * setCaption, which picks the setter from the control's type. Memo lines are gathered during the
 * walk and handed over after it. A name that matches no control is logged as a warning and the
 * walk goes on.
 */
#include "widgets/TextApplier.h"

#include "widgets/Controls.h"
#include "widgets/FileDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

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
    else if (auto* type = dynamic_cast<FileType*>(target))
        type->setName(text);
    else
        qWarning("No caption on %s", qPrintable(target->objectName()));
}

// "Name:index": a page of a notebook or an item of a radio group.
void setItemCaption(QWidget* window, const QString& target, const QString& text) {
    // "Pages:2" splits into the name "Pages" and index 2. Without a colon the second part is
    // empty, toInt leaves `number` false, and the text ends in the warning below.
    const QString name = target.section(':', 0, 0);
    bool number = false;
    const int index = target.section(':', 1).toInt(&number);
    QObject* control = window->findChild<QObject*>(name);
    if (auto* book = qobject_cast<QTabWidget*>(control); book && number && index < book->count())
        book->setTabText(index, text);
    else if (auto* group = dynamic_cast<RadioGroup*>(control); group && number && index < group->count())
        group->item(index)->setText(text);
    else
        qWarning("No item %s on %s", qPrintable(target), qPrintable(window->objectName()));
}
} // namespace

void applyTexts(QWidget* window, const std::vector<TextAssignment>& texts, QString& captionPrefix) {
    std::vector<std::pair<Memo*, QStringList>> memoLines;
    for (const TextAssignment& t : texts) {
        const QString text = QString::fromStdString(t.text);
        switch (t.kind) {
        case TargetKind::WindowCaption:
            window->setWindowTitle(text);
            break;
        // Written only when the list holds such an entry; otherwise the caller's value stands.
        // With several, the last one wins.
        case TargetKind::CaptionPrefix:
            captionPrefix = text;
            break;
        case TargetKind::Item:
            setItemCaption(window, QString::fromStdString(t.target), text);
            break;
        case TargetKind::ToolTip:
        case TargetKind::Text:
        case TargetKind::MemoLine: {
            const QString name = QString::fromStdString(t.target);
            QObject* target = window->findChild<QObject*>(name);
            if (!target) {
                qWarning("No control %s on %s", qPrintable(name), qPrintable(window->objectName()));
                // Leaves only the switch, so the remaining texts are still applied.
                break;
            }
            if (t.kind == TargetKind::ToolTip) {
                // The lookup also finds objects that are not widgets, such as a QAction; a tooltip
                // for one of those is dropped without a warning.
                if (auto* widget = qobject_cast<QWidget*>(target)) widget->setToolTip(text);
            } else if (t.kind == TargetKind::Text) {
                setCaption(target, text);
            } else if (auto* memo = dynamic_cast<Memo*>(target)) {
                // A memo's loaded lines replace its designed ones; they are set at once at the end,
                // because laying the text out again for every line costs more than the rest.
                auto held = std::find_if(memoLines.begin(), memoLines.end(),
                                         [memo](const auto& entry) { return entry.first == memo; });
                // insert may reallocate the vector, so `held` takes the iterator it returns. Lines
                // "a" and "b" for one memo share a single entry, in list order, even with other
                // targets between them.
                if (held == memoLines.end()) held = memoLines.insert(memoLines.end(), {memo, {}});
                held->second.append(text);
            }
            break;
        }
        }
    }
    // A memo that got no line in the list has no entry here and keeps its designed text.
    for (const auto& [memo, lines] : memoLines)
        memo->setLines(lines);
}

} // namespace mq::ui
