#include "server/ServerFile.h"
#include "server/RecentFiles.h"
#include "server/SizingFile.h"
#include "settings/InputFile.h"
#include "settings/SafeFile.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>

namespace {

using mq::server::Given;
using mq::server::Opt;
using mq::server::ServerDocument;
using mq::server::Total;
using mq::server::UsageError;
using mq::test::readFile;
using mq::test::TempDir;
using testing::HasSubstr;
using testing::Not;

ServerDocument fromText(std::string_view text) {
    Given given(mq::server::Source::File);
    mq::server::readSizingText(text, "server.mqs", given);
    return mq::server::buildServer(given);
}

// The file a server saves, read back as the windows open it.
ServerDocument reopened(const ServerDocument& server, std::string* text = nullptr) {
    const std::string saved = mq::server::serverText(server);
    if (text) *text = saved;
    return fromText(saved);
}

const std::string& total(const ServerDocument& server, Total t) {
    return server.calculator().totals[static_cast<std::size_t>(t)];
}

// Both servers calculate to the same figures, total files and result texts, bit for bit.
void expectSameFigures(ServerDocument a, ServerDocument b) {
    a.calculate();
    b.calculate();
    EXPECT_EQ(std::memcmp(&a.figures(), &b.figures(), sizeof(mq::Figures)), 0);
    EXPECT_EQ(a.calculator().totalFiles.text(), b.calculator().totalFiles.text());
    EXPECT_EQ(a.calculator().resultKb, b.calculator().resultKb);
    EXPECT_EQ(a.calculator().resultMb, b.calculator().resultMb);
}

// The server a user sees: the calculator's controls and every dialog.
void expectSameServer(const ServerDocument& a, const ServerDocument& b) {
    const ServerDocument::Calculator &ca = a.calculator(), &cb = b.calculator();
    EXPECT_EQ(ca.rawCapacity, cb.rawCapacity);
    EXPECT_EQ(ca.clients, cb.clients);
    EXPECT_EQ(ca.totalFiles, cb.totalFiles);
    EXPECT_EQ(ca.cdSupport, cb.cdSupport);
    EXPECT_EQ(ca.totals, cb.totals);
    EXPECT_EQ(a.fileCache(), b.fileCache());
    EXPECT_EQ(a.averageFileSize(), b.averageFileSize());
    EXPECT_TRUE(a.modules() == b.modules());
    EXPECT_TRUE(a.products() == b.products());
    EXPECT_EQ(a.directory().userObjects, b.directory().userObjects);
    EXPECT_EQ(a.directory().total, b.directory().total);
    EXPECT_EQ(a.mirrored().assignedMb, b.mirrored().assignedMb);
    expectSameFigures(a, b);
}

struct FileCase {
    const char* name;
    const char* server; // the lines of [server]
};
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class HandWrittenFile : public testing::TestWithParam<FileCase> {};

// A file written for the estimator opens as a server that saves to a file of the same server, and
// saved again, to the same text.
TEST_P(HandWrittenFile, OpensAndSavesToTheSameServer) {
    const ServerDocument first = fromText(std::string("[server]\n") + GetParam().server);
    std::string text;
    const ServerDocument second = reopened(first, &text);
    expectSameServer(first, second);
    std::string again;
    reopened(second, &again);
    EXPECT_EQ(again, text);
    EXPECT_THAT(text, HasSubstr("[memquill]\nfile-version = 1\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, HandWrittenFile,
    testing::Values(
        FileCase{"EditionOnly", "edition = 1\n"},
        FileCase{"WorkedExample",
                 "edition=3\nraw-mb=2048\nmirror=yes\nblock-kb=8\ncompression=on\n"
                 "suballocation=true\nclients=250\ntotal-files=50000\nos2-files=100000\n"
                 "os2-sub=true\nmac-files=20000\ncd-mb=650\ncd-files=10000\nmodules-kb=1500\n"},
        FileCase{"EveryDialog",
                 "edition = 4\nraw-mb = 4096\ncd-mb = 650\nclients = 120\nfile-cache-kb = 300\n"
                 "avg-file-kb = 20\nmodules = Kitman, QUEMAN, fardesk\nmodules-other-kb = 250\n"
                 "mac-services = true\nmac-afp-sessions = 40\nmac-adsp = 3\n"
                 "router-protocols = tcp-ip, ppp, sna\nrouter-ppp-links = 2\nrouter-medium = tokenring\n"
                 "router-extra-buffers = 100\nnms = true\ntrafilon-agent = true\nconnect = true\n"
                 "video-clients = 5\ngroupware-users = 50\ngroupware-access = direct-mapped\n"
                 "groupware-file-threads = 4\ngroupware-tcp-threads = 2\ntds-users = 500\n"
                 "tds-other = 300\nmrx-mb = 8\n"},
        FileCase{"SubTotalTexts", "edition = 2\nproducts-kb = 12\nmrx-kb = 4096\n"}),
    [](const testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// A field left at what a show gives stays so: the raw capacity's 0 is below its range and no file
// key can hold it, so it is left out, and the server comes back with 0, not the minimum.
TEST(ServerFile, KeepsAFieldAtItsFreshValue) {
    ServerDocument server = fromText("[server]\nedition = 1\n");
    EXPECT_EQ(server.calculator().rawCapacity.text(), "0");
    std::string text;
    const ServerDocument again = reopened(server, &text);
    EXPECT_THAT(text, Not(HasSubstr("raw-mb")));
    EXPECT_EQ(again.calculator().rawCapacity.text(), "0");
    server.calculate();
    EXPECT_EQ(server.calculator().resultKb, "2448.60");
}

// A dialog changed after it handed its total over (here OPTIVOL, checked by CD support after the
// modules dialog closed) keeps both: the dialog's state and the total the calculator holds.
TEST(ServerFile, KeepsADialogChangedAfterItHandedItsTotalOver) {
    ServerDocument server = fromText("[server]\nedition = 4\n");
    server.checkModule(0, true); // KITMAN
    server.checkModule(1, true); // QUEMAN
    server.typeOtherModules("300");
    server.closeModules();
    ASSERT_EQ(total(server, Total::Modules), "1100");
    server.checkCdSupport(true);
    ASSERT_EQ(server.modules().controls().ETotalmem, "1250");

    std::string text;
    ServerDocument again = reopened(server, &text);
    EXPECT_THAT(text, HasSubstr("file-version = 2\n"));
    EXPECT_THAT(text, HasSubstr("modules = kitman,queman\n"));
    EXPECT_THAT(text, HasSubstr("modules-kb = 1100\n"));
    expectSameServer(server, again);
    again.closeModules(); // closing the dialog hands its own total over, as before the save
    EXPECT_EQ(total(again, Total::Modules), "1250");
}

// The memory assigned before the total was handed over is what the file keeps; the dialog of the
// server opened again shows it at every show, where a server whose memory was never set starts
// from the edition's default.
TEST(ServerFile, KeepsTheMirroredServerDialogsMemory) {
    ServerDocument server = fromText("[server]\nedition = 4\n");
    server.showMirrored();
    server.typeAssignedMemory("16");
    server.closeMirrored();
    std::string text;
    const ServerDocument again = reopened(server, &text);
    EXPECT_THAT(text, HasSubstr("mrx-mb = 16\n"));
    EXPECT_THAT(text, Not(HasSubstr("mrx-kb")));
    EXPECT_EQ(total(again, Total::Mirrored), "16384");
    expectSameServer(server, again);
    ServerDocument shown = again;
    shown.showMirrored();
    EXPECT_EQ(shown.mirrored().assignedMb.text(), "16");
    EXPECT_TRUE(shown.mirrored() == again.mirrored()) << "looking at the dialog changes nothing";
    shown.showCalculator(); // a server begun anew: its memory was never set
    shown.showMirrored();
    EXPECT_EQ(shown.mirrored().assignedMb.text(), "5");
}

TEST(ServerFile, KeepsASubTotalTypedOverBesideItsDialog) {
    ServerDocument server = fromText("[server]\nedition = 3\nmodules = kitman\n");
    server.typeTotal(Total::Modules, "777");
    server.typeTotal(Total::Directory, "2000");
    std::string text;
    const ServerDocument again = reopened(server, &text);
    EXPECT_THAT(text, HasSubstr("modules = kitman\n"));
    EXPECT_THAT(text, HasSubstr("modules-kb = 777\n"));
    EXPECT_THAT(text, HasSubstr("tds-kb = 2000\n"));
    expectSameServer(server, again);
}

// The router's extra buffers count only at its next event: the file holds what counted.
TEST(ServerFile, SavesTheRouterBuffersThatCountedNotThoseTypedSince) {
    ServerDocument server = fromText("[server]\nedition = 3\n");
    mq::ProductsModel& products = server.products();
    products.checkRouter(true);
    products.checkProtocol(mq::Protocol::TcpIp, true);
    products.typeExtraBuffers("100");
    products.selectMedium(2); // counts the 100
    products.typeExtraBuffers("300");
    server.closeProducts();
    std::string text;
    const ServerDocument again = reopened(server, &text);
    EXPECT_THAT(text, HasSubstr("router-extra-buffers = 100\n"));
    EXPECT_EQ(total(again, Total::Products), total(server, Total::Products));
    expectSameFigures(server, again);
}

TEST(ServerFile, KeepsASubTotalTextAsTypedAndRefusesOneAFileCannotHold) {
    ServerDocument server = fromText("[server]\nedition = 3\n");
    server.typeTotal(Total::Modules,
                     " 12 "); // not a whole number: Calculate says so, and so does the estimator
    EXPECT_EQ(total(reopened(server), Total::Modules), " 12 ");

    server.typeTotal(Total::Modules, "12\n34");
    EXPECT_THROW(mq::server::serverText(server), UsageError);
}

// A server that options cannot give exactly (here a box the calculator still holds after the
// edition changed to one that hides it) is refused by serverOptions, but still described: the
// options a file would hold, for a list of the server's inputs.
TEST(ServerFile, DescribesAServerThatItsOptionsDoNotGiveExactly) {
    ServerDocument server =
        fromText("[server]\nedition = 3\ncompression = true\nclients = 40\ntds-users = 9\n");
    const mq::Edition& alto = mq::kEditions[0];
    ASSERT_FALSE(alto.showsOptions);
    server.selectEdition(alto.osFlag, alto.baseCoreOS);
    EXPECT_THROW(mq::server::serverOptions(server), UsageError);
    const Given described = mq::server::describeServer(server);
    EXPECT_EQ(described.value(Opt::Edition), "1");
    EXPECT_EQ(described.value(Opt::Clients), "40");
    EXPECT_FALSE(described.has(Opt::Compression)) << "a box the edition does not show";
    EXPECT_FALSE(described.has(Opt::TdsUsers)) << "a dialog the edition does not offer";
    EXPECT_EQ(described.value(Opt::TdsKb), "1866") << "its total as the calculator holds it";
}

struct BadFile {
    const char* name;
    const char* text;
    const char* message; // after "bad.mqs:"
};
void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class BadServerFile : public testing::TestWithParam<BadFile> {};

TEST_P(BadServerFile, IsRefusedWithItsFileLineAndKey) {
    const TempDir dir;
    const auto file = dir.write("bad.mqs", GetParam().text);
    try {
        mq::server::readServerFile(file);
        FAIL() << "opened";
    } catch (const UsageError& e) {
        EXPECT_THAT(e.what(), HasSubstr(file.string() + ":" + GetParam().message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadServerFile,
    testing::Values(
        BadFile{"NotAServerFile", "\x89PNG\r\n\x1a\n", " has no [server] section"},
        BadFile{"UnknownKey", "[server]\nedition = 3\nclient = 4\n", "3: unknown key 'client'"},
        BadFile{"OutOfRange", "[server]\nedition = 3\nclients = 0\n", "3: key 'clients' must lie between 1"},
        BadFile{"NotOffered", "[server]\nedition = 1\ntds-users = 5\n", "3: key 'tds-users' is not offered"},
        BadFile{"NewerVersion", "[memquill]\nfile-version = 3\n[server]\nedition = 3\nnew-key = 1\n",
                "2: the file was written by a newer Memquill (file version 3)"},
        BadFile{"BadVersion", "[memquill]\nfile-version = one\n[server]\nedition = 3\n",
                "2: key 'file-version' needs a whole number"},
        BadFile{"UnknownVersionKey", "[memquill]\nwriter = me\n[server]\nedition = 3\n",
                "2: unknown key 'writer' in [memquill]"},
        BadFile{"NoEdition", "[server]\nclients = 4\n", " key 'edition' is required"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(ServerFile, AFileThatCannotBeReadIsAReadError) {
    const TempDir dir;
    EXPECT_THROW(mq::server::readServerFile(dir.path()), mq::FileReadError);
    EXPECT_THROW(mq::server::readServerFile(dir.path() / "missing.mqs"), mq::FileReadError);
}

TEST(RecentFiles, KeepsTheNewestFiveOnceEachAcrossRuns) {
    const TempDir dir;
    const auto store = dir.path() / "config" / "memquill" / "recent-servers";
    mq::server::RecentFiles recent(store);
    recent.load(); // no list yet
    EXPECT_TRUE(recent.files().empty());
    for (const char* name : {"a.mqs", "b.mqs", "c.mqs", "d.mqs", "e.mqs", "f.mqs", "c.mqs"})
        recent.add(dir.path() / name);
    recent.add(dir.path() / "bad\nname.mqs"); // cannot be a line of the list
    mq::server::RecentFiles again(store);
    again.load();
    const std::vector<std::filesystem::path> expected{dir.path() / "c.mqs", dir.path() / "f.mqs",
                                                      dir.path() / "e.mqs", dir.path() / "d.mqs",
                                                      dir.path() / "b.mqs"};
    EXPECT_EQ(again.files(), expected);
    again.remove(dir.path() / "f.mqs");
    recent.load();
    EXPECT_EQ(recent.files().size(), 4u);
}

TEST(RecentFiles, AListThatCannotBeWrittenOrReadIsAnErrorNamingIt) {
    const TempDir dir;
    const auto blocker = dir.write("config", "a file where the folder should be");
    mq::server::RecentFiles recent(blocker / "memquill" / "recent-servers");
    try {
        recent.add(dir.path() / "a.mqs");
        FAIL() << "written";
    } catch (const std::runtime_error& e) { // read again first, which fails already
        EXPECT_THAT(e.what(), HasSubstr("recent-servers"));
    }
    std::filesystem::create_directories(dir.path() / "folder");
    mq::server::RecentFiles unreadable(dir.path() / "folder");
    EXPECT_THROW(unreadable.load(), mq::FileReadError);
}

TEST(RecentFiles, LivesInTheUsersConfigurationFolder) {
    const auto env = [](const char* xdg, const char* home) {
        return [=](const char* name) -> const char* {
            return std::strcmp(name, "XDG_CONFIG_HOME") == 0 ? xdg
                   : std::strcmp(name, "HOME") == 0          ? home
                                                             : nullptr;
        };
    };
    EXPECT_EQ(mq::server::recentFilesStore(env("/x", "/h")), "/x/memquill/recent-servers");
    EXPECT_EQ(mq::server::recentFilesStore(env("", "/h")), "/h/.config/memquill/recent-servers");
    EXPECT_EQ(mq::server::recentFilesStore(env(nullptr, nullptr)), "");
}

} // namespace
