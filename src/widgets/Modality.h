#pragma once

class QWidget;

namespace mq::ui {

// A window shown without modality while a modal window is open would be blocked by it: visible, but
// deaf to the mouse and keyboard. Called as the window is shown, this makes it belong to the modal
// window, so that it stays usable beside it (and above it); without a modal window it belongs to none.
void belongToActiveModal(QWidget* window);

} // namespace mq::ui
