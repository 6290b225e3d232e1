#include "windows/products/KVprod.h"

#include "windows/calculator/KVCalc.h"
#include "widgets/ControlEvents.h"
#include "widgets/LabelEffect.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPpq.h"
#include "windows/products/LayoutEditor.h"
#include "model/ReportBuilder.h"
#include "settings/KeyTables.h"
#include "settings/Settings.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

void enableAll(bool enabled, std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
}

// A control's own enabled state, whatever its group's: a field inside a disabled group still
// counts as enabled unless it was disabled itself.
bool enabledItself(const QWidget* widget) {
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

} // namespace

TFormProd::TFormProd(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    buildWindow();
    connectHandlers();
}

void TFormProd::connectHandlers() {
    using mq::ui::onClick;
    using mq::ui::onToggle;
    onClick(BtnProdClear, [this] { BtnProdClearClick(); });
    onClick(BtnProdExit, [this] { BtnProdExitClick(); });
    mq::ui::onLabelClick(Label1, [this] { Label1Click(); });

    onToggle(CBoxKVMacEnable, [this] { CBoxKVMacEnableClick(); });
    EMacAfpSess->onChange([this] { EMacAfpSessChange(); });
    for (mq::ui::SpinEdit* field : macFields)
        field->onExit([this] { macFieldExit(); });
    onClick(BtnMacHelp, [this] { BtnMacHelpClick(); });

    onToggle(CBoxQRXenabled, [this] { CBoxQRXenabledClick(); });
    for (std::size_t i = 0; i < mq::kProtocolCount; ++i) {
        const auto protocol = static_cast<mq::Protocol>(i);
        if (protocol == mq::Protocol::Sna)
            onToggle(CBsna, [this] { CBsnaClick(); });
        else if (protocol == mq::Protocol::Ppp)
            onToggle(CBppp, [this] { CBpppClick(); });
        else
            onToggle(protocolBoxes[i], [this, protocol] { protocolClick(protocol); });
    }
    ELinkPPP->onChange([this] { ELinkPPPChange(); });
    RGbuffersize->onChange([this] { RGbuffersizeClick(); });

    onToggle(CBNMS, [this] { agentClick(mq::Agent::Nms); });
    onToggle(CBnmsAgent, [this] { agentClick(mq::Agent::NmsAgent); });
    onToggle(CBtrafAgent, [this] { agentClick(mq::Agent::TrafficAgent); });
    onToggle(CBKVC, [this] { CBKVCClick(); });
    onToggle(CBVideo, [this] { CBVideoClick(); });
    EVideoClnts->onChange([this] { EVideoClntsChange(); });

    RBtnPostora->onChange([this] { RBtnPostoraClick(); });
    for (mq::ui::SpinEdit* field : {EUser, EFileThreads, ETcpThreads}) {
        field->onChange([this] { EUserChange(); });
        field->onExit([this] { EUserChange(); });
    }
    RBtnAccessMode->onChange([this] { EUserChange(); });
    mq::ui::onFocusLeave(RBtnAccessMode, [this] { EUserChange(); });
    onClick(BtnPQHelp, [this] { BtnPQHelpClick(); });
}

void TFormProd::FormCreate() {
    loadTexts(mq::texts::FormProd);
    Editor = new mq::LayoutEditor(this, TabBook, state);
    mq::BuildProductPages(TabBook, state.SettingsPath, Editor->components());
    // The layout editor's strip shows only with the debug setting.
    const mq::SettingsReader settings(state.SettingsPath);
    setOuterWidth(mq::productsWindowWidth(settings.read(mq::keys::Debug)));
}

void TFormProd::setOuterWidth(int width) {
    setFixedSize(width, height());
}

void TFormProd::FormClose() {
    if (forms.FormKV) forms.FormKV->receiveProductsTotal(EProdTotalmem->text());
}

std::int32_t TFormProd::osFlag() const {
    return forms.FormKV ? forms.FormKV->osFlag() : 0;
}

mq::ProductsSnapshot TFormProd::productsSnapshot() const {
    mq::ProductsSnapshot s;
    s.CBoxKVMacEnable = CBoxKVMacEnable->isChecked();
    s.CBoxQRXenabled = CBoxQRXenabled->isChecked();
    s.CBNMS = CBNMS->isChecked();
    s.CBnmsAgent = CBnmsAgent->isChecked();
    s.CBtrafAgent = CBtrafAgent->isChecked();
    s.CBKVC = CBKVC->isChecked();
    s.CBVideo = CBVideo->isChecked();
    s.MacMem = figures_.MacMem;
    s.RouterMem = figures_.RouterMem;
    s.AgentsMem = figures_.AgentsMem;
    s.ConnectMem = figures_.ConnectMem;
    s.VideoMem = figures_.VideoMem;
    return s;
}

void TFormProd::showTotal(const std::string& text) {
    EProdTotalmem->setText(qs(text));
}

void TFormProd::RecalcProducts() {
    showTotal(mq::recalcProducts(figures_));
}

void TFormProd::BtnProdClearClick() {
    switch (mq::productPageAt(TabBook->currentIndex())) {
    case mq::ProductPage::Mac:
        CBoxKVMacEnable->setChecked(false);
        for (mq::ui::SpinEdit* field : macFields)
            field->setValue(0);
        break;
    case mq::ProductPage::Router:
        CBoxQRXenabled->setChecked(false);
        ResetRouter();
        break;
    case mq::ProductPage::Agents:
        for (QCheckBox* box : {CBNMS, CBnmsAgent, CBtrafAgent, CBKVC, CBVideo})
            box->setChecked(false);
        EVideoClnts->setEnabled(false);
        EVideoClnts->setValue(0);
        break;
    case mq::ProductPage::Groupware:
        RBtnPostora->setItemIndex(0);
        break;
    case mq::ProductPage::Extension:
        break;
    }
    RecalcProducts();
}

void TFormProd::BtnProdExitClick() {
    close();
}

// The layout editor's manual switch.
void TFormProd::Label1Click() {
    if (Editor) Editor->Label1Click();
}

// Macintosh services.

mq::MacInputs TFormProd::macInputs() const {
    mq::MacInputs in;
    in.enabled = CBoxKVMacEnable->isChecked();
    for (std::size_t i = 0; i < macFields.size(); ++i)
        in.counts[i] = macFields[i]->value();
    return in;
}

void TFormProd::showMac(const mq::MacTexts& texts) {
    EMacTotal->setText(qs(texts.macTotal));
    showTotal(texts.productsTotal);
}

void TFormProd::CBoxKVMacEnableClick() {
    const bool enabled = CBoxKVMacEnable->isChecked();
    // 1. Setting EMacAfpSess to 0 runs its change.
    for (mq::ui::SpinEdit* field : macFields) {
        field->setEnabled(enabled);
        field->setValue(0);
    }
    // 2.
    for (QLabel* label : macLabels)
        label->setEnabled(enabled);
    LabelMac8->setEnabled(enabled);
    // 3-4.
    showMac(mq::macEnableClick(macInputs(), figures_));
}

void TFormProd::EMacAfpSessChange() {
    showMac(mq::recalcMac(macInputs(), figures_));
}

void TFormProd::macFieldExit() {
    showMac(mq::recalcMac(mq::boundedMacInputs(macInputs()), figures_));
}

void TFormProd::BtnMacHelpClick() {
    if (forms.FormHLPmac) forms.FormHLPmac->showModal();
}

// Router.

mq::RouterInputs TFormProd::routerInputs() const {
    mq::RouterInputs in;
    in.enabled = CBoxQRXenabled->isChecked();
    for (std::size_t i = 0; i < mq::kProtocolCount; ++i)
        in.protocols[i] = protocolBoxes[i]->isChecked();
    in.pppLinksEnabled = enabledItself(ELinkPPP);
    in.pppLinks = ELinkPPP->value();
    in.bufferSizeIndex = RGbuffersize->itemIndex();
    in.extraBuffers = EPktRcvBuffers->value();
    return in;
}

void TFormProd::showRouter(const mq::RouterTexts& texts) {
    TotalRcvBuf->setText(qs(texts.totalRcvBuf));
    showTotal(texts.productsTotal);
}

void TFormProd::CBoxQRXenabledClick() {
    if (CBoxQRXenabled->isChecked())
        EnableRouter();
    else
        DisableRouter();
}

void TFormProd::ResetRouter() {
    // 1-2. A changed medium and every checked box run their clicks.
    RGbuffersize->setItemIndex(0);
    EPktRcvBuffers->setValue(0);
    for (QCheckBox* box : protocolBoxes)
        box->setChecked(false);
    // 3.
    ELinkPPP->setValue(0);
    // 4.
    TotalRcvBuf->setText(qs(mq::resetRouter(router_, figures_)));
}

void TFormProd::EnableRouter() {
    ResetRouter();
    RGbuffersize->setItemIndex(0);
    enableAll(true, {CBqnpqtp, CBtcpip, CBatalk, CBframerelay, CBlinkx25, CBppp, CBsaa, CBsna, CBdlsw});
    enableAll(true, {LabelTotBuffers, Protocols, RGbuffersize, EPktRcvBuffers, TotalRcvBuf});
    showRouter(mq::recalcRouter(routerInputs(), osFlag(), router_, figures_));
    RecalcProducts();
}

void TFormProd::DisableRouter() {
    ResetRouter();
    enableAll(false,
              {CBqnpqtp, CBtcpip, CBatalk, CBframerelay, CBlinkx25, CBppp, CBsaa, CBsna, CBdlsw, ELinkPPP});
    enableAll(false, {LabelTotBuffers, Protocols, RGbuffersize, EPktRcvBuffers, TotalRcvBuf});
    RecalcProducts();
}

void TFormProd::protocolClick(mq::Protocol protocol) {
    showRouter(mq::protocolClick(protocol, routerInputs(), osFlag(), router_, figures_));
}

void TFormProd::CBsnaClick() {
    // SNA needs SAA: checking SAA runs its own click, then SAA is held while SNA is checked.
    const mq::SaaStep step = mq::snaClickStart(routerInputs(), router_);
    CBsaa->setChecked(step.saaChecked);
    CBsaa->setEnabled(step.saaOperable);
    showRouter(mq::snaClickFinish(routerInputs(), osFlag(), router_, figures_));
}

void TFormProd::CBpppClick() {
    const bool checked = CBppp->isChecked();
    if (checked) {
        ELinkPPP->setEnabled(mq::pppLinksOperable(checked));
        ELinkPPP->setValue(0);
    } else {
        ELinkPPP->setValue(0);
        ELinkPPP->setEnabled(mq::pppLinksOperable(checked));
    }
    protocolClick(mq::Protocol::Ppp);
}

void TFormProd::ELinkPPPChange() {
    if (!enabledItself(ELinkPPP)) ELinkPPP->setValue(0);
    showRouter(mq::pppLinksChange(routerInputs(), osFlag(), router_, figures_));
}

void TFormProd::RGbuffersizeClick() {
    showRouter(mq::bufferSizeClick(routerInputs(), osFlag(), router_, figures_));
}

// Management agents.

mq::AgentsInputs TFormProd::agentsInputs() const {
    mq::AgentsInputs in;
    in.nms = CBNMS->isChecked();
    in.nmsAgent = CBnmsAgent->isChecked();
    in.trafficAgent = CBtrafAgent->isChecked();
    in.connect = CBKVC->isChecked();
    in.video = CBVideo->isChecked();
    in.videoClients = EVideoClnts->value();
    return in;
}

void TFormProd::agentClick(mq::Agent agent) {
    showTotal(mq::agentClick(agent, agentsInputs(), figures_));
}

void TFormProd::CBKVCClick() {
    showTotal(mq::connectClick(agentsInputs(), figures_));
}

void TFormProd::CBVideoClick() {
    // 1. Setting the clients runs their change.
    const mq::VideoClientsStep step = mq::videoClickStart(agentsInputs(), agents_);
    EVideoClnts->setEnabled(step.clientsEnabled);
    EVideoClnts->setValue(step.clients);
    // 2-3.
    showTotal(mq::recalcVideo(agentsInputs(), agents_, figures_));
}

void TFormProd::EVideoClntsChange() {
    showTotal(mq::recalcVideo(agentsInputs(), agents_, figures_));
}

// Groupware server.

mq::GroupwareInputs TFormProd::groupwareInputs() const {
    mq::GroupwareInputs in;
    in.postora = RBtnPostora->itemIndex();
    in.accessMode = RBtnAccessMode->itemIndex();
    in.users = EUser->value();
    in.fileThreads = EFileThreads->value();
    in.tcpThreads = ETcpThreads->value();
    return in;
}

void TFormProd::showGroupware(const mq::GroupwareTexts& texts) {
    if (texts.processor) EditProcTyp->setText(qs(*texts.processor));
    if (texts.ram) EditRAM->setText(qs(*texts.ram));
    showTotal(texts.productsTotal);
}

void TFormProd::RBtnPostoraClick() {
    // 1. Editions 1 and 2 fall back to "Disabled", which runs this click once more.
    if (!mq::groupwareAllowed(osFlag())) RBtnPostora->setItemIndex(0);
    // 2. The value and thread changes below run EUserChange.
    if (RBtnPostora->itemIndex() == 0) {
        RBtnAccessMode->setEnabled(false);
        RBtnAccessMode->setItemIndex(-1);
        EUser->setEnabled(false);
        EUser->setValue(0);
        enableAll(false, {EUserLabel, EditProcTyp, EditRAM});
        EditProcTyp->clear();
        EditRAM->clear();
        WarningLabel->hide();
        enableAll(false, {ProcLabel, RamLabel, Threads, MLabel, TCPLabel, EFileThreads, ETcpThreads});
        EFileThreads->setValue(0);
        ETcpThreads->setValue(0);
        showGroupware(mq::disableGroupware(figures_));
    } else if (RBtnPostora->itemIndex() == 1) {
        // 3. Selecting "Client/Server" runs EUserChange.
        RBtnAccessMode->setEnabled(true);
        RBtnAccessMode->setItemIndex(0);
        enableAll(true, {EUser, EUserLabel, EditProcTyp, EditRAM});
        WarningLabel->show();
        enableAll(true, {ProcLabel, RamLabel, Threads, MLabel, TCPLabel, EFileThreads, ETcpThreads});
        EUserChange();
    }
}

void TFormProd::EUserChange() {
    showGroupware(mq::recalcGroupware(groupwareInputs(), osFlag(), groupware_, figures_));
}

void TFormProd::BtnPQHelpClick() {
    if (forms.FormHLPpq) forms.FormHLPpq->showModal();
}
