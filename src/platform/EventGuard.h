#pragma once

#include <functional>
#include <utility>

class QWidget;

namespace mq::ui {

// Runs a handler. A conversion error becomes an error box quoting the text and the window stays
// usable; a fatal settings error becomes an error box and the tool ends. No other code catches them.
void runGuarded(QWidget* owner, const std::function<void()>& handler);

// A slot that runs `handler` under the guard, for connect().
template <class Handler>
auto guarded(QWidget* owner, Handler handler) {
    return [owner, handler = std::move(handler)](auto&&...) { runGuarded(owner, handler); };
}

} // namespace mq::ui
