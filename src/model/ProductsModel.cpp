/*
 * Keeps the state of a products window and recalculates its memory figures after each user action.
 * An action goes to a setter, which stores the new control state and, if it differs, runs that
 * control's handler; the handler gathers the page's inputs from the controls, passes them to the
 * rule functions and writes the returned texts back. Handlers may call setters in turn, so one
 * action can recalculate several times before it ends. The pages share one set of figures and one
 * products total, so the order of nested changes matters: inputs are gathered anew for each
 * calculation and the last text written stays.
 */
#include "model/ProductsModel.h"

#include "model/Edition.h"
#include "model/ReportBuilder.h"

namespace mq {

namespace {

std::array<SpinField, kMacFields.size()> makeMacFields() {
    return {SpinField(kMacFields[0].spin, false), SpinField(kMacFields[1].spin, false),
            SpinField(kMacFields[2].spin, false), SpinField(kMacFields[3].spin, false),
            SpinField(kMacFields[4].spin, false), SpinField(kMacFields[5].spin, false),
            SpinField(kMacFields[6].spin, false)};
}
// With more entries the list above would leave the extra fields without their spin settings, and
// with fewer it would index past the end. A new Macintosh field therefore needs its own line above
// and a new number here.
static_assert(kMacFields.size() == 7, "makeMacFields names every field");

// The enumerator's value is the slot in both protocols and protocolEnabled. ResetRouter casts
// slots back to protocols, so the values must run from 0 to kProtocolCount - 1 without gaps.
std::size_t indexOf(Protocol p) {
    return static_cast<std::size_t>(p);
}

} // namespace

ProductsModel::Controls::Controls()
    : macFields(makeMacFields()), ELinkPPP(kPppLinksField, false), EPktRcvBuffers(kExtraBuffersField, false),
      EVideoClnts(kVideoClientsField, false), EUser(kUsersField, false),
      EFileThreads(kFileThreadsField, false), ETcpThreads(kTcpThreadsField, false) {}

ProductsModel::ProductsModel() = default;

// The user's actions.

void ProductsModel::clearPage(int tabIndex) {
    switch (productPageAt(tabIndex)) {
    case ProductPage::Mac:
        setMacEnabled(false);
        // If the box was already clear, setMacEnabled returns early and its click does not zero
        // the fields, so they are zeroed here as well.
        for (std::size_t i = 0; i < c_.macFields.size(); ++i)
            setMacField(i, 0);
        break;
    case ProductPage::Router:
        setRouterEnabled(false);
        // Clearing a checked box has already reset the page through DisableRouter. This call
        // covers a box that was clear before, where no click runs.
        ResetRouter();
        break;
    case ProductPage::Agents:
        setAgent(c_.CBNMS, false, Agent::Nms);
        setAgent(c_.CBnmsAgent, false, Agent::NmsAgent);
        setAgent(c_.CBtrafAgent, false, Agent::TrafficAgent);
        setConnect(false);
        setVideo(false);
        // Done here too because setVideo returns early when the box is already clear, and then
        // CBVideoClick does not set the field's state.
        c_.EVideoClnts.setEnabled(false);
        setVideoClients(0);
        break;
    case ProductPage::Groupware:
        setPostora(0);
        break;
    case ProductPage::Extension:
        break;
    }
    // Runs even when no control changed, so a total typed over by hand is replaced by the
    // calculated one. For the Extension page this is the whole effect.
    RecalcProducts();
}

void ProductsModel::checkMac(bool checked) {
    setMacEnabled(checked);
}

void ProductsModel::typeMacField(MacField field, std::string_view text) {
    // Typing recalculates at once only in the MacAfpSess field. A count typed in another field is
    // stored and enters the figures at the next Macintosh recalculation, usually when the field is
    // left.
    if (c_.macFields[field].setText(text) && field == MacAfpSess) EMacAfpSessChange();
}

void ProductsModel::leaveMacField(MacField) {
    macFieldExit();
}

void ProductsModel::checkRouter(bool checked) {
    setRouterEnabled(checked);
}

void ProductsModel::checkProtocol(Protocol protocol, bool checked) {
    setProtocol(protocol, checked);
}

void ProductsModel::typePppLinks(std::string_view text) {
    if (c_.ELinkPPP.setText(text)) ELinkPPPChange();
}

void ProductsModel::selectMedium(int item) {
    setMedium(item);
}

// The extra buffers have no handler: their value counts from the router's next recalculation.
void ProductsModel::typeExtraBuffers(std::string_view text) {
    c_.EPktRcvBuffers.setText(text);
}

void ProductsModel::checkAgent(Agent agent, bool checked) {
    // An agent that is neither Nms nor NmsAgent selects the traffic agent's box, so a new
    // enumerator needs its own branch here.
    bool& box = agent == Agent::Nms ? c_.CBNMS : agent == Agent::NmsAgent ? c_.CBnmsAgent : c_.CBtrafAgent;
    setAgent(box, checked, agent);
}

void ProductsModel::checkConnect(bool checked) {
    setConnect(checked);
}

void ProductsModel::checkVideo(bool checked) {
    setVideo(checked);
}

void ProductsModel::typeVideoClients(std::string_view text) {
    if (c_.EVideoClnts.setText(text)) EVideoClntsChange();
}

void ProductsModel::selectGroupware(int item) {
    setPostora(item);
}

void ProductsModel::selectAccessMode(int item) {
    setAccessMode(item);
}

void ProductsModel::leaveAccessMode() {
    // Leaving the group recalculates even if the selection stayed the same, unlike setAccessMode.
    EUserChange();
}

void ProductsModel::typeGroupwareField(GroupwareField field, std::string_view text) {
    if (groupwareField(field).setText(text)) EUserChange();
}

void ProductsModel::leaveGroupwareField(GroupwareField) {
    EUserChange();
}

SpinField& ProductsModel::groupwareField(GroupwareField field) {
    switch (field) {
    case GroupwareField::Users:
        return c_.EUser;
    case GroupwareField::FileThreads:
        return c_.EFileThreads;
    case GroupwareField::TcpThreads:
        break;
    }
    return c_.ETcpThreads;
}

// Changes made by the handlers: a control that really changes runs its own handler.

void ProductsModel::setMacEnabled(bool checked) {
    // The pattern of all the box and selection setters: an equal value returns early, which also
    // ends chains of handlers setting each other's controls. The new state must be stored before
    // the handler runs, because the handler reads it from c_.
    if (c_.CBoxKVMacEnable == checked) return;
    c_.CBoxKVMacEnable = checked;
    CBoxKVMacEnableClick();
}

void ProductsModel::setRouterEnabled(bool checked) {
    if (c_.CBoxQRXenabled == checked) return;
    c_.CBoxQRXenabled = checked;
    CBoxQRXenabledClick();
}

void ProductsModel::setProtocol(Protocol protocol, bool checked) {
    bool& box = c_.protocols[indexOf(protocol)];
    if (box == checked) return;
    box = checked;
    // SNA and PPP have their own clicks because each also changes another control: SNA the SAA
    // box, PPP the links field.
    if (protocol == Protocol::Sna)
        CBsnaClick();
    else if (protocol == Protocol::Ppp)
        CBpppClick();
    else
        protocolClick(protocol);
}

void ProductsModel::setMedium(int item) {
    if (c_.medium == item) return;
    c_.medium = item;
    RGbuffersizeClick();
}

// The box must be the one that belongs to the agent: the calculation reads the boxes from c_,
// while the agent only tells it which one was clicked.
void ProductsModel::setAgent(bool& box, bool checked, Agent agent) {
    if (box == checked) return;
    box = checked;
    agentClick(agent);
}

void ProductsModel::setConnect(bool checked) {
    if (c_.CBKVC == checked) return;
    c_.CBKVC = checked;
    CBKVCClick();
}

void ProductsModel::setVideo(bool checked) {
    if (c_.CBVideo == checked) return;
    c_.CBVideo = checked;
    CBVideoClick();
}

void ProductsModel::setPostora(int item) {
    if (c_.RBtnPostora == item) return;
    c_.RBtnPostora = item;
    RBtnPostoraClick();
}

void ProductsModel::setAccessMode(int item) {
    if (c_.RBtnAccessMode == item) return;
    c_.RBtnAccessMode = item;
    EUserChange();
}

void ProductsModel::setMacField(std::size_t index, std::int64_t value) {
    if (c_.macFields[index].setValue(value) && index == MacAfpSess) EMacAfpSessChange();
}

void ProductsModel::setPppLinks(std::int64_t value) {
    if (c_.ELinkPPP.setValue(value)) ELinkPPPChange();
}

void ProductsModel::setVideoClients(std::int64_t value) {
    if (c_.EVideoClnts.setValue(value)) EVideoClntsChange();
}

void ProductsModel::setGroupwareField(SpinField& field, std::int64_t value) {
    if (field.setValue(value)) EUserChange();
}

// The handlers.

void ProductsModel::RecalcProducts() {
    c_.EProdTotalmem = recalcProducts(figures_);
}

MacInputs ProductsModel::macInputs() const {
    MacInputs in;
    in.enabled = c_.CBoxKVMacEnable;
    for (std::size_t i = 0; i < c_.macFields.size(); ++i)
        in.counts[i] = c_.macFields[i].value();
    return in;
}

void ProductsModel::showMac(const MacTexts& texts) {
    c_.EMacTotal = texts.macTotal;
    c_.EProdTotalmem = texts.productsTotal;
}

void ProductsModel::CBoxKVMacEnableClick() {
    const bool enabled = c_.CBoxKVMacEnable;
    // Setting EMacAfpSess to 0 runs its change.
    for (std::size_t i = 0; i < c_.macFields.size(); ++i) {
        // When MacAfpSess changes to 0 here, its handler recalculates while the fields after it
        // still hold their old counts. That interim result is replaced by macEnableClick below,
        // once every field is 0.
        c_.macFields[i].setEnabled(enabled);
        setMacField(i, 0);
    }
    // The labels follow the box.
    c_.macLabelsEnabled = enabled;
    // 3-4. The base memory, or nothing.
    showMac(macEnableClick(macInputs(), figures_));
}

void ProductsModel::EMacAfpSessChange() {
    // Takes the counts just as they stand in the fields, while macFieldExit first passes them
    // through boundedMacInputs.
    showMac(recalcMac(macInputs(), figures_));
}

// The exit of a Macintosh field: the counts as the fields hold them once the focus has gone.
void ProductsModel::macFieldExit() {
    showMac(recalcMac(boundedMacInputs(macInputs()), figures_));
}

RouterInputs ProductsModel::routerInputs() const {
    RouterInputs in;
    in.enabled = c_.CBoxQRXenabled;
    in.protocols = c_.protocols;
    in.pppLinksEnabled = c_.ELinkPPP.enabled();
    in.pppLinks = c_.ELinkPPP.value();
    in.medium = c_.medium;
    in.extraBuffers = c_.EPktRcvBuffers.value();
    return in;
}

void ProductsModel::showRouter(const RouterTexts& texts) {
    c_.TotalRcvBuf = texts.totalRcvBuf;
    c_.EProdTotalmem = texts.productsTotal;
}

void ProductsModel::CBoxQRXenabledClick() {
    if (c_.CBoxQRXenabled)
        EnableRouter();
    else
        DisableRouter();
}

void ProductsModel::ResetRouter() {
    // 1-2. A changed medium and every checked box run their clicks.
    setMedium(0);
    // Set directly because no handler follows this field; the reset at the end of this method
    // takes care of the figures.
    c_.EPktRcvBuffers.setValue(0);
    for (std::size_t i = 0; i < kProtocolCount; ++i)
        setProtocol(static_cast<Protocol>(i), false);
    // Emptying the PPP links runs their change.
    setPppLinks(0);
    // Every entry and figure of the page back to 0.
    c_.TotalRcvBuf = resetRouter(router_, figures_);
}

void ProductsModel::EnableRouter() {
    ResetRouter();
    setMedium(0);
    // ELinkPPP is left out on purpose of this step: its state follows the PPP box through
    // CBpppClick, not the router box.
    c_.protocolEnabled.fill(true);
    c_.routerPartsEnabled = true;
    c_.EPktRcvBuffers.setEnabled(true);
    showRouter(recalcRouter(routerInputs(), osFlag_, router_, figures_));
    RecalcProducts();
}

void ProductsModel::DisableRouter() {
    ResetRouter();
    c_.protocolEnabled.fill(false);
    c_.ELinkPPP.setEnabled(false);
    c_.routerPartsEnabled = false;
    c_.EPktRcvBuffers.setEnabled(false);
    // ResetRouter writes only the receive buffer text after its final reset, so the total has to
    // be written again from the reset figures.
    RecalcProducts();
}

// The click of a protocol box other than SNA and PPP.
void ProductsModel::protocolClick(Protocol protocol) {
    // The mq:: prefix is needed: inside the class the plain name finds this one-argument member
    // and hides the rule function.
    showRouter(mq::protocolClick(protocol, routerInputs(), osFlag_, router_, figures_));
}

void ProductsModel::CBsnaClick() {
    // SNA needs SAA: checking SAA runs its own click, then SAA is held while SNA is checked.
    const SaaStep step = snaClickStart(routerInputs(), router_);
    setProtocol(Protocol::Saa, step.saaChecked);
    c_.protocolEnabled[indexOf(Protocol::Saa)] = step.saaOperable;
    // The inputs are gathered again because the SAA box may have changed since snaClickStart read
    // them.
    showRouter(snaClickFinish(routerInputs(), osFlag_, router_, figures_));
}

void ProductsModel::CBpppClick() {
    const bool checked = c_.protocols[indexOf(Protocol::Ppp)];
    // The field is enabled before zeroing and disabled only after it, so the links' change runs
    // before the field is locked. With 3 links and PPP being unchecked, 3 becomes 0,
    // ELinkPPPChange recalculates, the field's state is set, and protocolClick recalculates with
    // the final state.
    if (checked) {
        c_.ELinkPPP.setEnabled(pppLinksOperable(checked));
        setPppLinks(0);
    } else {
        setPppLinks(0);
        c_.ELinkPPP.setEnabled(pppLinksOperable(checked));
    }
    protocolClick(Protocol::Ppp);
}

void ProductsModel::ELinkPPPChange() {
    // A disabled field may not keep links. If it held 3, the nested call sets 0 and runs this
    // handler again; there the value is already 0, so nothing changes and the chain ends. The
    // outer call then recalculates with 0.
    if (!c_.ELinkPPP.enabled()) setPppLinks(0);
    showRouter(pppLinksChange(routerInputs(), osFlag_, router_, figures_));
}

void ProductsModel::RGbuffersizeClick() {
    showRouter(bufferSizeClick(routerInputs(), osFlag_, router_, figures_));
}

AgentsInputs ProductsModel::agentsInputs() const {
    AgentsInputs in;
    in.nms = c_.CBNMS;
    in.nmsAgent = c_.CBnmsAgent;
    in.trafficAgent = c_.CBtrafAgent;
    in.connect = c_.CBKVC;
    in.video = c_.CBVideo;
    in.videoClients = c_.EVideoClnts.value();
    return in;
}

void ProductsModel::agentClick(Agent agent) {
    c_.EProdTotalmem = mq::agentClick(agent, agentsInputs(), figures_);
}

void ProductsModel::CBKVCClick() {
    c_.EProdTotalmem = connectClick(agentsInputs(), figures_);
}

void ProductsModel::CBVideoClick() {
    // Setting the clients runs their change.
    const VideoClientsStep step = videoClickStart(agentsInputs(), agents_);
    c_.EVideoClnts.setEnabled(step.clientsEnabled);
    // A changed count already recalculates the video memory through EVideoClntsChange. The
    // recalculation below is still needed for a count that stays the same, since the box itself
    // has changed.
    setVideoClients(step.clients);
    // 2-3. The video memory with the clients as they are now, then the total.
    c_.EProdTotalmem = recalcVideo(agentsInputs(), agents_, figures_);
}

void ProductsModel::EVideoClntsChange() {
    c_.EProdTotalmem = recalcVideo(agentsInputs(), agents_, figures_);
}

GroupwareInputs ProductsModel::groupwareInputs() const {
    GroupwareInputs in;
    in.postora = c_.RBtnPostora;
    in.accessMode = c_.RBtnAccessMode;
    in.users = c_.EUser.value();
    in.fileThreads = c_.EFileThreads.value();
    in.tcpThreads = c_.ETcpThreads.value();
    return in;
}

void ProductsModel::showGroupware(const GroupwareTexts& texts) {
    // Processor and RAM are optional: when the rules return none, the text on display stays,
    // whereas the total is written each time.
    if (texts.processor) c_.EditProcTyp = *texts.processor;
    if (texts.ram) c_.EditRAM = *texts.ram;
    c_.EProdTotalmem = texts.productsTotal;
}

// Items 0 and 1 are handled; another item is stored by setPostora but changes nothing else on the
// page.
void ProductsModel::RBtnPostoraClick() {
    // An edition without the page falls back to "Disabled", which runs this click once more.
    if (!editionOf(osFlag_).groupware) setPostora(0);
    // The value and thread changes below run EUserChange.
    if (c_.RBtnPostora == 0) {
        c_.groupwarePartsEnabled = false;
        // Because -1 differs from 0, enabling the page later counts as a change of access mode and
        // runs EUserChange.
        setAccessMode(-1);
        c_.EUser.setEnabled(false);
        setGroupwareField(c_.EUser, 0);
        c_.EditProcTyp.clear();
        c_.EditRAM.clear();
        c_.WarningLabelShown = false;
        c_.EFileThreads.setEnabled(false);
        c_.ETcpThreads.setEnabled(false);
        setGroupwareField(c_.EFileThreads, 0);
        setGroupwareField(c_.ETcpThreads, 0);
        // Must come last: the value changes above may each run EUserChange and write figures of
        // their own, which this result replaces.
        showGroupware(disableGroupware(figures_));
    } else if (c_.RBtnPostora == 1) {
        // Selecting "Client/Server" runs EUserChange.
        c_.groupwarePartsEnabled = true;
        setAccessMode(0);
        c_.EUser.setEnabled(true);
        c_.WarningLabelShown = true;
        c_.EFileThreads.setEnabled(true);
        c_.ETcpThreads.setEnabled(true);
        // Needed on its own because the access mode starts at 0: on the first enabling,
        // setAccessMode(0) finds no change and recalculates nothing.
        EUserChange();
    }
}

void ProductsModel::EUserChange() {
    showGroupware(recalcGroupware(groupwareInputs(), osFlag_, groupware_, figures_));
}

// Copies by value, so later actions do not alter a snapshot already taken. CBnmsAgent and
// CBtrafAgent come without a figure because BuildReport prints a fixed amount for them.
ProductsSnapshot productsSnapshot(const ProductsModel& products) {
    const ProductsModel::Controls& c = products.controls();
    const ProductFigures& f = products.figures();
    ProductsSnapshot s;
    s.CBoxKVMacEnable = c.CBoxKVMacEnable;
    s.CBoxQRXenabled = c.CBoxQRXenabled;
    s.CBNMS = c.CBNMS;
    s.CBnmsAgent = c.CBnmsAgent;
    s.CBtrafAgent = c.CBtrafAgent;
    s.CBKVC = c.CBKVC;
    s.CBVideo = c.CBVideo;
    s.MacMem = f.MacMem;
    s.RouterMem = f.RouterMem;
    s.AgentsMem = f.AgentsMem;
    s.ConnectMem = f.ConnectMem;
    s.VideoMem = f.VideoMem;
    return s;
}

} // namespace mq
