// The layout editor worked through the strip of the products window.

#include "settings/IniFile.h"
#include "windows/productpages/ProductWindowTest.h"
#include "windows/products/EditorControls.h"
#include "windows/products/ProcBevel.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <cerrno>
#include <cstring>

namespace {

using mq::ComponentKind;
using mq::test::ProductSettings;
using mq::test::ProductWindowTest;
using mq::test::widget;
using mq::ui::Answer;
using mq::ui::BoxKind;

// Drives the editor strip with simulated mouse input and checks the widgets, the counters in the
// shared state and the saved layout file. Most tests start with openEditor, which writes settings,
// creates the window and shows a page, then use add to press a strip button and find the component
// it made. Counters and component names carry over from page to page within a test, so the order
// of clicks decides the expected names. Expected message boxes and input answers have to be
// registered before the click that raises them. Saved layouts are read back from disk through a
// fresh IniFile.
const QString kSwitchQuestion = "This switches the Layout-Editor on, which is not yet ready. Continue?";

// Values are notebook indexes counted from 0. Four built-in pages come first, so the first
// extension page has index 4.
enum Page { Mac = 0, Agents = 2 };

// Adds to the product window fixture what the editor needs: wide window settings, a way to
// identify a new component, and scripted input boxes.
class LayoutEditorTest : public ProductWindowTest {
protected:
    // The editor with one extension page "Modems" (notebook page 4), shown on `page`.
    void openEditor(int page, ProductSettings settings = {}) {
        // The strip starts at x = 336, outside the narrow 328 window, so its buttons need the wide
        // one.
        settings.debug = "YES";
        settings.extension = "YES";
        // Appending an empty element leaves a trailing separator, so "a/b" becomes "a/b/" and a
        // file name can be joined straight on to it.
        settings.productPath = (dir.path() / "").string();
        // The one-page definition goes in just when the caller left the default; a test's own
        // definition is kept as given.
        if (settings.products == ProductSettings{}.products)
            settings.products = "[PRODUCTS]\nPages=1\nP1=Modems\n[Modems]\nTitle=Modems\n";
        create(settings);
        open(page);
    }
    void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Clicks an add button; the component it made on the page on display.
    QWidget* add(QAbstractButton* button) {
        // The page is noted before the click, and its direct children are compared before and
        // after. Widgets nested inside a component therefore do not count as components of their
        // own.
        QWidget* page = tabs()->currentWidget();
        const QList<QWidget*> before = page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        click(button);
        QWidget* made = nullptr;
        for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!before.contains(w)) {
                // A second new child fails the test here, but the loop goes on and the last one
                // found is returned.
                EXPECT_EQ(made, nullptr) << "one component per click";
                made = w;
            }
        // The failure is recorded without ending the test, so the page stands in for the missing
        // component. Callers can use the result without a null check, and a cast to the expected
        // kind gives null for them to assert on.
        if (!made) ADD_FAILURE() << "no component made";
        return made ? made : page;
    }
    std::filesystem::path layoutFile() const { return dir.path() / "PRODUCTS.INI"; }
    void answerInput(bool ok, QString text) {
        // Captures the answer by value but the fixture by pointer, because each request is
        // appended to inputs. A later call replaces the answer and keeps the requests already
        // recorded.
        mq::ui::setInputResponder([this, ok, text](const mq::ui::InputRequest& r, QString& answer) {
            inputs.push_back(r);
            answer = text;
            return ok;
        });
    }
    std::vector<mq::ui::InputRequest> inputs;
};

// The window's width and the manual switch.

TEST_F(LayoutEditorTest, DebugNoGivesTheNarrowWindowAndTheSwitchDoesNothing) {
    create({.debug = "NO"});
    open(Mac);
    EXPECT_EQ(prod->width(), 328);
    QTest::mouseClick(widget<QLabel>(prod, "Label1"),
                      Qt::LeftButton); // no box: the fixture fails on one
    EXPECT_EQ(prod->width(), 328);
}

TEST_F(LayoutEditorTest, DebugYesGivesTheWideWindowAndTheSwitchTogglesOnYesOnly) {
    create({.debug = "YES"});
    open(Mac);
    EXPECT_EQ(prod->width(), 474);
    // The width carries over from row to row, starting at 474. Yes gives 328, Yes gives 474, No
    // keeps 474, Yes gives 328 and No keeps 328, so a refusal is tried at both widths.
    const std::pair<Answer, int> steps[] = {
        {Answer::Yes, 328}, {Answer::Yes, 474}, {Answer::No, 474}, {Answer::Yes, 328}, {Answer::No, 328}};
    for (const auto& [answer, width] : steps) {
        // The box opens and is answered during the click, so its answer must be set beforehand.
        expectBox(BoxKind::Confirmation, kSwitchQuestion, answer);
        QTest::mouseClick(widget<QLabel>(prod, "Label1"), Qt::LeftButton);
        EXPECT_EQ(prod->width(), width);
        EXPECT_EQ(prod->height(), 272);
    }
}

TEST_F(LayoutEditorTest, TheSwitchReadsDebugAgainAtEveryClick) {
    create({.debug = "NO"});
    open(Mac);
    // The window was created with NO and is 328 wide. Replacing the settings afterwards shows that
    // the click does not rely on a value kept from creation.
    useSettings(ProductSettings{.debug = "YES"}.text());
    expectBox(BoxKind::Confirmation, kSwitchQuestion, Answer::Yes);
    QTest::mouseClick(widget<QLabel>(prod, "Label1"), Qt::LeftButton);
    EXPECT_EQ(prod->width(), 474);
    // The comparison respects case: "yes" does not count as YES, so no box is expected and the
    // width stays at 474.
    useSettings(ProductSettings{.debug = "yes"}.text());
    QTest::mouseClick(widget<QLabel>(prod, "Label1"), Qt::LeftButton);
    EXPECT_EQ(prod->width(), 474);
}

TEST_F(LayoutEditorTest, StripControlsAtTheirDesignedPlaces) {
    openEditor(Mac);
    mq::LayoutEditor& e = editor();
    EXPECT_EQ(e.BtnLayLabel->geometry(), QRect(336, 32, 25, 25));
    EXPECT_EQ(e.BtnLayBevel->geometry(), QRect(336, 64, 25, 25));
    EXPECT_EQ(e.BtnUD->geometry(), QRect(336, 120, 33, 33));
    EXPECT_EQ(e.BtnChooseOP->geometry(), QRect(372, 120, 49, 33));
    EXPECT_EQ(e.BtnLR->geometry(), QRect(424, 120, 33, 33));
    EXPECT_EQ(e.BtnSaveINI->geometry(), QRect(336, 232, 25, 25));
    EXPECT_EQ(e.BtnNewTab->geometry(), QRect(368, 232, 25, 25));
    EXPECT_EQ(e.BtnLayCbox->toolTip(), "Selection Checkbox");
    EXPECT_EQ(e.BtnSaveINI->toolTip(), "Saves current Tablayout to products.ini");
    EXPECT_EQ(e.BtnChooseOP->text(), "Moving");
    // An unused read-out shows its own object name. The drag tests rely on this to tell that
    // nothing has been written to it.
    for (QLabel* label : {e.LabSender, e.LabTop, e.LabLeft, e.LabSource})
        EXPECT_EQ(label->text(), label->objectName());
    // Every control of the strip lies inside the wide window and right of the notebook.
    for (QWidget* w : prod->findChildren<QWidget*>()) {
        // Skips widgets inside the notebook or other containers, whose coordinates are relative to
        // their parent, and those that begin left of x = 328.
        if (w->parentWidget() != prod.get() || w->geometry().left() < 328) continue;
        // QRect::right() is left + width - 1, so BtnLR at 424 with width 33 ends at 456, within
        // the limit.
        EXPECT_LE(w->geometry().right(), 474) << w->objectName().toStdString();
        EXPECT_LE(w->geometry().bottom(), 272) << w->objectName().toStdString();
    }
}

// Adding components.

TEST_F(LayoutEditorTest, LabelsCountAcrossPagesAndTakeTheNotebookIndex) {
    // A name is made of the kind, the notebook index and the running count. The first label on
    // index 2 is LB_2_1; the next, on index 4, is LB_4_2 because the count does not restart with
    // the page.
    openEditor(Agents);
    auto* first = qobject_cast<QLabel*>(add(editor().BtnLayLabel));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "LB_2_1");
    EXPECT_EQ(first->text(), "LB1");
    EXPECT_EQ(first->geometry().topLeft(), QPoint(50, 50));
    EXPECT_EQ(first->width(), 50);
    EXPECT_EQ(first->parentWidget(), tabs()->widget(Agents));
    // Qt does not show a child added to a parent that is already visible until it is told to, so
    // this fails if the new component is left hidden.
    EXPECT_TRUE(first->isVisible());

    tabs()->setCurrentIndex(4);
    auto* second = qobject_cast<QLabel*>(add(editor().BtnLayLabel));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->objectName(), "LB_4_2");
    EXPECT_EQ(second->text(), "LB2");
    EXPECT_EQ(second->parentWidget(), tabs()->widget(4));
    EXPECT_EQ(state.LabelCount, 2);
}

// Three kinds are added on one page and each gets number 1, which would not happen with a shared
// counter. They all land at (50, 50), as new components are not spread out.
TEST_F(LayoutEditorTest, EachKindHasItsOwnCounterNameAndCaption) {
    openEditor(Agents);
    auto* field = qobject_cast<QLineEdit*>(add(editor().BtnLayEdit));
    auto* box = qobject_cast<QCheckBox*>(add(editor().BtnLayCbox));
    auto* frame = dynamic_cast<TProcBevel*>(add(editor().BtnLayBevel));
    ASSERT_TRUE(field && box && frame);
    EXPECT_EQ(field->objectName(), "ED_2_1");
    EXPECT_EQ(field->text(), "ED1");
    EXPECT_EQ(field->geometry(), QRect(50, 50, 50, 21));
    EXPECT_EQ(box->objectName(), "CB_2_1");
    EXPECT_EQ(box->text(), "CB1");
    EXPECT_EQ(box->geometry(), QRect(50, 50, 50, 17));
    EXPECT_EQ(frame->objectName(), "BV_2_1");
    EXPECT_EQ(frame->geometry(), QRect(50, 50, 100, 100));
    EXPECT_EQ(frame->shape(), mq::FrameShape::Box);
    EXPECT_EQ(frame->toolTip(), "Created TProcBevel");
    EXPECT_EQ(state.EditCount, 1);
    EXPECT_EQ(state.CheckCount, 1);
    EXPECT_EQ(state.FrameCount, 1);
    EXPECT_EQ(state.LabelCount, 0);
}

// With four pages in the definition, page 4's label is LB_4_1, the name the editor's first label on
// notebook page 4 would get.
TEST_F(LayoutEditorTest, NameTakenByThePageDefinitionMovesToTheNextFreeCount) {
    // Definition names use the page number counted from 1, editor names the notebook index counted
    // from 0. Page P4 sits at index 7 and owns LB_4_1, while the page on display, index 4, holds
    // P1. The editor's count of 1 would give that same name, so it moves on to 2.
    openEditor(4, {.products = "[PRODUCTS]\nPages=4\nP1=A\nP2=B\nP3=C\nP4=D\n[A]\nTitle=A\n[B]\nTitle=B\n"
                               "[C]\nTitle=C\n[D]\nTitle=D\nMaxLBComponent=1\n"});
    QWidget* added = add(editor().BtnLayLabel);
    EXPECT_EQ(added->objectName(), "LB_4_2");
    EXPECT_EQ(qobject_cast<QLabel*>(added)->text(), "LB2");
    // Searches the whole window, since the two labels would sit on different pages.
    EXPECT_EQ(prod->findChildren<QLabel*>("LB_4_1").size(), 1);
    EXPECT_EQ(add(editor().BtnLayLabel)->objectName(), "LB_4_3");
    // The skipped number stays used up: two labels were added, yet the count is 3.
    EXPECT_EQ(state.LabelCount, 3);
}

// Dragging.

class Drag : public LayoutEditorTest, public testing::WithParamInterface<ComponentKind> {
protected:
    // Adds one component of the kind under test. Frame leaves the switch and reaches the final
    // return, so the method returns a component on every path.
    QWidget* addKind() {
        mq::LayoutEditor& e = editor();
        switch (GetParam()) {
        case ComponentKind::Label:
            return add(e.BtnLayLabel);
        case ComponentKind::Edit:
            return add(e.BtnLayEdit);
        case ComponentKind::CheckBox:
            return add(e.BtnLayCbox);
        case ComponentKind::Frame:
            break;
        }
        return add(e.BtnLayBevel);
    }
};

// The grab point (10, 5) has to stay under the pointer. Moving to (30, 15) shifts the component by
// (20, 10), from (50, 50) to (70, 60). Event positions are relative to the component, so the next
// move to (12, 5) adds just (2, 0) and gives (72, 60).
TEST_P(Drag, KeepsThePointGrabbedUnderThePointer) {
    openEditor(Agents);
    QWidget* c = addKind();
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(10, 5));
    // A press shows the object name, and the first move replaces it with the class name.
    EXPECT_EQ(editor().LabSender->text(), c->objectName());
    EXPECT_EQ(editor().LabLeft->text(), "10");
    EXPECT_EQ(editor().LabTop->text(), "5");
    QTest::mouseMove(c, QPoint(30, 15));
    EXPECT_EQ(c->pos(), QPoint(70, 60));
    EXPECT_EQ(editor().LabLeft->text(), "30");
    EXPECT_EQ(editor().LabTop->text(), "15");
    // Indexed by the enum value, so the order must match ComponentKind: Label, Edit, CheckBox,
    // Frame.
    const char* className[] = {"TLabel", "TEdit", "TCheckBox", "TProcBevel"};
    EXPECT_EQ(editor().LabSender->text(), className[static_cast<int>(GetParam())]);
    // The next move is seen from the component's new place.
    QTest::mouseMove(c, QPoint(12, 5));
    EXPECT_EQ(c->pos(), QPoint(72, 60));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(c->size().width(), GetParam() == ComponentKind::Frame ? 100 : 50);
}

TEST_P(Drag, RightButtonAndMovesWithoutAButtonChangeNothing) {
    openEditor(Agents);
    QWidget* c = addKind();
    // Covers moves before, during and after a right-button press, so a drag wrongly started by
    // that press would show up in the last move too.
    QTest::mouseMove(c, QPoint(30, 15)); // no button held
    QTest::mousePress(c, Qt::RightButton, {}, QPoint(10, 5));
    QTest::mouseMove(c, QPoint(40, 25));
    QTest::mouseRelease(c, Qt::RightButton, {}, QPoint(40, 25));
    QTest::mouseMove(c, QPoint(20, 20));
    EXPECT_EQ(c->pos(), QPoint(50, 50));
    for (QLabel* label : {editor().LabSender, editor().LabTop, editor().LabLeft})
        EXPECT_EQ(label->text(), label->objectName());
    // The arrows must still be at 0, as a drag that had begun would show in the read-outs beside
    // them.
    EXPECT_EQ(editor().BtnUD->position(), 0);
    EXPECT_EQ(editor().BtnLR->position(), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Drag,
                         testing::Values(ComponentKind::Label, ComponentKind::Edit, ComponentKind::CheckBox,
                                         ComponentKind::Frame),
                         [](const testing::TestParamInfo<ComponentKind>& info) {
                             // The kind's prefix becomes the test name suffix. GoogleTest needs
                             // these to be unique and made of letters, digits or underscores.
                             return std::string(mq::kindPrefix(info.param));
                         });

// The pointer leaves the component by far: 50 + 610 - 10 = 650 and 50 - 40 - 5 = 5 give its
// position unclamped. The read-outs show the pointer position 610 and -40 held to the range -20 to
// 500.
TEST_F(LayoutEditorTest, ReadOutsStopAtTheArrowBoundsButTheComponentDoesNot) {
    openEditor(Agents);
    QWidget* c = add(editor().BtnLayLabel);
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(c, QPoint(610, -40));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(c->pos(), QPoint(650, 5));
    EXPECT_EQ(editor().LabLeft->text(), "500");
    EXPECT_EQ(editor().LabTop->text(), "-20");
}

// Dragging belongs to components made by the strip. A label from the page definition gets the same
// press, move and release but stays put, and the sender read-out keeps its initial name.
TEST_F(LayoutEditorTest, BuiltInAndDefinedControlsCannotBeDragged) {
    openEditor(4, {.products = "[PRODUCTS]\nPages=1\nP1=Modems\n[Modems]\nTitle=Modems\nMaxLBComponent=1\n"});
    auto* defined = named<QLabel>("LB_1_1");
    ASSERT_NE(defined, nullptr);
    const QPoint at = defined->pos();
    QTest::mousePress(defined, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(defined, QPoint(30, 15));
    QTest::mouseRelease(defined, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_EQ(defined->pos(), at);
    EXPECT_EQ(editor().LabSender->text(), "LabSender");
}

// The arrows and the mode.

TEST_F(LayoutEditorTest, ArrowsShowTheirPositionAndMoveNothing) {
    // Both arrows start at 0, so one raise gives 1 and two lowers give -2. The component added
    // beforehand shows that they change read-outs and not positions.
    openEditor(Agents);
    QWidget* c = add(editor().BtnLayLabel);
    click(editor().BtnUD->raiseArrow());
    EXPECT_EQ(editor().LabTop->text(), "1");
    click(editor().BtnLR->lowerArrow());
    click(editor().BtnLR->lowerArrow());
    EXPECT_EQ(editor().LabLeft->text(), "-2");
    EXPECT_EQ(c->pos(), QPoint(50, 50));

    // They stop at -20 and 500.
    editor().BtnLR->setPosition(-20);
    click(editor().BtnLR->lowerArrow());
    EXPECT_EQ(editor().LabLeft->text(), "-20");
    // A value set from code is limited as well: 900 becomes 500.
    editor().BtnUD->setPosition(900);
    EXPECT_EQ(editor().BtnUD->position(), 500);
    click(editor().BtnUD->raiseArrow());
    EXPECT_EQ(editor().LabTop->text(), "500");
}

TEST_F(LayoutEditorTest, ModeButtonAlternatesAndDraggingStillMoves) {
    openEditor(Agents);
    QPushButton* mode = editor().BtnChooseOP;
    // The button starts at "Moving", so the first click gives "Sizing" with EditMode 0 and the
    // second returns to "Moving" with EditMode 1.
    click(mode);
    EXPECT_EQ(mode->text(), "Sizing");
    EXPECT_EQ(editor().EditMode, 0);
    QWidget* c = add(editor().BtnLayBevel);
    // Even in "Sizing" the drag shifts the frame by (20, 10) and leaves its size at 100 x 100.
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(c, QPoint(30, 15));
    QTest::mouseRelease(c, Qt::LeftButton, {}, QPoint(30, 15));
    EXPECT_EQ(c->geometry(), QRect(70, 60, 100, 100));
    click(mode);
    EXPECT_EQ(mode->text(), "Moving");
    EXPECT_EQ(editor().EditMode, 1);
}

// New pages.

TEST_F(LayoutEditorTest, NewTabAsksForItsCaptionAndComesOnDisplay) {
    openEditor(Mac);
    // Cancelling must discard the text as well: the count stays at five, four built-in pages and
    // Modems, and the page on display does not change.
    answerInput(false, "ignored");
    click(editor().BtnNewTab);
    EXPECT_EQ(tabs()->count(), 5);
    EXPECT_EQ(tabs()->currentIndex(), Mac);

    answerInput(true, "Printers");
    click(editor().BtnNewTab);
    ASSERT_EQ(tabs()->count(), 6);
    EXPECT_EQ(tabs()->tabText(5), "Printers");
    EXPECT_EQ(tabs()->currentIndex(), 5);
    // The cancelled request counts too, so index 1 is the accepted one.
    ASSERT_EQ(inputs.size(), 2u);
    EXPECT_EQ(inputs[1].caption, "Input Box");
    EXPECT_EQ(inputs[1].prompt, "Prompt");
    EXPECT_EQ(inputs[1].text, "");

    // Acceptance depends on the button and not on the text, so an empty caption still makes a
    // page.
    answerInput(true, "");
    click(editor().BtnNewTab);
    EXPECT_EQ(tabs()->tabText(6), "");
    EXPECT_EQ(tabs()->currentIndex(), 6);
}

// Saving.

TEST_F(LayoutEditorTest, SavesThePageOnDisplayWithItsComponentsNumberedPerKind) {
    // The saved keys are numbered afresh for the page. LB_2_2 lies on another page and is left
    // out, so LB_4_3 is saved as the second label under LB_2_ keys, with its own name and text
    // unchanged.
    openEditor(4);
    QWidget* first = add(editor().BtnLayLabel); // LB_4_1
    tabs()->setCurrentIndex(Agents);
    add(editor().BtnLayLabel); // LB_2_2, not on the page saved
    tabs()->setCurrentIndex(4);
    add(editor().BtnLayLabel); // LB_4_3
    // Moves the first label to (70, 60), so the saved position must be the current one and not the
    // one it was created at. The release adds no further step.
    QTest::mousePress(first, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(first, QPoint(30, 15));
    QTest::mouseRelease(first, Qt::LeftButton, {}, QPoint(30, 15));
    click(editor().BtnSaveINI);
    EXPECT_EQ(tabs()->currentIndex(), 4);

    const mq::IniFile ini(layoutFile());
    // The notebook has five pages, but the count covers just the extension page.
    EXPECT_EQ(ini.read("TabBook", "Pages", "-"), "1");
    EXPECT_EQ(ini.read("TabBook", "P1", "-"), "Modems");
    const std::pair<const char*, const char*> keys[] = {
        {"LB_1_Name", "LB_4_1"}, {"LB_1_Text", "LB1"},    {"LB_1_Top", "60"},   {"LB_1_Left", "70"},
        {"LB_1_Width", "50"},    {"LB_2_Name", "LB_4_3"}, {"LB_2_Text", "LB3"}, {"LB_2_Top", "50"},
        {"LB_2_Left", "50"},     {"MaxLBComponent", "2"},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(ini.read("Tab-Modems", key, "missing"), value) << key;
    // A kind without components gets no Max key at all, rather than a zero.
    for (const char* key : {"MaxEDComponent", "MaxCBComponent", "MaxBVComponent", "LB_3_Name"})
        EXPECT_FALSE(ini.find("Tab-Modems", key).has_value()) << key;
}

// Frames save a shape and a height, while entry fields save their text. Numbering restarts at 1
// for each kind.
TEST_F(LayoutEditorTest, SavesFramesWithShapeAndHeight) {
    openEditor(4);
    add(editor().BtnLayBevel);
    add(editor().BtnLayEdit);
    click(editor().BtnSaveINI);
    const mq::IniFile ini(layoutFile());
    const std::pair<const char*, const char*> keys[] = {
        {"BV_1_Name", "BV_4_1"}, {"BV_1_Shape", "Box"}, {"BV_1_Height", "100"},  {"BV_1_Width", "100"},
        {"ED_1_Name", "ED_4_1"}, {"ED_1_Text", "ED1"},  {"MaxBVComponent", "1"}, {"MaxEDComponent", "1"},
    };
    for (const auto& [key, value] : keys)
        EXPECT_EQ(ini.read("Tab-Modems", key, "missing"), value) << key;
    EXPECT_FALSE(ini.find("Tab-Modems", "MaxLBComponent").has_value());
}

TEST_F(LayoutEditorTest, BuiltInPageWithoutComponentsWritesOnlyTheTabBook) {
    // Saving from a built-in page still lists the extension page in TabBook, but writes no section
    // for the page on display.
    openEditor(Mac);
    click(editor().BtnSaveINI);
    const mq::IniFile ini(layoutFile());
    EXPECT_EQ(ini.read("TabBook", "Pages", "-"), "1");
    EXPECT_EQ(ini.read("TabBook", "P1", "-"), "Modems");
    EXPECT_FALSE(ini.hasSection(("Tab-" + tabs()->tabText(Mac)).toStdString()));
    EXPECT_EQ(tabs()->currentIndex(), Mac);
}

TEST_F(LayoutEditorTest, MissingDirectoryNamesTheFileAndLeavesTheLastSaveWhole) {
    openEditor(4);
    add(editor().BtnLayLabel);
    click(editor().BtnSaveINI);
    const std::string saved = mq::test::readFile(layoutFile());
    // Makes sure the first save really wrote the label; otherwise the comparison at the end could
    // pass on two empty strings.
    ASSERT_NE(saved.find("LB_1_Name=LB_4_1"), std::string::npos);

    const std::filesystem::path missing = dir.path() / "missing" / "PRODUCTS.INI";
    // The path is changed after the window was created, so the second save must read the settings
    // again at the click.
    useSettings(
        ProductSettings{.debug = "YES", .productPath = (dir.path() / "missing" / "").string()}.text());
    // Builds the system's part of the message with strerror, so the expectation follows the
    // wording of the platform.
    expectBox(BoxKind::Error,
              QString::fromStdString("Cannot write " + missing.string() + ": " + std::strerror(ENOENT)));
    click(editor().BtnSaveINI);
    // A failed save must not create the missing directory.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
    EXPECT_EQ(mq::test::readFile(layoutFile()), saved);
}

TEST_F(LayoutEditorTest, FailedWriteLeavesTheExistingFileByteForByte) {
    openEditor(4);
    // The comment line and Pages=7 would not survive a normal save, which writes Pages=1, so even
    // a partial write shows up.
    const std::string old = "; my notes\n[TabBook]\nPages=7\n";
    dir.write("PRODUCTS.INI", old);
    add(editor().BtnLayLabel);
    // The hook makes the save fail with an exception, whose text must end up in the error box.
    mq::iniSaveHook = [](const std::filesystem::path&) { throw std::runtime_error("disk full"); };
    expectBox(BoxKind::Error,
              QString::fromStdString("Cannot write " + layoutFile().string() + ": disk full"));
    click(editor().BtnSaveINI);
    // The hook is global, so leaving it set would make saves in later tests fail.
    mq::iniSaveHook = nullptr;
    EXPECT_EQ(mq::test::readFile(layoutFile()), old);
    EXPECT_TRUE(prod->isVisible()) << "the window stays usable";
}

} // namespace
