#include "model/Numbers.h"
#include "model/ProductsModel.h"
#include "server/SchemaSections.h"

namespace mq::server::schema {

namespace {

// The products window as a user works through it before closing it:
//   Macintosh page   "Enable", then each field typed and left in table order.
//   router page      "Enable", then the extra buffers typed, the medium selected, the protocols
//                    checked in the page's order (SNA checks SAA; PPP enables its links field), the
//                    PPP links typed. The extra buffers enter at the first event after them.
//   agents page      the boxes in the page's order; "Korvane Video" sets one client, then the
//                    clients are typed.
//   groupware page   "Version 5", then the access mode, the users, the message file threads and
//                    the TCP threads.
void work(const Given& g, const Edition& edition, ProductsModel& p) {
    static_assert(kMacFieldOptions.size() == kMacFields.size(), "an option per Macintosh field");
    std::array<bool, kProtocolCount> protocols{};
    bool anyProtocol = false;
    if (g.has(Opt::RouterProtocols)) {
        protocols = listed<kProtocolNames>(g.value(Opt::RouterProtocols));
        anyProtocol = std::find(protocols.begin(), protocols.end(), true) != protocols.end();
    }
    if (g.has(Opt::RouterPppLinks) && !protocols[static_cast<std::size_t>(Protocol::Ppp)])
        fail(g, Opt::RouterPppLinks,
             "needs ppp in " + g.name(Opt::RouterProtocols) +
                 ": the links field is usable only while PPP is checked");
    const int medium = g.has(Opt::RouterMedium)
                           ? static_cast<int>(*nameIndex(Opt::RouterMedium, g.value(Opt::RouterMedium)))
                           : 0;
    // The extra buffers field has no event of its own: its value counts only at a later router
    // event, a protocol or a medium click.
    if (g.has(Opt::RouterExtraBuffers) && !anyProtocol && medium == 0)
        fail(g, Opt::RouterExtraBuffers,
             "counts only at a later event of the router page: give " + g.name(Opt::RouterProtocols) +
                 " or a medium other than ethernet");
    const bool groupware =
        std::any_of(kGroupwareOptions.begin(), kGroupwareOptions.end(), [&](Opt id) { return g.has(id); });
    if (groupware)
        for (Opt id : kGroupwareOptions)
            if (g.has(id) && !offered(id, edition))
                refuseOffered(g, id, edition,
                              ": the groupware page works for " +
                                  editionsWhere([](const Edition& e) { return e.groupware; }, " to "));

    p.setEdition(edition.osFlag);
    bool mac = g.has(Opt::MacServices);
    for (Opt id : kMacFieldOptions)
        mac = mac || g.has(id);
    if (mac) {
        p.checkMac(true);
        for (std::size_t i = 0; i < kMacFieldOptions.size(); ++i)
            if (g.has(kMacFieldOptions[i])) {
                p.typeMacField(static_cast<MacField>(i), g.value(kMacFieldOptions[i]));
                p.leaveMacField(static_cast<MacField>(i));
            }
    }

    if (anyOf(g, {Opt::Router, Opt::RouterProtocols, Opt::RouterPppLinks, Opt::RouterMedium,
                  Opt::RouterExtraBuffers})) {
        p.checkRouter(true);
        if (g.has(Opt::RouterExtraBuffers)) p.typeExtraBuffers(g.value(Opt::RouterExtraBuffers));
        p.selectMedium(medium);
        for (std::size_t i = 0; i < kProtocolCount; ++i)
            if (protocols[i]) p.checkProtocol(static_cast<Protocol>(i), true);
        if (g.has(Opt::RouterPppLinks)) p.typePppLinks(g.value(Opt::RouterPppLinks));
    }

    p.checkAgent(Agent::Nms, g.has(Opt::Nms));
    p.checkAgent(Agent::NmsAgent, g.has(Opt::NmsAgent));
    p.checkAgent(Agent::TrafficAgent, g.has(Opt::TrafilonAgent));
    p.checkConnect(g.has(Opt::Connect));
    if (g.has(Opt::VideoClients)) {
        p.checkVideo(true);
        p.typeVideoClients(g.value(Opt::VideoClients));
    }

    if (groupware) {
        using Field = ProductsModel::GroupwareField;
        p.selectGroupware(1);
        if (g.has(Opt::GroupwareAccess))
            p.selectAccessMode(
                static_cast<int>(*nameIndex(Opt::GroupwareAccess, g.value(Opt::GroupwareAccess))));
        if (g.has(Opt::GroupwareUsers)) p.typeGroupwareField(Field::Users, g.value(Opt::GroupwareUsers));
        if (g.has(Opt::GroupwareFileThreads))
            p.typeGroupwareField(Field::FileThreads, g.value(Opt::GroupwareFileThreads));
        if (g.has(Opt::GroupwareTcpThreads))
            p.typeGroupwareField(Field::TcpThreads, g.value(Opt::GroupwareTcpThreads));
    }
}

} // namespace

void applyProducts(const Given& g, const Edition& edition, ServerDocument& server) {
    if (!dialogGiven(g, SubTotal::Products)) return;
    work(g, edition, server.products());
    server.closeProducts();
}

void describeProducts(const ServerDocument& server, const ServerDocument& plain, const Edition& edition,
                      Given& g) {
    if (server.products() == plain.products()) return;
    const ProductsModel& p = server.products();
    const ProductsModel::Controls& c = p.controls();
    if (c.CBoxKVMacEnable) {
        g.set(Opt::MacServices, "true");
        for (std::size_t i = 0; i < kMacFieldOptions.size(); ++i)
            setNumber(g, kMacFieldOptions[i], c.macFields[i].boundedValue());
    }
    if (c.CBoxQRXenabled) {
        g.set(Opt::Router, "true");
        const std::string protocols = joined(Opt::RouterProtocols, c.protocols);
        if (!protocols.empty()) g.set(Opt::RouterProtocols, protocols);
        if (c.protocols[static_cast<std::size_t>(Protocol::Ppp)])
            setNumber(g, Opt::RouterPppLinks, c.ELinkPPP.boundedValue());
        if (c.medium >= 0 && c.medium < 3) // Ethernet, TokenRing, FDDI
            g.set(Opt::RouterMedium, canonicalName(Opt::RouterMedium, static_cast<std::size_t>(c.medium)));
        // The extra buffers as the router's last recalculation counted them: a number typed after it
        // has not counted yet.
        const auto computed = tryParseInt(c.TotalRcvBuf);
        const std::int64_t extra = computed ? std::int64_t{p.receiveBuffers()} - *computed : 0;
        if (extra != 0 && (!protocols.empty() || c.medium != 0)) setNumber(g, Opt::RouterExtraBuffers, extra);
    }
    setFlag(g, Opt::Nms, c.CBNMS);
    setFlag(g, Opt::NmsAgent, c.CBnmsAgent);
    setFlag(g, Opt::TrafilonAgent, c.CBtrafAgent);
    setFlag(g, Opt::Connect, c.CBKVC);
    if (c.CBVideo) setNumber(g, Opt::VideoClients, c.EVideoClnts.boundedValue());
    if (c.RBtnPostora == 1 && offered(Opt::Groupware, edition)) {
        g.set(Opt::Groupware, "true");
        if (c.RBtnAccessMode >= 0 && c.RBtnAccessMode < 2) // client/server, direct mapped
            g.set(Opt::GroupwareAccess,
                  canonicalName(Opt::GroupwareAccess, static_cast<std::size_t>(c.RBtnAccessMode)));
        setNumber(g, Opt::GroupwareUsers, c.EUser.boundedValue());
        setNumber(g, Opt::GroupwareFileThreads, c.EFileThreads.boundedValue());
        setNumber(g, Opt::GroupwareTcpThreads, c.ETcpThreads.boundedValue());
    }
}

} // namespace mq::server::schema
