#pragma once

#include <QIcon>

#include <functional>

class QPainter;

namespace mq::ui {

// An icon painted in code at the size and screen scale it is drawn at, so that it stays sharp on a
// high-density screen. `paint` draws the picture in a square of `side` logical pixels; the icon is
// never larger than that. At screen scale 1 and full size the pixels are those of `paint` on a
// transparent pixmap; other modes (disabled, selected) are made from them by the style, as for an
// icon of one pixmap.
QIcon paintedIcon(int side, std::function<void(QPainter&)> paint);

} // namespace mq::ui
