#pragma once

#include <functional>

class QLabel;
class QWidget;

namespace mq::ui {

// Runs `action` under the event guard when the label is clicked: the left button pressed and
// released over it.
void onLabelClick(QLabel* label, std::function<void()> action);

// Runs `action` under the event guard when the focus moves from `control` (or a control inside it,
// such as a radio group's items) to another control of the same window: the exit of a compound
// control. A window losing the activation is not an exit; the focus comes back to the same control.
void onFocusLeave(QWidget* control, std::function<void()> action);

} // namespace mq::ui
