/*
 * Lets a window build its controls from rectangles instead of four separate numbers. Most of the
 * functions unpack a Rect into the matching function of Controls.h, which does the work; the spin
 * and text fields are constructed here and then placed.
 */
#pragma once

#include "widgets/Controls.h"

#include <QString>

namespace mq::ui {

// A designed position and size in the parent's pixels: left, top, width, height. A window keeps
// its rectangles in one table and builds its controls from it.
struct Rect {
    // Callers fill this by position, so changing the order of the members would silently move and
    // resize controls. The last two are a width and a height, not a right and bottom edge.
    int left, top, width, height;
};

inline void place(QWidget* widget, const Rect& r) {
    place(widget, r.left, r.top, r.width, r.height);
}

inline QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const Rect& r) {
    return makeLabel(parent, name, text, r.left, r.top, r.width, r.height);
}
inline QPushButton* makeButton(QWidget* parent, const QString& name, const QString& text, const Rect& r) {
    return makeButton(parent, name, text, r.left, r.top, r.width, r.height);
}
inline QPushButton* makeNoFocusButton(QWidget* parent, const QString& name, const QString& text,
                                      const Rect& r) {
    return makeNoFocusButton(parent, name, text, r.left, r.top, r.width, r.height);
}
inline QToolButton* makePictureButton(QWidget* parent, const QString& name, Picture picture, const Rect& r) {
    return makePictureButton(parent, name, picture, r.left, r.top, r.width, r.height);
}
// The height always comes from the rectangle, so the default of 17 in the longer overload doesn't
// apply here.
inline QCheckBox* makeCheckBox(QWidget* parent, const QString& name, const QString& text, const Rect& r) {
    return makeCheckBox(parent, name, text, r.left, r.top, r.width, r.height);
}
inline QGroupBox* makeGroup(QWidget* parent, const QString& name, const QString& title, const Rect& r) {
    return makeGroup(parent, name, title, r.left, r.top, r.width, r.height);
}
inline SpinEdit* makeSpinEdit(QWidget* parent, const FieldSpec& range, const Rect& r) {
    // The constructor takes no geometry, so the field gets its position and size in a second step.
    auto* field = new SpinEdit(parent, range);
    place(field, r);
    return field;
}
inline Edit* makeEdit(QWidget* parent, const QString& name, const QString& text, const Rect& r) {
    auto* field = new Edit(parent, name, text);
    place(field, r);
    return field;
}

} // namespace mq::ui
