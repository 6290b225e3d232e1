#include "settings/SafeFile.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(SafeFile, ChangeSeesNothingForANewFileAndTheContentOfAnExistingOne) {
    mq::test::TempDir dir;
    const fs::path file = dir.path() / "servers.ini";
    std::optional<std::string> seen = "not called";
    mq::updateFile(file, [&](const std::optional<std::string>& current) {
        seen = current;
        return std::string("first\n");
    });
    EXPECT_EQ(seen, std::nullopt);
    mq::updateFile(file, [&](const std::optional<std::string>& current) {
        seen = current;
        return *current + "second\n";
    });
    EXPECT_EQ(seen, "first\n");
    EXPECT_EQ(mq::test::readFile(file), "first\nsecond\n");
}

// A change that gives up leaves the file as it was and lets the next save take the lock.
TEST(SafeFile, ChangeThatThrowsLeavesTheFileAndTheLock) {
    mq::test::TempDir dir;
    const fs::path file = dir.write("servers.ini", "old\n");
    EXPECT_THROW(
        mq::updateFile(
            file, [](const std::optional<std::string>&) -> std::string { throw std::runtime_error("no"); }),
        std::runtime_error);
    EXPECT_EQ(mq::test::readFile(file), "old\n");
    mq::replaceFile(file, "new\n");
    EXPECT_EQ(mq::test::readFile(file), "new\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

// A save that was killed leaves its temporary file; the next save of the same file removes it while
// it holds the lock, and leaves everything else in the folder alone.
TEST(SafeFile, ASaveRemovesWhatKilledSavesOfItsFileLeftBehind) {
    mq::test::TempDir dir;
    const fs::path file = dir.write("server.mqs", "old\n");
    const std::vector<std::string> stale{"server.mqs.tmp-0123456789ab", "server.mqs.tmp-vvvvvvvvvvvv"};
    const std::vector<std::string> others{
        "server.mqs.tmp-0123456789a",   // too short: no name a save makes
        "server.mqs.tmp-0123456789abc", // too long
        "server.mqs.tmp-0123456789AB",  // not the save's letters
        "other.mqs.tmp-0123456789ab",   // another file's
        "server.mqs.bak",
        "server.mqs.tmp-linkedlinked", // a link is never a leftover
    };
    for (const std::string& name : stale)
        dir.write(name, "half a save");
    for (const std::string& name : others)
        if (name != "server.mqs.tmp-linkedlinked") dir.write(name, "keep");
    fs::create_symlink("server.mqs.bak", dir.path() / "server.mqs.tmp-linkedlinked");

    mq::replaceFile(file, "new\n");

    EXPECT_EQ(mq::test::readFile(file), "new\n");
    for (const std::string& name : stale)
        EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
    for (const std::string& name : others)
        EXPECT_TRUE(fs::exists(fs::symlink_status(dir.path() / name))) << name;
}

// A change reads the existing file only up to the limit: a larger one is no file this tool wrote.
TEST(SafeFile, AChangeRefusesAnExistingFileOverItsLimit) {
    mq::test::TempDir dir;
    const fs::path file = dir.write("PRODUCTS.INI", std::string(5000, 'x'));
    bool changed = false;
    try {
        mq::updateFile(
            file,
            [&](const std::optional<std::string>&) {
                changed = true;
                return std::string("new");
            },
            4096);
        FAIL() << "the file was read";
    } catch (const mq::FileWriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write " + file.string() + ": the existing file is larger than 4 KiB (4096 bytes)");
    }
    EXPECT_FALSE(changed);
    EXPECT_EQ(mq::test::readFile(file), std::string(5000, 'x'));
}

// The settings writer saves the same way: through a link, which stays.
TEST(SafeFile, IniSaveWritesThroughALink) {
    mq::test::TempDir dir;
    const fs::path target = dir.write("real.ini", "[Keep]\na=1\n");
    const fs::path link = dir.path() / "link.ini";
    fs::create_symlink("real.ini", link);
    mq::IniFile ini(link);
    ini.write("Page", "Name", "Agents");
    ini.save(link);
    EXPECT_TRUE(fs::is_symlink(link));
    const mq::IniFile back(target);
    EXPECT_EQ(back.read("Keep", "a", ""), "1");
    EXPECT_EQ(back.read("Page", "Name", ""), "Agents");
}

} // namespace
