#include "server/ServerDocument.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using mq::server::ServerDocument;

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
    server.checkNameSpace(mq::server::NameSpace::Mac, true);
    server.typeField(mq::server::Field::MacFiles, "3000");
    server.typeField(mq::server::Field::CdCapacity, "600");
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
    server.calculate();
    return server;
}

// Every part of the two documents, whole.
void expectSameDocument(const ServerDocument& a, const ServerDocument& b) {
    EXPECT_EQ(a.osFlag(), b.osFlag());
    EXPECT_EQ(a.baseCoreOS(), b.baseCoreOS());
    EXPECT_TRUE(a.calculator() == b.calculator());
    EXPECT_EQ(std::memcmp(&a.figures(), &b.figures(), sizeof(mq::Figures)), 0);
    EXPECT_EQ(a.fileCache(), b.fileCache());
    EXPECT_EQ(a.averageFileSize(), b.averageFileSize());
    EXPECT_TRUE(a.modules() == b.modules());
    EXPECT_TRUE(a.products() == b.products());
    EXPECT_TRUE(a.directory() == b.directory());
    EXPECT_TRUE(a.mirrored() == b.mirrored());
}

// Assigning skips the texts and parts that neither document changed; whichever side changed one,
// the copy is the other document whole.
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

// A text nobody typed still differs between editions, also when the edition changed without a
// show.
TEST(ServerDocument, AnAssignedDocumentHasTheOtherEditionsTexts) {
    const ServerDocument first = shown(1, 1500), fifth = shown(5, 2600);
    ASSERT_NE(first.calculator().totals, fifth.calculator().totals);
    ServerDocument made = first;
    made = fifth;
    expectSameDocument(made, fifth);

    made = first;
    made.selectEdition(5, 2600); // the texts stay the first edition's until the next show
    ServerDocument copy = fifth;
    copy = made;
    EXPECT_EQ(copy.calculator().totals, first.calculator().totals);
    made = fifth;
    expectSameDocument(made, fifth);
}

} // namespace
