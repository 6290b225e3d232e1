// The texts that no window loads, in the user's language: file errors with their reasons, the
// integer error that names its field, the box title; the English ones without a language section.
#include "widgets/LanguageTexts.h"
#include "model/Numbers.h"
#include "settings/Errors.h"
#include "settings/InputFile.h"
#include "settings/KeyTables.h"
#include "settings/SafeFile.h"
#include "support/UiTest.h"
#include "widgets/Controls.h"
#include "widgets/EventGuard.h"
#include "widgets/MessageBox.h"
#include "windows/Form.h"

#include <QMessageBox>
#include <QTest>

#include <cerrno>
#include <cstring>

namespace {

namespace msg = mq::texts::shared;
using mq::ui::fileErrorText;

const char* const kGerman = "[MQUIL]\nLanguage=GERMAN\n[GER]\n"
                            "S1=MQUIL Korvane-Speicherrechner\n"
                            "S7=„%1“ ist keine gültige ganze Zahl\n"
                            "S8=%2: „%1“ ist keine gültige ganze Zahl\n"
                            "S10=Die Serverdatei %1 kann nicht geöffnet werden: %2\n"
                            "S12=Der Bericht kann nicht nach %1 exportiert werden: %2\n"
                            "S20=Datei oder Verzeichnis nicht gefunden\n";

class LanguageTexts : public mq::test::UiTest {
protected:
    void german() { mq::ui::setLanguageTexts(mq::SettingsReader(mq::IniFile::fromText(kGerman))); }
};

TEST_F(LanguageTexts, AFileErrorNamesTheFileAndTheReasonInTheUsersLanguage) {
    const mq::FileReadError missing("cannot read the sizing file '/s/x.mqs': No such file or directory",
                                    ENOENT);
    EXPECT_EQ(fileErrorText(msg::OpenServerFailed, "/s/x.mqs", missing),
              "Cannot open the server file /s/x.mqs: No such file or directory");
    german();
    EXPECT_EQ(fileErrorText(msg::OpenServerFailed, "/s/x.mqs", missing),
              "Die Serverdatei /s/x.mqs kann nicht geöffnet werden: Datei oder Verzeichnis nicht gefunden");
    // A reason the section does not name comes from the system, one without a number as it was given
    // (without the lower layer's "Cannot write FILE: ").
    EXPECT_EQ(
        fileErrorText(msg::ExportFailed, "/r.pdf", mq::FileWriteError("Cannot write /r.pdf: x", ENOSPC)),
        "Der Bericht kann nicht nach /r.pdf exportiert werden: No space left on device");
    EXPECT_EQ(fileErrorText(msg::ExportFailed, "/r.pdf",
                            mq::FileWriteError("Cannot write /r.pdf: the printed document is incomplete")),
              "Der Bericht kann nicht nach /r.pdf exportiert werden: the printed document is incomplete");
    EXPECT_EQ(
        fileErrorText(msg::SaveServerFailed, "/s/y.mqs", mq::FileWriteError("Cannot write /s/y.mqs: x", EIO)),
        "Cannot save the server to /s/y.mqs: Input/output error")
        << "a message the section lacks is the English one";
}

// A window with the products sub-total of the calculator in its group.
class SubTotalForm : public mq::ui::Form {
public:
    SubTotalForm(mq::ui::Forms& f, mq::ui::AppState& s) : Form(f, s) {
        setObjectName("SubTotalForm");
        setClientSize(200, 80);
        auto* group = mq::ui::makeGroup(this, "GroupProducts", "Installed Products", 8, 8, 180, 60);
        field = new mq::ui::Edit(group, "EProductTotalMem", " ");
        mq::ui::place(field, 80, 20, 80, 21);
    }
    mq::ui::Edit* field;
};

TEST_F(LanguageTexts, TheIntegerErrorNamesItsField) {
    SubTotalForm form(forms, state);
    form.showModeless();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const auto parse = [&] { mq::parseInt(form.field->text().toStdString(), "EProductTotalMem"); };
    expectBox(mq::ui::BoxKind::Error, "Installed Products: ' ' is not a valid integer value");
    mq::ui::runGuarded(&form, parse);
    german();
    expectBox(mq::ui::BoxKind::Error, "Installed Products: „ “ ist keine gültige ganze Zahl");
    mq::ui::runGuarded(&form, parse);
    expectBox(mq::ui::BoxKind::Error, "„12x“ ist keine gültige ganze Zahl");
    mq::ui::runGuarded(&form, [] { mq::parseInt("12x"); });
}

// The title of the language, and a box wide enough that the window manager shows it whole.
TEST_F(LanguageTexts, AShortBoxIsWideEnoughForItsTitle) {
    german();
    mq::ui::setBoxTitle(mq::ui::languageText(msg::BoxTitle));
    const auto box = mq::ui::makeBox(nullptr, mq::ui::BoxKind::Error, "x");
    EXPECT_EQ(box->windowTitle(), "MQUIL Korvane-Speicherrechner");
    box->adjustSize();
    QFont bold = box->font();
    bold.setBold(true);
    EXPECT_GT(box->sizeHint().width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 100);
    mq::ui::setBoxTitle({});
}

} // namespace
