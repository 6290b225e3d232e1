// Extension pages built from the page definition, seen through the products window.

#include "windows/productpages/ProductWindowTest.h"
#include "windows/products/ProcBevel.h"
#include "windows/stats/KVstats.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QWindow>

namespace {

using mq::test::ProductSettings;
using mq::test::ProductWindowTest;
using mq::test::ToolEnded;
using mq::test::widget;
using mq::ui::BoxKind;
using mq::ui::Memo;

// Feeds page definitions through the settings, creates the products window and checks the pages
// and controls that result, or the error box that ends the tool. Definition page 1 becomes
// notebook index 4, after the four built-in pages, while component names use the definition's
// number, as in ED_1_1. Missing keys fall back to default places and a visible "ERR_" text,
// whereas a broken definition throws out of create. The last test checks that these controls stay
// out of the product totals and the statistics report. Here the extension setting is NO, so a
// definition with two pages adds none.
TEST_F(ProductWindowTest, NoBuildsNothingEvenWithPagesPresent) {
    create({.extension = "NO",
            .products = "[PRODUCTS]\nPages=2\nP1=Modems\nP2=Cards\n[Modems]\nTitle=Modems\n"});
    EXPECT_EQ(tabs()->count(), 4);
    EXPECT_EQ(tabs()->currentIndex(), 0);
}

// One broken definition with the exact message it must produce; rule also serves as the test name
// suffix.
struct FatalCase {
    const char* rule;
    ProductSettings settings;
    const char* message;
};

class PageBuilderFatal : public ProductWindowTest, public testing::WithParamInterface<FatalCase> {};

TEST_P(PageBuilderFatal, EndsTheToolWhileTheWindowIsCreated) {
    const FatalCase& c = GetParam();
    // Registered before create, because the box appears while the window is still being created.
    expectBox(BoxKind::Error, c.message);
    EXPECT_THROW(create(c.settings), ToolEnded);
    // The notebook already exists when the exception leaves create. In the PageKeyMissing case P1
    // is valid and P2 is absent, so this also shows that the valid page is not added first.
    EXPECT_EQ(tabs()->count(), 4) << "no page is added before the tool ends";
}

// Covers a missing count, a count that is not a number, fewer P keys than Pages announces, and a
// position of 100000, above the limit of 32767. The last message names the key, the section and
// the value.
INSTANTIATE_TEST_SUITE_P(
    Definition, PageBuilderFatal,
    testing::Values(
        FatalCase{"YesWithoutPages",
                  {.extension = "YES", .products = "[PRODUCTS]\nP1=Modems\n"},
                  "KVprod: Missing Product_Extension in MQUIL.INI file!"},
        FatalCase{"PagesNotANumber",
                  {.extension = "YES", .products = "[PRODUCTS]\nPages=abc\n"},
                  "KVprod: Invalid \"Pages=\" in MQUIL.INI file! Read documentation."},
        FatalCase{
            "PageKeyMissing",
            {.extension = "YES", .products = "[PRODUCTS]\nPages=2\nP1=Modems\n[Modems]\nTitle=Modems\n"},
            "KVprod: Missing P-Section in MQUIL.INI file! Read documentation."},
        FatalCase{"PositionOutsideTheCoordinateRange",
                  {.extension = "YES",
                   .products = "[PRODUCTS]\nPages=1\nP1=Modems\n[Modems]\nTitle=Modems\n"
                               "MaxEDComponent=1\nED1_Left=100000\n"},
                  "KVprod: Invalid \"ED1_Left=\" in section [Modems] of MQUIL.INI file: '100000' is not "
                  "a whole number from -32768 to 32767! Read documentation."}),
    [](const testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.rule); });

// Two pages; the second has two entry fields and no keys for them.
const char* const kTwoPages = "[PRODUCTS]\nPages=2\nP1=Modems\nP2=Cards\n"
                              "[Modems]\nTitle=Modems\nMaxLBComponent=1\nMaxEDComponent=1\nMaxCBComponent=1\n"
                              "LB_1_Text=Modem pool\nLB_1_Left=8\nLB_1_Top=12\nLB_1_Width=120\n"
                              "ED1_Text=4 lines\nED1_Left=136\nED1_Top=9\nED1_Width=80\n"
                              "CB1_Text=Dial-out\nCB1_Left=8\nCB1_Top=40\nCB1_Width=90\n"
                              "[Cards]\nTitle=Cards\nMaxEDComponent=2\n";

TEST_F(ProductWindowTest, TwoPagesWithTheirComponentsAtTheirPlaces) {
    create({.extension = "YES", .products = kTwoPages});
    ASSERT_EQ(tabs()->count(), 6);
    EXPECT_EQ(tabs()->tabText(4), "Modems");
    EXPECT_EQ(tabs()->tabText(5), "Cards");
    EXPECT_EQ(tabs()->currentIndex(), 0);

    // The Cards section asks for two fields but gives no keys for them, so both take the defaults:
    // position (1, 1), width 50 and a text naming the missing key, such as ERR_ED_2_1_Text.
    for (const char* name : {"ED_2_1", "ED_2_2"}) {
        auto* field = named<QLineEdit>(name);
        ASSERT_NE(field, nullptr);
        // Definition page 2 sits at notebook index 5.
        EXPECT_EQ(field->parentWidget(), tabs()->widget(5)) << name;
        EXPECT_EQ(field->pos(), QPoint(1, 1)) << name;
        EXPECT_EQ(field->width(), 50) << name;
        EXPECT_EQ(field->text(), QString("ERR_%1_Text").arg(name));
    }

    // The page has to be on display, since isVisible is false for controls on a hidden page.
    open(4);
    auto* label = named<QLabel>("LB_1_1");
    auto* field = named<QLineEdit>("ED_1_1");
    auto* box = named<QCheckBox>("CB_1_1");
    ASSERT_TRUE(label && field && box);
    EXPECT_EQ(label->text(), "Modem pool");
    EXPECT_EQ(label->geometry().topLeft(), QPoint(8, 12));
    EXPECT_EQ(label->width(), 120);
    EXPECT_EQ(field->text(), "4 lines");
    // The definition gives no height for fields and check boxes; 21 and 17 are fixed by kind.
    EXPECT_EQ(field->geometry(), QRect(136, 9, 80, 21));
    EXPECT_EQ(box->text(), "Dial-out");
    EXPECT_EQ(box->geometry(), QRect(8, 40, 90, 17));
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it.
    for (QWidget* w :
         {static_cast<QWidget*>(label), static_cast<QWidget*>(field), static_cast<QWidget*>(box)}) {
        EXPECT_EQ(w->parentWidget(), tabs()->widget(4)) << w->objectName().toStdString();
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_TRUE(w->parentWidget()->rect().contains(w->geometry())) << w->objectName().toStdString();
    }
}

// An entry field narrower than its text shows the start of it, so a missing text's "ERR_" marker
// stays in sight.
TEST_F(ProductWindowTest, EntryFieldsNarrowerThanTheirTextShowItsStart) {
    create({.extension = "YES",
            .products = "[PRODUCTS]\nPages=1\nP1=Modems\n[Modems]\nTitle=Modems\nMaxEDComponent=2\n"
                        "ED1_Text=Modem pool of the second floor, four lines\nED1_Width=60\n"});
    open(4);
    for (const char* name : {"ED_1_1", "ED_1_2"}) {
        auto* field = named<QLineEdit>(name);
        ASSERT_NE(field, nullptr);
        // Checks the precondition with the font in use. If the text fitted, a cursor at the start
        // would prove nothing about scrolling.
        ASSERT_GT(field->fontMetrics().horizontalAdvance(field->text()), field->width())
            << name << ": the text is wider than the field";
        EXPECT_EQ(field->cursorPosition(), 0) << name;
        // The start is in sight: the cursor, at the first character, stands at the field's left edge.
        field->repaint();
        // QLineEdit updates its horizontal scroll while painting, so the cursor rectangle is read
        // after the repaint. It is in the field's own coordinates.
        const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        EXPECT_GE(cursor.center().x(), 0) << name;
        // For the 60 pixel field the cursor must lie left of x = 15, for the 50 pixel one left of
        // 12.
        EXPECT_LT(cursor.center().x(), field->width() / 4) << name;
    }
    EXPECT_EQ(named<QLineEdit>("ED_1_2")->text(), "ERR_ED_1_2_Text");
}

TEST_F(ProductWindowTest, CheckBoxAndFrameOfOnePageKeepTheirOwnNames) {
    // The frame's height comes from the key BV1_Heigth, spelled like that; a frame without keys
    // would be 100 high instead of 60.
    create({.extension = "YES",
            .products = "[PRODUCTS]\nPages=1\nP1=Disks\n[Disks]\nTitle=Disks\nMaxCBComponent=1\n"
                        "MaxBVComponent=1\nBV1_Left=0\nBV1_Top=0\nBV1_Width=200\nBV1_Heigth=60\n"});
    auto* box = named<QCheckBox>("CB_1_1");
    auto* frame = named<mq::ShapeBevel>("BV_1_1");
    ASSERT_TRUE(box && frame);
    EXPECT_EQ(box->text(), "ERR_CB_1_1_Text");
    EXPECT_EQ(frame->geometry(), QRect(0, 0, 200, 60));
    EXPECT_EQ(frame->shape(), mq::FrameShape::Box);
    EXPECT_TRUE(frame->toolTip().isEmpty()) << "only the editor's frames say they were made";
    // The frame, made after the check box, lies around it and leaves it usable.
    open(4);
    // Through the window, so that the control under the pointer takes the click.
    const QPoint onBox = box->mapTo(prod.get(), QPoint(6, box->height() / 2));
    // A click sent straight to the check box would reach it even under a covering frame. Sent to
    // the window, it goes to whichever control is on top at that point.
    QTest::mouseClick(prod->windowHandle(), Qt::LeftButton, {}, onBox);
    EXPECT_TRUE(box->isChecked());
}

TEST_F(ProductWindowTest, FrameShapesByTheFirstCharacterWithCase) {
    // The first character decides: F gives Frame and T gives TopLine, while f, b and an empty
    // value fall back to Box.
    create({.extension = "YES",
            .products =
                "[PRODUCTS]\nPages=1\nP1=Shapes\n[Shapes]\nTitle=Shapes\nMaxBVComponent=5\n"
                "BV1_Shape=Frame\nBV2_Shape=frame\nBV3_Shape=bsFrame\nBV4_Shape=\nBV5_Shape=TopLine\n"});
    const std::pair<const char*, mq::FrameShape> expected[] = {
        {"BV_1_1", mq::FrameShape::Frame},   {"BV_1_2", mq::FrameShape::Box},
        {"BV_1_3", mq::FrameShape::Box},     {"BV_1_4", mq::FrameShape::Box},
        {"BV_1_5", mq::FrameShape::TopLine},
    };
    for (const auto& [name, shape] : expected) {
        auto* frame = named<mq::ShapeBevel>(name);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->shape(), shape) << name;
        // With no position or size keys a frame takes (1, 1) and 100 x 100.
        EXPECT_EQ(frame->geometry(), QRect(1, 1, 100, 100)) << name;
    }
}

// A line frame draws only along its own edge.
TEST_F(ProductWindowTest, LineFramesDrawAlongTheirEdge) {
    create({.extension = "YES",
            .products = "[PRODUCTS]\nPages=1\nP1=Lines\n[Lines]\nTitle=Lines\nMaxBVComponent=4\n"
                        "BV1_Shape=TopLine\nBV2_Shape=DownLine\nBV3_Shape=LeftLine\nBV4_Shape=RightLine\n"});
    open(4);
    struct Edge {
        // For each line shape, one point on its own edge and one on the opposite edge. Rows and
        // columns run from 0 to 99; the bottom and right lines are probed at 98, one pixel inside
        // the border.
        const char* name;
        QPoint drawn, empty; // in a 100 x 100 frame
    };
    for (const Edge& e : {Edge{"BV_1_1", {50, 0}, {50, 99}}, Edge{"BV_1_2", {50, 98}, {50, 0}},
                          Edge{"BV_1_3", {0, 50}, {99, 50}}, Edge{"BV_1_4", {98, 50}, {0, 50}}}) {
        auto* frame = named<mq::ShapeBevel>(e.name);
        ASSERT_NE(frame, nullptr);
        const QImage image = frame->grab().toImage();
        // A line frame leaves its centre empty, so the centre pixel serves as the background
        // colour to compare with.
        const QColor background = image.pixelColor(50, 50);
        EXPECT_NE(image.pixelColor(e.drawn), background) << e.name;
        EXPECT_EQ(image.pixelColor(e.empty), background) << e.name;
    }
}

TEST_F(ProductWindowTest, ExtensionFieldsEnterNeitherTheTotalNorTheReport) {
    create({.extension = "YES", .products = kTwoPages});
    // The form is local to the test and registered by pointer, so it must be created before use
    // and taken out of forms again at the end.
    TFormStats stats(forms, state);
    forms.FormStats = &stats;
    stats.FormCreate();
    open(2);
    QTest::mouseClick(widget<QCheckBox>(prod, "CBNMS"), Qt::LeftButton, {},
                      QPoint(6, widget<QCheckBox>(prod, "CBNMS")->height() / 2));
    // Confirms a non-zero baseline, so that a total wrongly cleared or increased later would be
    // noticed.
    ASSERT_EQ(widget<mq::ui::Edit>(prod, "EProdTotalmem")->text(), "4000");
    stats.showModeless();
    const QStringList report = widget<Memo>(&stats, "Memo")->lines();
    stats.close();
    // Takes a copy of the figures, which the later comparison needs because the document may
    // change in between.
    const mq::ProductFigures figures = state.Session.document().products().figures();

    tabs()->setCurrentIndex(4);
    auto* field = named<QLineEdit>("ED_1_1");
    auto* box = named<QCheckBox>("CB_1_1");
    ASSERT_TRUE(field && box);
    QTest::mouseClick(field, Qt::LeftButton);
    // Selects the existing "4 lines" so that the typed digits replace it. A number is used because
    // it could be added to a total by mistake.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, "9999");
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    ASSERT_TRUE(box->isChecked());
    // Clear is pressed with the extension page on display. It must leave that page's controls
    // alone, and the 4000 from the built-in page stays as well.
    QTest::mouseClick(widget<QToolButton>(prod, "BtnProdClear"), Qt::LeftButton);

    EXPECT_EQ(field->text(), "9999") << "clear leaves an extension page alone";
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(widget<mq::ui::Edit>(prod, "EProdTotalmem")->text(), "4000");
    EXPECT_EQ(state.Session.document().products().figures().TotalProdMem, figures.TotalProdMem);
    stats.showModeless();
    EXPECT_EQ(widget<Memo>(&stats, "Memo")->lines(), report);
    stats.close();
    // Removes the pointer before stats goes out of scope, since the forms object belongs to the
    // fixture and outlives it.
    forms.FormStats = nullptr;
}

} // namespace
