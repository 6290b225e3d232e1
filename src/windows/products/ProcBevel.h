#pragma once

#include "model/PageDefinition.h"

#include <QFrame>

#include <functional>

namespace mq {

// A frame of a product page: a sunken box, a sunken outline, or a line along one of its edges.
class ShapeBevel : public QFrame {
public:
    ShapeBevel(QWidget* parent, const QString& name, FrameShape shape = FrameShape::Box);

    FrameShape shape() const { return shape_; }
    void setShape(FrameShape shape);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FrameShape shape_;
};

} // namespace mq

// The layout editor's frame: a box that publishes its mouse-press and mouse-move events, in this
// order, with the pointer position inside the frame, and that says on its hint that it was made.
class TProcBevel : public mq::ShapeBevel {
public:
    using MouseDownEvent = std::function<void(Qt::MouseButton button, int x, int y)>;
    using MouseMoveEvent = std::function<void(Qt::MouseButtons held, int x, int y)>;

    TProcBevel(QWidget* parent, const QString& name);

    void setOnMouseDown(MouseDownEvent event) { OnMouseDown = std::move(event); }
    void setOnMouseMove(MouseMoveEvent event) { OnMouseMove = std::move(event); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    MouseDownEvent OnMouseDown;
    MouseMoveEvent OnMouseMove;
};
