#pragma once

class QAbstractButton;
class QKeySequence;
class QWidget;

namespace mq::ui {

// Sets the order in which Tab visits the controls inside `window` to the reading order of their
// designed places: rows from top to bottom, each row from left to right. A control that holds
// others (a group, a page, a panel) is visited as a whole at its own place, a radio group's items
// in their order. Controls added later (a page's components) are ordered again by the next call.
void orderTabsByPlace(QWidget* window);

// Gives every control inside `window` a name that a screen reader can say. A field gets the label
// that names it as its buddy: the label beside it on its row, else the one just above it. A field
// that no label names is named by the text beside it (the check box in front of it, under its
// group's title; the labels in front of it), else by its group's title or its page's caption, else
// by its tool tip. A button without a text is named by its tool tip, a text view by its group's
// title or its window's caption.
void nameControls(QWidget* window);

// Lets `keys` click `button` while the focus is inside the button's parent (its group, page or
// window), exactly as a mouse click does: the way to reach a button that takes no focus.
void addButtonKey(QAbstractButton* button, const QKeySequence& keys);

} // namespace mq::ui
