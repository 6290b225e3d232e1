/*
 * Links the controls of the products window to the products model and paints the model's state
 * back onto them. A handler passes a control's text, check state or item index to a model method
 * inside act(), and showDocument() copies the model's values and enabled states to the widgets, so
 * no memory figure is worked out here. The constructor must build the controls before it connects
 * them, and FormCreate() must make the layout editor before the pages that register with it.
 * Turning pages and placing the focus stay in the window, without the model.
 */
#include "windows/products/KVprod.h"

#include "model/ReportBuilder.h"
#include "settings/KeyTables.h"
#include "settings/Settings.h"
#include "settings/TextLoader.h"
#include "widgets/ControlEvents.h"
#include "widgets/LabelEffect.h"
#include "widgets/Text.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPpq.h"
#include "windows/products/LayoutEditor.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

using mq::ui::showText;

namespace {

void showEnabled(bool enabled, std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets)
        w->setEnabled(enabled);
}

// A box that already agrees with the model is left alone, so a repaint after the user's own click
// does not set it a second time.
void showChecked(QCheckBox* box, bool checked) {
    if (box->isChecked() != checked) box->setChecked(checked);
}

// A spin field's own enabled state is the model's; its group may disable it on screen as well.
void showField(mq::ui::SpinEdit* field, const mq::SpinField& model) {
    // The text is written whether or not the field is enabled, so a disabled field still shows the
    // model's figure.
    showText(field, model.text());
    field->setEnabled(model.enabled());
}

void showItem(mq::ui::RadioGroup* group, int item) {
    if (group->itemIndex() != item) group->setItemIndex(item);
}

} // namespace

TFormProd::TFormProd(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    // Building comes first because connectHandlers() uses every control pointer and walks
    // macFields and protocolBoxes, whose entries are null until the pages are built.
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
    // The array index doubles as the mq::MacField value, so macFields has to keep the order of
    // that enumeration.
    for (std::size_t i = 0; i < macFields.size(); ++i) {
        const auto field = static_cast<mq::MacField>(i);
        mq::ui::SpinEdit* edit = macFields[i];
        edit->onChange([this, field, edit] {
            act([&] { products().typeMacField(field, edit->text().toStdString()); });
        });
        // Leaving is reported apart from typing and carries no text, because each change has
        // already gone through typeMacField().
        edit->onExit([this, field] { act([&] { products().leaveMacField(field); }); });
    }
    onClick(BtnMacHelp, [this] { BtnMacHelpClick(); });

    onToggle(CBoxQRXenabled, [this] { CBoxQRXenabledClick(); });
    for (std::size_t i = 0; i < mq::kProtocolCount; ++i) {
        const auto protocol = static_cast<mq::Protocol>(i);
        QCheckBox* box = protocolBoxes[i];
        // SNA and PPP take the way through their own public handlers; the other protocols call the
        // model from here. Both ways end in checkProtocol() with the state of the box.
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
    // The text goes over as typed, not as a number, so an empty or half-typed entry is the model's
    // to judge.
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
        // The edit and the field are captured by value: the list of pairs is gone when the loop
        // ends, long before the user types.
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

    // Ctrl+Tab turns the pages from every control of the window, also from the total below the
    // notebook, which the notebook's own key does not reach.
    const std::pair<QKeySequence, int> turns[] = {{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                                  {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
                                                  {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1}};
    // Shift+Tab can reach Qt as Backtab or as Tab with Shift held, so both forms are bound to the
    // step back.
    for (const auto& [keys, step] : turns) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // The step is copied into the slot, since the array it comes from ends with this method.
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { turnPage(step); });
    }
}

void TFormProd::turnPage(int step) {
    const int count = TabBook->count();
    // With a single page there is nowhere to turn, and with none the current widget would be null
    // and the remainder below a division by zero.
    if (count < 2) return;
    // This is read before the turn, because hiding the old page moves the focus off it and the
    // answer would be lost.
    const bool onPage = TabBook->currentWidget()->isAncestorOf(focusWidget());
    // Adding count keeps the sum from going negative. With four pages, back from page 0 gives (0 -
    // 1 + 4) % 4 = 3, and on from page 3 gives (3 + 1 + 4) % 4 = 0.
    TabBook->setCurrentIndex((TabBook->currentIndex() + step + count) % count);
    QWidget* focus = focusWidget();
    // A focus outside the notebook, say on the total, stays where it is as long as it is visible.
    if (onPage || !focus || !focus->isVisible()) focusFirstOnPage();
}

// The first control that Tab reaches on the page on display, else the page's tab.
void TFormProd::focusFirstOnPage() {
    QWidget* page = TabBook->currentWidget();
    QWidget* tabs = TabBook->tabBar();
    // The focus chain is a ring, so the walk ends when it comes back to the tab bar.
    for (QWidget* w = tabs->nextInFocusChain(); w && w != tabs; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w)) continue;
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()) {
            // Not as Tab does: a field shows the start of its text, nothing selected.
            w->setFocus(Qt::OtherFocusReason);
            if (auto* field = qobject_cast<QLineEdit*>(w)) {
                // Also once the dialog has shown, whose focus event selects the whole text as Tab
                // does and puts the cursor at its end.
                field->setCursorPosition(0);
                // The zero timer runs after the events already waiting. Passing the field as
                // context drops the call if the field is destroyed first.
                QTimer::singleShot(0, field, [field] {
                    // Once the user has typed, moving the cursor would disturb the entry.
                    if (field->isModified()) return;
                    field->deselect();
                    field->setCursorPosition(0);
                });
            }
            return;
        }
    }
    // Reached when the page has no control that can take the focus, such as a tab just added
    // empty.
    tabs->setFocus(Qt::OtherFocusReason);
}

void TFormProd::FormShow() {
    // The refresh comes before the focus is chosen, since focusFirstOnPage() passes over disabled
    // controls.
    refresh();
    // The window opens on its page, not on the total, where a stray key would spoil the total. A
    // field of the page that had the focus when the window closed gets it back: closing was not
    // leaving it.
    QWidget* focus = focusWidget();
    if (!focus || !TabBook->currentWidget()->isAncestorOf(focus)) focusFirstOnPage();
}

void TFormProd::FormCreate() {
    loadTexts(mq::texts::FormProd);
    // The editor has to exist before BuildProductPages(), which is handed its component list. Its
    // constructor takes the direct children it adds to the window as its strip, so the window's
    // own controls must be there already.
    Editor = new mq::LayoutEditor(this, TabBook, state);
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    processor486_ = mq::ui::qs(mq::readText(settings, mq::texts::Processor486));
    mq::BuildProductPages(TabBook, settings, Editor->components());
    // The layout editor's strip shows only with the debug setting.
    const std::string debug = settings.read(mq::keys::Debug);
    setFixedSize(mq::productsWindowWidth(debug), height());
    // The strip follows the same width rule as the window, so the two cannot disagree about the
    // debug setting.
    Editor->showStrip(mq::productsWindowWidth(debug) == mq::kProductsWideWidth);
}

void TFormProd::FormClose() {
    act([&] { server().closeProducts(); });
}

void TFormProd::showDocument() {
    const mq::ProductsModel::Controls& c = products().controls();
    // Macintosh services.
    showChecked(CBoxKVMacEnable, c.CBoxKVMacEnable);
    for (std::size_t i = 0; i < macFields.size(); ++i)
        showField(macFields[i], c.macFields[i]);
    for (QLabel* label : macLabels)
        label->setEnabled(c.macLabelsEnabled);
    // The caption of the total is not one of the seven in macLabels and needs its own line.
    LabelMac8->setEnabled(c.macLabelsEnabled);
    showText(EMacTotal, c.EMacTotal);
    // Router.
    showChecked(CBoxQRXenabled, c.CBoxQRXenabled);
    for (std::size_t i = 0; i < mq::kProtocolCount; ++i) {
        showChecked(protocolBoxes[i], c.protocols[i]);
        // A box keeps its own enabled state, while the Protocols group below can switch off all
        // nine on screen, as Qt disables the children of a disabled parent.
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
    // The one suggestion that is more than a processor's name is said in the user's language; the
    // model, the estimator and the server file keep the English.
    if (c.EditProcTyp == mq::texts::Processor486.english) {
        // The comparison is with the translated text, because that is what the field holds while
        // the model holds the English.
        if (EditProcTyp->text() != processor486_) EditProcTyp->setText(processor486_);
    } else {
        showText(EditProcTyp, c.EditProcTyp);
    }
    showText(EditRAM, c.EditRAM);
    // isHidden() tells the label's own state; isVisible() would also be false while another page
    // is on display. Equal values here mean that label and model disagree.
    if (WarningLabel->isHidden() == c.WarningLabelShown) WarningLabel->setVisible(c.WarningLabelShown);
    // The window.
    showText(EProdTotalmem, c.EProdTotalmem);
}

void TFormProd::BtnProdClearClick() {
    // The index picks what is cleared: 0 to 3 are the built-in pages in the order buildWindow()
    // adds them.
    act([&] { products().clearPage(TabBook->currentIndex()); });
}

void TFormProd::BtnProdExitClick() {
    close();
}

// The layout editor's manual switch.
void TFormProd::Label1Click() {
    // Editor is null until FormCreate() has run.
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
    // The index follows the captions given in buildRouterPage(): 0 Ethernet, 1 TokenRing, 2 FDDI.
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
