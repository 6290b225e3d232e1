/*
 * Shows the mirrored server's memory figures and lets the user change one of them, the assigned
 * memory. Opening the dialog and editing the field both go to the server document through act, and
 * showDocument copies the assigned memory, the total and the start address into the fields. The
 * last two are read-only, so the document is their one source.
 */
#include "windows/sizing/KVmrx.h"

#include "model/MirroredServer.h"
#include "settings/KeyTables.h"
#include "widgets/Layout.h"
#include "widgets/Style.h"
#include "widgets/Text.h"

#include <QGroupBox>
#include <QPushButton>

using mq::ui::Rect;

namespace {
namespace design {
constexpr int Width = 401, Height = 129;
constexpr Rect GBoxMRX{8, 4, 385, 76};
// Label1 to IOStartAdr are children of the group box and count from its corner: EmrxIOmem at 282
// stands at 8 + 282 = 290 in the window. Label3 and the rest count from the window.
constexpr Rect Label1{8, 22, 150, 16};
constexpr Rect EmrxIOmem{282, 19, 69, 21};
constexpr Rect Label2{8, 49, 272, 16};
constexpr Rect IOStartAdr{282, 46, 95, 21};
constexpr Rect Label3{8, 96, 170, 16};
constexpr Rect ETotalMRXmem{180, 93, 81, 21};
constexpr Rect BtnMRXok{318, 92, 75, 25};
} // namespace design
} // namespace

TFormMRX::TFormMRX(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    using namespace mq::ui;
    setObjectName("FormMRX");
    setWindowTitle("Mirrax Details");
    setClientSize(design::Width, design::Height);
    useDesignGroupFrames(this);
    GBoxMRX = makeGroup(this, "GBoxMRX", "IOEngine", design::GBoxMRX);
    Label1 = makeLabel(GBoxMRX, "Label1", "Assigned Memory (MB):", design::Label1);
    EmrxIOmem = makeSpinEdit(GBoxMRX, mq::kAssignedMemoryField, design::EmrxIOmem);
    Label2 =
        makeLabel(GBoxMRX, "Label2", "Set New Start Address For Unclaimed Memory Block=", design::Label2);
    IOStartAdr = makeEdit(GBoxMRX, "IOStartAdr", "", design::IOStartAdr);
    IOStartAdr->setReadOnly(true);
    Label3 = makeLabel(this, "Label3", "Total Memory Requirements (kb):", design::Label3);
    ETotalMRXmem = makeEdit(this, "ETotalMRXmem", "", design::ETotalMRXmem);
    ETotalMRXmem->setReadOnly(true);
    setTextColor(ETotalMRXmem, Qt::blue);
    BtnMRXok = makeNoFocusButton(this, "BtnMRXok", "Ok", design::BtnMRXok);
    setEnterButton(BtnMRXok);
    // The fields must exist before they are filled, and onChange is connected afterwards, so this
    // first filling does not come back as an edit.
    refresh();
    EmrxIOmem->onChange([this] { EmrxIOmemChange(); });
    onClick(BtnMRXok, [this] { BtnMRXokClick(); });
}

void TFormMRX::FormCreate() {
    loadTexts(mq::texts::FormMRX);
}

void TFormMRX::showDocument() {
    const mq::server::ServerDocument::MirroredDialog& m = server().mirrored();
    mq::ui::showText(EmrxIOmem, m.assignedMb.text());
    mq::ui::showText(ETotalMRXmem, m.totalKb);
    mq::ui::showText(IOStartAdr, m.startAddress);
}

void TFormMRX::FormShow() {
    act([&] { server().showMirrored(); });
}

void TFormMRX::EmrxIOmemChange() {
    act([&] { server().typeAssignedMemory(EmrxIOmem->text().toStdString()); });
}

// okMirrored must run before close, because closing goes on to closeMirrored in FormClose. Closing
// the window another way skips okMirrored.
void TFormMRX::BtnMRXokClick() {
    act([&] { server().okMirrored(); });
    close();
}

void TFormMRX::FormClose() {
    act([&] { server().closeMirrored(); });
}
