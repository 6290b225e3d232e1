/*
 * Builds a small dialog with two object counts and a read-only total, and keeps no figures of its
 * own. What the user types goes as text to the server document inside act(), and showDocument()
 * writes the document's texts back into the fields. The buttons work on the document in the same
 * way.
 */
#include "windows/sizing/KVtds.h"
#include "widgets/Text.h"

#include "model/DirectoryServices.h"
#include "settings/KeyTables.h"
#include "widgets/Layout.h"

#include <QPushButton>
#include <QToolButton>

using mq::ui::Rect;

using mq::ui::qs;

namespace {
namespace design {
constexpr int Width = 290, Height = 202;
constexpr Rect Label2{8, 8, 274, 16};
constexpr Rect EuserObj{8, 26, 121, 21};
constexpr Rect Label3{8, 58, 274, 16};
constexpr Rect EotherObj{8, 76, 121, 21};
constexpr Rect Label1{8, 108, 274, 16};
constexpr Rect ETotalTDSmem{8, 126, 121, 21};
constexpr Rect BtnClr{170, 166, 27, 27};
constexpr Rect BtnTDSok{207, 167, 75, 25};
} // namespace design

} // namespace

TFormTDS::TFormTDS(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    using namespace mq::ui;
    setObjectName("FormTDS");
    setWindowTitle("TDS Details");
    setClientSize(design::Width, design::Height);
    Label2 = makeLabel(this, "Label2", "User Objects (for all replicas on this server):", design::Label2);
    EuserObj = makeSpinEdit(this, mq::kUserObjectsField, design::EuserObj);
    Label3 = makeLabel(this, "Label3", "Other Objects (usually the same as user objects):", design::Label3);
    EotherObj = makeSpinEdit(this, mq::kOtherObjectsField, design::EotherObj);
    Label1 = makeLabel(this, "Label1", "Total TDS Memory Requirements (kb):", design::Label1);
    ETotalTDSmem = makeEdit(this, "ETotalTDSmem", qs(mq::kEmptyDirectoryTotal), design::ETotalTDSmem);
    // The document works out the total; the field only displays the text it gets from there.
    ETotalTDSmem->setReadOnly(true);
    setTextColor(ETotalTDSmem, Qt::blue);
    BtnClr = makePictureButton(this, "BtnClr", Picture::Clear, design::BtnClr);
    BtnTDSok = makeNoFocusButton(this, "BtnTDSok", "Ok", design::BtnTDSok);
    setEnterButton(BtnTDSok);
    onClick(BtnTDSok, [this] { BtnTDSokClick(); });
    onClick(BtnClr, [this] { BtnClrClick(); });
    // The edit handlers are attached last, so values set while the controls are built are not sent
    // to the document as typing.
    EuserObj->onChange([this] { act([&] { server().typeUserObjects(EuserObj->text().toStdString()); }); });
    EotherObj->onChange([this] { act([&] { server().typeOtherObjects(EotherObj->text().toStdString()); }); });
}

void TFormTDS::FormCreate() {
    loadTexts(mq::texts::FormTDS);
}

// Shows the texts as the document holds them, without converting or checking them here.
void TFormTDS::showDocument() {
    const mq::server::ServerDocument::DirectoryDialog& d = server().directory();
    mq::ui::showText(EuserObj, d.userObjects.text());
    mq::ui::showText(EotherObj, d.otherObjects.text());
    mq::ui::showText(ETotalTDSmem, d.total);
}

void TFormTDS::FormShow() {
    refresh();
}

// The document takes the Ok before the window starts to close; closeDirectory() is a separate step
// in FormClose().
void TFormTDS::BtnTDSokClick() {
    act([&] { server().okDirectory(); });
    close();
}

// Clears the document only; the fields follow when showDocument() next runs.
void TFormTDS::BtnClrClick() {
    act([&] { server().clearDirectory(); });
}

void TFormTDS::FormClose() {
    act([&] { server().closeDirectory(); });
}
