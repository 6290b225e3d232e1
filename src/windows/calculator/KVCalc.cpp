#include "windows/calculator/KVCalc.h"
#include "widgets/Text.h"

#include "model/Calculation.h"
#include "model/Edition.h"
#include "model/MirroredServer.h"
#include "server/ServerFile.h"
#include "settings/InputFile.h"
#include "settings/KeyTables.h"
#include "settings/SafeFile.h"
#include "widgets/EventGuard.h"
#include "widgets/FileDialog.h"
#include "widgets/Layout.h"
#include "widgets/MessageBox.h"
#include "widgets/Style.h"
#include "windows/calculator/KVcache.h"
#include "windows/calculator/KVfile.h"
#include "windows/calculator/KVmrx.h"
#include "windows/calculator/KVtds.h"
#include "windows/calculator/KVzlm.h"
#include "windows/compare/KVcompare.h"
#include "windows/growth/KVgrowth.h"
#include "windows/help/HLPns.h"
#include "windows/products/KVprod.h"
#include "windows/stats/KVstats.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <utility>

using mq::ui::Rect;

using mq::ui::qs;

namespace {

// The designed window: client area, then each control's place in its parent.
namespace design {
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
constexpr Rect NameSpaceRow[3]{{8, 14, 200, 34}, {8, 49, 200, 34}, {8, 84, 200, 34}}; // OS/2, Mac, NFS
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
constexpr Rect GroupTDS{216, 248, 169, 57};
constexpr Rect GroupMRX{392, 248, 169, 57};
constexpr Rect DetailsButton{8, 20, 64, 25};
constexpr Rect SubTotal{78, 22, 83, 21};

constexpr Rect GroupSrvMem{440, 136, 121, 105};
constexpr Rect Label4{8, 15, 105, 14};
constexpr Rect ETotalMemKB{8, 30, 105, 21};
constexpr Rect Label5{8, 56, 105, 14};
constexpr Rect ETotalMemMB{8, 71, 105, 21};

constexpr Rect Panel1{440, 13, 121, 37};
constexpr Rect BtnExitCalc{6, 6, 52, 25};
constexpr Rect BtnHelp{63, 6, 52, 25};
constexpr Rect Panel2{440, 56, 121, 73};
constexpr Rect BtnDetails{6, 8, 109, 25};
constexpr Rect BtnCalc{6, 40, 109, 25};
} // namespace design

const QString kHelpMessage = QStringLiteral("HELP catalog still not implemented. Sorry");

// Shown for an edition number outside the table: no suffix, nothing counted that is hidden.
constexpr mq::Edition kNoEdition{0, 0, "", "", false, true, false, false, "0", "0"};

mq::ui::Bevel* makePanel(QWidget* parent, const QString& name, const Rect& r) {
    auto* panel = new mq::ui::Bevel(parent, name, QFrame::Panel, QFrame::Raised);
    mq::ui::place(panel, r);
    return panel;
}

} // namespace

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

void TFormKV::buildDiskAndNameSpaces() {
    using namespace mq::ui;
    GroupDisk = makeGroup(this, "GroupDisk", "General Disk Values", design::GroupDisk);
    Label1 = makeLabel(GroupDisk, "Label1", "Raw Capacity (MB):", design::Label1);
    ERawDisk = makeSpinEdit(GroupDisk, mq::fields::RawDisk, design::ERawDisk);
    CBoxCDSupport = makeCheckBox(GroupDisk, "CBoxCDSupport", "CD", design::CBoxCDSupport);
    RGBlocksize = new RadioGroup(GroupDisk, "RGBlocksize", "Blocksize", {"4k", "8k", "16k", "32k", "64k"}, 2);
    place(RGBlocksize, design::RGBlocksize);
    RGBlocksize->setItemIndex(0);
    CBoxDuplexMirror = makeCheckBox(GroupDisk, "CBoxDuplexMirror", "Duplex/Mirror", design::CBoxDuplexMirror);
    CBoxCompression = makeCheckBox(GroupDisk, "CBoxCompression", "Compression", design::CBoxCompression);
    CBoxSuballocation =
        makeCheckBox(GroupDisk, "CBoxSuballocation", "Suballocation", design::CBoxSuballocation);

    GroupNS = makeGroup(this, "GroupNS", "Namespaces", design::GroupNS);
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

    GroupCD = makeGroup(this, "GroupCD", "CD", design::GroupCD);
    Label8 = makeLabel(GroupCD, "Label8", "Total Files:", design::Label8);
    ECDTotalFiles = makeSpinEdit(GroupCD, mq::fields::CDTotalFiles, design::ECDTotalFiles);
    Label11 = makeLabel(GroupCD, "Label11", "Total Capacity:", design::Label11);
    ECDdiskCapacity = makeSpinEdit(GroupCD, mq::fields::CDCapacity, design::ECDdiskCapacity);
    BtnCDClear = makePictureButton(GroupCD, "BtnCDClear", Picture::Clear, design::BtnCDClear);
    BtnCDClear->setToolTip("Clear all CD values");
}

void TFormKV::buildOthers() {
    using namespace mq::ui;
    GroupClient = makeGroup(this, "GroupClient", "Core OS", design::GroupClient);
    Label7 = makeLabel(GroupClient, "Label7", "Total Clients:", design::Label7);
    EClients = makeSpinEdit(GroupClient, mq::fields::Clients, design::EClients);
    Label6 = makeLabel(GroupClient, "Label6", "Total Files:", design::Label6);
    ETotalFiles = makeSpinEdit(GroupClient, mq::fields::TotalFiles, design::ETotalFiles);
    BtnFilecache = makeButton(GroupClient, "BtnFilecache", "Filecache", design::BtnFilecache);
    BtnFilesize = makeButton(GroupClient, "BtnFilesize", "Avg. Filesize", design::BtnFilesize);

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
    BtnDetails->setEnabled(false);
    BtnCalc = makeButton(Panel2, "BtnCalc", "Calculate", design::BtnCalc);
}

// The designed window has no room for more controls: saving is on keys and the context menu.
void TFormKV::buildServerCommands() {
    SaveServer1 = new QAction("&Save server", this);
    SaveServer1->setObjectName("SaveServer1");
    SaveServer1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveServerAs1 = new QAction("Save server &as...", this);
    SaveServerAs1->setObjectName("SaveServerAs1");
    SaveServerAs1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Growth1 = new QAction("&What if...", this);
    Growth1->setObjectName("Growth1");
    Growth1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Compare1 = new QAction("Co&mpare with server file...", this);
    Compare1->setObjectName("Compare1");
    Compare1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
    for (QAction* action : {SaveServer1, SaveServerAs1, Growth1, Compare1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    setContextMenuPolicy(Qt::ActionsContextMenu);
    ServerFiles = new mq::ui::FileType(this, "ServerFiles", "Server files", "mqs");
}

void TFormKV::connectHandlers() {
    using mq::ui::onClick;
    using mq::ui::onToggle;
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
    connect(SaveServer1, &QAction::triggered, this, mq::ui::guarded(this, [this] { saveServer(); }));
    connect(SaveServerAs1, &QAction::triggered, this, mq::ui::guarded(this, [this] { saveServerAs(); }));
    connect(Growth1, &QAction::triggered, this, mq::ui::guarded(this, [this] {
                mq::ui::showGrowth(this, forms, state, [this] { return serverOptions(); });
            }));
    connect(Compare1, &QAction::triggered, this, mq::ui::guarded(this, [this] {
                mq::ui::compareWithServerFile(
                    this, forms, state, [this] { return serverOptions(); }, serverFile_);
            }));
}

void TFormKV::FormCreate() {
    loadTexts(mq::texts::FormKV);
}

const mq::Edition& TFormKV::edition() const {
    const mq::Edition* found = mq::findEdition(OSFlag);
    return found ? *found : kNoEdition;
}

void TFormKV::FormShow() {
    const mq::Edition& edition = this->edition();
    // 1. Disk defaults.
    ERawDisk->setText(qs(mq::fields::RawDisk.shownText));
    RGBlocksize->setItemIndex(0);
    // 2. Show the option boxes that an edition may hide.
    CBoxCDSupport->show();
    if (forms.FormZLM) forms.FormZLM->showOptivol(true);
    CBoxCompression->show();
    CBoxSuballocation->show();
    // 3. Clear the options; clearing CD support runs its off-action.
    CBoxCDSupport->setChecked(false);
    CBoxCompression->setChecked(false);
    CBoxSuballocation->setChecked(false);
    CBoxDuplexMirror->setChecked(false);
    // 4. Clients and files.
    EClients->setText(qs(mq::fields::Clients.shownText));
    ETotalFiles->setText(qs(mq::fields::TotalFiles.shownText));
    // 5. The directory services and mirrored-server sub-totals of the edition.
    EMrxTotalMem->setText(qs(edition.mirroredText));
    ETdsTotalMem->setText(qs(edition.directoryText));
    // 6. CD values and results.
    ECDdiskCapacity->setText(qs(mq::fields::CDCapacity.shownText));
    ECDTotalFiles->setText(qs(mq::fields::CDTotalFiles.shownText));
    ETotalMemKB->setText("0");
    ETotalMemMB->setText("0");
    // 7. Groups.
    GroupMRX->show();
    GroupTDS->show();
    GroupZLM->show();
    GroupProducts->show();
    GroupCD->hide();
    // 8. Name spaces, as the clear button does.
    BtnNSClearClick();
    // 9. Caption and what the edition hides.
    applyEdition(edition);
    // 10. No statistics until the next calculation.
    BtnDetails->setEnabled(false);
    // The products window and the name-space help can be opened once they exist.
    BtnProducts->setEnabled(forms.FormProd != nullptr);
    BtnNSHelp->setEnabled(forms.FormHelpNS != nullptr);
    // 11. The server of a file that was read for this show.
    serverFile_ = std::exchange(pendingFile_, {});
    if (pending_) loadServer(*std::exchange(pending_, std::nullopt));
    // The window opens with no input field focused: leaving the raw capacity would raise its
    // shown 0 to the minimum before the user has entered it.
    BtnCalc->setFocus();
}

bool TFormKV::readServer(const std::filesystem::path& file) {
    const auto refuse = [this](const std::exception& e) {
        mq::ui::showBox(this, mq::ui::BoxKind::Error, "Cannot open the server file: " + qs(e.what()));
        return false;
    };
    try {
        pending_ = mq::server::openServerFile(file);
    } catch (const mq::server::UsageError& e) {
        return refuse(e);
    } catch (const mq::FileReadError& e) {
        return refuse(e);
    }
    pendingFile_ = file;
    OSFlag = pending_->calc.osFlag;
    BaseCoreOS = pending_->calc.baseCoreOS;
    rememberServer(file);
    return true;
}

// The file's server as a user enters it, in the order the estimator works it: the calculator's
// fields (CD support first, which checks OPTIVOL), then the dialogs, each handing its total over as
// closing it does. A dialog the file does not use is cleared, so nothing of an earlier server stays.
void TFormKV::loadServer(const mq::server::ServerRequest& request) {
    const mq::CalcInputs& in = request.calc;
    CBoxCDSupport->setChecked(in.cdSupport);
    ERawDisk->setValue(in.rawDiskMB);
    RGBlocksize->setItemIndex(in.blockIndex);
    CBoxDuplexMirror->setChecked(in.duplexMirror);
    CBoxCompression->setChecked(in.compression);
    CBoxSuballocation->setChecked(in.suballocation);
    EClients->setValue(in.clients);
    ETotalFiles->setValue(in.totalFiles);
    const auto nameSpace = [](QCheckBox* files, mq::ui::SpinEdit* count, QCheckBox* sub,
                              const mq::NameSpaceInput& ns) {
        files->setChecked(ns.loaded);
        count->setValue(ns.files);
        sub->setChecked(ns.suballocation);
    };
    nameSpace(CBoxNSOS, EOS2Files, CBoxSaOS, in.os2);
    nameSpace(CBoxNSMac, EMacFiles, CBoxSaMAC, in.mac);
    nameSpace(CBoxNSNFS, ENFSFiles, CBoxSaNFS, in.nfs);
    ECDTotalFiles->setValue(in.cdTotalFiles);
    ECDdiskCapacity->setValue(in.cdCapacityMB);
    if (forms.FormFileCache) forms.FormFileCache->setFileCachePerClient(in.fileCachePerClient);
    if (forms.FormAvgFile) forms.FormAvgFile->setAverageFileSize(in.avgFileSize);

    mq::CalcInputs handedOver = in;
    mq::server::resolveSubTotals(request, handedOver);
    if (forms.FormZLM) {
        mq::ModulesModel cleared;
        if (in.cdSupport) cleared.checkRow(mq::kOptivolIndex, true);
        forms.FormZLM->loadModel(request.modules ? *request.modules : cleared);
    }
    receiveModulesTotal(qs(handedOver.modulesText));
    if (forms.FormProd) {
        mq::ProductsModel cleared;
        cleared.setEdition(OSFlag);
        forms.FormProd->loadModel(request.products ? *request.products : cleared);
    }
    receiveProductsTotal(qs(handedOver.productsText));
    if (forms.FormTDS) {
        if (request.directory)
            forms.FormTDS->setObjects(request.directory->userObjects, request.directory->otherObjects);
        else
            forms.FormTDS->BtnClrClick();
    }
    receiveDirectoryTotal(qs(handedOver.directoryText));
    receiveMirroredTotal(qs(handedOver.mirroredText));
}

mq::server::Given TFormKV::serverOptions() const {
    mq::server::ServerState server;
    server.calc = readInputs();
    if (forms.FormZLM) server.modules = &forms.FormZLM->model();
    if (forms.FormProd) server.products = &forms.FormProd->model();
    if (forms.FormTDS) server.directory = {forms.FormTDS->userObjects(), forms.FormTDS->otherObjects()};
    server.mirroredMB = forms.FormMRX ? forms.FormMRX->assignedMB() : mq::mrxDefaultMB(OSFlag);
    return mq::server::serverOptions(server);
}

void TFormKV::saveServer() {
    if (serverFile_.empty())
        saveServerAs();
    else
        saveTo(serverFile_);
}

void TFormKV::saveServerAs() {
    const QString suggested = serverFile_.empty() ? QDir::current().filePath("server.mqs")
                                                  : QString::fromStdString(serverFile_.string());
    QString chosen;
    if (!mq::ui::saveFileDialog(this, SaveServerAs1->iconText(), *ServerFiles, suggested, chosen)) return;
    saveTo(chosen.toStdString());
}

bool TFormKV::saveTo(const std::filesystem::path& file) {
    try {
        mq::server::saveServerFile(file, serverOptions());
    } catch (const mq::server::UsageError& e) {
        mq::ui::showBox(this, mq::ui::BoxKind::Error,
                        "Cannot save the server to " + qs(file.string()) + ": " + qs(e.what()));
        return false;
    } catch (const mq::FileWriteError& e) {
        mq::ui::showBox(this, mq::ui::BoxKind::Error, qs(e.what()));
        return false;
    }
    serverFile_ = file;
    rememberServer(file);
    return true;
}

// The list of recent servers; a list that cannot be written is said, and the server stays saved
// or opened.
void TFormKV::rememberServer(const std::filesystem::path& file) {
    try {
        state.RecentServers.add(file);
    } catch (const mq::FileWriteError& e) {
        mq::ui::showBox(this, mq::ui::BoxKind::Error, qs(e.what()));
    }
}

// Sets the caption and hides what the edition does not show.
void TFormKV::applyEdition(const mq::Edition& edition) {
    setWindowTitle(state.CaptionPrefix + qs(edition.captionSuffix));
    if (!edition.showsOptions) {
        CBoxCompression->hide();
        CBoxSuballocation->hide();
    }
    if (!edition.showsCD) {
        CBoxCDSupport->hide();
        if (forms.FormZLM) forms.FormZLM->showOptivol(false);
    }
    if (!edition.showsMirrored) GroupMRX->hide();
    if (!edition.showsDirectory) GroupTDS->hide();
}

bool TFormKV::cdSupport() const {
    return CBoxCDSupport->isChecked();
}

void TFormKV::receiveModulesTotal(const QString& text) {
    EZlmTotalMem->setText(text);
}

void TFormKV::receiveProductsTotal(const QString& text) {
    EProductTotalMem->setText(text);
}

void TFormKV::receiveDirectoryTotal(const QString& text) {
    ETdsTotalMem->setText(text);
}

void TFormKV::receiveMirroredTotal(const QString& text) {
    EMrxTotalMem->setText(text);
}

mq::CalcInputs TFormKV::readInputs() const {
    mq::CalcInputs in;
    in.osFlag = OSFlag;
    in.baseCoreOS = BaseCoreOS;
    in.rawDiskMB = ERawDisk->value();
    in.blockIndex = RGBlocksize->itemIndex();
    in.duplexMirror = CBoxDuplexMirror->isChecked();
    in.compression = CBoxCompression->isChecked();
    in.suballocation = CBoxSuballocation->isChecked();
    in.cdSupport = CBoxCDSupport->isChecked();
    in.clients = EClients->value();
    in.totalFiles = ETotalFiles->value();
    in.os2 = {CBoxNSOS->isChecked(), CBoxSaOS->isChecked(), EOS2Files->value()};
    in.mac = {CBoxNSMac->isChecked(), CBoxSaMAC->isChecked(), EMacFiles->value()};
    in.nfs = {CBoxNSNFS->isChecked(), CBoxSaNFS->isChecked(), ENFSFiles->value()};
    in.cdTotalFiles = ECDTotalFiles->value();
    in.cdCapacityMB = ECDdiskCapacity->value();
    // The two small dialogs hand over no total: a value still typed in them when they closed (an
    // average file size of 0 would divide by zero) is read as leaving the field will bound it.
    if (forms.FormFileCache) in.fileCachePerClient = forms.FormFileCache->fileCachePerClient();
    if (forms.FormAvgFile) in.avgFileSize = forms.FormAvgFile->averageFileSize();
    in.modulesText = EZlmTotalMem->text().toStdString();
    in.productsText = EProductTotalMem->text().toStdString();
    in.directoryText = ETdsTotalMem->text().toStdString();
    in.mirroredText = EMrxTotalMem->text().toStdString();
    return in;
}

void TFormKV::BtnCalcClick() {
    BtnDetails->setEnabled(true);
    const mq::CalcInputs in = readInputs();
    mq::calcDisk(in, figures_);
    if (const auto raised = mq::raisedTotalFiles(ETotalFiles->value(), figures_))
        ETotalFiles->setValue(*raised);
    mq::calcMemory(in, ETotalFiles->value(), figures_);
    // A sub-total that is not a whole number stops here; the result texts keep their texts.
    const mq::ResultTexts texts = mq::calcTotal(in, figures_);
    ETotalMemKB->setText(QString::fromStdString(texts.totalKB));
    ETotalMemMB->setText(QString::fromStdString(texts.totalMB));
}

void TFormKV::BtnDetailsClick() {
    if (forms.FormStats) forms.FormStats->showModal();
}

void TFormKV::BtnExitCalcClick() {
    close();
}

void TFormKV::BtnHelpClick() {
    mq::ui::showBox(this, mq::ui::BoxKind::Information, kHelpMessage);
}

void TFormKV::BtnNSClearClick() {
    CBoxNSMac->setChecked(false);
    CBoxNSNFS->setChecked(false);
    CBoxNSOS->setChecked(false);
    EOS2Files->setValue(0);
    EMacFiles->setValue(0);
    ENFSFiles->setValue(0);
    CBoxSaOS->setChecked(false);
    CBoxSaMAC->setChecked(false);
    CBoxSaNFS->setChecked(false);
    figures_.NSDETmac = 0;
    figures_.NSDETos2 = 0;
    figures_.NSDETnfs = 0;
    figures_.NSTotalMem = 0;
    const bool sub = edition().showsOptions; // "Sub." only from edition 3
    CBoxSaOS->setVisible(sub);
    CBoxSaMAC->setVisible(sub);
    CBoxSaNFS->setVisible(sub);
}

void TFormKV::BtnNSHelpClick() {
    if (forms.FormHelpNS) forms.FormHelpNS->showModeless();
}

void TFormKV::nameSpaceCleared(QCheckBox* box, float mq::Figures::*figure) {
    if (box->isChecked()) return;
    figures_.*figure = 0;
    figures_.NSTotalMem = 0;
}

void TFormKV::CBoxNSOSClick() {
    nameSpaceCleared(CBoxNSOS, &mq::Figures::NSDETos2);
}
void TFormKV::CBoxNSMacClick() {
    nameSpaceCleared(CBoxNSMac, &mq::Figures::NSDETmac);
}
void TFormKV::CBoxNSNFSClick() {
    nameSpaceCleared(CBoxNSNFS, &mq::Figures::NSDETnfs);
}

void TFormKV::BtnCDClearClick() {
    ECDdiskCapacity->setText("0");
    ECDTotalFiles->setText("0");
}

void TFormKV::setOptivol(bool checked) {
    if (forms.FormZLM) forms.FormZLM->setCdSupport(checked);
}

void TFormKV::CBoxCDSupportClick() {
    if (CBoxCDSupport->isChecked()) {
        GroupCD->show();
        setOptivol(true);
        return;
    }
    setOptivol(false);
    ECDdiskCapacity->setText("0");
    ECDTotalFiles->setText("0");
    GroupCD->hide();
}

void TFormKV::BtnFilecacheClick() {
    if (forms.FormFileCache) forms.FormFileCache->showModal();
}

void TFormKV::BtnFilesizeClick() {
    if (forms.FormAvgFile) forms.FormAvgFile->showModal();
}

void TFormKV::BtnZLMsClick() {
    if (forms.FormZLM) forms.FormZLM->showModal();
}

void TFormKV::BtnProductsClick() {
    if (forms.FormProd) forms.FormProd->showModal();
}

void TFormKV::BtnTDSClick() {
    if (forms.FormTDS) forms.FormTDS->showModal();
}

void TFormKV::BtnMRXClick() {
    if (forms.FormMRX) forms.FormMRX->showModal();
}
