/*
 * Checks how the calculator's windows take their texts from the settings when language keys are
 * missing. Each test writes settings with chosen keys removed, then creates the windows, because
 * the texts are read during creation. Removing one of the probe keys ends creation with an error
 * box and an exception, while removing one of the other tested keys only puts "ERROR" where its
 * text belongs.
 */
#include "CalculatorWindows.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <vector>

namespace mq::test {
namespace {

using ui::BoxKind;
using ui::Memo;

// These tests write their own settings before the windows are created.
class WindowTexts : public CalculatorWindows {
protected:
    void SetUp() override {}
};

struct Probe {
    const char* key;
    const char* message;
    const char* window; // the window whose creation ends the tool
};

// GoogleTest finds this by argument lookup and prints the key in failure messages instead of the
// struct's raw bytes.
void PrintTo(const Probe& p, std::ostream* os) {
    *os << p.key;
}

class MissingProbeKey : public WindowTexts, public testing::WithParamInterface<Probe> {};

TEST_P(MissingProbeKey, EndsTheToolWithTheWindowsMessage) {
    const Probe& p = GetParam();
    useSettings(settingsWithout({p.key}));
    // The expected box is registered first, since it appears while createWindows() is still
    // running.
    expectBox(BoxKind::Error, p.message);
    EXPECT_THROW(createWindows(), ToolEnded);
    const std::pair<const char*, QWidget*> created[] = {
        {"FormKV", kv.get()},   {"FormFileCache", fileCache.get()},
        {"FormZLM", zlm.get()}, {"FormMRX", mrx.get()},
        {"FormTDS", tds.get()}, {"FormAvgFile", avgFile.get()},
    };
    // The array above must stay in creation order. The flag turns true only after the named
    // window's own check, so that window must still exist and only later ones must be null: for
    // "A1", FormKV and FormFileCache exist, FormZLM to FormAvgFile do not.
    bool after = false;
    for (const auto& [name, window] : created) {
        EXPECT_EQ(window == nullptr, after) << name << (after ? " created after the end" : " not created");
        after = after || std::string(name) == p.window;
    }
}

// "D1" and "E1" expect the same message, so only the window check tells them apart. Windows also
// name the tests, which must be unique.
INSTANTIATE_TEST_SUITE_P(
    Windows, MissingProbeKey,
    testing::Values(Probe{"D1", "KVcalc: Missing language in MQUIL.INI file!", "FormKV"},
                    Probe{"A1", "KVcache: Missing language in MQUIL.INI file!", "FormFileCache"},
                    Probe{"I1", "KVzlm: Missing language in MQUIL.INI file!", "FormZLM"},
                    Probe{"H1", "KVmrx: Missing language in MQUIL.INI file!", "FormMRX"},
                    Probe{"G1", "KVtds: Missing language in MQUIL.INI file!", "FormTDS"},
                    Probe{"E1", "KVcalc: Missing language in MQUIL.INI file!", "FormAvgFile"}),
    [](const auto& info) { return std::string(info.param.window); });

QString captionOf(const QObject* control) {
    if (auto* label = qobject_cast<const QLabel*>(control)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(control)) return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(control)) return group->title();
    // Differs from "ERROR", so an unsupported control type fails the caller's check.
    return "(no caption)";
}

TEST_F(WindowTexts, MissingKeyShowsErrorOnItsControlsAndTheToolGoesOn) {
    const struct {
        const char* key;
        // A function, not a list of pointers: the widgets exist only after createWindows(), which
        // runs anew for each row.
        std::function<std::vector<QObject*>()> targets;
    } rows[] = {
        {"D11",
         [&] {
             return std::vector<QObject*>{
                 widget<QPushButton>(kv, "BtnZLMs"), widget<QPushButton>(kv, "BtnProducts"),
                 widget<QPushButton>(kv, "BtnTDS"), widget<QPushButton>(kv, "BtnMRX")};
         }},
        {"D9",
         [&] {
             return std::vector<QObject*>{widget<QCheckBox>(kv, "CBoxNSOS"),
                                          widget<QCheckBox>(kv, "CBoxNSMac"),
                                          widget<QCheckBox>(kv, "CBoxNSNFS")};
         }},
        {"C10", [&] { return std::vector<QObject*>{widget<QLabel>(fileCache, "Label1")}; }},
        {"I2", [&] { return std::vector<QObject*>{widget<QGroupBox>(zlm, "GroupStdZLM")}; }},
        {"H3", [&] { return std::vector<QObject*>{widget<QLabel>(mrx, "Label3")}; }},
        {"G2", [&] { return std::vector<QObject*>{widget<QLabel>(tds, "Label2")}; }},
    };
    for (const auto& row : rows) {
        useSettings(settingsWithout({row.key}));
        createWindows();
        for (QObject* target : row.targets())
            EXPECT_EQ(captionOf(target), "ERROR") << row.key << " " << target->objectName().toStdString();
    }
    // Checked after the loop, so it covers the boxes of every row.
    EXPECT_TRUE(boxes().empty());
}

TEST_F(WindowTexts, CaptionsAndMemoLinesComeFromTheLanguageSection) {
    useSettings(settingsWithout({"E6", "C11"}));
    createWindows();
    EXPECT_EQ(fileCache->windowTitle(), "ERROR");
    EXPECT_EQ(widget<Memo>(fileCache, "Memo1")->lines().size(), 9);
    const QStringList lines = widget<Memo>(avgFile, "AvgFilesizeMemo")->lines();
    // Stops here on a wrong count, as back() and front() need a non-empty list.
    ASSERT_EQ(lines.size(), 5) << "one line more than the built-in text";
    EXPECT_EQ(lines.back(), "ERROR");
    EXPECT_NE(lines.front(), "ERROR");
}

} // namespace
} // namespace mq::test
