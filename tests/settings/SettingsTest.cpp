/*
 * Checks how the settings file is found, read and cached. The location tests hand made-up
 * environments or temporary folders to settingsDirectories and locateSettings. The reader tests
 * write a small INI file, or parse text held in memory, and question a SettingsReader about it.
 * Failures that must end the tool are caught as FatalSettingsError and their whole message is
 * compared, so a change of wording breaks these tests too.
 */
#include "settings/Settings.h"
#include "settings/Errors.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <sys/stat.h>

namespace {

using Env = std::map<std::string, std::string>;

// The lambda takes the place of getenv: it gives null for a name the map lacks, so that a variable
// that is unset and one that is empty stay different cases. The pointers it returns point into
// env, which outlives the call even when a test passes a temporary map.
mq::SettingsDirectories dirsFrom(const Env& env) {
    return mq::settingsDirectories([&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

TEST(SettingsLocation, DirectoriesFollowTheEnvironment) {
    auto d = dirsFrom({{"MEMQUILL_WINDOWS_DIR", "/w"}, {"MEMQUILL_SYSTEM_DIR", "/s"}, {"HOME", "/h"}});
    EXPECT_EQ(*d.windowsDir, "/w");
    EXPECT_EQ(*d.systemDir, "/s");
    // XDG_CONFIG_HOME wins over HOME and has memquill appended, while the two MEMQUILL_ folders
    // above are taken as they stand.
    d = dirsFrom({{"XDG_CONFIG_HOME", "/x"}, {"HOME", "/h"}});
    EXPECT_EQ(*d.windowsDir, "/x/memquill");
    EXPECT_EQ(d.systemSearch.at(0), "/etc/xdg/memquill");
    d = dirsFrom({{"HOME", "/h"}});
    EXPECT_EQ(*d.windowsDir, "/h/.config/memquill");
    // With no variable to build a user folder from, the optional stays empty, so code that uses it
    // must test it before dereferencing.
    d = dirsFrom({});
    EXPECT_FALSE(d.windowsDir.has_value());
}

// The machine-wide file is looked for the XDG way: memquill/ in every folder of $XDG_CONFIG_DIRS
// (/etc/xdg when it is empty), then the folder the installation put it in.
TEST(SettingsLocation, MachineWideFoldersFollowXdg) {
    const std::filesystem::path installed(mq::kInstalledSystemDir);
    // The entry "rel::/a:" splits into "rel", "", "/a" and "", of which "/a" alone is kept. In the
    // last row the parent of the installed folder is listed: appending memquill gives the
    // installed folder again, and the search must not hold it twice.
    const struct {
        const char* rule;
        Env env;
        std::vector<std::filesystem::path> search;
    } rows[] = {
        {"default", {}, {"/etc/xdg/memquill", installed}},
        {"empty", {{"XDG_CONFIG_DIRS", ""}}, {"/etc/xdg/memquill", installed}},
        {"every folder in order",
         {{"XDG_CONFIG_DIRS", "/a:/b/c"}},
         {"/a/memquill", "/b/c/memquill", installed}},
        {"relative and empty entries skipped", {{"XDG_CONFIG_DIRS", "rel::/a:"}}, {"/a/memquill", installed}},
        {"the installed folder once", {{"XDG_CONFIG_DIRS", installed.parent_path().string()}}, {installed}},
    };
    for (const auto& row : rows) {
        const mq::SettingsDirectories d = dirsFrom(row.env);
        EXPECT_FALSE(d.systemDir.has_value()) << row.rule;
        EXPECT_EQ(d.systemSearch, row.search) << row.rule;
    }
    // The last row above depends on this ending: parent_path() takes memquill off and the search
    // puts it back.
    EXPECT_TRUE(std::string_view(mq::kInstalledSystemDir).ends_with("/xdg/memquill"))
        << mq::kInstalledSystemDir;
    const mq::SettingsDirectories given =
        dirsFrom({{"MEMQUILL_SYSTEM_DIR", "/s"}, {"XDG_CONFIG_DIRS", "/a"}});
    EXPECT_EQ(*given.systemDir, "/s");
    EXPECT_TRUE(given.systemSearch.empty()) << "a given folder is the only one";
}

TEST(SettingsLocation, TheFirstMachineWideFolderThatHasTheFileWins) {
    mq::test::TempDir user, first, second;
    const auto secondFile = second.write("mquil.ini", "[MQUIL]\n");
    // The search starts with a folder that does not exist and one that is still empty. Both must
    // be passed over without an error to reach the third.
    mq::SettingsDirectories dirs{
        user.path(), std::nullopt, {first.path() / "none", first.path(), second.path()}};
    EXPECT_EQ(mq::locateSettings(dirs), secondFile);
    // The same dirs now give another answer, because the earlier folder has gained a file. Its odd
    // capitals show that the name is matched without case here as well.
    const auto firstFile = first.write("Mquil.Ini", "[MQUIL]\n");
    EXPECT_EQ(mq::locateSettings(dirs), firstFile);
}

// Whatever bears the name is the settings file: one that cannot be read is an error that names it
// and says why, never a file without keys and never a wait for a FIFO's writer.
TEST(SettingsReader, AFileThatCannotBeReadIsFatalWithTheReason) {
    // The machine folder holds a good file on purpose: falling back to it would hide the broken
    // entry in the user's folder.
    mq::test::TempDir user, machine;
    machine.write("mquil.ini", "[MQUIL]\nLanguage=001\n");
    const struct {
        const char* rule;
        // Each lambda has a type of its own, and std::function gives the rows a common one. It
        // returns void because ASSERT_EQ may only stand in a function that returns nothing.
        std::function<void(const std::filesystem::path&)> make;
        std::string reason;
    } rows[] = {
        {"folder", [](const auto& p) { std::filesystem::create_directory(p); }, "Is a directory"},
        {"FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "it is not a regular file"},
    };
    for (const auto& row : rows) {
        const auto path = user.path() / "mquil.ini";
        // Clears the entry of the row before. Without it mkfifo would fail, since the folder would
        // still bear the name.
        std::filesystem::remove_all(path);
        row.make(path);
        const mq::SettingsDirectories dirs{user.path(), machine.path()};
        ASSERT_EQ(mq::locateSettings(dirs), path) << row.rule << ": the user's entry comes first";
        mq::SettingsCache cache;
        // Both constructors must refuse the entry with the same message, so the cached path is
        // tried as well as the direct one.
        for (const bool cached : {false, true}) {
            try {
                const mq::SettingsReader reader =
                    cached ? mq::SettingsReader(path, cache) : mq::SettingsReader(path);
                ADD_FAILURE() << row.rule << ": read as a file with the language "
                              << reader.read(mq::keys::Language);
            } catch (const mq::FatalSettingsError& e) {
                EXPECT_EQ(e.what(), "Cannot read the settings file " + path.string() + ": " + row.reason)
                    << row.rule << (cached ? ", through a cache" : "");
            }
        }
    }
}

// The settings file is a few dozen KiB: one over its limit ends the tool with a message, also when
// it grows while it is read, and costs no more memory than the limit.
TEST(SettingsReader, AFileOverTheLimitIsFatalWithTheLimit) {
    mq::test::TempDir dir;
    // The two lines at the start take 21 bytes, so the file is 21 bytes over the limit.
    const auto path =
        dir.write("mquil.ini", "[MQUIL]\nLanguage=ENG\n" + std::string(mq::kMaxSettingsFile, ';'));
    try {
        const mq::SettingsReader reader(path);
        ADD_FAILURE() << "read a file of " << std::filesystem::file_size(path) << " bytes";
    } catch (const mq::FatalSettingsError& e) {
        EXPECT_EQ(e.what(), "Cannot read the settings file " + path.string() +
                                ": it is larger than 4 MiB (4194304 bytes)");
    }
    // Cuts off the last 21 semicolons and leaves the keys at the start alone. The limit itself is
    // therefore still allowed.
    std::filesystem::resize_file(path, mq::kMaxSettingsFile);
    EXPECT_EQ(mq::SettingsReader(path).read(mq::keys::Language), "ENG") << "a file of exactly the limit";
}

// A value error names the file, the line and the key, so that the user knows what to mend.
TEST(SettingsReader, PlacesAValueByFileLineAndKey) {
    mq::test::TempDir dir;
    const auto path = dir.write("mquil.ini", "[MQUIL]\nLanguage=ENG\n\n[ENG]\nA1=x\nStats_Spacing=4O\n");
    const mq::SettingsReader reader(path);
    // Section and key are found without regard to case, but the message repeats them as the caller
    // spelled them.
    EXPECT_EQ(reader.place("eng", "stats_spacing"), path.string() + ":6: key 'stats_spacing' in [eng]: ");
    EXPECT_EQ(reader.place("ENG", "F1"), path.string() + ": key 'F1' in [ENG]: ") << "a key the file lacks";
    EXPECT_EQ(mq::SettingsReader(mq::IniFile()).place("ENG", "F1"), "key 'F1' in [ENG]: ");
}

TEST(SettingsLocation, UserFolderFirstThenMachineWide) {
    mq::test::TempDir user, machine;
    const auto machineFile = machine.write("mquil.ini", "[MQUIL]\n");
    EXPECT_EQ(mq::locateSettings({user.path(), machine.path()}), machineFile) << "only in the system folder";
    const auto userFile = user.write("MQUIL.INI", "[MQUIL]\n");
    EXPECT_EQ(mq::locateSettings({user.path(), machine.path()}), userFile) << "name matched without case";
    EXPECT_EQ(mq::locateSettings({std::nullopt, machine.path()}), machineFile)
        << "a folder that is not given";
}

TEST(SettingsLocation, MissingEverywhereIsFatal) {
    mq::test::TempDir user, machine;
    try {
        mq::locateSettings({user.path(), machine.path()});
        FAIL();
    } catch (const mq::FatalSettingsError& e) {
        // EXPECT_EQ on two C strings would compare their addresses; EXPECT_STREQ compares the
        // characters.
        EXPECT_STREQ(e.what(), "Missing MQUIL.INI file in windows directory!");
    }
}

TEST(SettingsReader, LanguageCodeIsTheFirstThreeCharacters) {
    EXPECT_EQ(mq::languageCode("0012"), "001");
    EXPECT_EQ(mq::languageCode("EN"), "EN");
    // The value 0012 is cut to 001 before the section is chosen, so text() reads from [001]. A key
    // missing there gives "ERROR" and does not throw.
    const mq::SettingsReader reader(mq::IniFile::fromText("[MQUIL]\nLanguage=0012\n[001]\nX=hello\n"));
    EXPECT_EQ(reader.language(), "001");
    EXPECT_EQ(reader.text("X"), "hello");
    EXPECT_EQ(reader.text("Y"), "ERROR");
}

TEST(SettingsReader, ValueErrorCountsAsMissingAndDefaultsApply) {
    const mq::SettingsReader missing(mq::IniFile::fromText("[MQUIL]\nLanguage=ERROR\n"));
    EXPECT_FALSE(missing.language().has_value());
    EXPECT_EQ(missing.read(mq::keys::Music), "ON");
    EXPECT_EQ(missing.read(mq::keys::Debug), "NO");
    // Section and key are written in lower case here and still match, while the value comes back
    // with its case unchanged.
    const mq::SettingsReader off(mq::IniFile::fromText("[mquil]\nmusic=off\n"));
    EXPECT_EQ(off.read(mq::keys::Music), "off") << "compared exactly by the caller";
}

// Readers of one unchanged file that share a cache share its parse; a change, however soon after the
// last write and whatever its size, is seen by the next reader.
TEST(SettingsReader, SeesEveryChangeOfTheFile) {
    mq::test::TempDir dir;
    mq::SettingsCache cache;
    const auto file = dir.write("mquil.ini", "[MQUIL]\nMusic=AAA\n");
    // Makes a new reader at each call, since a reader does not see later changes; what the calls
    // share is the cache.
    const auto music = [&] { return mq::SettingsReader(file, cache).read(mq::keys::Music); };
    EXPECT_EQ(music(), "AAA");
    // The two files may even carry the same write time, so a cache that compared just time and
    // size could still answer AAA.
    dir.write("mquil.ini", "[MQUIL]\nMusic=BBB\n"); // at once, same size
    EXPECT_EQ(music(), "BBB");

    // An old file is kept between readers; writing it again makes it new.
    std::filesystem::last_write_time(file,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const mq::SettingsReader kept(file, cache);
    EXPECT_EQ(kept.read(mq::keys::Music), "BBB");
    // Compares addresses, not contents. Because kept is still alive, its parse cannot be freed and
    // its address reused, which also makes the two inequalities below meaningful.
    EXPECT_EQ(&mq::SettingsReader(file, cache).ini(), &kept.ini()) << "an unchanged old file is parsed once";
    mq::SettingsCache another;
    EXPECT_NE(&mq::SettingsReader(file, another).ini(), &kept.ini()) << "each cache keeps its own parse";
    EXPECT_NE(&mq::SettingsReader(file).ini(), &kept.ini()) << "a reader without a cache parses the file";
    dir.write("mquil.ini", "[MQUIL]\nMusic=CCC\n");
    EXPECT_EQ(music(), "CCC");
    EXPECT_EQ(kept.read(mq::keys::Music), "BBB") << "a reader keeps the file as it was when it was made";

    // The cache has just held CCC, yet the removed file must give the default. Unlike a folder or
    // a FIFO under that name, a missing file is no error for the reader.
    std::filesystem::remove(file);
    EXPECT_EQ(music(), "ON") << "a file that is gone reads as empty";
}

} // namespace
