#include "server/ServerFile.h"
#include "model/Calculation.h"
#include "model/MirroredServer.h"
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
using mq::server::ServerRequest;
using mq::server::ServerState;
using mq::server::UsageError;
using mq::test::readFile;
using mq::test::TempDir;
using testing::HasSubstr;

// What the windows hold after opening a request: every dialog exists, cleared when the file does
// not use it, and each sub-total field holds what its dialog handed over.
struct Windows {
    mq::CalcInputs calc;
    mq::ModulesModel modules;
    mq::ProductsModel products;
    ServerState state() const {
        ServerState s{calc, &modules, &products, directory, mirroredMB};
        return s;
    }
    mq::server::DirectoryDialogInputs directory;
    std::int32_t mirroredMB = 0;
};

Windows opened(const ServerRequest& request) {
    Windows w;
    w.calc = request.calc;
    mq::server::resolveSubTotals(request, w.calc);
    if (request.modules)
        w.modules = *request.modules;
    else if (request.calc.cdSupport)
        w.modules.checkRow(mq::kOptivolIndex, true);
    if (request.products)
        w.products = *request.products;
    else
        w.products.setEdition(request.calc.osFlag);
    w.directory = request.directory.value_or(mq::server::DirectoryDialogInputs{});
    w.mirroredMB = request.mirroredMB.value_or(mq::mrxDefaultMB(request.calc.osFlag));
    return w;
}

ServerRequest fromText(std::string_view text) {
    Given given(mq::server::Source::File);
    mq::server::readSizingText(text, "server.mqs", given);
    return mq::server::buildServer(given);
}

struct Result {
    mq::Figures figures;
    mq::CalcResult result;
};
Result calculated(const mq::CalcInputs& in) {
    Result r{};
    r.result = mq::calculate(in, r.figures);
    return r;
}

void expectSameFigures(const mq::CalcInputs& a, const mq::CalcInputs& b) {
    const Result ra = calculated(a), rb = calculated(b);
    EXPECT_EQ(std::memcmp(&ra.figures, &rb.figures, sizeof(mq::Figures)), 0);
    EXPECT_EQ(ra.result.texts.totalKB, rb.result.texts.totalKB);
    EXPECT_EQ(ra.result.texts.totalMB, rb.result.texts.totalMB);
}

// The file a state saves, read back as the windows would open it.
Windows reopened(const ServerState& state, std::string* text = nullptr) {
    const std::string saved = mq::server::serverFileText(mq::server::serverOptions(state));
    if (text) *text = saved;
    return opened(fromText(saved));
}

struct FileCase {
    const char* name;
    const char* server; // the lines of [server]
};
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class HandWrittenFile : public testing::TestWithParam<FileCase> {};

// A file written for the estimator opens in the windows, and what the windows then save gives the
// same figures and, saved again, the same file.
TEST_P(HandWrittenFile, OpensAndSavesToTheSameServer) {
    const Windows first = opened(fromText(std::string("[server]\n") + GetParam().server));
    std::string text;
    const Windows second = reopened(first.state(), &text);
    expectSameFigures(first.calc, second.calc);
    EXPECT_EQ(second.products.controls().EProdTotalmem, first.products.controls().EProdTotalmem);
    EXPECT_EQ(second.modules.controls().rows, first.modules.controls().rows);
    std::string again;
    reopened(second.state(), &again);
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

TEST(ServerFile, SavesTheTextOfASubTotalFieldThatNoLongerHoldsItsDialogsTotal) {
    Windows w = opened(fromText("[server]\nedition = 3\nmodules = kitman\n"));
    w.calc.modulesText = "777"; // typed over the dialog's total
    w.calc.directoryText = "2000";
    std::string text;
    const Windows again = reopened(w.state(), &text);
    EXPECT_THAT(text, HasSubstr("modules-kb = 777\n"));
    EXPECT_THAT(text, Not(HasSubstr("modules = ")));
    EXPECT_THAT(text, HasSubstr("tds-kb = 2000\n"));
    expectSameFigures(w.calc, again.calc);
}

// The router's extra buffers count only at its next event: the file holds what counted.
TEST(ServerFile, SavesTheRouterBuffersThatCountedNotThoseTypedSince) {
    Windows w = opened(fromText("[server]\nedition = 3\n"));
    w.products.checkRouter(true);
    w.products.checkProtocol(mq::Protocol::TcpIp, true);
    w.products.typeExtraBuffers("100");
    w.products.selectMedium(2); // counts the 100
    w.products.typeExtraBuffers("300");
    w.calc.productsText = w.products.controls().EProdTotalmem;
    std::string text;
    const Windows again = reopened(w.state(), &text);
    EXPECT_THAT(text, HasSubstr("router-extra-buffers = 100\n"));
    EXPECT_EQ(again.products.controls().EProdTotalmem, w.products.controls().EProdTotalmem);
    expectSameFigures(w.calc, again.calc);
}

TEST(ServerFile, KeepsASubTotalTextAsTypedAndRefusesOneAFileCannotHold) {
    Windows w = opened(fromText("[server]\nedition = 3\n"));
    w.calc.modulesText = " 12 "; // not a whole number: Calculate says so, and so does the estimator
    const Windows again = opened(fromText(mq::server::serverFileText(mq::server::serverOptions(w.state()))));
    EXPECT_EQ(again.calc.modulesText, " 12 ");

    w.calc.modulesText = "12\n34";
    EXPECT_THROW(mq::server::serverFileText(mq::server::serverOptions(w.state())), UsageError);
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
        mq::server::openServerFile(file);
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
        BadFile{"NewerVersion", "[memquill]\nfile-version = 2\n[server]\nedition = 3\nnew-key = 1\n",
                "2: the file was written by a newer Memquill (file version 2)"},
        BadFile{"BadVersion", "[memquill]\nfile-version = one\n[server]\nedition = 3\n",
                "2: key 'file-version' needs a whole number"},
        BadFile{"UnknownVersionKey", "[memquill]\nwriter = me\n[server]\nedition = 3\n",
                "2: unknown key 'writer' in [memquill]"},
        BadFile{"NoEdition", "[server]\nclients = 4\n", " key 'edition' is required"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(ServerFile, AFileThatCannotBeReadIsAReadError) {
    const TempDir dir;
    EXPECT_THROW(mq::server::openServerFile(dir.path()), mq::FileReadError);
    EXPECT_THROW(mq::server::openServerFile(dir.path() / "missing.mqs"), mq::FileReadError);
}

TEST(ServerFile, AFailedSaveLeavesThePreviousFileWhole) {
    const TempDir dir;
    const auto file = dir.write("server.mqs", "[server]\nedition = 1\n");
    const Windows w = opened(fromText("[server]\nedition = 3\nclients = 40\n"));
    mq::fileSaveHook = [](const std::filesystem::path&) { throw std::runtime_error("disk full"); };
    EXPECT_ANY_THROW(mq::server::saveServerFile(file, mq::server::serverOptions(w.state())));
    mq::fileSaveHook = nullptr;
    EXPECT_EQ(readFile(file), "[server]\nedition = 1\n");
    EXPECT_THROW(mq::server::saveServerFile(file / "under-a-file.mqs", mq::server::serverOptions(w.state())),
                 mq::FileWriteError);

    mq::server::saveServerFile(file, mq::server::serverOptions(w.state()));
    EXPECT_THAT(readFile(file), HasSubstr("clients = 40\n"));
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
    } catch (const mq::FileWriteError& e) {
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
