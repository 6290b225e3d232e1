#pragma once

#include <QString>
#include <Qt>

#include <functional>

class QAbstractButton;
class QLineEdit;
class QWidget;

namespace mq::test {

// What a user does to a window, through mouse and key events.

// Clicks into the field, replaces its text by typing, and leaves the focus there.
void typeInto(QLineEdit* field, const QString& text);
// Moves the focus on to the next control, as the Tab key does.
void leaveField(QWidget* field);
// Gives the field the focus as a click does, without the click, also in a window that is not the
// active one, and types over its text.
void typeOver(QLineEdit* field, const QString& text);
// Both: types the text into the field, then leaves it.
void typeAndLeave(QLineEdit* field, const QString& text);
// Replaces the text of the field that has the focus by typing, by keys only.
void typeIntoFocused(const QString& text);
void clickOn(QAbstractButton* button);
// Clicks `opener`, which shows `dialog` modally, and runs `work` while the dialog is open; `work`
// must close it.
void inModalDialog(QAbstractButton* opener, QWidget* dialog, const std::function<void()>& work);

// The control that has the keyboard focus, and a key pressed there.
QWidget* focused();
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Presses Tab until `target` has the focus, `most` times at the most.
void tabTo(QWidget* target, int most = 80);

} // namespace mq::test
