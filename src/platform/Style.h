#pragma once

class QApplication;

namespace mq::ui {

// The look every window is designed for: one style and a small proportional font that fits the
// designed sizes on Linux.
void applyDesignLook(QApplication& app);

} // namespace mq::ui
