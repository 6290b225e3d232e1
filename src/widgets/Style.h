#pragma once

class QApplication;
class QWidget;

namespace mq::ui {

// The look every window is designed for: one style and a small proportional font that fits the
// designed sizes on Linux.
void applyDesignLook(QApplication& app);

// Draws the window's group titles on the frame line, where the designed positions expect them;
// the style alone puts them above the line, which takes the top 14 pixels of every group.
void useDesignGroupFrames(QWidget* window);

} // namespace mq::ui
