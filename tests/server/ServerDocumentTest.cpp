#include "server/ServerDocument.h"
#include "support/SameServer.h"

#include <gtest/gtest.h>

namespace {

using mq::server::ServerDocument;
using mq::test::expectSameServer;

ServerDocument shown(std::int32_t osFlag, std::int32_t baseCoreOS) {
    ServerDocument server;
    server.selectEdition(osFlag, baseCoreOS);
    server.showCalculator();
    return server;
}

// A server in which every dialog, the products window and the file have changed.
ServerDocument usedEverywhere() {
    ServerDocument server = shown(3, 2100);
    server.typeField(mq::server::Field::Clients, "250");
    server.checkCdSupport(true);
    server.typeFileCache("900");
    server.closeFileCache();
    server.typeAverageFileSize("40");
    server.closeAverageFileSize();
    server.checkModule(1, true);
    server.typeOtherModules("77");
    server.closeModules();
    server.products().checkMac(true);
    server.closeProducts();
    server.typeUserObjects("5000");
    server.okDirectory();
    server.closeDirectory();
    server.showMirrored();
    server.typeAssignedMemory("64");
    server.okMirrored();
    server.closeMirrored();
    server.setSaved("used.mqs", "[server]\n");
    server.calculate();
    return server;
}

void expectSameDocument(const ServerDocument& a, const ServerDocument& b) {
    expectSameServer(a, b);
    EXPECT_EQ(a.osFlag(), b.osFlag());
    EXPECT_EQ(a.mirrored().totalKb, b.mirrored().totalKb);
    EXPECT_EQ(a.file(), b.file());
    EXPECT_EQ(a.savedText(), b.savedText());
}

// Assigning skips the parts that neither document changed; whichever side changed a part, the
// copy is the other document whole.
TEST(ServerDocument, AnAssignedDocumentIsTheOtherWhole) {
    const ServerDocument used = usedEverywhere();
    const ServerDocument fresh = shown(2, 1800);

    ServerDocument over = used;
    over = fresh; // changed on the assigned side only
    expectSameDocument(over, fresh);

    ServerDocument made;
    made = used; // changed on the side assigned from only
    expectSameDocument(made, used);
    made = fresh; // and back, from what the copy carried over
    expectSameDocument(made, fresh);

    made = used;
    made.typeUserObjects("1"); // both sides changed the same dialog
    made = used;
    expectSameDocument(made, used);
}

} // namespace
