#pragma once

#include <QIcon>

#include <functional>

namespace mq::ui {

// An icon that is made when it is first drawn or measured, not when a button is built: reading a
// style's images or painting a picture costs more than building the button, and most buttons are
// not seen before the user opens their window. Every copy shares the one icon made.
QIcon deferredIcon(std::function<QIcon()> make);

} // namespace mq::ui
