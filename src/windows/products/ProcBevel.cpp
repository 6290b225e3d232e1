/*
 * Draws page frames and hands the mouse events of the layout editor's frame to its callbacks.
 * setShape gives the box and outline shapes to QFrame's own style, while the edge lines are
 * painted by hand, so setShape and paintEvent must agree on which shapes take which path.
 * TProcBevel starts as a box and runs its callback before the base class handles the event.
 */
#include "windows/products/ProcBevel.h"

#include <QMouseEvent>
#include <QPainter>

namespace mq {

ShapeBevel::ShapeBevel(QWidget* parent, const QString& name, FrameShape shape) : QFrame(parent) {
    setObjectName(name);
    setShape(shape);
}

void ShapeBevel::setShape(FrameShape shape) {
    shape_ = shape;
    switch (shape) {
    case FrameShape::Box:
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        break;
    case FrameShape::Frame:
        setFrameStyle(QFrame::Box | QFrame::Sunken);
        break;
    default:
        setFrameStyle(QFrame::NoFrame); // the lines are drawn below
        break;
    }
    update();
}

void ShapeBevel::paintEvent(QPaintEvent* event) {
    if (shape_ == FrameShape::Box || shape_ == FrameShape::Frame) {
        QFrame::paintEvent(event);
        return;
    }
    // An etched line: dark, then light beside it, inside the frame's edge.
    QPainter painter(this);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const int right = width() - 1, bottom = height() - 1;
    auto etched = [&](QLine first, QPoint shift) {
        painter.setPen(dark);
        painter.drawLine(first);
        painter.setPen(light);
        painter.drawLine(first.translated(shift));
    };
    switch (shape_) {
    case FrameShape::TopLine:
        etched(QLine(0, 0, right, 0), {0, 1});
        break;
    case FrameShape::DownLine:
        // One row is kept for the light line: at height 50, bottom is 49, so dark lands on row 48
        // and light on 49. Starting at bottom would push the light line out of the widget.
        etched(QLine(0, bottom - 1, right, bottom - 1), {0, 1});
        break;
    case FrameShape::LeftLine:
        etched(QLine(0, 0, 0, bottom), {1, 0});
        break;
    case FrameShape::RightLine:
        etched(QLine(right - 1, 0, right - 1, bottom), {1, 0});
        break;
    default:
        break;
    }
}

} // namespace mq

TProcBevel::TProcBevel(QWidget* parent, const QString& name) : ShapeBevel(parent, name, mq::FrameShape::Box) {
    setToolTip(QStringLiteral("Created TProcBevel"));
    // Moves arrive with no button held as well; the handler decides what they mean.
    setMouseTracking(true);
}

void TProcBevel::mousePressEvent(QMouseEvent* event) {
    // Calling an empty std::function throws, so an unset callback is skipped.
    if (OnMouseDown) {
        const QPoint at = event->position().toPoint();
        OnMouseDown(event->button(), at.x(), at.y());
    }
    // QWidget's default press handling ignores the event, which lets it travel on to the parent
    // widget.
    ShapeBevel::mousePressEvent(event);
}

void TProcBevel::mouseMoveEvent(QMouseEvent* event) {
    if (OnMouseMove) {
        const QPoint at = event->position().toPoint();
        OnMouseMove(event->buttons(), at.x(), at.y());
    }
    ShapeBevel::mouseMoveEvent(event);
}
