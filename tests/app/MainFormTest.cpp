/*
 * Works the main window's edition buttons and its Music command, and compares the widgets with the
 * shared state after each step. The edition tests open the calculator modally, so their checks run
 * in a timer callback queued before the click, and that callback must close the calculator for the
 * test to go on. The music tests prepare settings, music file and audio driver before startUp, and
 * announce the expected error boxes before the step that raises them.
 */
#include "app/AppTest.h"

#include "app/About.h"
#include "app/MQUIL.h"
#include "windows/calculator/KVCalc.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

using mq::test::AppTest;
using mq::test::widget;

// A click that goes through the window system, so a window blocked by a modal one ignores it.
void clickThroughWindow(QWidget* control) {
    // The position must be in the window's coordinates, hence the mapping from the control's
    // centre. windowHandle() is null until the native window exists, so the window has to be shown
    // first.
    QWidget* window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      control->mapTo(window, control->rect().center()));
}
using mq::ui::BoxKind;

// One edition button with its exact caption, including a blank at the end, and the two values the
// document must hold once the calculator is open.
struct EditionCase {
    const char* button;
    const char* caption;
    int osFlag;
    int baseCoreOS;
};
// GoogleTest finds this by the type's namespace and prints the button's name in messages instead
// of the raw bytes of the struct.
void PrintTo(const EditionCase& c, std::ostream* os) {
    *os << c.button;
}

class EditionButtons : public AppTest, public testing::WithParamInterface<EditionCase> {};

TEST_P(EditionButtons, OpenTheCalculatorModallyWithTheirEditionWhileTheMainWindowWaits) {
    const EditionCase& c = GetParam();
    startUp();
    TMainForm* main = forms.MainForm;
    main->show();
    // The about box follows the main window on screen; it is awaited and closed so that it does
    // not get in the way of the clicks below.
    ASSERT_TRUE(QTest::qWaitFor([this] { return forms.AboutBox->isVisible(); }));
    forms.AboutBox->close();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    auto* button = main->findChild<QPushButton*>(c.button);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), c.caption);
    // A screen reader says the caption without the blank that ends the designed one.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name),
              QString::fromUtf8(c.caption).trimmed());

    bool inside = false;
    // Queued before the click, which does not return while the calculator is open. If the
    // calculator never opens, inside is still false when it is checked after the click.
    QTimer::singleShot(0, forms.FormKV, [&] {
        inside = true;
        EXPECT_TRUE(forms.FormKV->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), forms.FormKV);
        EXPECT_EQ(state.Session.document().osFlag(), c.osFlag);
        EXPECT_EQ(state.Session.document().baseCoreOS(), c.baseCoreOS);
        // The main window's buttons and menu do not respond meanwhile.
        clickThroughWindow(c.osFlag == 1 ? widget<QPushButton>(main, "BtnKVB")
                                         : widget<QPushButton>(main, "BtnKVA"));
        // The button clicked belongs to another edition, so a click that got through would show
        // here: with Brio open (flag 3) BtnKVA would set 1, and with Alto open (flag 1) BtnKVB
        // would set 3.
        EXPECT_EQ(state.Session.document().osFlag(), c.osFlag);
        QTest::mouseClick(main->windowHandle(), Qt::LeftButton, {},
                          widget<QMenuBar>(main, "Menubar")
                              ->actionGeometry(widget<QMenu>(main, "File1")->menuAction())
                              .center());
        EXPECT_FALSE(widget<QMenu>(main, "File1")->isVisible());
        // Ends the modal wait, so that the click below returns.
        forms.FormKV->close();
    });
    clickThroughWindow(button);
    EXPECT_TRUE(inside) << "the calculator was not shown";
    EXPECT_FALSE(forms.FormKV->isVisible());
    EXPECT_TRUE(main->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Editions, EditionButtons,
                         testing::Values(EditionCase{"BtnKVA", "Korvane Alto", 1, 2048},
                                         EditionCase{"BtnKVMA", "Korvane Mirrax Alto", 2, 8192},
                                         EditionCase{"BtnKVB", "Korvane Brio", 3, 5120},
                                         EditionCase{"BtnKVMB", "Korvane Mirrax Brio", 4, 10240},
                                         EditionCase{"BtnKVBM", "Korvane Brio Multi", 5, 6144},
                                         EditionCase{"BtnWL", "Weblarch ", 6, 5120}),
                         [](const testing::TestParamInfo<EditionCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // be unique; the button names meet both.
                             return std::string(info.param.button);
                         });

class MainWindow : public AppTest {};

TEST_F(MainWindow, EditionButtonsDoNothingWithoutACalculator) {
    // A main window of its own, made without startUp, so FormCreate has to be called by hand
    // before it is shown.
    TMainForm main(forms, state);
    main.FormCreate();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QTest::mouseClick(widget<QPushButton>(&main, "BtnKVB"), Qt::LeftButton);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(main.isVisible());
}

// The music at start and after choosing Help, Music once.
struct MusicCase {
    // Also the test's name, so it must be unique and free of blanks.
    const char* name;
    const char* musicSetting; // replaces "Music=ON" in the settings
    bool musicFile;
    const char* driver;
    bool checkedAtStart, openAtStart;
    // Error boxes expected during startUp; boxesAfterClick counts only those that the click adds.
    int boxesAtStart;
    bool checkedAfterClick, openAfterClick;
    int boxesAfterClick;
};
void PrintTo(const MusicCase& c, std::ostream* os) {
    *os << c.name;
}

class Music : public AppTest, public testing::WithParamInterface<MusicCase> {};

TEST_P(Music, FollowsTheSettingTheFileAndTheDevice) {
    const MusicCase& c = GetParam();
    // Kept to the end of the test, where the settings file must still match it exactly.
    const std::string settings = mq::test::settingsWith("Music=ON", c.musicSetting);
    useSettings(settings);
    if (c.musicFile) putMusicFile();
    setAudioDriver(c.driver);
    const QString openFailed = "ErrorCode: 4\r\nThe audio output could not be opened.";

    // Boxes are announced before the step that shows them. With the failing driver two are
    // expected for startUp and one more for the click, so the total checked at the end is 3.
    for (int i = 0; i < c.boxesAtStart; ++i)
        expectBox(BoxKind::Error, openFailed);
    startUp();
    TMainForm* main = forms.MainForm;
    EXPECT_EQ(widget<QAction>(main, "Music")->isChecked(), c.checkedAtStart);
    EXPECT_EQ(state.MusicOn, c.checkedAtStart);
    // Checked and open are separate results: with the failing driver the command is checked
    // although the device is not open.
    EXPECT_EQ(main->Midi.isOpen(), c.openAtStart);
    // The gauge follows the checked state, not whether the device opened.
    EXPECT_EQ(gauge, mq::test::expectedGauge(c.checkedAtStart));
    EXPECT_EQ(boxes().size(), static_cast<std::size_t>(c.boxesAtStart));

    for (int i = 0; i < c.boxesAfterClick; ++i)
        expectBox(BoxKind::Error, openFailed);
    widget<QAction>(main, "Music")->trigger();
    EXPECT_EQ(widget<QAction>(main, "Music")->isChecked(), c.checkedAfterClick);
    EXPECT_EQ(state.MusicOn, c.checkedAfterClick);
    EXPECT_EQ(main->Midi.isOpen(), c.openAfterClick);
    EXPECT_EQ(boxes().size(), static_cast<std::size_t>(c.boxesAtStart + c.boxesAfterClick));

    EXPECT_EQ(mq::test::readFile(dir.path() / "mquil.ini"), settings) << "the choice is not saved";
}

// The failing device starts out checked, so choosing Music there switches it off; without a music
// file the same choice leaves it unchecked.
INSTANTIATE_TEST_SUITE_P(
    States, Music,
    testing::Values(
        // name, setting, file, driver, at start: checked, open, boxes; after Music: checked, open, boxes
        MusicCase{"OffSettingKeepsItOffUntilChosen", "Music=OFF", true, "file", false, false, 0, true, true,
                  0},
        MusicCase{"OffInLowerCaseIsNotOff", "Music=off", true, "file", true, true, 0, false, false, 0},
        MusicCase{"NoMusicFileMeansNoMusicAndNoMessage", "Music=ON", false, "file", false, false, 0, false,
                  false, 0},
        MusicCase{"FailingDeviceShowsTheOpenErrorTwiceThenOnceOnStop", "Music=ON", true, "no-such-driver",
                  true, false, 2, false, false, 1},
        MusicCase{"WorkingDeviceStartsAndStops", "Music=ON", true, "file", true, true, 0, false, false, 0}),
    [](const testing::TestParamInfo<MusicCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindow, MusicTogglesOnAndOffWithAWorkingDevice) {
    putMusicFile();
    startUp();
    TMainForm* main = forms.MainForm;
    // Music is already on after startUp, so the first trigger switches it off. Going round twice
    // shows that the device can be opened again after it was closed, with no error code left
    // behind.
    for (bool on : {false, true, false, true}) {
        widget<QAction>(main, "Music")->trigger();
        EXPECT_EQ(widget<QAction>(main, "Music")->isChecked(), on);
        EXPECT_EQ(state.MusicOn, on);
        EXPECT_EQ(main->Midi.isOpen(), on);
        EXPECT_EQ(main->Midi.errorCode(), 0);
    }
}

} // namespace
