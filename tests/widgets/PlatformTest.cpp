/*
 * Checks the window and control layer on a small real window, with keys, mouse clicks and focus
 * changes sent through Qt. The fixture shows a fresh form before a test body starts, so a test
 * begins with an active window and the field values set in the form's constructor. Most tests then
 * act on a control and read back its text, its value or a counter raised by a handler. Message
 * boxes are announced with expectBox before the action that opens them. Focus matters throughout,
 * because a spin field settles its text when it is left and not while it is typed into.
 */
#include "model/Numbers.h"
#include "settings/Errors.h"
#include "support/UiTest.h"
#include "widgets/ControlEvents.h"
#include "widgets/Controls.h"
#include "widgets/DeferredIcon.h"
#include "widgets/EventGuard.h"
#include "widgets/FitText.h"
#include "widgets/Style.h"
#include "widgets/TextApplier.h"
#include "windows/Form.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionGroupBox>
#include <QTest>

#include <functional>

namespace {

using mq::ui::BoxKind;

// A small window with two spin fields, a check box and a radio group.
class TestForm : public mq::ui::Form {
public:
    // The starting values are part of the tests. The first field shows "0" although its range
    // starts at 256, the second holds 5 in a range of 0 to 100 with steps of 10, and the radio
    // group starts at its third item. The memo has a line of its own, so that a test can see it
    // replaced.
    TestForm(mq::ui::Forms& f, mq::ui::AppState& s) : Form(f, s) {
        setObjectName("TestForm");
        setClientSize(300, 200);
        first = new mq::ui::SpinEdit(this, "EFirst", 256, 900000, 256, "0");
        mq::ui::place(first, 10, 10, 80, 21);
        second = new mq::ui::SpinEdit(this, "ESecond", 0, 100, 10, "5");
        mq::ui::place(second, 10, 40, 80, 21);
        box = mq::ui::makeCheckBox(this, "CBox", "Box", 10, 70, 80);
        radio = new mq::ui::RadioGroup(this, "RG", "Sizes", {"4k", "8k", "16k"}, 2);
        mq::ui::place(radio, 100, 10, 120, 60);
        ok = mq::ui::makeNoFocusButton(this, "BtnOk", "Ok", 100, 100, 75, 25);
        memo = new mq::ui::Memo(this, "Memo1", {"built-in"});
        label = mq::ui::makeLabel(this, "Label1", "text", 10, 120);
    }
    // Counting the two hooks lets a test tell a show or close that ran them from one that merely
    // changed the visibility.
    void FormShow() override { ++shows; }
    void FormClose() override { ++closes; }
    int shows = 0, closes = 0;
    mq::ui::SpinEdit* first;
    mq::ui::SpinEdit* second;
    QCheckBox* box;
    mq::ui::RadioGroup* radio;
    QPushButton* ok;
    mq::ui::Memo* memo;
    QLabel* label;
};

// The form is a member of this class, so it is destroyed before the members of the base fixture.
class Platform : public mq::test::UiTest {
protected:
    void SetUp() override {
        form = std::make_unique<TestForm>(forms, state);
        form->showModeless();
        // Focus moves need an active window. A fatal failure here also keeps the test body from
        // running, so no test works on a window that never became active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Handling the pending events before returning means that the actions of the field left have
    // run by the time the caller checks their effect.
    void focus(QWidget* w) {
        w->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    }
    std::unique_ptr<TestForm> form;
};

// The fallback is the minimum of the field itself: "abc" reads as 0 in a range from 0, and an
// empty text as 256 in a range from 256.
TEST_F(Platform, SpinFieldReadsTheMinimumForTextThatIsNoNumber) {
    form->second->setText("abc");
    EXPECT_EQ(form->second->value(), 0);
    form->first->setText("");
    EXPECT_EQ(form->first->value(), 256);
}

// Leaving the field with 250 in it runs the exit action first, which still reads 250. Then the
// clamp writes 100, and that write runs the change action. An exit action may therefore see a
// value outside the range.
TEST_F(Platform, SpinFieldClampsOnlyWhenLeftAndAfterTheExitAction) {
    std::vector<std::string> log;
    form->second->onExit([&] { log.push_back("exit " + std::to_string(form->second->value())); });
    form->second->onChange([&] { log.push_back("change " + form->second->text().toStdString()); });
    focus(form->second);
    form->second->selectAll();
    QTest::keyClicks(form->second, "250");
    EXPECT_EQ(form->second->value(), 250) << "not clamped while typing";
    focus(form->first);
    EXPECT_EQ(form->second->text(), "100");
    // Typing adds change entries of its own, so just the last two are compared. The size check
    // must be fatal, since size() - 2 would wrap around on a shorter log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "exit 250");
    EXPECT_EQ(log.back(), "change 100");
}

// A window torn down while one of its fields has the focus: the dialog hides it after the window's
// own part is gone, and the field's handlers (which reach into that part) must not run.
TEST_F(Platform, TearingDownAWindowRunsNoHandlerOfItsFields) {
    int runs = 0;
    form->second->onExit([&runs] { ++runs; });
    form->second->onChange([&runs] { ++runs; });
    focus(form->second);
    form->second->setText("250"); // out of range: leaving would run the exit action and clamp
    // Taking the focus and setting the text may have run handlers already; counting restarts here
    // so that the check covers the teardown alone.
    runs = 0;
    form.reset();
    EXPECT_EQ(runs, 0);
}

// Nothing is typed: the "0" from the constructor is below 256, and passing through the field is
// enough to replace it.
TEST_F(Platform, EnteringAndLeavingAZeroBelowTheMinimumWritesTheMinimum) {
    focus(form->first);
    focus(form->second);
    EXPECT_EQ(form->first->text(), "256");
}

// The clamp needs a number to work on. A text that is none is left for the user to see, although
// value() reads it as the minimum.
TEST_F(Platform, TextThatIsNoNumberStaysWhenLeft) {
    focus(form->second);
    form->second->setText("xy");
    focus(form->first);
    EXPECT_EQ(form->second->text(), "xy");
}

// A value set from code is bounded at once, without waiting for the field to be left. The steps
// are bounded too: 95 + 10 stops at 100, 100 - 10 gives 90, and 3 - 10 stops at 0.
TEST_F(Platform, SettingFromCodeClampsAndArrowsStepWithinTheRange) {
    form->second->setValue(1000);
    EXPECT_EQ(form->second->text(), "100");
    form->second->setValue(95);
    focus(form->second);
    QTest::keyClick(form->second, Qt::Key_Up);
    EXPECT_EQ(form->second->value(), 100);
    QTest::keyClick(form->second, Qt::Key_Down);
    EXPECT_EQ(form->second->value(), 90);
    form->second->setValue(3);
    form->second->stepBy(-1);
    EXPECT_EQ(form->second->value(), 0);
}

// Setting what is already there must stay silent. The spin field goes from "5" to "6" once; the
// box is checked by code and unchecked by the click, which makes two; the radio group goes from
// item 2 to item 1 once.
TEST_F(Platform, ChangeActionsRunOnlyOnRealChanges) {
    int spinChanges = 0, boxChanges = 0, radioChanges = 0;
    form->second->onChange([&] { ++spinChanges; });
    mq::ui::onToggle(form->box, [&] { ++boxChanges; });
    form->radio->onChange([&] { ++radioChanges; });
    form->second->setText("5"); // same text
    form->second->setText("6");
    form->box->setChecked(false);
    form->box->setChecked(true);
    form->box->setChecked(true);
    form->radio->setItemIndex(1);
    form->radio->setItemIndex(1);
    QTest::mouseClick(form->box, Qt::LeftButton);
    EXPECT_EQ(spinChanges, 1);
    EXPECT_EQ(boxChanges, 2) << "by code and by the user";
    EXPECT_EQ(radioChanges, 1);
    EXPECT_EQ(form->radio->itemIndex(), 1);
}

// A field narrower than its text: a text set from code shows its start, typing keeps the cursor where
// the user puts it.
TEST_F(Platform, FieldsShowTheStartOfATextSetFromCode) {
    const QString text = "ERR_ED_2_1_Text of a field far too narrow";
    struct Row {
        const char* rule;
        std::function<QLineEdit*()> act;
        // The cursor position stands for the visible part: a line edit scrolls to keep its cursor
        // in view, so 0 shows the start of a long text.
        int cursor;
    };
    // The actions build their field when called, not when the table is made, so just one of these
    // fields exists at a time.
    const Row rows[] = {
        {"an edit built with its text", [&] { return new mq::ui::Edit(form.get(), "EBuilt", text); }, 0},
        {"an edit's text set from code",
         [&] {
             auto* edit = new mq::ui::Edit(form.get(), "ESet");
             edit->setText(text);
             return edit;
         },
         0},
        {"an edit's text set again from code",
         [&] {
             auto* edit = new mq::ui::Edit(form.get(), "EAgain", text);
             // The cursor is moved off the start first; otherwise the second setText, with the
             // same text, would have nothing to put back.
             edit->setCursorPosition(5);
             edit->setText(text);
             return edit;
         },
         0},
        {"a spin field's value set from code",
         [&] {
             auto* spin = new mq::ui::SpinEdit(form.get(), "ESpin", 0, 2000000000, 1, "0");
             spin->setValue(1234567890);
             return spin;
         },
         0},
        {"a spin field clamped when left",
         [&] {
             // The typed 1999999999 is above the limit, so leaving the field writes 1000000000.
             // That is a text set by code in a field the user has just typed into, and the cursor
             // goes to the start.
             auto* spin = new mq::ui::SpinEdit(form.get(), "EClamp", 0, 1000000000, 1, "0");
             mq::ui::place(spin, 10, 150, 40, 21);
             spin->show();
             focus(spin);
             QTest::keyClicks(spin, "1999999999");
             focus(form->first);
             return spin;
         },
         0},
        {"text typed into the field",
         [&] {
             auto* edit = new mq::ui::Edit(form.get(), "ETyped");
             mq::ui::place(edit, 10, 150, 40, 21);
             edit->show();
             focus(edit);
             QTest::keyClicks(edit, text);
             return edit;
         },
         static_cast<int>(text.size())},
    };
    for (const Row& row : rows) {
        QLineEdit* field = row.act();
        mq::ui::place(field, 10, 150, 40, 21);
        field->show();
        QApplication::processEvents();
        // The row proves something just for a text wider than its field, so a font that made it
        // fit ends the test here.
        ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width()) << row.rule;
        EXPECT_EQ(field->cursorPosition(), row.cursor) << row.rule;
        // The form is the parent and would keep the field until the teardown, lying under the next
        // one at the same place.
        delete field;
    }
}

// Since the focus stays in the field, clicking such a button does not count as leaving it, and
// neither the exit action nor the clamp runs.
TEST_F(Platform, OkButtonTakesNoFocus) {
    focus(form->second);
    QTest::mouseClick(form->ok, Qt::LeftButton);
    EXPECT_TRUE(form->second->hasFocus());
}

// The exception from parseInt leaves the click handler, so the line after it is skipped; it is
// caught before it reaches the test and becomes the announced box.
TEST_F(Platform, GuardTurnsAConversionErrorIntoAnErrorBox) {
    expectBox(BoxKind::Error, "'x1' is not a valid integer value");
    bool after = false;
    mq::ui::onClick(form->ok, [&] {
        mq::parseInt("x1");
        after = true;
    });
    form->ok->click();
    EXPECT_FALSE(after) << "the handler stops";
    EXPECT_TRUE(form->isVisible()) << "the window stays usable";
}

// Unlike a conversion error, this one does not return to the window. After the box the end of the
// tool arrives here as an exception with its exit status, which must not be 0, the status of
// success.
TEST_F(Platform, GuardEndsTheToolOnAFatalSettingsError) {
    expectBox(BoxKind::Error, "KVstats: Missing language in MQUIL.INI file!");
    try {
        mq::ui::runGuarded(
            form.get(), [] { throw mq::FatalSettingsError("KVstats: Missing language in MQUIL.INI file!"); });
        FAIL() << "the tool did not end";
    } catch (const mq::test::ToolEnded& e) {
        EXPECT_NE(e.status, 0);
    }
}

// The fixture has shown the form once, so the counts start at one show and no close. Closing hides
// the same object, which is why the typed 42 is still there at the next show.
TEST_F(Platform, EveryShowRunsFormShowAndEveryCloseRunsFormCloseAndKeepsState) {
    EXPECT_EQ(form->shows, 1);
    form->second->setText("42");
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->closes, 1);
    form->showModeless();
    EXPECT_EQ(form->shows, 2);
    EXPECT_EQ(form->second->text(), "42");
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_EQ(form->closes, 2) << "Escape closes like the close box";
}

TEST_F(Platform, EveryShowCentresTheWindowOnTheScreen) {
    // The expected place uses the available area of the screen, which leaves out task bars and the
    // like, and the client size of 300 by 200 set by the form.
    QRect centred(QPoint(), QSize(300, 200));
    centred.moveCenter(form->screen()->availableGeometry().center());
    EXPECT_EQ(form->geometry(), centred);
    // Moved away (by the user or the window manager), then closed: the next show is centred again.
    form->move(centred.topLeft() + QPoint(40, 25));
    form->close();
    form->showModeless();
    EXPECT_EQ(form->geometry(), centred);
}

TEST_F(Platform, DesignGroupFramesPutTheTitleOnALineSixPixelsDown) {
    auto* group = mq::ui::makeGroup(form.get(), "GBox", "Title", 10, 140, 200, 50);
    // Asks the style where the contents of the group begin, with the frame and the title both
    // switched on. The answer 7 means that the frame line takes row 6 and the contents start right
    // below it.
    const auto contentsTop = [group] {
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        return group->style()
            ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, group)
            .top();
    };
    EXPECT_NE(contentsTop(), 7) << "a window that does not ask for them keeps the style's frames";

    mq::ui::useDesignGroupFrames(form.get());
    EXPECT_EQ(contentsTop(), 7);
    // The positions below are pixels of the grabbed picture. The group is 200 by 50, so its right
    // column is 199 and its bottom row 49; column 190 lies well to the right of the short title.
    const QImage picture = group->grab().toImage();
    const QRgb line = group->palette().color(QPalette::Mid).rgb();
    const QRgb ground = group->palette().color(QPalette::Window).rgb();
    EXPECT_EQ(picture.pixel(190, 6), line) << "the top line";
    EXPECT_EQ(picture.pixel(0, 30), line) << "the left line";
    EXPECT_EQ(picture.pixel(199, 30), line) << "the right line";
    EXPECT_EQ(picture.pixel(100, 49), line) << "the bottom line";
    EXPECT_EQ(picture.pixel(7, 6), ground) << "the line stops before the title";
    // Glyph shapes depend on the font, so any one dark pixel in the area of the title counts as
    // text.
    bool titleDrawn = false;
    for (int y = 0; y < 13; ++y)
        for (int x = 8; x < 40; ++x)
            titleDrawn = titleDrawn || qGray(picture.pixel(x, y)) < 100;
    EXPECT_TRUE(titleDrawn);
}

// Measuring waits until the window is shown: setting the lines before that runs the rule zero
// times, and the show runs it once for the final lines. On screen, new lines are fitted
// immediately.
TEST_F(Platform, AMemoFitsItsLinesWhenShownAndAtOnceWhileOnScreen) {
    TestForm hidden(forms, state);
    mq::ui::Memo* memo = hidden.memo;
    mq::ui::place(memo, 10, 150, 120, 40);
    int fits = 0;
    memo->setFitRule([&fits](mq::ui::Memo* m) {
        ++fits;
        mq::ui::fitLinesToWidth(m);
    });
    memo->setLines({"short", "a line far too long for this narrow memo"});
    EXPECT_EQ(fits, 0) << "nothing is measured for a window that is not shown";

    hidden.showModeless();
    EXPECT_EQ(fits, 1);
    // QFontInfo tells the size of the font in use, also when the font was asked for in points.
    const int fitted = QFontInfo(memo->font()).pixelSize();
    EXPECT_LT(fitted, QFontInfo(hidden.font()).pixelSize());
    EXPECT_GE(fitted, 9);

    memo->setLines({"short"});
    EXPECT_EQ(fits, 2);
    EXPECT_EQ(QFontInfo(memo->font()).pixelSize(), QFontInfo(hidden.font()).pixelSize())
        << "shorter lines get the full size back";
}

TEST_F(Platform, ADeferredIconIsMadeOnceWhenFirstDrawn) {
    int made = 0;
    QPixmap red(16, 16);
    red.fill(Qt::red);
    const QIcon icon = mq::ui::deferredIcon([&made, red] {
        ++made;
        return QIcon(red);
    });
    auto* button = mq::ui::makeNoFocusButton(form.get(), "BtnIcon", "Icon", 10, 170, 80, 25);
    button->setIcon(icon);
    // The copy is taken before anything is drawn, so it can share the picture just if copies share
    // the deferred state and not a finished pixmap.
    const QIcon copy = icon;
    EXPECT_EQ(made, 0) << "building the button makes nothing";

    EXPECT_EQ(copy.pixmap(QSize(16, 16)).toImage().pixelColor(8, 8), QColor(Qt::red));
    button->repaint();
    EXPECT_EQ(icon.pixmap(QSize(16, 16)).toImage(), red.toImage());
    EXPECT_EQ(made, 1) << "every copy and every use shares the one icon made";
}

// The caption and the prefix have no control name: one goes to the window title, the other into
// the string passed as the last argument. The memo loses its "built-in" line first, and an empty
// text still counts as a line, so "one" and "" give two lines.
TEST_F(Platform, TextsGoToControlsByNameAndMemosAreClearedFirst) {
    using mq::TargetKind;
    mq::ui::applyTexts(form.get(),
                       {{TargetKind::WindowCaption, "", "Caption"},
                        {TargetKind::Text, "Label1", "Label text"},
                        {TargetKind::Text, "CBox", "Box text"},
                        {TargetKind::Text, "RG", "Group"},
                        {TargetKind::MemoLine, "Memo1", "one"},
                        {TargetKind::MemoLine, "Memo1", ""},
                        {TargetKind::CaptionPrefix, "", "Prefix: "}},
                       state.CaptionPrefix);
    EXPECT_EQ(form->windowTitle(), "Caption");
    EXPECT_EQ(form->label->text(), "Label text");
    EXPECT_EQ(form->box->text(), "Box text");
    EXPECT_EQ(form->radio->title(), "Group");
    EXPECT_EQ(form->memo->lines(), QStringList({"one", ""}));
    EXPECT_EQ(state.CaptionPrefix, "Prefix: ");
}

} // namespace

namespace {

TEST_F(Platform, LabelClickRunsOnALeftButtonReleasedOverTheLabel) {
    int clicks = 0;
    mq::ui::onLabelClick(form->label, [&] { ++clicks; });
    QTest::mouseClick(form->label, Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    // Neither of these counts: the wrong button, and a left press let go at (-5, -5), outside the
    // label.
    QTest::mouseClick(form->label, Qt::RightButton);
    QTest::mousePress(form->label, Qt::LeftButton);
    QTest::mouseRelease(form->label, Qt::LeftButton, {}, QPoint(-5, -5)); // let go outside
    EXPECT_EQ(clicks, 1);
}

// The radio buttons are children of the group, so moving from one to the other keeps the focus
// inside it. The action runs once, when the focus goes to a control outside.
TEST_F(Platform, FocusLeaveRunsWhenTheFocusLeavesACompoundControl) {
    int exits = 0;
    mq::ui::onFocusLeave(form->radio, [&] { ++exits; });
    focus(form->radio->item(0));
    focus(form->radio->item(1)); // within the group: no exit
    EXPECT_EQ(exits, 0);
    focus(form->first);
    EXPECT_EQ(exits, 1);
    focus(form->second); // between other controls: no exit
    EXPECT_EQ(exits, 1);
}

} // namespace
