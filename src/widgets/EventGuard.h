#pragma once

#include <functional>
#include <utility>

class QWidget;

namespace mq::ui {

// Runs a handler. A conversion error becomes an error box quoting the text and the window stays
// usable; a fatal settings error becomes an error box and the tool ends. No other code catches them.
// Nothing runs for a window that is being torn down: its handlers belong to a part already gone.
void runGuarded(QWidget* owner, const std::function<void()>& handler);

// Called as a window's own part is torn down: the base class still hides it then, which moves the
// focus out of its fields, and their handlers must not run.
void markTornDown(QWidget* window);

// A slot that runs `handler` under the guard, for connect().
template <class Handler> auto guarded(QWidget* owner, Handler handler) {
    return [owner, handler = std::move(handler)](auto&&...) { runGuarded(owner, handler); };
}

} // namespace mq::ui
