/*
 * Provides small parts for an editor: a pair of arrow buttons that steps a bounded position, a
 * hook that passes a control's mouse events to callbacks, and tool buttons with icons painted in
 * code. The callbacks run through runGuarded with the control's window. Helper objects are
 * children of the widget they serve, so Qt deletes them along with it and callers keep nothing.
 */
#include "windows/products/EditorControls.h"

#include "widgets/Controls.h"
#include "widgets/EventGuard.h"
#include "widgets/PaintedIcon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>

namespace mq {

// The minimum must not exceed the maximum, as std::clamp requires. The position starts at 0 or at
// the nearest limit: a range of 5 to 10 starts at 5.
UpDown::UpDown(QWidget* parent, const QString& name, Qt::Orientation orientation, int minimum, int maximum)
    : QWidget(parent), orientation_(orientation), minimum_(minimum), maximum_(maximum),
      position_(std::clamp(0, minimum, maximum)) {
    setObjectName(name);
    const bool vertical = orientation == Qt::Vertical;
    raise_ = new QToolButton(this);
    lower_ = new QToolButton(this);
    raise_->setObjectName(name + "Raise");
    lower_->setObjectName(name + "Lower");
    raise_->setArrowType(vertical ? Qt::UpArrow : Qt::RightArrow);
    lower_->setArrowType(vertical ? Qt::DownArrow : Qt::LeftArrow);
    raise_->setAccessibleName(vertical ? QStringLiteral("Up") : QStringLiteral("Right"));
    lower_->setAccessibleName(vertical ? QStringLiteral("Down") : QStringLiteral("Left"));
    // A click on an arrow leaves the keyboard focus where it was.
    for (QToolButton* arrow : {raise_, lower_})
        arrow->setFocusPolicy(Qt::NoFocus);
    connect(raise_, &QToolButton::clicked, this, [this] { step(1); });
    connect(lower_, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDown::setPosition(int position) {
    position_ = std::clamp(position, minimum_, maximum_);
}

// The callback runs even when a limit held the position in place, so it must not assume a change.
// setPosition on its own does not call it.
void UpDown::step(int by) {
    setPosition(position_ + by);
    if (click_) ui::runGuarded(window(), click_);
}

void UpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (orientation_ == Qt::Vertical) {
        // The second button takes the remainder, so an odd size leaves no gap: a height of 21 is
        // split into 10 and 11.
        const int half = height() / 2;
        raise_->setGeometry(0, 0, width(), half);
        lower_->setGeometry(0, half, width(), height() - half);
    } else {
        const int half = width() / 2;
        lower_->setGeometry(0, 0, half, height());
        raise_->setGeometry(half, 0, width() - half, height());
    }
}

namespace {

class MouseEventFilter : public QObject {
public:
    MouseEventFilter(QWidget* control, MouseDownAction down, MouseMoveAction move)
        : QObject(control), control_(control), down_(std::move(down)), move_(std::move(move)) {
        // Without tracking, Qt reports moves only while a button is held down.
        control->setMouseTracking(true);
        control->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != control_) return false;
        // Qt sends a double click in place of the second press, so both count as a press;
        // otherwise every second quick click would be lost.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            ui::runGuarded(control_->window(), [&] { down_(control_, mouse->button(), at.x(), at.y()); });
        } else if (event->type() == QEvent::MouseMove) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QPoint at = mouse->position().toPoint();
            ui::runGuarded(control_->window(), [&] { move_(control_, mouse->buttons(), at.x(), at.y()); });
        }
        // The event is only observed: returning false lets the control handle it as usual.
        return false;
    }

private:
    QWidget* control_;
    MouseDownAction down_;
    MouseMoveAction move_;
};

// Coordinates are for a 16 by 16 picture. A one-pixel outline reaches one pixel beyond the size
// given to drawRect, so an outline of 13 by 7 matches a fill of 14 by 8.
void drawPicture(QPainter& p, EditorPicture picture) {
    p.setPen(QPen(Qt::black, 1));
    switch (picture) {
    case EditorPicture::Label: {
        QFont font;
        font.setPixelSize(14);
        font.setBold(true);
        p.setFont(font);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("A"));
        break;
    }
    case EditorPicture::Edit:
        p.fillRect(1, 4, 14, 8, Qt::white);
        p.drawRect(1, 4, 13, 7);
        p.drawLine(4, 6, 4, 9);
        break;
    case EditorPicture::CheckBox:
        p.fillRect(2, 2, 12, 12, Qt::white);
        p.drawRect(2, 2, 11, 11);
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygon({QPoint(4, 8), QPoint(7, 11), QPoint(12, 4)}));
        break;
    case EditorPicture::Frame:
        p.setPen(Qt::darkGray);
        p.drawRect(1, 2, 13, 11);
        // The same rectangle in white, one pixel right and down, gives the frame an etched look.
        p.setPen(Qt::white);
        p.drawRect(2, 3, 13, 11);
        break;
    case EditorPicture::Save:
        p.fillRect(1, 1, 14, 14, QColor(40, 60, 140));
        p.fillRect(4, 1, 8, 5, Qt::white);
        p.fillRect(3, 9, 10, 6, QColor(210, 210, 210));
        break;
    case EditorPicture::NewTab:
        p.fillRect(1, 5, 14, 10, QColor(250, 250, 230));
        p.drawRect(1, 5, 13, 9);
        p.drawRect(1, 2, 6, 3);
        p.setPen(QPen(QColor(0, 120, 0), 2));
        p.drawLine(10, 7, 10, 13);
        p.drawLine(7, 10, 13, 10);
        break;
    }
}

} // namespace

void onMouseEvents(QWidget* control, MouseDownAction down, MouseMoveAction move) {
    // The filter makes itself a child of the control, which is why the pointer is not kept.
    new MouseEventFilter(control, std::move(down), std::move(move));
}

QToolButton* makeEditorButton(QWidget* parent, const QString& name, EditorPicture picture,
                              const QString& hint, int left, int top, int width, int height) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    // The picture is captured by value, so the painter function stays valid if it is called after
    // this function has returned.
    button->setIcon(ui::paintedIcon(16, [picture](QPainter& p) { drawPicture(p, picture); }));
    button->setToolTip(hint);
    ui::place(button, left, top, width, height);
    return button;
}

} // namespace mq
