#pragma once

#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QColor;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace mq {
struct FieldSpec;
}

namespace mq::ui {

// A whole-number field held as text. Its value is the text read strictly, the minimum when the text
// is not a whole number; the value is not clamped while typing. Leaving the field for another control
// of its window runs the exit action with the value as typed, then puts a value outside the range
// back to the nearest bound (a change). Setting the value from code clamps. The arrows (buttons and
// keys) step within the range.
class SpinEdit : public QLineEdit {
public:
    SpinEdit(QWidget* parent, const QString& name, std::int32_t minimum, std::int32_t maximum,
             std::int32_t step, const QString& text);
    SpinEdit(QWidget* parent, const FieldSpec& range);

    std::int32_t value() const;
    // The value put within the range, as leaving the field will write it: for readers that must
    // not see a typed value the field has not bounded yet.
    std::int32_t boundedValue() const;
    void setValue(std::int64_t value);
    std::int32_t minimum() const { return minimum_; }
    std::int32_t maximum() const { return maximum_; }
    std::int32_t step() const { return step_; }
    // Another range and step, for a field whose meaning the user chooses elsewhere; the text stays.
    void setRange(std::int32_t minimum, std::int32_t maximum, std::int32_t step) {
        minimum_ = minimum;
        maximum_ = maximum;
        step_ = step;
    }

    // Runs when the text really changes, typed or set from code.
    void onChange(std::function<void()> action);
    // Runs when the field loses the focus, before the value is clamped.
    void onExit(std::function<void()> action);
    // A field whose window checks the text as it is left and says what is wrong keeps a value
    // outside the range as typed, for the user to mend; the arrows still stay within the range.
    void keepTextOnLeave() { clampOnLeave_ = false; }

    void stepBy(int steps);
    // Leaves the field as the focus moving to another control does: the exit action with the value
    // as typed, then a value outside the range put at the nearest bound. For a command that reads
    // the field while the focus stays in it.
    void leave();

    // Whether the focus going away for this reason leaves the field: the focus moving to another
    // control of the same window does; the window being hidden or deactivated, or a menu, does not.
    static bool leavesField(Qt::FocusReason reason);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::int32_t minimum_, maximum_, step_;
    QToolButton* up_;
    QToolButton* down_;
    std::function<void()> change_, exit_;
    bool clampOnLeave_ = true;
};

// A text field whose change action runs only when its text really changes.
class Edit : public QLineEdit {
public:
    Edit(QWidget* parent, const QString& name, const QString& text = {});
    void onChange(std::function<void()> action);
};

// A framed group of exclusive radio buttons. Its action runs when the selected item really changes,
// by the user or by code.
class RadioGroup : public QGroupBox {
public:
    RadioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
               int columns = 1);
    int itemIndex() const;
    void setItemIndex(int index);
    void onChange(std::function<void()> action);
    QRadioButton* item(int index) const;
    int count() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QButtonGroup* group_;
    int columns_;
    std::function<void()> change_;
};

// A read-only text view made of lines.
class Memo : public QPlainTextEdit {
public:
    Memo(QWidget* parent, const QString& name, const QStringList& lines = {});
    void clearLines();
    void addLine(const QString& line);
    void setLines(const QStringList& lines);
    const QStringList& lines() const { return lines_; }

    // Makes the font smaller, down to 8 pixels, until every line fits the box on one line: a
    // memo whose designed box was made for a narrower font.
    void setFitLines(bool fit);
    // Fits the font to the lines by `rule` (the one above, or another) whenever the lines or the box
    // change; none without a rule.
    void setFitRule(std::function<void(Memo*)> rule);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Fits the font to the lines and the box now if the memo is on screen, otherwise when it is
    // shown: measuring every line at every size costs more than building the window.
    void refit();
    void fitFont();

    QStringList lines_;
    std::function<void(Memo*)> fitRule_;
    bool refitPending_ = false;
};

// A frame drawn as a box, a line or a sunken panel.
class Bevel : public QFrame {
public:
    Bevel(QWidget* parent, const QString& name, QFrame::Shape shape = QFrame::Box,
          QFrame::Shadow shadow = QFrame::Sunken);
};

// Places a control at its designed position and size.
void place(QWidget* widget, int left, int top, int width, int height);

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, int left, int top,
                  int width = -1, int height = -1);
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, int left, int top,
                        int width, int height);
// "Ok" and clear buttons take no focus, so the field being edited keeps it.
QPushButton* makeNoFocusButton(QWidget* parent, const QString& name, const QString& text, int left, int top,
                               int width, int height);
enum class Picture { Clear, Help };
// A picture button. A clear button takes no focus and is clicked by Ctrl+Shift+Delete while the focus
// is in its group or window; Tab reaches a help button, which a click leaves without the focus.
QToolButton* makePictureButton(QWidget* parent, const QString& name, Picture picture, int left, int top,
                               int width, int height);
QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& text, int left, int top,
                        int width, int height = 17);
QGroupBox* makeGroup(QWidget* parent, const QString& name, const QString& title, int left, int top, int width,
                     int height);

// Draws a control's text in a colour, optionally bold (the blue sub-total fields, the red result).
void setTextColor(QWidget* widget, const QColor& color, bool bold = false);

// Runs `action` under the event guard whenever the box's state really changes.
void onToggle(QCheckBox* box, std::function<void()> action);
// Runs `action` under the event guard when the button is clicked.
void onClick(QAbstractButton* button, std::function<void()> action);

} // namespace mq::ui
