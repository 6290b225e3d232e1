/*
 * Surrounds a window test with the shipped settings in a temporary folder and with hooks that
 * stand in for message boxes and the fatal exit. Expected boxes wait in a queue; a box that is
 * raised is recorded first, then compared with the front of the queue and answered from it, so
 * boxes must be expected in the order they appear. Windows get their builders by name before a
 * test reads their slots.
 */
#include "support/UiTest.h"

#include "widgets/LanguageTexts.h"
#include "windows/table/WindowTable.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace mq::test {

std::string shippedSettings() {
    return readFile(std::filesystem::path(MEMQUILL_DATA_DIR) / "mquil.ini");
}

std::string settingsWithout(const std::vector<std::string>& keys) {
    std::istringstream in(shippedSettings());
    std::string out, line;
    while (std::getline(in, line)) {
        bool drop = false;
        // The key must start the line with the equals sign right behind it: the key "Lang" drops
        // neither "Language=ENGLISH" nor "Lang = x".
        for (const std::string& key : keys)
            drop = drop || line.rfind(key + "=", 0) == 0;
        if (!drop) out += line + "\n";
    }
    return out;
}

UiTest::UiTest() {
    // Each test starts with the English texts; start-up hands over the language of its settings.
    ui::clearLanguageTexts();
    useSettings(shippedSettings());
    ui::setBoxResponder([this](const ui::BoxRequest& box) {
        seen_.push_back(box);
        if (expected_.empty()) {
            ADD_FAILURE() << "unexpected message box: " << box.text.toStdString();
            return ui::Answer::Ok;
        }
        const Expected next = expected_.front();
        expected_.pop_front();
        EXPECT_EQ(static_cast<int>(box.kind), static_cast<int>(next.kind)) << box.text.toStdString();
        EXPECT_EQ(box.text.toStdString(), next.text.toStdString());
        return next.answer;
    });
    // The exception unwinds out of the code that asked for the exit, back to the test that catches
    // it.
    ui::setFatalExitHook([](int status) { throw ToolEnded{status}; });
}

UiTest::~UiTest() {
    // The windows go while the responders are still in place, so a box raised during their
    // destruction is checked before the leftovers are counted. The box responder captures this and
    // must not outlive the fixture.
    ui::destroyWindows(forms);
    EXPECT_TRUE(expected_.empty()) << expected_.size() << " expected message boxes did not appear";
    ui::setBoxResponder(nullptr);
    ui::setInputResponder(nullptr);
    ui::setFatalExitHook(nullptr);
    ui::clearLanguageTexts();
}

void UiTest::useWindows(std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        const auto table = ui::windowTable();
        const auto entry = std::find_if(table.begin(), table.end(),
                                        [&](const ui::WindowEntry& e) { return e.name == name; });
        if (entry == table.end()) {
            ADD_FAILURE() << "no window " << name << " in the window table";
            continue;
        }
        entry->defer(forms, state);
    }
    ui::connectWindows(forms);
}

void UiTest::useSettings(const std::string& text) {
    state.SettingsPath = dir.write("mquil.ini", text);
}

void UiTest::expectBox(ui::BoxKind kind, const QString& text, ui::Answer answer) {
    expected_.push_back({kind, text, answer});
}

} // namespace mq::test
