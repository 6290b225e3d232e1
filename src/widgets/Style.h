#pragma once

#include <QFont>

class QApplication;
class QWidget;

namespace mq::ui {

// The look every window is designed for: one style and a small proportional font that fits the
// designed sizes on Linux.
void applyDesignLook(QApplication& app);

// Draws the window's group titles on the frame line, where the designed positions expect them;
// the style alone puts them above the line, which takes the top 14 pixels of every group.
void useDesignGroupFrames(QWidget* window);

// "Courier New" where it is installed, else a face made to its metrics, else the system's
// fixed-pitch face, else any fixed-pitch face at all; `pixelSize` pixels high. The report's type.
QFont reportFont(int pixelSize);

// The title of a chart or plot drawn in `font`: bold and a fifth larger, in points or pixels as
// `font` is sized.
QFont pictureTitleFont(const QFont& font);

} // namespace mq::ui
