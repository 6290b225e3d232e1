#include "server/SchemaSections.h"

namespace mq::server::schema {

// The mirrored-server dialog: shown (from the edition's default), the memory typed, "Ok", closed.
void applyMirrored(const Given& g, const Edition& edition, ServerDocument& server) {
    checkOffered(g, Opt::MrxMb, edition);
    if (!g.has(Opt::MrxMb)) return;
    server.showMirrored();
    server.typeAssignedMemory(g.value(Opt::MrxMb));
    server.okMirrored();
    server.closeMirrored();
}

// Every show of the dialog starts from the edition's default: only the total it handed over shows
// of it.
void describeMirrored(const ServerDocument& server, const Edition& edition, Given& g) {
    const std::string& text = server.calculator().totals[static_cast<std::size_t>(Total::Mirrored)];
    if (offered(Opt::MrxMb, edition) && text != edition.mirroredText && text == server.mirrored().totalKb)
        setNumber(g, Opt::MrxMb, server.mirrored().assignedMb.boundedValue());
}

} // namespace mq::server::schema
