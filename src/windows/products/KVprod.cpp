#include "windows/products/KVprod.h"

#include "model/ReportBuilder.h"
#include "settings/KeyTables.h"
#include "settings/Settings.h"
#include "widgets/ControlEvents.h"
#include "widgets/LabelEffect.h"
#include "widgets/Text.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPpq.h"
#include "windows/products/LayoutEditor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using mq::ui::showText;

namespace {

void showEnabled(bool enabled, std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
}

void showChecked(QCheckBox* box, bool checked) {
    if (box->isChecked() != checked) box->setChecked(checked);
}

// A spin field's own enabled state is the model's; its group may disable it on screen as well.
void showField(mq::ui::SpinEdit* field, const mq::SpinField& model) {
    showText(field, model.text());
    field->setEnabled(model.enabled());
}

void showItem(mq::ui::RadioGroup* group, int item) {
    if (group->itemIndex() != item) group->setItemIndex(item);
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
    using Field = mq::ProductsModel::GroupwareField;
    onClick(BtnProdClear, [this] { BtnProdClearClick(); });
    onClick(BtnProdExit, [this] { BtnProdExitClick(); });
    mq::ui::onLabelClick(Label1, [this] { Label1Click(); });

    onToggle(CBoxKVMacEnable, [this] { CBoxKVMacEnableClick(); });
    for (std::size_t i = 0; i < macFields.size(); ++i) {
        const auto field = static_cast<mq::MacField>(i);
        mq::ui::SpinEdit* edit = macFields[i];
        edit->onChange([this, field, edit] {
            act([&] { products().typeMacField(field, edit->text().toStdString()); });
        });
        edit->onExit([this, field] { act([&] { products().leaveMacField(field); }); });
    }
    onClick(BtnMacHelp, [this] { BtnMacHelpClick(); });

    onToggle(CBoxQRXenabled, [this] { CBoxQRXenabledClick(); });
    for (std::size_t i = 0; i < mq::kProtocolCount; ++i) {
        const auto protocol = static_cast<mq::Protocol>(i);
        QCheckBox* box = protocolBoxes[i];
        if (protocol == mq::Protocol::Sna)
            onToggle(box, [this] { CBsnaClick(); });
        else if (protocol == mq::Protocol::Ppp)
            onToggle(box, [this] { CBpppClick(); });
        else
            onToggle(box, [this, protocol, box] {
                act([&] { products().checkProtocol(protocol, box->isChecked()); });
            });
    }
    ELinkPPP->onChange([this] { ELinkPPPChange(); });
    RGbuffersize->onChange([this] { RGbuffersizeClick(); });
    EPktRcvBuffers->onChange(
        [this] { act([&] { products().typeExtraBuffers(EPktRcvBuffers->text().toStdString()); }); });

    onToggle(CBNMS, [this] { act([&] { products().checkAgent(mq::Agent::Nms, CBNMS->isChecked()); }); });
    onToggle(CBnmsAgent,
             [this] { act([&] { products().checkAgent(mq::Agent::NmsAgent, CBnmsAgent->isChecked()); }); });
    onToggle(CBtrafAgent, [this] {
        act([&] { products().checkAgent(mq::Agent::TrafficAgent, CBtrafAgent->isChecked()); });
    });
    onToggle(CBKVC, [this] { act([&] { products().checkConnect(CBKVC->isChecked()); }); });
    onToggle(CBVideo, [this] { CBVideoClick(); });
    EVideoClnts->onChange([this] { EVideoClntsChange(); });

    RBtnPostora->onChange([this] { RBtnPostoraClick(); });
    for (auto [edit, field] : {std::pair{EUser, Field::Users}, std::pair{EFileThreads, Field::FileThreads},
                               std::pair{ETcpThreads, Field::TcpThreads}}) {
        edit->onChange([this, edit, field] {
            act([&] { products().typeGroupwareField(field, edit->text().toStdString()); });
        });
        edit->onExit([this, field] { act([&] { products().leaveGroupwareField(field); }); });
    }
    RBtnAccessMode->onChange(
        [this] { act([&] { products().selectAccessMode(RBtnAccessMode->itemIndex()); }); });
    mq::ui::onFocusLeave(RBtnAccessMode, [this] { act([&] { products().leaveAccessMode(); }); });
    onClick(BtnPQHelp, [this] { BtnPQHelpClick(); });
    EProdTotalmem->onChange(
        [this] { act([&] { products().typeTotal(EProdTotalmem->text().toStdString()); }); });
}

void TFormProd::FormCreate() {
    loadTexts(mq::texts::FormProd);
    Editor = new mq::LayoutEditor(this, TabBook, state);
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    mq::BuildProductPages(TabBook, settings, Editor->components());
    // The layout editor's strip shows only with the debug setting.
    setFixedSize(mq::productsWindowWidth(settings.read(mq::keys::Debug)), height());
}

void TFormProd::FormShow() {
    refresh();
}

void TFormProd::FormClose() {
    act([&] { state.Server.closeProducts(); });
}

void TFormProd::showDocument() {
    const mq::ProductsModel::Controls& c = products().controls();
    // Macintosh services.
    showChecked(CBoxKVMacEnable, c.CBoxKVMacEnable);
    for (std::size_t i = 0; i < macFields.size(); ++i)
        showField(macFields[i], c.macFields[i]);
    for (QLabel* label : macLabels)
        label->setEnabled(c.macLabelsEnabled);
    LabelMac8->setEnabled(c.macLabelsEnabled);
    showText(EMacTotal, c.EMacTotal);
    // Router.
    showChecked(CBoxQRXenabled, c.CBoxQRXenabled);
    for (std::size_t i = 0; i < mq::kProtocolCount; ++i) {
        showChecked(protocolBoxes[i], c.protocols[i]);
        protocolBoxes[i]->setEnabled(c.protocolEnabled[i]);
    }
    showField(ELinkPPP, c.ELinkPPP);
    showItem(RGbuffersize, c.medium);
    showEnabled(c.routerPartsEnabled, {LabelTotBuffers, Protocols, RGbuffersize, TotalRcvBuf});
    showText(TotalRcvBuf, c.TotalRcvBuf);
    showField(EPktRcvBuffers, c.EPktRcvBuffers);
    // Management agents.
    showChecked(CBNMS, c.CBNMS);
    showChecked(CBnmsAgent, c.CBnmsAgent);
    showChecked(CBtrafAgent, c.CBtrafAgent);
    showChecked(CBKVC, c.CBKVC);
    showChecked(CBVideo, c.CBVideo);
    showField(EVideoClnts, c.EVideoClnts);
    // Groupware server.
    showItem(RBtnPostora, c.RBtnPostora);
    showItem(RBtnAccessMode, c.RBtnAccessMode);
    showEnabled(c.groupwarePartsEnabled, {RBtnAccessMode, EUserLabel, EditProcTyp, EditRAM, ProcLabel,
                                          RamLabel, Threads, MLabel, TCPLabel});
    showField(EUser, c.EUser);
    showField(EFileThreads, c.EFileThreads);
    showField(ETcpThreads, c.ETcpThreads);
    showText(EditProcTyp, c.EditProcTyp);
    showText(EditRAM, c.EditRAM);
    if (WarningLabel->isHidden() == c.WarningLabelShown) WarningLabel->setVisible(c.WarningLabelShown);
    // The window.
    showText(EProdTotalmem, c.EProdTotalmem);
}

void TFormProd::BtnProdClearClick() {
    act([&] { products().clearPage(TabBook->currentIndex()); });
}

void TFormProd::BtnProdExitClick() {
    close();
}

// The layout editor's manual switch.
void TFormProd::Label1Click() {
    if (Editor) Editor->Label1Click();
}

void TFormProd::CBoxKVMacEnableClick() {
    act([&] { products().checkMac(CBoxKVMacEnable->isChecked()); });
}

void TFormProd::BtnMacHelpClick() {
    if (forms.FormHLPmac) forms.FormHLPmac->showModal();
}

void TFormProd::CBoxQRXenabledClick() {
    act([&] { products().checkRouter(CBoxQRXenabled->isChecked()); });
}

void TFormProd::CBsnaClick() {
    act([&] { products().checkProtocol(mq::Protocol::Sna, CBsna->isChecked()); });
}

void TFormProd::CBpppClick() {
    act([&] { products().checkProtocol(mq::Protocol::Ppp, CBppp->isChecked()); });
}

void TFormProd::ELinkPPPChange() {
    act([&] { products().typePppLinks(ELinkPPP->text().toStdString()); });
}

void TFormProd::RGbuffersizeClick() {
    act([&] { products().selectMedium(RGbuffersize->itemIndex()); });
}

void TFormProd::CBVideoClick() {
    act([&] { products().checkVideo(CBVideo->isChecked()); });
}

void TFormProd::EVideoClntsChange() {
    act([&] { products().typeVideoClients(EVideoClnts->text().toStdString()); });
}

void TFormProd::RBtnPostoraClick() {
    act([&] { products().selectGroupware(RBtnPostora->itemIndex()); });
}

void TFormProd::BtnPQHelpClick() {
    if (forms.FormHLPpq) forms.FormHLPpq->showModal();
}
