// The keyboard and screen readers in a small window: tab order by place, names from the texts
// beside the controls, Enter and Escape, the key of a button that takes no focus, the error box.
#include "support/UiTest.h"
#include "widgets/Controls.h"
#include "widgets/MessageBox.h"
#include "windows/Form.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

using mq::ui::BoxKind;

QString accessibleName(QObject* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<none>");
}

QWidget* focused() {
    return QApplication::focusWidget();
}

// Controls created out of their reading order, named by labels beside them, above them, by a check
// box in front of them, by their group's title, and by a label made of a symbol only.
class PlacedForm : public mq::ui::Form {
public:
    // Qt's default tab chain follows the order of creation, so the order in which controls are
    // created here must stay different from their order on the window; otherwise the tab test
    // would pass without any sorting by place.
    PlacedForm(mq::ui::Forms& f, mq::ui::AppState& s) : Form(f, s) {
        using namespace mq::ui;
        setObjectName("PlacedForm");
        setClientSize(320, 200);
        ok = makeNoFocusButton(this, "BtnOk", "Ok", 240, 170, 75, 25);
        setEnterButton(ok);
        other = new Edit(this, "EOther");
        files = makeGroup(this, "GroupFiles", "OS/2", 180, 8, 130, 60);
        filesBox = makeCheckBox(files, "CBoxFiles", "Files:", 6, 15, 50, 17);
        // The check box ends at x 56 and this field starts at x 60 in the same row of the group,
        // which makes the box's text the one in front of the field.
        filesCount = new SpinEdit(files, "EFiles", 0, 1000, 1, "0");
        place(filesCount, 60, 14, 50, 19);
        clear = makePictureButton(files, "BtnClear", Picture::Clear, 112, 40, 16, 16);
        misc = makeGroup(this, "GroupMisc", "Other modules:", 180, 80, 130, 50);
        place(other, 8, 18, 100, 21);
        // The field was created second, as a child of the window, and joins its group only now.
        // Neither its creation order nor its first parent tells where it belongs.
        other->setParent(misc);
        size = new SpinEdit(this, "ESize", 0, 1000, 1, "0");
        place(size, 10, 58, 80, 21);
        // This label covers y 40 to 56 and the size field starts at y 58 with the same left edge,
        // so it is the label above, with nothing beside the field.
        makeLabel(this, "LabelSize", "Size (kb):", 10, 40, 100, 16);
        name = new Edit(this, "EName");
        place(name, 80, 8, 80, 21);
        makeLabel(this, "LabelName", "Name:", 10, 10, 60, 16);
        makeLabel(this, "LabelTotal", "Total:", 10, 92, 50, 14);
        total = new Edit(this, "ETotal");
        place(total, 62, 89, 40, 21);
        total->setReadOnly(true);
        // The sign stands between the total, which ends at x 102, and the extra field, which
        // starts at x 116. Alone it would be a useless name, so the text of "Total:" has to come
        // along.
        makeLabel(this, "LabelPlus", "+", 104, 92, 10, 14);
        extra = new SpinEdit(this, "EExtra", 0, 100, 1, "0");
        place(extra, 116, 89, 50, 21);
        go = makeButton(this, "BtnGo", "Go", 10, 170, 60, 25);
        tip = new QToolButton(this);
        tip->setObjectName("BtnTip");
        // The button has no text, which leaves the tip as the source of its accessible name.
        tip->setToolTip("More details");
        place(tip, 80, 170, 25, 25);
        mq::ui::onClick(ok, [this] { ++okClicks; });
        mq::ui::onClick(go, [this] { ++goClicks; });
        mq::ui::onClick(clear, [this] { ++clears; });
        size->onExit([this] { ++sizeExits; });
    }
    void FormClose() override { ++closes; }

    QPushButton *ok, *go;
    QGroupBox *files, *misc;
    QCheckBox* filesBox;
    mq::ui::SpinEdit *filesCount, *size, *extra;
    mq::ui::Edit *other, *name, *total;
    QToolButton *clear, *tip;
    int okClicks = 0, goClicks = 0, clears = 0, sizeExits = 0, closes = 0;
};

// Shows a new PlacedForm for each test, so the click, exit and close counters start at zero and
// the focus starts where the window puts it.
class Access : public mq::test::UiTest {
protected:
    void SetUp() override {
        form = std::make_unique<PlacedForm>(forms, state);
        form->showModeless();
        // Focus and key handling need an active window. A fatal failure in SetUp makes gtest skip
        // the test body, which would otherwise work without a focus widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Tabs from the first control once round the window: the object names in the order visited.
    std::vector<std::string> tabRound() {
        std::vector<std::string> visited;
        QWidget* first = focused();
        // The check comes after the key press because at the start the focus is on the first
        // control itself. The limit of 50 ends the walk if the focus falls into a circle that
        // leaves the first control out.
        do {
            visited.push_back(focused()->objectName().toStdString());
            QTest::keyClick(focused(), Qt::Key_Tab);
        } while (focused() != first && visited.size() < 50);
        return visited;
    }
    // Members of this class are destroyed before those of UiTest, so the form goes while the forms
    // and state it was given still exist.
    std::unique_ptr<PlacedForm> form;
};

TEST_F(Access, TabVisitsTheControlsInReadingOrderGroupsAsAWhole) {
    // Rows: the name and the files group; the size; the total, the extra and the modules group; the
    // buttons. The Ok and clear buttons take no focus.
    const std::vector<std::string> expected{"EName",  "CBoxFiles", "EFiles", "ESize", "ETotal",
                                            "EExtra", "EOther",    "BtnGo",  "BtnTip"};
    // Comparing top edges alone would give another order: the modules group starts at y 80, above
    // the extra field at y 89, yet is visited after it because both stand in one row and the group
    // is further right. The files group reaches down to y 68, past the top of the size field at y
    // 58, and is still finished first.
    EXPECT_EQ(tabRound(), expected);
}

TEST_F(Access, FieldsAreNamedByTheTextBesideThem) {
    struct Row {
        const char* rule;
        QObject* control;
        const char* name;
    };
    const Row rows[] = {
        {"a label beside the field", form->name, "Name:"},
        {"a label above the field", form->size, "Size (kb):"},
        {"a label beside a read-only field", form->total, "Total:"},
        {"a symbol joins the label in front of it", form->extra, "Total: +"},
        {"a check box in front, under its group's title", form->filesCount, "OS/2 Files:"},
        {"the group's title when nothing is beside", form->other, "Other modules:"},
        {"a button without text by its tip", form->tip, "More details"},
        {"a clear button", form->clear, "Clear"},
        {"a check box by its text", form->filesBox, "Files:"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(accessibleName(row.control), row.name) << row.rule;
    EXPECT_EQ(mq::test::widget<QLabel>(form, "LabelName")->buddy(), form->name);
    EXPECT_EQ(mq::test::widget<QLabel>(form, "LabelSize")->buddy(), form->size);
    // A label's buddy is the field it belongs to. The plus sign must have none, although its text
    // is part of the extra field's name.
    EXPECT_EQ(mq::test::widget<QLabel>(form, "LabelPlus")->buddy(), nullptr);
}

TEST_F(Access, AReadOnlyFieldExposesItsValue) {
    form->total->setText("1234");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form->total)->text(QAccessible::Value), "1234");
}

// Enter presses "Ok" as a click does: the field being typed in keeps the focus and is not left.
TEST_F(Access, EnterPressesOkAsAClickDoesWithoutLeavingTheField) {
    // The click runs first and shows the behaviour that the key must then match; the counters are
    // reset for each pass.
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Enter" : "click");
        form->okClicks = form->sizeExits = 0;
        form->size->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(focused(), "77");
        if (byKey)
            QTest::keyClick(focused(), Qt::Key_Return);
        else
            QTest::mouseClick(form->ok, Qt::LeftButton);
        EXPECT_EQ(form->okClicks, 1);
        EXPECT_EQ(form->sizeExits, 0);
        EXPECT_EQ(focused(), form->size);
    }
    form->filesBox->setFocus(Qt::TabFocusReason);
    // Enter on the keypad has a key code of its own, apart from Return, so this covers the second
    // key. The count goes from 1, left by the last pass, to 2.
    QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(form->okClicks, 2) << "Enter on a check box presses Ok";
    EXPECT_FALSE(form->filesBox->isChecked()) << "and leaves the box as it is";
}

TEST_F(Access, EnterOnAFocusedButtonPressesThatButton) {
    form->go->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(form->goClicks, 1);
    // The focused button takes the key instead of the window's Enter button; a count here would
    // mean that one press set off both.
    EXPECT_EQ(form->okClicks, 0);
}

TEST_F(Access, EscapeClosesTheWindowAsItsCloseBoxDoes) {
    form->size->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    // Being hidden is not enough: the window's close handler must have run, and just once.
    EXPECT_EQ(form->closes, 1);
}

TEST_F(Access, TheClearKeyClicksTheClearButtonOfTheGroupTheFocusIsIn) {
    form->filesCount->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(focused(), "5");
    QTest::keyClick(focused(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->clears, 1);
    EXPECT_EQ(focused(), form->filesCount) << "the button takes no focus";
    form->size->setFocus(Qt::TabFocusReason);
    // The clear button and the files field share a group, while the size field is a direct child
    // of the window, so this second press must leave the count at 1.
    QTest::keyClick(focused(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(form->clears, 1) << "outside its group the key does nothing";
}

TEST(ErrorBox, ExposesItsTextToScreenReaders) {
    for (BoxKind kind : {BoxKind::Error, BoxKind::Information, BoxKind::Confirmation}) {
        const QString text = QStringLiteral("'x1' is not a valid integer value");
        // The box is built but not shown, so nothing waits for an answer.
        const auto box = mq::ui::makeBox(nullptr, kind, text);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(box.get());
        ASSERT_TRUE(face);
        // The title serves as the name and the message as the description, so a screen reader can
        // tell the two apart.
        EXPECT_EQ(face->text(QAccessible::Name), mq::ui::boxTitle());
        EXPECT_EQ(face->text(QAccessible::Description), text);
        EXPECT_EQ(box->text(), text);
    }
}

} // namespace
