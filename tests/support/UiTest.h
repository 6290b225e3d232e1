#pragma once

#include "app/Forms.h"
#include "support/TempDir.h"
#include "widgets/MessageBox.h"
#include "windows/AppState.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

// Failures show Qt's texts as texts, not as bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace mq::test {

// Thrown by the fatal-exit hook so that a test sees the tool end without the process ending.
struct ToolEnded {
    int status;
};

// The settings file shipped with the tool; tests start from it.
std::string shippedSettings();
// The shipped settings with `key=...` lines of the given keys removed from every section.
std::string settingsWithout(const std::vector<std::string>& keys);

// The control of this class and object name inside `window`, found as the text loader finds it. A
// name that is not there once fails the test at the caller's line and ends it at once: a test must
// not act on no control or on the wrong one.
template <class W>
W* widget(const QObject* window, const char* name,
          std::source_location where = std::source_location::current()) {
    const QList<W*> found = window->findChildren<W*>(QString::fromLatin1(name));
    if (found.size() != 1) {
        ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
            << window->objectName().toStdString() << " has " << found.size()
            << " controls of the asked class named " << name;
        std::fflush(stdout);
        std::abort();
    }
    return found.front();
}
template <class W, class Window>
W* widget(const std::unique_ptr<Window>& window, const char* name,
          std::source_location where = std::source_location::current()) {
    return widget<W>(window.get(), name, where);
}

// A window of the registry as a fixture holds it: taken from its slot, which builds it from the
// window table as its first use in the tool does; the registry owns it.
template <class W> class Built {
public:
    Built& operator=(W* window) {
        window_ = window;
        return *this;
    }
    W* get() const { return window_; }
    W* operator->() const { return window_; }
    operator W*() const { return window_; }

private:
    W* window_ = nullptr;
};
template <class W, class Window>
W* widget(const Built<Window>& window, const char* name,
          std::source_location where = std::source_location::current()) {
    return widget<W>(window.get(), name, where);
}

// The controls of these names inside `window`, in the order given.
template <class W, class Window>
std::vector<W*> widgets(const Window& window, std::initializer_list<const char*> names,
                        std::source_location where = std::source_location::current()) {
    std::vector<W*> found;
    for (const char* name : names)
        found.push_back(widget<W>(window, name, where));
    return found;
}

// A window test: a fresh registry and state, a settings file in a temporary folder, and a box
// responder that fails the test on any box it was not told to expect. The windows a test uses come
// from the window table (`useWindows`): each is built when the test first reads its slot
// (`forms.FormKV`), as in the tool, and every window built is destroyed at the end.
class UiTest : public testing::Test {
protected:
    UiTest();
    ~UiTest() override;

    // Writes the settings file and points the state at it.
    void useSettings(const std::string& text);
    // The next box must be of this kind and text; it is answered with `answer`.
    void expectBox(ui::BoxKind kind, const QString& text, ui::Answer answer = ui::Answer::Ok);
    // Boxes seen so far.
    const std::vector<ui::BoxRequest>& boxes() const { return seen_; }
    // Gives these windows of the table ("FormKV", ...) their builders; the others do not exist.
    void useWindows(std::initializer_list<std::string_view> names);

    TempDir dir;
    ui::AppState state;
    ui::Forms forms;

private:
    struct Expected {
        ui::BoxKind kind;
        QString text;
        ui::Answer answer;
    };
    std::deque<Expected> expected_;
    std::vector<ui::BoxRequest> seen_;
};

} // namespace mq::test
