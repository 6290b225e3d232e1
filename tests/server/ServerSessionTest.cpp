#include "server/ServerSession.h"

#include "server/ServerFile.h"
#include "settings/InputFile.h"
#include "settings/SafeFile.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

using mq::server::Field;
using mq::server::ServerSession;
using mq::server::Total;
using mq::test::readFile;
using mq::test::TempDir;
using testing::HasSubstr;
using DiskState = ServerSession::DiskState;

// A server opened, edited, saved and given up, with no window.
TEST(ServerSession, OpensEditsSavesAndDiscardsWithoutAWindow) {
    const TempDir dir;
    const auto file = dir.write("hand.mqs", "[server]\nedition=3\n  clients=40\nraw-mb = 1024\n");
    ServerSession session;
    EXPECT_FALSE(session.open(file));
    EXPECT_EQ(session.file(), file);
    EXPECT_EQ(session.document().osFlag(), 3);
    EXPECT_FALSE(session.hasUnsavedChanges()) << "a file written by hand, as opened";

    session.document().typeField(Field::Clients, "41");
    session.changed();
    EXPECT_TRUE(session.hasUnsavedChanges());
    session.document().typeField(Field::Clients, "40");
    session.changed();
    EXPECT_FALSE(session.hasUnsavedChanges()) << "typed back";
    session.document().calculate(); // raises Total Files to what fits on the disk
    session.changed();
    EXPECT_TRUE(session.hasUnsavedChanges());

    EXPECT_FALSE(session.save());
    EXPECT_FALSE(session.hasUnsavedChanges());
    session.document().calculate(); // the figures are no input
    session.changed();
    EXPECT_FALSE(session.hasUnsavedChanges());
    EXPECT_EQ(readFile(file), session.savedText());
    EXPECT_THAT(session.savedText(), HasSubstr("clients = 40\n"));

    session.document().typeField(Field::Clients, "99");
    session.changed();
    session.discard();
    EXPECT_TRUE(session.file().empty()) << "the server is no longer the file's";
    EXPECT_FALSE(session.hasUnsavedChanges()) << "a server without a file closes as it always did";
    EXPECT_THAT(readFile(file), HasSubstr("clients = 40\n"));
    EXPECT_EQ(session.recent().files().front(), file);
}

TEST(ServerSession, ANewServerHasEveryInputAndDialogAtItsDefault) {
    ServerSession session;
    session.selectEdition(4);
    session.showCalculator();
    session.document().typeUserObjects("5000");
    session.document().okDirectory();
    session.document().closeDirectory();
    session.document().typeField(Field::Clients, "77");

    session.newServer(4);
    mq::server::ServerDocument fresh;
    fresh.selectEdition(4, 10240);
    fresh.showCalculator();
    EXPECT_TRUE(mq::server::sameInputs(session.document(), fresh));
    EXPECT_TRUE(session.file().empty());
}

// The mark is answered by comparing inputs: no server text is written for it, keystroke after
// keystroke.
TEST(ServerSession, TheUnsavedMarkWritesNoServerTextPerKeystroke) {
    const TempDir dir;
    const auto file = dir.write("s.mqs", "[server]\nedition = 3\n");
    ServerSession session;
    ASSERT_FALSE(session.open(file));
    const std::size_t before = mq::server::describedServers();
    for (int i = 0; i < 200; ++i) {
        session.document().typeField(Field::Clients, std::to_string(i % 50 + 1));
        session.changed();
        session.hasUnsavedChanges();
        session.hasUnsavedChanges();
    }
    EXPECT_EQ(mq::server::describedServers(), before);
}

TEST(ServerSession, AFailedSaveLeavesThePreviousFileAndTheSessionAsTheyWere) {
    const TempDir dir;
    const auto file = dir.write("server.mqs", "[server]\nedition = 1\n");
    ServerSession session;
    session.newServer(3);
    session.document().typeField(Field::Clients, "40");
    mq::fileSaveHook = [](const std::filesystem::path&) { throw std::runtime_error("disk full"); };
    EXPECT_ANY_THROW((void)session.saveAs(file));
    mq::fileSaveHook = nullptr;
    EXPECT_EQ(readFile(file), "[server]\nedition = 1\n");
    EXPECT_TRUE(session.file().empty()) << "a failed save does not make the server the file's";
    EXPECT_THROW((void)session.saveAs(file / "under-a-file.mqs"), mq::FileWriteError);

    EXPECT_FALSE(session.saveAs(file));
    EXPECT_THAT(readFile(file), HasSubstr("clients = 40\n"));
    EXPECT_EQ(session.file(), file);
}

// A file that cannot be opened leaves the session as it was.
TEST(ServerSession, AFileThatCannotBeOpenedChangesNothing) {
    const TempDir dir;
    const auto good = dir.write("good.mqs", "[server]\nedition = 5\nclients = 12\n");
    const auto bad = dir.write("bad.mqs", "[server]\nedition = 3\nclients = 0\n");
    ServerSession session;
    ASSERT_FALSE(session.open(good));
    try {
        (void)session.open(bad);
        FAIL() << "opened";
    } catch (const mq::server::UsageError& e) {
        EXPECT_THAT(e.what(), HasSubstr(bad.string() + ":3: key 'clients' must lie between 1"));
    }
    EXPECT_THROW((void)session.open(dir.path() / "missing.mqs"), mq::FileReadError);
    EXPECT_EQ(session.file(), good);
    EXPECT_EQ(session.document().calculator().clients.text(), "12");
}

// The recent list is the user's: a start that opens a file before the list was shown keeps every
// entry, and a list that cannot be read is not written over.
TEST(ServerSession, TheRecentListKeepsWhatIsOnDisk) {
    const TempDir dir;
    const auto store = dir.write("config/recent-servers", "/srv/a.mqs\n/srv/b.mqs\n/srv/c.mqs\n");
    const auto file = dir.write("d.mqs", "[server]\nedition = 3\n");
    {
        ServerSession session{mq::server::RecentFiles(store)};
        EXPECT_FALSE(session.open(file));
    }
    EXPECT_EQ(readFile(store), file.string() + "\n/srv/a.mqs\n/srv/b.mqs\n/srv/c.mqs\n");

    // Unreadable: a list longer than any list this tool writes.
    const std::string huge(std::size_t{2} << 20, 'x');
    dir.write("config/recent-servers", huge);
    ServerSession session{mq::server::RecentFiles(store)};
    const auto listError = session.open(file);
    ASSERT_TRUE(listError);
    EXPECT_THAT(listError->what(), HasSubstr("recent-servers"));
    EXPECT_EQ(session.file(), file) << "the server opens all the same";
    EXPECT_EQ(readFile(store), huge);
}

// Two sessions on one file: each sees when the other has replaced it.
TEST(ServerSession, SeesWhenAnotherSessionSavedItsFile) {
    const TempDir dir;
    const auto file = dir.write("shared.mqs", "[server]\nedition = 3\n");
    ServerSession first, second;
    ASSERT_FALSE(first.open(file));
    ASSERT_FALSE(second.open(file));
    EXPECT_EQ(first.diskState(), DiskState::Same);

    second.document().typeField(Field::Clients, "20");
    ASSERT_FALSE(second.save());
    EXPECT_EQ(second.diskState(), DiskState::Same) << "its own save";
    EXPECT_EQ(first.diskState(), DiskState::Changed);

    // Touched, same content: unchanged.
    ASSERT_FALSE(first.open(file));
    const timespec times[2] = {{0, UTIME_NOW}, {1000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(first.diskState(), DiskState::Same);

    std::filesystem::remove(file);
    EXPECT_EQ(first.diskState(), DiskState::Gone);
}

// A server that was never saved is estimated, swept and compared as it stands.
TEST(ServerSession, EstimatesSweepsAndComparesAServerNeverSaved) {
    const TempDir dir;
    const auto other = dir.write("other.mqs", "[server]\nedition = 3\nclients = 300\n");
    ServerSession session;
    session.newServer(3);
    session.document().typeField(Field::RawCapacity, "2048");
    session.document().typeField(Field::Clients, "250");

    const mq::server::Estimate e = session.estimate();
    EXPECT_EQ(session.document().calculator().resultKb, "0") << "estimating changes nothing";
    mq::server::Sweep sweep = session.sweep({mq::server::Opt::Clients, 250, 260, 10});
    EXPECT_EQ(std::memcmp(&sweep.estimate(0).figures, &e.figures, sizeof e.figures), 0);
    EXPECT_EQ(sweep.estimate(1).calc.clients, 260);

    const mq::server::Comparison c = session.compareWith(other);
    const auto clients = std::find_if(c.inputs.begin(), c.inputs.end(),
                                      [](const mq::server::CompareRow& r) { return r.name == "clients"; });
    ASSERT_NE(clients, c.inputs.end());
    EXPECT_EQ(clients->a, "250");
    EXPECT_EQ(clients->b, "300");
}

// A server that a file cannot give exactly (a box the calculator keeps after the edition changed to
// one that hides it) cannot be saved, but is still compared, its inputs listed as a file would hold them.
TEST(ServerSession, ComparesAServerThatAFileCannotGiveExactly) {
    const TempDir dir;
    const auto other = dir.write("other.mqs", "[server]\nedition = 1\nclients = 40\n");
    ServerSession session;
    const auto file = dir.write("start.mqs", "[server]\nedition = 3\ncompression = true\nclients = 40\n");
    ASSERT_FALSE(session.open(file).has_value());
    session.selectEdition(1);
    EXPECT_THROW((void)session.save(), mq::server::UsageError);

    const mq::server::Comparison c = session.compareWith(other);
    EXPECT_FALSE(c.figures.empty());
    // Edition and clients are as the file has them and the hidden box is no input; the directory text
    // the calculator still holds from edition 3 is.
    ASSERT_EQ(c.inputs.size(), 1u);
    EXPECT_EQ(c.inputs[0].name, "tds-kb");
    EXPECT_EQ(c.inputs[0].a, "1792");
}

} // namespace
