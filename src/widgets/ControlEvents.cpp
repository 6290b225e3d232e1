/*
 * Turns Qt mouse and focus events into guarded callbacks, through an event filter on the label or
 * the application's focusChanged signal. Both hooks live as long as the watched widget, so callers
 * have nothing to unregister.
 */
#include "widgets/ControlEvents.h"

#include "widgets/EventGuard.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace mq::ui {

namespace {

class LabelClickFilter : public QObject {
public:
    LabelClickFilter(QLabel* label, std::function<void()> action)
        : QObject(label), label_(label), action_(std::move(action)) {
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != label_) return false;
        if (event->type() == QEvent::MouseButtonPress) {
            pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Qt sends the release to the widget that was pressed even when the pointer has left
            // it, hence the position test.
            const bool click = pressed_ && mouse->button() == Qt::LeftButton &&
                               label_->rect().contains(mouse->position().toPoint());
            // Cleared before the action runs, so events handled during it find no stale press.
            pressed_ = false;
            if (click) runGuarded(label_->window(), action_);
        }
        return false;
    }

private:
    QLabel* label_;
    std::function<void()> action_;
    bool pressed_ = false;
};

bool within(const QWidget* control, const QWidget* widget) {
    return widget && (widget == control || control->isAncestorOf(widget));
}

} // namespace

void onLabelClick(QLabel* label, std::function<void()> action) {
    new LabelClickFilter(label, std::move(action));
}

void onFocusLeave(QWidget* control, std::function<void()> action) {
    QObject::connect(qApp, &QApplication::focusChanged, control,
                     [control, action = std::move(action)](QWidget* old, QWidget* now) {
                         // A null `now` means no widget has the focus. Moving between two items of
                         // one radio group has both ends within `control`, so nothing runs.
                         if (within(control, old) && now && !within(control, now) &&
                             now->window() == control->window())
                             runGuarded(control->window(), action);
                     });
}

} // namespace mq::ui
