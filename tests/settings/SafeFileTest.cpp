#include "settings/SafeFile.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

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
