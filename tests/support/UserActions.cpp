/*
 * Drives widgets through QTest's mouse and key events, so that focus changes and key handling run
 * as they do for a user. Functions that take a field send their keys to that field, while the
 * others look up the focus widget again for every press, because a key may have moved the focus;
 * they need some widget to have it.
 */
#include "support/UserActions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace mq::test {

void typeInto(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton);
    EXPECT_TRUE(field->hasFocus()) << field->objectName().toStdString();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    // Clearing by key makes an empty text work too: the typing below then sends nothing and the
    // field ends up empty.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

void leaveField(QWidget* field) {
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus()) << field->objectName().toStdString();
}

void typeOver(QLineEdit* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

void typeAndLeave(QLineEdit* field, const QString& text) {
    typeInto(field, text);
    leaveField(field);
}

void typeIntoFocused(const QString& text) {
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_Backspace);
    QTest::keyClicks(focused(), text);
}

void clickOn(QAbstractButton* button) {
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

void inModalDialog(QAbstractButton* opener, QWidget* dialog, const std::function<void()>& work) {
    bool ran = false;
    // The timer must be set before the click: a modal dialog runs its own event loop inside
    // clickOn, and that loop fires the timer.
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        EXPECT_TRUE(dialog->isVisible() && dialog->isModal());
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        work();
        // clickOn cannot return while the dialog is open, so a dialog that work left open is
        // closed here instead of hanging the test.
        if (dialog->isVisible()) {
            ADD_FAILURE() << dialog->objectName().toStdString() << " stayed open";
            dialog->close();
        }
    });
    clickOn(opener);
    EXPECT_TRUE(ran) << dialog->objectName().toStdString() << " was not shown";
    // The window manager's part: the window that opened the dialog is active again.
    opener->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(opener->window()));
}

QWidget* focused() {
    return QApplication::focusWidget();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(focused(), key, modifiers);
}

void tabTo(QWidget* target, int most) {
    // No key is sent if the target already has the focus; the limit ends the walk when Tab never
    // gets there.
    for (int i = 0; i < most && focused() != target; ++i)
        press(Qt::Key_Tab);
    ASSERT_EQ(focused(), target) << target->objectName().toStdString() << " is not reached by Tab";
}

} // namespace mq::test
