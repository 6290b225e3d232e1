#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace mq {

// A pair of arrows holding a whole-number position between a minimum and a maximum. Each arrow
// click steps by 1, stops at the bounds and then runs the click action; setting the position from
// code clamps it and runs nothing. Vertical: up raises the position; horizontal: right raises it.
class UpDown : public QWidget {
public:
    UpDown(QWidget* parent, const QString& name, Qt::Orientation orientation, int minimum, int maximum);

    int position() const { return position_; }
    void setPosition(int position);
    void onClick(std::function<void()> action) { click_ = std::move(action); }

    QToolButton* raiseArrow() const { return raise_; }
    QToolButton* lowerArrow() const { return lower_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int by);

    Qt::Orientation orientation_;
    int minimum_, maximum_, position_ = 0;
    QToolButton* raise_;
    QToolButton* lower_;
    std::function<void()> click_;
};

// The mouse events of a label, entry field or check box made by the layout editor: the pressed
// button or the held buttons and the pointer position inside the control. They run under the event
// guard, moves also with no button held.
using MouseDownAction = std::function<void(QWidget* sender, Qt::MouseButton button, int x, int y)>;
using MouseMoveAction = std::function<void(QWidget* sender, Qt::MouseButtons held, int x, int y)>;
void onMouseEvents(QWidget* control, MouseDownAction down, MouseMoveAction move);

// The pictures of the layout editor's buttons.
enum class EditorPicture { Label, Edit, CheckBox, Frame, Save, NewTab };
QToolButton* makeEditorButton(QWidget* parent, const QString& name, EditorPicture picture,
                              const QString& hint, int left, int top, int width, int height);

} // namespace mq
