/*
 * Builds the calculator window and keeps it a view of the session's server document. A user's
 * change runs through act(): the handler passes the control's state to the document, which applies
 * its rules, and then every window redraws through showDocument(). While that redraw runs, act()
 * returns at once, so setting a control does not feed back into the document. The constructor
 * builds the controls, then the commands, and connects the handlers last; FormCreate() loads the
 * texts afterwards. Showing the window prepares the session through FormShow(), and closing it
 * first settles unsaved changes through FormCloseQuery().
 */
#include "windows/calculator/KVCalc.h"
#include "widgets/Text.h"

#include "model/Edition.h"
#include "settings/KeyTables.h"
#include "widgets/EventGuard.h"
#include "widgets/LanguageTexts.h"
#include "widgets/Layout.h"
#include "widgets/MessageBox.h"
#include "widgets/Style.h"
#include "windows/ServerCommands.h"
#include "windows/compare/KVcompare.h"
#include "windows/growth/KVgrowth.h"
#include "windows/help/HLPns.h"
#include "windows/measure/KVmeasure.h"
#include "windows/products/KVprod.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVstats.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <array>
#include <utility>

using mq::ui::Rect;

using mq::ui::qs;

namespace {

// The designed window: client area, then each control's place in its parent.
namespace design {
// Places are x, y, width, height, relative to the parent. The right column ends at 440 + 121 =
// 561, which leaves the same margin of 8 as on the left within the 569.
constexpr int Width = 569, Height = 312;

constexpr Rect GroupDisk{8, 8, 249, 105};
constexpr Rect Label1{8, 18, 98, 16};
constexpr Rect ERawDisk{108, 15, 80, 21};
constexpr Rect CBoxCDSupport{198, 17, 44, 17};
constexpr Rect RGBlocksize{8, 37, 113, 64};
constexpr Rect CBoxDuplexMirror{128, 46, 114, 17};
constexpr Rect CBoxCompression{128, 63, 114, 17};
constexpr Rect CBoxSuballocation{128, 80, 114, 17};

constexpr Rect GroupNS{8, 120, 249, 121};
// The rows touch without overlapping: the first ends at 14 + 34 = 48 and the next begins at 49.
// The index is the one used by the table in buildDiskAndNameSpaces().
constexpr Rect NameSpaceRow[3]{{8, 14, 200, 34}, {8, 49, 200, 34}, {8, 84, 200, 34}}; // OS/2, Mac, NFS
// One set of places serves all three rows, relative to the row's own group: the check box ends at
// 6 + 64 = 70 where the count begins, and "Sub." ends at 196 of the row's 200.
constexpr Rect NameSpaceFilesBox{6, 13, 64, 17};
constexpr Rect NameSpaceFiles{70, 12, 72, 19};
constexpr Rect NameSpaceSubBox{146, 13, 50, 17};
constexpr Rect BtnNSClear{214, 22, 27, 27};
constexpr Rect BtnNSHelp{214, 56, 27, 27};

constexpr Rect GroupCD{8, 248, 201, 57};
constexpr Rect Label8{8, 14, 80, 14};
constexpr Rect ECDTotalFiles{8, 29, 76, 21};
constexpr Rect Label11{88, 14, 84, 14};
constexpr Rect ECDdiskCapacity{88, 29, 76, 21};
constexpr Rect BtnCDClear{170, 28, 23, 23};

constexpr Rect GroupClient{264, 8, 169, 105};
constexpr Rect Label7{8, 19, 80, 16};
constexpr Rect EClients{90, 16, 71, 21};
constexpr Rect Label6{8, 45, 80, 16};
constexpr Rect ETotalFiles{90, 42, 71, 21};
constexpr Rect BtnFilecache{8, 71, 68, 25};
constexpr Rect BtnFilesize{78, 71, 83, 25};

// The four sub-total groups: a "Details" button and the sub-total field.
constexpr Rect GroupZLM{264, 120, 169, 57};
constexpr Rect GroupProducts{264, 184, 169, 57};
// The bottom row has three groups side by side: CD ends at 209, this one runs from 216 to 385 and
// the next from 392 to 561. Widening one means moving its neighbours.
constexpr Rect GroupTDS{216, 248, 169, 57};
constexpr Rect GroupMRX{392, 248, 169, 57};
// Shared by the four sub-total groups, which works because they all measure 169 by 57: the button
// ends at 72, the field runs from 78 to 161.
constexpr Rect DetailsButton{8, 20, 64, 25};
constexpr Rect SubTotal{78, 22, 83, 21};

constexpr Rect GroupSrvMem{440, 136, 121, 105};
constexpr Rect Label4{8, 15, 105, 14};
constexpr Rect ETotalMemKB{8, 30, 105, 21};
constexpr Rect Label5{8, 56, 105, 14};
constexpr Rect ETotalMemMB{8, 71, 105, 21};

// The right column stacks the two panels above the server memory: 13 to 50, 56 to 129, then the
// group from 136 to 241.
constexpr Rect Panel1{440, 13, 121, 37};
constexpr Rect BtnExitCalc{6, 6, 52, 25};
constexpr Rect BtnHelp{63, 6, 52, 25};
constexpr Rect Panel2{440, 56, 121, 73};
constexpr Rect BtnDetails{6, 8, 109, 25};
constexpr Rect BtnCalc{6, 40, 109, 25};
} // namespace design

// The parent passed in owns the panel, and the buttons placed on it take their coordinates from
// the panel's corner.
mq::ui::Bevel* makePanel(QWidget* parent, const QString& name, const Rect& r) {
    auto* panel = new mq::ui::Bevel(parent, name, QFrame::Panel, QFrame::Raised);
    mq::ui::place(panel, r);
    return panel;
}

} // namespace

// Form's constructor has already entered this window in forms.views, so a refresh() before the
// builders are done would make showDocument() use controls that do not exist yet. Nothing here may
// therefore call act() or refresh(). Connecting last also means that initial values set by the
// builders run no handler.
TFormKV::TFormKV(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    setObjectName("FormKV");
    setWindowTitle("KVCalc");
    setClientSize(design::Width, design::Height);
    mq::ui::useDesignGroupFrames(this);
    buildDiskAndNameSpaces();
    buildOthers();
    buildServerCommands();
    connectHandlers();
}

// Builds the left column. The captions given here are defaults; those of controls named in the
// text table are replaced in FormCreate().
void TFormKV::buildDiskAndNameSpaces() {
    using namespace mq::ui;
    GroupDisk = makeGroup(this, "GroupDisk", "General Disk Values", design::GroupDisk);
    Label1 = makeLabel(GroupDisk, "Label1", "Raw Capacity (MB):", design::Label1);
    ERawDisk = makeSpinEdit(GroupDisk, mq::fields::RawDisk, design::ERawDisk);
    CBoxCDSupport = makeCheckBox(GroupDisk, "CBoxCDSupport", "CD", design::CBoxCDSupport);
    RGBlocksize = new RadioGroup(GroupDisk, "RGBlocksize", "Blocksize", {"4k", "8k", "16k", "32k", "64k"}, 2);
    place(RGBlocksize, design::RGBlocksize);
    // Item 0 is "4k" and item 4 is "64k". This index itself goes to selectBlockSize() and comes
    // back as blockSize, so the order of the captions must not change on its own.
    RGBlocksize->setItemIndex(0);
    CBoxDuplexMirror = makeCheckBox(GroupDisk, "CBoxDuplexMirror", "Duplex/Mirror", design::CBoxDuplexMirror);
    CBoxCompression = makeCheckBox(GroupDisk, "CBoxCompression", "Compression", design::CBoxCompression);
    CBoxSuballocation =
        makeCheckBox(GroupDisk, "CBoxSuballocation", "Suballocation", design::CBoxSuballocation);

    GroupNS = makeGroup(this, "GroupNS", "Namespaces", design::GroupNS);
    // The first four members are references to the window's own pointers, so that the loop below
    // can fill in the members from a table. The row type is useless once this function returns;
    // the controls live on with their parents.
    struct Row {
        QGroupBox*& group;
        QCheckBox*& files;
        SpinEdit*& count;
        QCheckBox*& sub;
        const char *groupName, *title, *filesName, *subName;
        const mq::FieldSpec& field;
    };
    const Row rows[] = {
        {GroupNSos2, CBoxNSOS, EOS2Files, CBoxSaOS, "GroupNSos2", "OS/2", "CBoxNSOS", "CBoxSaOS",
         mq::fields::OS2Files},
        {GroupNSMac, CBoxNSMac, EMacFiles, CBoxSaMAC, "GroupNSMac", "Macintosh", "CBoxNSMac", "CBoxSaMAC",
         mq::fields::MacFiles},
        {GroupNSnfs, CBoxNSNFS, ENFSFiles, CBoxSaNFS, "GroupNSnfs", "NFS", "CBoxNSNFS", "CBoxSaNFS",
         mq::fields::NFSFiles},
    };
    // `i` picks both the table row and its place, so the table must stay in the order of
    // design::NameSpaceRow. Count and check boxes are children of the row's group, not of GroupNS.
    for (int i = 0; i < 3; ++i) {
        const Row& row = rows[i];
        row.group = makeGroup(GroupNS, row.groupName, row.title, design::NameSpaceRow[i]);
        row.files = makeCheckBox(row.group, row.filesName, "Files:", design::NameSpaceFilesBox);
        row.count = makeSpinEdit(row.group, row.field, design::NameSpaceFiles);
        row.sub = makeCheckBox(row.group, row.subName, "Sub.", design::NameSpaceSubBox);
    }
    BtnNSClear = makePictureButton(GroupNS, "BtnNSClear", Picture::Clear, design::BtnNSClear);
    BtnNSClear->setToolTip("Clear all Namespace values");
    BtnNSHelp = makePictureButton(GroupNS, "BtnNSHelp", Picture::Help, design::BtnNSHelp);

    // Built for every edition; showEdition() shows it only while the document has CD support on.
    GroupCD = makeGroup(this, "GroupCD", "CD", design::GroupCD);
    Label8 = makeLabel(GroupCD, "Label8", "Total Files:", design::Label8);
    ECDTotalFiles = makeSpinEdit(GroupCD, mq::fields::CDTotalFiles, design::ECDTotalFiles);
    Label11 = makeLabel(GroupCD, "Label11", "Total Capacity:", design::Label11);
    ECDdiskCapacity = makeSpinEdit(GroupCD, mq::fields::CDCapacity, design::ECDdiskCapacity);
    BtnCDClear = makePictureButton(GroupCD, "BtnCDClear", Picture::Clear, design::BtnCDClear);
    BtnCDClear->setToolTip("Clear all CD values");
}

// Builds the middle and right columns and the directory and mirrored groups of the bottom row.
void TFormKV::buildOthers() {
    using namespace mq::ui;
    GroupClient = makeGroup(this, "GroupClient", "Core OS", design::GroupClient);
    Label7 = makeLabel(GroupClient, "Label7", "Total Clients:", design::Label7);
    EClients = makeSpinEdit(GroupClient, mq::fields::Clients, design::EClients);
    Label6 = makeLabel(GroupClient, "Label6", "Total Files:", design::Label6);
    ETotalFiles = makeSpinEdit(GroupClient, mq::fields::TotalFiles, design::ETotalFiles);
    BtnFilecache = makeButton(GroupClient, "BtnFilecache", "Filecache", design::BtnFilecache);
    BtnFilesize = makeButton(GroupClient, "BtnFilesize", "Avg. Filesize", design::BtnFilesize);

    // Builds one group with its "Details" button and blue sub-total field. The two new controls
    // come back through the reference parameters and the group as the result; for the modules
    // these end up in BtnZLMs, EZlmTotalMem and GroupZLM.
    const auto subTotalGroup = [this](const char* group, const char* title, const Rect& r, const char* button,
                                      QPushButton*& details, const char* field, std::string_view text,
                                      Edit*& subTotal) {
        QGroupBox* box = makeGroup(this, group, title, r);
        details = makeButton(box, button, "Details", design::DetailsButton);
        subTotal = makeEdit(box, field, qs(text), design::SubTotal);
        setTextColor(subTotal, Qt::blue);
        return box;
    };
    GroupZLM = subTotalGroup("GroupZLM", "Loaded ZLMs", design::GroupZLM, "BtnZLMs", BtnZLMs, "EZlmTotalMem",
                             mq::subtotals::ModulesAtCreation, EZlmTotalMem);
    GroupProducts =
        subTotalGroup("GroupProducts", "Installed Products", design::GroupProducts, "BtnProducts",
                      BtnProducts, "EProductTotalMem", mq::subtotals::ProductsAtCreation, EProductTotalMem);
    GroupTDS = subTotalGroup("GroupTDS", "Tessaly Directory Services", design::GroupTDS, "BtnTDS", BtnTDS,
                             "ETdsTotalMem", mq::subtotals::DirectoryAtCreation, ETdsTotalMem);
    GroupMRX = subTotalGroup("GroupMRX", "Mirrax", design::GroupMRX, "BtnMRX", BtnMRX, "EMrxTotalMem",
                             mq::subtotals::MirroredAtCreation, EMrxTotalMem);

    GroupSrvMem = makeGroup(this, "GroupSrvMem", "Server Memory", design::GroupSrvMem);
    Label4 = makeLabel(GroupSrvMem, "Label4", "Real (kb):", design::Label4);
    // Both results are editable fields, not labels: what the user types into them is passed on to
    // the document in connectFields().
    ETotalMemKB = makeEdit(GroupSrvMem, "ETotalMemKB", "0", design::ETotalMemKB);
    Label5 = makeLabel(GroupSrvMem, "Label5", "Suggested (mb):", design::Label5);
    ETotalMemMB = makeEdit(GroupSrvMem, "ETotalMemMB", "0", design::ETotalMemMB);
    setTextColor(ETotalMemMB, Qt::red, true);

    Panel1 = makePanel(this, "Panel1", design::Panel1);
    BtnExitCalc = makeButton(Panel1, "BtnExitCalc", "Exit", design::BtnExitCalc);
    BtnHelp = makeButton(Panel1, "BtnHelp", "Help", design::BtnHelp);
    Panel2 = makePanel(this, "Panel2", design::Panel2);
    BtnDetails = makeButton(Panel2, "BtnDetails", "Statistics", design::BtnDetails);
    BtnDetails->setToolTip("Summarize all calculations");
    // There is nothing to summarize yet; from then on showDocument() sets this from the document's
    // statisticsEnabled.
    BtnDetails->setEnabled(false);
    BtnCalc = makeButton(Panel2, "BtnCalc", "Calculate", design::BtnCalc);
}

// The designed window has no room for more controls: the commands on the server as a whole and the
// planning views are on keys and in the context menu, each with its key shown.
void TFormKV::buildServerCommands() {
    // The window is the parent of the commands object, so it needs no delete. It must exist before
    // connectHandlers(), which connects its "New" and "Close" actions.
    Commands = new mq::ui::ServerCommands(this, forms, state);
    Growth1 = new QAction("&What if...", this);
    Growth1->setObjectName("Growth1");
    Growth1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Compare1 = new QAction("Co&mpare with server file...", this);
    Compare1->setObjectName("Compare1");
    Compare1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    Measure1 = new QAction("Measure a &folder...", this);
    Measure1->setObjectName("Measure1");
    Measure1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // Makes a new separator at each call, because a widget holds an action only once: adding the
    // same one again would move it instead of giving a second line.
    const auto separator = [this] {
        auto* line = new QAction(this);
        line->setSeparator(true);
        return line;
    };
    const mq::ui::ServerCommands& c = *Commands;
    // Adding the actions to the window is what makes their shortcuts work in it. Their order here
    // is also the order of the context menu, which showContextMenu() fills from actions().
    addActions({c.NewServer1, c.OpenServer1, c.OpenRecent1->menuAction(), separator(), c.SaveServer1,
                c.SaveServerAs1, c.CloseServer1, separator(), Growth1, Compare1, Measure1});
    // Gives these three the shortcut settings that ServerCommands gives its own actions.
    for (QAction* action : {Growth1, Compare1, Measure1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
    }
    // With this policy a request for the menu arrives as a signal, which leaves time to refill the
    // recent files before the menu opens.
    setContextMenuPolicy(Qt::CustomContextMenu);
}

// Connects each control to its handler, once per window. The handlers read the control's state at
// the time they run, so they always pass on the present value and not one from when they were
// connected.
void TFormKV::connectHandlers() {
    using mq::server::NameSpace;
    using mq::ui::onClick;
    using mq::ui::onToggle;
    // These run named methods: some change the document through act(), others only open a window
    // or close this one.
    onClick(BtnCalc, [this] { BtnCalcClick(); });
    onClick(BtnDetails, [this] { BtnDetailsClick(); });
    onClick(BtnExitCalc, [this] { BtnExitCalcClick(); });
    onClick(BtnHelp, [this] { BtnHelpClick(); });
    onClick(BtnNSClear, [this] { BtnNSClearClick(); });
    onClick(BtnNSHelp, [this] { BtnNSHelpClick(); });
    onToggle(CBoxNSOS, [this] { CBoxNSOSClick(); });
    onToggle(CBoxNSMac, [this] { CBoxNSMacClick(); });
    onToggle(CBoxNSNFS, [this] { CBoxNSNFSClick(); });
    onClick(BtnCDClear, [this] { BtnCDClearClick(); });
    onToggle(CBoxCDSupport, [this] { CBoxCDSupportClick(); });
    onClick(BtnFilecache, [this] { BtnFilecacheClick(); });
    onClick(BtnFilesize, [this] { BtnFilesizeClick(); });
    onClick(BtnZLMs, [this] { BtnZLMsClick(); });
    onClick(BtnProducts, [this] { BtnProductsClick(); });
    onClick(BtnTDS, [this] { BtnTDSClick(); });
    onClick(BtnMRX, [this] { BtnMRXClick(); });
    // The controls without a handler of their own only tell the document what they hold.
    RGBlocksize->onChange([this] { act([&] { server().selectBlockSize(RGBlocksize->itemIndex()); }); });
    // Passes on the state the box now has instead of telling the document to flip its own, so the
    // two cannot drift apart.
    onToggle(CBoxDuplexMirror, [this] { act([&] { server().checkMirror(CBoxDuplexMirror->isChecked()); }); });
    onToggle(CBoxCompression,
             [this] { act([&] { server().checkCompression(CBoxCompression->isChecked()); }); });
    onToggle(CBoxSuballocation,
             [this] { act([&] { server().checkSuballocation(CBoxSuballocation->isChecked()); }); });
    const std::pair<QCheckBox*, NameSpace> subs[] = {
        {CBoxSaOS, NameSpace::Os2}, {CBoxSaMAC, NameSpace::Mac}, {CBoxSaNFS, NameSpace::Nfs}};
    // `box` and `ns` are captured by value, because the handlers outlive this loop and its table.
    for (const auto& [box, ns] : subs)
        onToggle(box, [this, box, ns] { act([&] { server().checkNameSpaceSub(ns, box->isChecked()); }); });
    connectFields();
    // Starts a server of the edition now on display. newServer() settles unsaved changes itself,
    // so cancelling there leaves the current server in place.
    connect(Commands->NewServer1, &QAction::triggered, this,
            mq::ui::guarded(this, [this] { Commands->newServer(server().osFlag()); }));
    // Takes the same way out as the "Exit" button, so unsaved changes are asked about in
    // FormCloseQuery().
    connect(Commands->CloseServer1, &QAction::triggered, this, mq::ui::guarded(this, [this] { close(); }));
    connect(Growth1, &QAction::triggered, this, mq::ui::guarded(this, [this] { mq::ui::showGrowth(forms); }));
    connect(Compare1, &QAction::triggered, this,
            mq::ui::guarded(this, [this] { mq::ui::compareWithServerFile(this, forms, state); }));
    connect(Measure1, &QAction::triggered, this,
            mq::ui::guarded(this, [this] { mq::ui::measureFolderCommand(this, forms, state); }));
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mq::ui::runGuarded(this, [&] { showContextMenu(at); }); });
}

// Connects the text fields. They send their text as typed, not a number, so judging half-typed or
// empty input is left to the document. The redraw after each change then puts the document's own
// text back into the fields.
void TFormKV::connectFields() {
    using mq::server::Field;
    using mq::server::Total;
    const std::pair<mq::ui::SpinEdit*, Field> fields[] = {
        {ERawDisk, Field::RawCapacity},   {EClients, Field::Clients},
        {ETotalFiles, Field::TotalFiles}, {EOS2Files, Field::Os2Files},
        {EMacFiles, Field::MacFiles},     {ENFSFiles, Field::NfsFiles},
        {ECDTotalFiles, Field::CdFiles},  {ECDdiskCapacity, Field::CdCapacity}};
    // As with the check boxes, the pair is captured by value for use after the loop has ended.
    for (const auto& [edit, field] : fields)
        edit->onChange(
            [this, edit, field] { act([&] { server().typeField(field, edit->text().toStdString()); }); });
    // A sub-total can be typed directly as well as come from its dialog; both ways end in the
    // document's totals, from where showDocument() reads them.
    const std::pair<mq::ui::Edit*, Total> totals[] = {{EZlmTotalMem, Total::Modules},
                                                      {EProductTotalMem, Total::Products},
                                                      {ETdsTotalMem, Total::Directory},
                                                      {EMrxTotalMem, Total::Mirrored}};
    for (const auto& [edit, total] : totals)
        edit->onChange(
            [this, edit, total] { act([&] { server().typeTotal(total, edit->text().toStdString()); }); });
    ETotalMemKB->onChange([this] { act([&] { server().typeResultKb(ETotalMemKB->text().toStdString()); }); });
    ETotalMemMB->onChange([this] { act([&] { server().typeResultMb(ETotalMemMB->text().toStdString()); }); });
}

// Runs after the constructor, which matters because texts are put on controls by object name: a
// control has to exist and be named by now to get its caption.
void TFormKV::FormCreate() {
    loadTexts(mq::texts::FormKV);
}

// The widget changes made here run no handler: the document has run the rules already.
void TFormKV::showDocument() {
    using mq::server::Field;
    using mq::server::Total;
    using mq::ui::showText;
    // Reads everything from the document and nothing from the controls, so it may run at any time
    // and as often as wanted, also when another window made the change.
    const mq::server::ServerDocument& doc = server();
    const mq::server::ServerDocument::Calculator& c = doc.calculator();
    // Sets a box only when it differs, which spares a toggle signal and a repaint for each box
    // that is already right.
    const auto showCheck = [](QCheckBox* box, bool checked) {
        if (box->isChecked() != checked) box->setChecked(checked);
    };
    showText(ERawDisk, c.rawCapacity.text());
    if (RGBlocksize->itemIndex() != c.blockSize) RGBlocksize->setItemIndex(c.blockSize);
    showCheck(CBoxDuplexMirror, c.mirror);
    showCheck(CBoxCompression, c.compression);
    showCheck(CBoxSuballocation, c.suballocation);
    showCheck(CBoxCDSupport, c.cdSupport);
    showText(EClients, c.clients.text());
    showText(ETotalFiles, c.totalFiles.text());
    // These three arrays run parallel to the document's nameSpaces in the order OS/2, Mac, NFS.
    // The loop goes by the document's size, so another name space there needs an entry in each
    // array here.
    const std::array<QCheckBox*, 3> loaded{CBoxNSOS, CBoxNSMac, CBoxNSNFS};
    const std::array<mq::ui::SpinEdit*, 3> files{EOS2Files, EMacFiles, ENFSFiles};
    const std::array<QCheckBox*, 3> subs{CBoxSaOS, CBoxSaMAC, CBoxSaNFS};
    for (std::size_t i = 0; i < c.nameSpaces.size(); ++i) {
        showCheck(loaded[i], c.nameSpaces[i].loaded);
        showText(files[i], c.nameSpaces[i].files.text());
        showCheck(subs[i], c.nameSpaces[i].suballocation);
    }
    showText(ECDTotalFiles, c.cdFiles.text());
    showText(ECDdiskCapacity, c.cdCapacity.text());
    // The enum's value is the index into the totals, so the order of Total and of that array
    // belong together. The result is a reference into the document, not a copy.
    const auto total = [&](Total t) -> const std::string& { return c.totals[static_cast<std::size_t>(t)]; };
    showText(EZlmTotalMem, total(Total::Modules));
    showText(EProductTotalMem, total(Total::Products));
    showText(ETdsTotalMem, total(Total::Directory));
    showText(EMrxTotalMem, total(Total::Mirrored));
    // The dialogs keep their values for the life of the process while a show of the calculator resets
    // its sub-totals: a Details button's tool tip names the total its dialog still holds. (The
    // mirrored-server dialog starts from the edition's default at every show: it carries nothing.)
    const auto carried = [&](QPushButton* details, const std::string& held, Total t) {
        // Compares texts, not numbers. If the dialog still holds "2048" while the sub-total shows
        // "0", the tip names 2048; once both read the same, the tip is emptied.
        const QString tip =
            held == total(t)
                ? QString()
                : mq::ui::languageText(mq::texts::shared::DialogHolds).arg(QString::fromStdString(held));
        if (details->toolTip() != tip) details->setToolTip(tip);
    };
    carried(BtnZLMs, doc.modules().controls().ETotalmem, Total::Modules);
    carried(BtnProducts, doc.products().controls().EProdTotalmem, Total::Products);
    carried(BtnTDS, doc.directory().total, Total::Directory);
    showText(ETotalMemKB, c.resultKb);
    showText(ETotalMemMB, c.resultMb);
    // Follows the document, so another window's change can enable or disable the button too.
    BtnDetails->setEnabled(c.statisticsEnabled);
    showEdition(doc.edition());
}

// What the edition hides, the CD group while CD support is off, and the caption.
void TFormKV::showEdition(const mq::Edition& edition) {
    // Only visibility changes here: a hidden control keeps its state, and the document's values
    // are not touched.
    CBoxCompression->setVisible(edition.showsOptions);
    CBoxSuballocation->setVisible(edition.showsOptions);
    for (QCheckBox* sub : {CBoxSaOS, CBoxSaMAC, CBoxSaNFS}) // "Sub." only from edition 3
        sub->setVisible(edition.showsOptions);
    CBoxCDSupport->setVisible(edition.showsCD);
    // Depends on the CD support the document holds, not on edition.showsCD, which only governs the
    // check box that switches it.
    GroupCD->setVisible(server().calculator().cdSupport);
    GroupMRX->setVisible(edition.showsMirrored);
    GroupTDS->setVisible(edition.showsDirectory);
    showTitle(edition);
}

// The designed caption; with a server file, the file's name in front and a mark while it has
// changes not yet saved.
void TFormKV::showTitle(const mq::Edition& edition) {
    // For example "D28" followed by the edition's suffix. The prefix is stored in AppState by
    // loadTexts(), so a title made before that would lack it.
    const QString caption = state.CaptionPrefix + qs(edition.captionSuffix);
    const std::filesystem::path& file = state.Session.file();
    if (file.empty()) {
        setWindowTitle(caption);
        // Clears the mark left by an earlier file, since this caption has no place for one.
        setWindowModified(false);
        return;
    }
    // Qt replaces "[*]" by the platform's mark for changes, often an asterisk: "server.mqs* -
    // D28..." while modified, "server.mqs - D28..." after saving. The title is set first because
    // setWindowModified() needs the placeholder to be there.
    setWindowTitle(qs(file.filename().string()) + QStringLiteral("[*] - ") + caption);
    setWindowModified(state.Session.hasUnsavedChanges());
}

void TFormKV::showContextMenu(const QPoint& at) {
    // The list is read again at each opening, so files that another run of the program has added
    // appear as well.
    Commands->fillRecent();
    QMenu menu(this);
    // The menu only borrows the actions: they belong to the window and outlast this local menu,
    // which exec() keeps open until the user has chosen or dismissed it.
    menu.addActions(actions());
    menu.exec(mapToGlobal(at));
}

// Activation changes are reported both when the window gains and when it loses the focus; the test
// for the active window keeps only the gain. The base class handles the event first.
void TFormKV::changeEvent(QEvent* event) {
    Form::changeEvent(event);
    // Coming back to the window, the user hears of a file another program or window replaced.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        mq::ui::runGuarded(this, [this] { Commands->noticeDiskChange(); });
}

void TFormKV::FormShow() {
    // Every show resets the inputs, but for a server just opened or begun new.
    act([&] { state.Session.showCalculator(); });
    // The products window and the name-space help can be opened when the tool has them.
    BtnProducts->setEnabled(forms.FormProd.available());
    // available() asks whether the window exists or could be built without building it; reading
    // the slot itself, as the click handlers do, would build it now.
    BtnNSHelp->setEnabled(forms.FormHelpNS.available());
    // The window opens with no input field focused: leaving the raw capacity would raise its
    // shown 0 to the minimum before the user has entered it.
    BtnCalc->setFocus();
}

// A calculator already on screen is only redrawn, which keeps it from a second modal loop and from
// running FormShow() again. Otherwise the show is modal, and this returns when the window is
// closed.
void TFormKV::showServer() {
    if (isVisible())
        refresh();
    else
        showModal();
}

// Asked on each way of closing: "Exit", Escape, the close command and the close box. If the user
// cancels or the save fails, false keeps the window open with its changes.
bool TFormKV::FormCloseQuery() {
    return Commands->settle();
}

// Nothing is returned to this handler: the results are kept in the document and reach the fields
// with the redraw that act() makes afterwards.
void TFormKV::BtnCalcClick() {
    act([&] { server().calculate(); });
}

void TFormKV::BtnDetailsClick() {
    // The test builds the statistics window on first use and is null when it cannot be built. It
    // opens outside act(), so looking at the statistics is not by itself counted as a change.
    if (forms.FormStats) forms.FormStats->showModal();
}

void TFormKV::BtnExitCalcClick() {
    // Uses close() and not hide(), so that closeEvent() gets to ask FormCloseQuery() first.
    close();
}

void TFormKV::BtnHelpClick() {
    mq::ui::showBox(this, mq::ui::BoxKind::Information, mq::ui::languageText(mq::texts::CalculatorHelp));
}

// No confirmation is asked; the emptied rows appear through the redraw that follows.
void TFormKV::BtnNSClearClick() {
    act([&] { server().clearNameSpaces(); });
}

void TFormKV::BtnNSHelpClick() {
    // Modeless, unlike the "Details" dialogs: the call returns at once, and no redraw has to wait
    // for the help to be closed.
    if (forms.FormHelpNS) forms.FormHelpNS->showModeless();
}

// This and the next two handlers differ only in the name space and the box they read; what loading
// one does to its count and "Sub." box is decided in the document.
void TFormKV::CBoxNSOSClick() {
    act([&] { server().checkNameSpace(mq::server::NameSpace::Os2, CBoxNSOS->isChecked()); });
}
void TFormKV::CBoxNSMacClick() {
    act([&] { server().checkNameSpace(mq::server::NameSpace::Mac, CBoxNSMac->isChecked()); });
}
void TFormKV::CBoxNSNFSClick() {
    act([&] { server().checkNameSpace(mq::server::NameSpace::Nfs, CBoxNSNFS->isChecked()); });
}

void TFormKV::BtnCDClearClick() {
    // Leaves the individual CD fields to the document, as clearing the name spaces does.
    act([&] { server().clearCd(); });
}

void TFormKV::CBoxCDSupportClick() {
    // The CD group appears or vanishes in the redraw after this, when showEdition() reads
    // cdSupport from the document.
    act([&] { server().checkCdSupport(CBoxCDSupport->isChecked()); });
}

// Each dialog hands its total over through the document when it closes; the calculator shows it.
void TFormKV::BtnFilecacheClick() {
    // The dialog runs inside the action on purpose: showModal() returns only when it is closed, so
    // act() redraws with the total already handed over. A modeless show would let the redraw come
    // too early.
    act([&] {
        if (forms.FormFileCache) forms.FormFileCache->showModal();
    });
}

void TFormKV::BtnFilesizeClick() {
    // Reading the slot twice builds the window once: the test builds it, and the second read
    // returns the same pointer.
    act([&] {
        if (forms.FormAvgFile) forms.FormAvgFile->showModal();
    });
}

void TFormKV::BtnZLMsClick() {
    // After the dialog closes, the redraw also compares the total it holds with the sub-total
    // shown and updates the button's tool tip.
    act([&] {
        if (forms.FormZLM) forms.FormZLM->showModal();
    });
}

void TFormKV::BtnProductsClick() {
    // The button is disabled at each show when this window is not available; the test still keeps
    // a null slot from being used.
    act([&] {
        if (forms.FormProd) forms.FormProd->showModal();
    });
}

void TFormKV::BtnTDSClick() {
    // The directory total is read from the document for both the sub-total and the tool tip, so
    // the redraw after closing brings the two up to date together.
    act([&] {
        if (forms.FormTDS) forms.FormTDS->showModal();
    });
}

void TFormKV::BtnMRXClick() {
    // Works like the other dialogs, but its button gets no tool tip for a held total, because this
    // dialog starts afresh at each show.
    act([&] {
        if (forms.FormMRX) forms.FormMRX->showModal();
    });
}
