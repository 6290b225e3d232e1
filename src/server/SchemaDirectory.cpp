/*
 * Replays the directory services dialog from the options and describes it back, comparing it with
 * a plain document so that an untouched dialog adds no keys.
 */
#include "server/SchemaSections.h"

namespace mq::server::schema {

// The directory services dialog: both fields typed (0 for one not given), "Ok", closed.
void applyDirectory(const Given& g, const Edition& edition, ServerDocument& server) {
    // Returning here leaves the dialog unopened, so the zeros below are typed only when at least
    // one of its inputs is given.
    if (!dialogGiven(g, SubTotal::Directory)) return;
    checkOffered(g, Opt::TdsUsers, edition);
    checkOffered(g, Opt::TdsOther, edition);
    const auto typed = [&](Opt id) {
        return g.has(id) ? std::string_view(g.value(id)) : std::string_view("0");
    };
    server.typeUserObjects(typed(Opt::TdsUsers));
    server.typeOtherObjects(typed(Opt::TdsOther));
    server.okDirectory();
    server.closeDirectory();
}

void describeDirectory(const ServerDocument& server, const ServerDocument& plain, const Edition& edition,
                       Given& g) {
    const ServerDocument::DirectoryDialog& directory = server.directory();
    // One differing field is enough to write both, so the pair is given in full.
    if (!offered(Opt::TdsUsers, edition) || (directory.userObjects == plain.directory().userObjects &&
                                             directory.otherObjects == plain.directory().otherObjects))
        return;
    setNumber(g, Opt::TdsUsers, directory.userObjects.boundedValue());
    setNumber(g, Opt::TdsOther, directory.otherObjects.boundedValue());
}

} // namespace mq::server::schema
