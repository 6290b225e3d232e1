// The products window as designed: the window's own controls and the four built-in pages, each
// control at its place in its parent, in the state the window starts in.

#include "widgets/Text.h"
#include "windows/products/KVprod.h"

#include "widgets/LabelEffect.h"
#include "widgets/Layout.h"
#include "widgets/Style.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using mq::ui::Rect;

using mq::ui::qs;

namespace {

namespace design {
// The width has room for the layout editor's strip, whose frames end at 328 + 137 = 465.
// FormCreate() later fixes the width by the debug setting and keeps the height.
constexpr int Width = 475, Height = 272;
// Each rectangle reads left, top, width, height.
constexpr Rect TabBook{0, 0, 321, 217};
constexpr Rect Bevel1{0, 221, 225, 47};
constexpr Rect Label1{8, 237, 147, 16};
constexpr Rect EProdTotalmem{157, 234, 62, 21};
// The right edge, 229 + 92 = 321, is flush with the notebook's.
constexpr Rect Bevel2{229, 221, 92, 47};
constexpr Rect BtnProdClear{236, 231, 27, 27};
constexpr Rect BtnProdExit{268, 232, 46, 25};

// Page 0 "KV for Mac".
constexpr Rect CBoxKVMacEnable{8, 6, 80, 17};
constexpr Rect BtnMacHelp{282, 4, 25, 25};
// Row i starts at 30 + 22 * i, so the seventh starts at 162 and its 19 high field ends at 181. The
// step leaves 3 between two fields.
constexpr int MacRowTop = 30, MacRowStep = 22;
constexpr Rect MacLabel{8, 3, 140, 14}; // top relative to its row
constexpr Rect MacField{150, 0, 64, 19};
constexpr Rect LabelMac8{226, 145, 81, 14};
constexpr Rect EMacTotal{226, 161, 81, 21};

// Page 1 "QRX"; the protocol group's rows and columns are in the group.
constexpr Rect CBoxQRXenabled{8, 4, 80, 17};
constexpr Rect Protocols{8, 22, 299, 96};
// Indexed by mq::Protocol, so an entry has to move together with its protocol. The PPP box is
// narrower than the two above it: it ends at 106 + 90 = 196 and leaves room for the link count at
// 200.
constexpr Rect ProtocolBox[mq::kProtocolCount]{
    {8, 16, 86, 17},    {8, 34, 86, 17},    {8, 52, 86, 17},   // QNP/QTP, TCP/IP, AppleTalk
    {106, 16, 134, 17}, {106, 34, 134, 17}, {106, 52, 90, 17}, // Frame Relay, X.25, PPP
    {8, 75, 92, 17},    {106, 75, 96, 17},  {206, 75, 86, 17}, // SAA, SNA, DLSw
};
constexpr Rect ELinkPPP{200, 51, 58, 19};
constexpr Rect Bevel3{98, 14, 2, 56};
// The line keeps 6 free on both sides of the group: 6 + 287 + 6 = 299.
constexpr Rect Bevel4{6, 71, 287, 2};
constexpr Rect RGbuffersize{8, 121, 299, 37};
// This and the next three stand in one row and read as a sum: the caption, the total, a plus sign
// and the extra buffers.
constexpr Rect LabelTotBuffers{8, 168, 88, 14};
constexpr Rect TotalRcvBuf{98, 165, 60, 21};
constexpr Rect Label3{164, 168, 10, 14};
constexpr Rect EPktRcvBuffers{178, 165, 72, 21};

// Page 2 "Agents".
constexpr Rect Bevel5{8, 8, 299, 66};
constexpr Rect CBNMS{16, 14, 220, 17};
// The two agents are set in by 16 from the management system above them.
constexpr Rect CBnmsAgent{32, 32, 180, 17};
constexpr Rect CBtrafAgent{32, 50, 180, 17};
// The three frames of the page lie 6 apart: the first ends at 8 + 66 = 74, this one at 80 + 30 =
// 110.
constexpr Rect Bevel6{8, 80, 299, 30};
constexpr Rect CBKVC{16, 86, 180, 17};
constexpr Rect Bevel7{8, 116, 299, 30};
constexpr Rect CBVideo{16, 122, 120, 17};
constexpr Rect Label7{154, 124, 44, 14};
constexpr Rect EVideoClnts{200, 120, 60, 21};

// Page 3 "Postora".
constexpr Rect RBtnPostora{8, 4, 118, 52};
constexpr Rect RBtnAccessMode{8, 60, 118, 52};
constexpr Rect EUserLabel{136, 8, 90, 14};
constexpr Rect EUser{136, 23, 72, 21};
constexpr Rect BtnPQHelp{282, 4, 25, 25};
constexpr Rect Threads{136, 52, 80, 14};
constexpr Rect MLabel{136, 70, 80, 14};
constexpr Rect EFileThreads{218, 67, 56, 21};
constexpr Rect TCPLabel{136, 94, 80, 14};
constexpr Rect ETcpThreads{218, 91, 56, 21};
constexpr Rect ProcLabel{8, 122, 140, 14};
constexpr Rect EditProcTyp{150, 119, 157, 21};
constexpr Rect RamLabel{8, 146, 140, 14};
constexpr Rect EditRAM{150, 143, 80, 21};
constexpr Rect WarningLabel{136, 167, 171, 20};
} // namespace design

// A read-only field whose text the page writes.
mq::ui::Edit* makeOutput(QWidget* parent, const QString& name, const QString& text, const Rect& r) {
    // Read-only stops the user's typing but not setText() from code, which is how showDocument()
    // fills the field.
    auto* field = mq::ui::makeEdit(parent, name, text, r);
    field->setReadOnly(true);
    return field;
}

// Sets the background for all three colour groups, because a disabled field would otherwise take
// the disabled group's own base colour. The palette is changed as a copy and then given back to
// the widget.
void setWhite(QWidget* widget) {
    QPalette palette = widget->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, Qt::white);
    widget->setPalette(palette);
}

// Sets the starting state only; after that showDocument() decides from the model what is enabled.
void disable(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets)
        w->setEnabled(false);
}

} // namespace

void TFormProd::buildWindow() {
    using namespace mq::ui;
    setObjectName("FormProd");
    setWindowTitle("Products");
    setClientSize(design::Width, design::Height);
    useDesignGroupFrames(this);

    TabBook = new QTabWidget(this);
    TabBook->setObjectName("TabBook");
    place(TabBook, design::TabBook);
    const auto addPage = [this](const char* name, const char* caption) {
        // The page is made without a parent, and addTab() hands it to the notebook, which then
        // owns it.
        auto* page = new QWidget;
        page->setObjectName(name);
        TabBook->addTab(page, caption);
        return page;
    };
    // The order of these four calls fixes the page indexes 0 to 3, which BtnProdClearClick()
    // passes to the model.
    buildMacPage(addPage("PageMac", "KV for Mac"));
    buildRouterPage(addPage("PageQRX", "QRX"));
    buildAgentsPage(addPage("PageAgents", "Agents"));
    buildGroupwarePage(addPage("PagePostora", "Postora"));
    TabBook->setCurrentIndex(0);

    // Each bevel is made before the controls that lie on it, since Qt stacks later siblings above
    // earlier ones.
    Bevel1 = new Bevel(this, "Bevel1", QFrame::Panel, QFrame::Raised);
    place(Bevel1, design::Bevel1);
    Label1 = makeLabel(this, "Label1", "Total products memory (kb):", design::Label1);
    // Unlike the totals on the pages, this field is not read-only: what the user types here goes
    // to the model through typeTotal().
    EProdTotalmem = makeEdit(this, "EProdTotalmem", "0", design::EProdTotalmem);
    setTextColor(EProdTotalmem, Qt::blue);
    Bevel2 = new Bevel(this, "Bevel2", QFrame::Panel, QFrame::Raised);
    place(Bevel2, design::Bevel2);
    BtnProdClear = makePictureButton(this, "BtnProdClear", Picture::Clear, design::BtnProdClear);
    BtnProdClear->setToolTip("Clear displayed tab-values");
    BtnProdExit = makeNoFocusButton(this, "BtnProdExit", "Ok", design::BtnProdExit);
    setEnterButton(BtnProdExit);
}

void TFormProd::buildMacPage(QWidget* page) {
    using namespace mq::ui;
    CBoxKVMacEnable = makeCheckBox(page, "CBoxKVMacEnable", "Enable", design::CBoxKVMacEnable);
    BtnMacHelp = makePictureButton(page, "BtnMacHelp", Picture::Help, design::BtnMacHelp);
    for (std::size_t i = 0; i < mq::kMacFields.size(); ++i) {
        const mq::MacFieldSpec& row = mq::kMacFields[i];
        // For the fourth row, i = 3, this gives 30 + 3 * 22 = 96, and its label sits 3 lower at
        // 99.
        const int top = design::MacRowTop + static_cast<int>(i) * design::MacRowStep;
        macLabels[i] = makeLabel(page, qs(row.label), qs(row.labelCaption),
                                 Rect{design::MacLabel.left, top + design::MacLabel.top,
                                      design::MacLabel.width, design::MacLabel.height});
        macFields[i] =
            makeSpinEdit(page, row.spin,
                         Rect{design::MacField.left, top, design::MacField.width, design::MacField.height});
        macLabels[i]->setEnabled(false);
        macFields[i]->setEnabled(false);
    }
    // These names are second pointers to the widgets in the array, not further controls. The
    // enumerators serve as indexes, so mq::kMacFields has to list its rows in their order.
    EMacAfpSess = macFields[mq::MacAfpSess];
    EMacConns = macFields[mq::MacConns];
    EMacPSrv = macFields[mq::MacPSrv];
    EMacPSpool = macFields[mq::MacPSpool];
    EMacUserPrn = macFields[mq::MacUserPrn];
    EMacAdsp = macFields[mq::MacAdsp];
    EMacAdspBusy = macFields[mq::MacAdspBusy];
    LabelMac8 = makeLabel(page, "LabelMac8", "Memory (kb):", design::LabelMac8);
    LabelMac8->setEnabled(false);
    EMacTotal = makeOutput(page, "EMacTotal", "0", design::EMacTotal);
    setTextColor(EMacTotal, Qt::blue);
}

void TFormProd::buildRouterPage(QWidget* page) {
    using namespace mq::ui;
    CBoxQRXenabled = makeCheckBox(page, "CBoxQRXenabled", "Enable", design::CBoxQRXenabled);
    Protocols = makeGroup(page, "Protocols", "Protocols", design::Protocols);
    for (std::size_t i = 0; i < mq::kProtocolCount; ++i) {
        // The parent is the group, not the page: the rectangles count from the group's corner, and
        // disabling the group disables the boxes with it.
        protocolBoxes[i] = makeCheckBox(Protocols, qs(mq::kProtocols[i].checkBox),
                                        qs(mq::kProtocols[i].caption), design::ProtocolBox[i]);
        // Disabled in its own right as well as through the group, so enabling the group alone does
        // not free a box; showDocument() sets each one from the model.
        protocolBoxes[i]->setEnabled(false);
    }
    // The numbers follow mq::Protocol, the order that connectHandlers() and showDocument() also
    // rely on. A protocol put in between shifts every index after it.
    CBqnpqtp = protocolBoxes[0];
    CBtcpip = protocolBoxes[1];
    CBatalk = protocolBoxes[2];
    CBframerelay = protocolBoxes[3];
    CBlinkx25 = protocolBoxes[4];
    CBppp = protocolBoxes[5];
    CBsaa = protocolBoxes[6];
    CBsna = protocolBoxes[7];
    CBdlsw = protocolBoxes[8];
    ELinkPPP = makeSpinEdit(Protocols, mq::kPppLinksField, design::ELinkPPP);
    Bevel3 = new Bevel(Protocols, "Bevel3", QFrame::VLine, QFrame::Sunken);
    place(Bevel3, design::Bevel3);
    Bevel4 = new Bevel(Protocols, "Bevel4", QFrame::HLine, QFrame::Sunken);
    place(Bevel4, design::Bevel4);

    RGbuffersize = new RadioGroup(page, "RGbuffersize", "Packet Receive Buffer Size",
                                  {"Ethernet", "TokenRing", "FDDI"}, 3);
    place(RGbuffersize, design::RGbuffersize);
    // Chosen before connectHandlers() attaches the change action, so this first selection does not
    // reach the model.
    RGbuffersize->setItemIndex(0);
    LabelTotBuffers = makeLabel(page, "LabelTotBuffers", "Total PckRcvBuf:", design::LabelTotBuffers);
    TotalRcvBuf = makeOutput(page, "TotalRcvBuf", "0", design::TotalRcvBuf);
    setTextColor(TotalRcvBuf, Qt::blue);
    Label3 = makeLabel(page, "Label3", "+", design::Label3);
    EPktRcvBuffers = makeSpinEdit(page, mq::kExtraBuffersField, design::EPktRcvBuffers);
    // ELinkPPP is named although its group is in the list too: it then stays off when the group is
    // enabled, until the model frees the field itself.
    disable({ELinkPPP, Protocols, RGbuffersize, LabelTotBuffers, TotalRcvBuf, EPktRcvBuffers});
}

void TFormProd::buildAgentsPage(QWidget* page) {
    using namespace mq::ui;
    // Called ahead of the boxes each frame surrounds, so that the frame lies beneath them.
    const auto frame = [page](const char* name, const Rect& r) {
        auto* bevel = new Bevel(page, name, QFrame::Box, QFrame::Sunken);
        place(bevel, r);
        return bevel;
    };
    Bevel5 = frame("Bevel5", design::Bevel5);
    CBNMS = makeCheckBox(page, "CBNMS", "Network Management System", design::CBNMS);
    CBnmsAgent = makeCheckBox(page, "CBnmsAgent", "NMS Agent", design::CBnmsAgent);
    CBtrafAgent = makeCheckBox(page, "CBtrafAgent", "Trafilon Agent", design::CBtrafAgent);
    Bevel6 = frame("Bevel6", design::Bevel6);
    CBKVC = makeCheckBox(page, "CBKVC", "Korvane Connect", design::CBKVC);
    Bevel7 = frame("Bevel7", design::Bevel7);
    CBVideo = makeCheckBox(page, "CBVideo", "Korvane Video", design::CBVideo);
    Label7 = makeLabel(page, "Label7", "Clients:", design::Label7);
    EVideoClnts = makeSpinEdit(page, mq::kVideoClientsField, design::EVideoClnts);
    // The page has no enable box, so its check boxes stay usable from the start; only the client
    // count waits for the model to enable it.
    EVideoClnts->setEnabled(false);
}

void TFormProd::buildGroupwarePage(QWidget* page) {
    using namespace mq::ui;
    // The position of a caption is the index that selectGroupware() receives: 0 for Disabled, 1
    // for Version 5. Reordering the captions would change what the model is told.
    RBtnPostora = new RadioGroup(page, "RBtnPostora", "Postora", {"Disabled", "Version 5"});
    place(RBtnPostora, design::RBtnPostora);
    RBtnPostora->setItemIndex(0);
    RBtnAccessMode =
        new RadioGroup(page, "RBtnAccessMode", "Access Mode", {"Client/Server", "Direct Mapped"});
    place(RBtnAccessMode, design::RBtnAccessMode);
    RBtnAccessMode->setItemIndex(0);
    EUserLabel = makeLabel(page, "EUserLabel", "Active Users", design::EUserLabel);
    EUser = makeSpinEdit(page, mq::kUsersField, design::EUser);
    EUser->setToolTip("Concurrent Active Users (1-1000)");
    BtnPQHelp = makePictureButton(page, "BtnPQHelp", Picture::Help, design::BtnPQHelp);
    Threads = makeLabel(page, "Threads", "Threads", design::Threads);
    MLabel = makeLabel(page, "MLabel", "Message File:", design::MLabel);
    EFileThreads = makeSpinEdit(page, mq::kFileThreadsField, design::EFileThreads);
    EFileThreads->setToolTip("~12 Threads for 1000 user");
    TCPLabel = makeLabel(page, "TCPLabel", "TCP-Handler:", design::TCPLabel);
    ETcpThreads = makeSpinEdit(page, mq::kTcpThreadsField, design::ETcpThreads);
    ETcpThreads->setToolTip("~30 Threads for 1000 user");
    ProcLabel = makeLabel(page, "ProcLabel", "Suggested Processortype:", design::ProcLabel);
    EditProcTyp = makeOutput(page, "EditProcTyp", "", design::EditProcTyp);
    EditProcTyp->setToolTip("Dependent on  User and Access Mode");
    // The field starts disabled and would otherwise turn grey.
    setWhite(EditProcTyp);
    // EditRAM shows kilobytes like every other figure of the window; the label says so.
    RamLabel = makeLabel(page, "RamLabel", qs(mq::kGroupwareRamCaption), design::RamLabel);
    EditRAM = makeOutput(page, "EditRAM", "", design::EditRAM);
    EditRAM->setToolTip("Includes Seekdex, Stack and Core Requirements");
    setWhite(EditRAM);

    WarningLabel = new LabelEffect(page, "WarningLabel", "Preliminary Calculation");
    QFont times("Times New Roman");
    // If the named font is not installed, the hint makes Qt look for another serif face.
    times.setStyleHint(QFont::Serif);
    // A size in pixels does not grow with the screen's resolution setting, so the text keeps to
    // the label's height of 20.
    times.setPixelSize(15);
    WarningLabel->setFont(times);
    setTextColor(WarningLabel, Qt::black);
    WarningLabel->setShadow(Qt::gray, 2);
    WarningLabel->setToolTip("This calculation is not exact yet!");
    place(WarningLabel, design::WarningLabel);
    // Hidden explicitly, because showDocument() compares isHidden() with the model and shows the
    // label once the two differ.
    WarningLabel->hide();

    // The version choice and the help button are left out, so the user can still switch the server
    // on and read the help while the rest is off.
    disable({RBtnAccessMode, EUser, EUserLabel, Threads, EFileThreads, MLabel, ETcpThreads, TCPLabel,
             EditProcTyp, ProcLabel, EditRAM, RamLabel});
}
