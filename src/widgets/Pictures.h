#pragma once

#include <QIcon>
#include <QPixmap>

namespace mq::app {

// The tool's pictures (PicturePainting.h), sharp at every size and screen scale: painted while
// building for screen scale 1 and the icon sizes offered, painted when asked for the others.

// The splash picture, 300 x 225: a memory module and a quill over the tool's name; the bottom
// quarter is left black for the splash's labels and gauge.
QPixmap splashPicture();

// The main window's title picture, 200 x 150: the module and the quill in a central column, the
// rest transparent, so the edition buttons at its sides cover nothing of it.
QPixmap titlePicture();

// The window icon: the module and the quill on a dark tile.
QIcon windowIcon();

} // namespace mq::app
