/*
 * Replays what a user does in the modules dialog and the products window, calling the rule of each
 * event in the order the events would come. Each page function starts from fresh inputs, sets one
 * value at a time and runs that value's handler, so results that depend on the order of events
 * come out as in the window. closeProductsWindow runs the Macintosh, router, agents and groupware
 * pages over one shared ProductFigures, then takes the total text and the snapshot from it.
 */
#include "cli/Sizing.h"

#include "model/ModuleRules.h"

namespace mq::cli {

std::string closeModulesDialog(const ModulesDialogInputs& in, bool cdSupport) {
    std::int32_t stdZlmMem = 0;
    // Checking the calculator's CD support box checks OPTIVOL, whose click adds its size.
    if (cdSupport) stdZlmMem = moduleClick(stdZlmMem, kOptivolIndex, true);
    // The running total goes through each click, so a ticked row builds on the rows before it and
    // on OPTIVOL.
    for (std::size_t row = 0; row < in.rows.size(); ++row)
        if (in.rows[row]) stdZlmMem = moduleClick(stdZlmMem, row, true);
    return modulesTotalText(in.otherKb, stdZlmMem);
}

namespace {

void macPage(const MacPageInputs& page, ProductFigures& figures) {
    if (!page.enabled) return;
    // CBoxKVMacEnableClick: the fields are set to 0, which they already hold, so only steps 3 and 4.
    MacInputs in;
    in.enabled = true;
    macEnableClick(in, figures);
    // Each field typed and left: its exit recalculates with the values typed so far.
    for (std::size_t i = 0; i < kMacFields.size(); ++i) {
        // The fields further down are still 0 at this recalculation. With counts 5, 0 and 3 in the
        // first three fields, the rule runs on 5, 0, 0 and then on 5, 0, 3; a field left at 0
        // causes no event.
        in.counts[i] = page.counts[i];
        if (in.counts[i] != 0) recalcMac(in, figures);
    }
}

// Returns the receive buffers, 0 for a disabled page. The state lives through the whole page,
// since each handler continues from what the previous one left there.
std::int32_t routerPage(const RouterPageInputs& page, std::int32_t osFlag, ProductFigures& figures) {
    if (!page.enabled) return 0;
    RouterState state;
    RouterInputs in;
    // EnableRouter: ResetRouter finds nothing checked, so only its step 4 changes anything.
    in.enabled = true;
    resetRouter(state, figures);
    recalcRouter(in, osFlag, state, figures);
    // The extra buffers have no event; they count from the next recalculation on.
    in.extraBuffers = page.extraBuffers;
    // Index 0 is the medium already selected, so choosing it fires no click and brings no
    // recalculation.
    if (page.medium != 0) {
        in.bufferSizeIndex = page.medium;
        bufferSizeClick(in, osFlag, state, figures);
    }
    for (std::size_t i = 0; i < kProtocolCount; ++i) {
        const auto p = static_cast<Protocol>(i);
        if (!page.protocols[i]) continue;
        // The box is set before its handler runs, as the handler reads the inputs with the new
        // state in them.
        in.protocols[i] = true;
        if (p == Protocol::Sna) {
            const SaaStep step = snaClickStart(in, state);
            // Checking SAA from SNA's handler fires SAA's own click, nested between the start and
            // the finish of SNA's. With SAA checked already nothing changes, so its click must not
            // run again.
            if (step.saaChecked && !in.checked(Protocol::Saa)) {
                in.protocols[static_cast<std::size_t>(Protocol::Saa)] = true;
                protocolClick(Protocol::Saa, in, osFlag, state, figures);
            }
            snaClickFinish(in, osFlag, state, figures);
        } else {
            if (p == Protocol::Ppp)
                in.pppLinksEnabled = pppLinksOperable(true); // set to 0, which it holds: no change
            protocolClick(p, in, osFlag, state, figures);
        }
    }
    if (page.pppLinks != 0) {
        in.pppLinks = page.pppLinks;
        pppLinksChange(in, osFlag, state, figures);
    }
    return state.TotalRcvBufs;
}

void agentsPage(const AgentsPageInputs& page, ProductFigures& figures) {
    AgentsInputs in;
    // Sets the box first and then runs the handler, so each recalculation sees this box and the
    // earlier ones but none of the later ones.
    const auto click = [&](bool checked, bool& box, Agent agent) {
        if (!checked) return;
        box = true;
        agentClick(agent, in, figures);
    };
    click(page.nms, in.nms, Agent::Nms);
    click(page.nmsAgent, in.nmsAgent, Agent::NmsAgent);
    click(page.trafilonAgent, in.trafficAgent, Agent::TrafficAgent);
    if (page.connect) {
        in.connect = true;
        connectClick(in, figures);
    }
    if (page.video) {
        AgentsState state;
        in.video = true;
        const VideoClientsStep step = videoClickStart(in, state);
        in.videoClients = step.clients; // a change from 0: its event recalculates
        recalcVideo(in, state, figures);
        recalcVideo(in, state, figures); // CBVideoClick steps 2 and 3
        // Typing the number that the click has already set changes nothing and fires no event;
        // another number costs one more recalculation.
        if (page.videoClients != in.videoClients) {
            in.videoClients = page.videoClients;
            recalcVideo(in, state, figures);
        }
    }
}

std::string groupwarePage(const GroupwarePageInputs& page, std::int32_t osFlag, ProductFigures& figures) {
    if (!page.enabled || !groupwareAllowed(osFlag)) return {};
    GroupwareParts parts;
    GroupwareInputs in;
    in.postora = 1;
    in.accessMode = 0;
    in.users = kUsersField.minimum;
    std::string processor;
    // A recalculation may return no processor text; the last one returned then stays, as it would
    // in the edit field.
    const auto recalc = [&] {
        if (auto text = recalcGroupware(in, osFlag, parts, figures).processor) processor = *text;
    };
    recalc();
    // Only a value that differs from the field's present one counts as a change, so inputs left at
    // their starting values add no recalculation.
    const auto change = [&](std::int32_t& field, std::int32_t value) {
        if (field == value) return;
        field = value;
        recalc();
    };
    if (page.accessMode != in.accessMode) {
        in.accessMode = page.accessMode;
        recalc();
    }
    change(in.users, page.users);
    change(in.fileThreads, page.fileThreads);
    change(in.tcpThreads, page.tcpThreads);
    return processor;
}

} // namespace

ProductsOutcome closeProductsWindow(const ProductsInputs& in, std::int32_t osFlag) {
    ProductsOutcome out;
    macPage(in.mac, out.figures);
    out.receiveBuffers = routerPage(in.router, osFlag, out.figures);
    agentsPage(in.agents, out.figures);
    out.processor = groupwarePage(in.groupware, osFlag, out.figures);
    // Every page event ends with RecalcProducts; the last one leaves this text.
    out.totalText = recalcProducts(out.figures);

    // Filled after the last page: the boxes are copied from the inputs, but the memory figures are
    // final only once all pages have run.
    ProductsSnapshot& s = out.snapshot;
    s.CBoxKVMacEnable = in.mac.enabled;
    s.CBoxQRXenabled = in.router.enabled;
    s.CBNMS = in.agents.nms;
    s.CBnmsAgent = in.agents.nmsAgent;
    s.CBtrafAgent = in.agents.trafilonAgent;
    s.CBKVC = in.agents.connect;
    s.CBVideo = in.agents.video;
    s.MacMem = out.figures.MacMem;
    s.RouterMem = out.figures.RouterMem;
    s.AgentsMem = out.figures.AgentsMem;
    s.ConnectMem = out.figures.ConnectMem;
    s.VideoMem = out.figures.VideoMem;
    return out;
}

} // namespace mq::cli
