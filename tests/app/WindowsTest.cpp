/*
 * Opens real windows on the fixtures' forms and state and compares what they show with the
 * settings texts. Each help window is built once per shipped language and checked twice: as
 * constructed, then after FormCreate() has replaced its memo lines with texts from the settings
 * file. The about box gets the same before-and-after check on its version label. The last test
 * runs the started application and opens the name space help from inside the modal calculator, so
 * it works from a timer while the calculator's own event loop runs.
 */
#include "app/AppTest.h"

#include "app/About.h"
#include "app/MQUIL.h"
#include "settings/KeyTables.h"
#include "support/ShippedLanguages.h"
#include "widgets/Controls.h"
#include "windows/calculator/KVCalc.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPns.h"
#include "windows/help/HLPpq.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

using mq::test::AppTest;
using mq::test::UiTest;
using mq::test::widget;
using mq::ui::Memo;

// The two counts belong to two moments: builtInLines holds right after construction, loadedLines
// once FormCreate() has run. They differ for Macintosh, 11 and then 10.
struct HelpCase {
    const char* name;
    std::function<std::unique_ptr<mq::ui::Form>(mq::ui::Forms&, mq::ui::AppState&)> make;
    const mq::LoaderTable* texts;
    const char* memo;
    int builtInLines;
    int loadedLines;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of its raw bytes.
void PrintTo(const HelpCase& c, std::ostream* os) {
    *os << c.name;
}

template <class Window> std::unique_ptr<mq::ui::Form> make(mq::ui::Forms& forms, mq::ui::AppState& state) {
    return std::make_unique<Window>(forms, state);
}

class HelpWindows : public UiTest, public testing::WithParamInterface<HelpCase> {};

TEST_P(HelpWindows, HoldTheirBuiltInLinesThenTheLanguageTextsEachOnOneVisibleLine) {
    const HelpCase& c = GetParam();
    for (const mq::test::ShippedLanguage& language : mq::test::kShippedLanguages) {
        SCOPED_TRACE(language.name);
        useSettings(mq::test::settingsWith("Language=ENGLISH", mq::test::settingLine(language)));
        // A new window for each language, because the built-in lines can only be counted before
        // FormCreate() replaces them.
        auto window = c.make(forms, state);
        auto* memo = window->findChild<mq::ui::Memo*>(c.memo);
        ASSERT_TRUE(memo);
        EXPECT_EQ(memo->lines().size(), c.builtInLines);
        EXPECT_TRUE(memo->isReadOnly());
        EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::blue));
        EXPECT_EQ(memo->geometry(), window->rect()) << "the memo covers the window";

        window->FormCreate();
        const mq::SettingsReader reader(state.SettingsPath);
        QStringList expected;
        // The expected lines follow the table's order, so the order of its MemoLine entries is the
        // order on screen.
        for (const mq::Assignment& a : c.texts->assignments)
            if (a.kind == mq::TargetKind::MemoLine) expected << QString::fromStdString(reader.text(a.key));
        // The fixed count guards the comparison below: an entry lost from the table would shorten
        // both lists alike and go unnoticed there.
        EXPECT_EQ(memo->lines().size(), c.loadedLines);
        EXPECT_EQ(memo->lines(), expected);
        // The first assignment of each table has to be the window's title.
        EXPECT_EQ(window->windowTitle().toStdString(), reader.text(c.texts->assignments.front().key));

        // On screen every line shows whole, on a line of its own, with nothing to scroll to.
        window->showModeless();
        // Line counts mean something only once the text is laid out at its real width, hence the
        // wait. A block is one paragraph, so a line that wrapped would count 2.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        EXPECT_FALSE(memo->verticalScrollBar()->isVisible());
        for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
            EXPECT_EQ(block.layout()->lineCount(), 1) << block.text().toStdString();
    }
}

// GoogleTest builds the test names from these case names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Windows, HelpWindows,
    testing::Values(HelpCase{"NameSpaces", make<TFormHelpNS>, &mq::texts::FormHelpNS, "Memo", 12, 12},
                    // Eleven built-in lines, the last one empty; loading leaves exactly ten.
                    HelpCase{"Macintosh", make<TFormHLPmac>, &mq::texts::FormHLPmac, "Memo1", 11, 10},
                    HelpCase{"Groupware", make<TFormHLPpq>, &mq::texts::FormHLPpq, "Memo1", 10, 10}),
    [](const testing::TestParamInfo<HelpCase>& info) { return std::string(info.param.name); });

class AboutBox : public UiTest {};

TEST_F(AboutBox, ShowsTheVersionBuiltFromItsParts) {
    TAboutBox about(forms, state);
    // The label holds a placeholder until FormCreate() writes the version.
    EXPECT_EQ(widget<QLabel>(&about, "Version")->text(), "v0.0");
    about.FormCreate();
    EXPECT_EQ(widget<QLabel>(&about, "Version")->text(), "v1.02 (970606)");
    EXPECT_EQ(about.windowTitle(), "About \"Memquill\"");
    EXPECT_EQ(widget<Memo>(&about, "Memo")->lines().size(), 4);
    EXPECT_EQ(widget<Memo>(&about, "Memo")->lines().front(), "The utility estimates the memory usage");
}

class NameSpaceHelp : public AppTest {};

TEST_F(NameSpaceHelp, StaysOpenAndUsableBesideTheCalculator) {
    startUp();
    forms.MainForm->show();
    // The about box comes up by itself after the main form is shown; it is awaited and closed
    // before the test goes on.
    ASSERT_TRUE(QTest::qWaitFor([this] { return forms.AboutBox->isVisible(); }));
    forms.AboutBox->close();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms.MainForm));
    TFormHelpNS* help = forms.FormHelpNS;

    bool inside = false;
    // Queued before the click that opens the calculator, because that click returns only when the
    // calculator closes. The timer fires in the calculator's event loop, and closing FormKV at its
    // end lets the test continue.
    QTimer::singleShot(0, forms.FormKV, [&] {
        inside = true;
        QTest::mouseClick(widget<QToolButton>(forms.FormKV, "BtnNSHelp"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
        EXPECT_EQ(QApplication::activeModalWidget(), forms.FormKV) << "the help is not modal";
        // The calculator's modality does not block it: a double click through the window system
        // selects a word of its text.
        const QPoint word = widget<Memo>(help, "Memo")->viewport()->mapTo(help, QPoint(20, 8));
        // Sent to the window handle, not to the memo: events for a window pass Qt's modality
        // check, while those sent straight to a widget skip it. The point is therefore mapped to
        // the window's coordinates.
        QTest::mouseDClick(help->windowHandle(), Qt::LeftButton, {}, word);
        EXPECT_TRUE(widget<Memo>(help, "Memo")->textCursor().hasSelection());
        forms.FormKV->close();
    });
    QTest::mouseClick(widget<QPushButton>(forms.MainForm, "BtnKVB"), Qt::LeftButton);
    // Shows that the timer's checks really ran; otherwise the test could pass without them.
    EXPECT_TRUE(inside);
    EXPECT_TRUE(help->isVisible()) << "it stays open when the calculator closes";
}

} // namespace
