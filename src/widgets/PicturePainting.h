#pragma once

#include <QRectF>
#include <QSize>

#include <array>

class QPainter;

namespace mq::app {

// The tool's pictures as painting steps, in logical pixels. The build paints them once into the
// program (see RenderedPictures.h); the program paints them itself only at unusual screen scales.

// The splash picture, 300 x 225: a memory module and a quill over the tool's name; the bottom
// quarter is left black for the splash's labels and gauge.
inline constexpr QSize kSplashSize{300, 225};
void paintSplashPicture(QPainter& painter);

// The main window's title picture, 200 x 150: the module and the quill in a central column, the
// rest transparent, so the edition buttons at its sides cover nothing of it.
inline constexpr QSize kTitleSize{200, 150};
void paintTitlePicture(QPainter& painter);

// The window icon in `rect`: the module and the quill on a dark tile.
void paintIcon(QPainter& painter, const QRectF& rect);
// The sizes offered to the window system, which scales them as it needs.
inline constexpr std::array kIconSizes{16, 32, 48, 64};

} // namespace mq::app
