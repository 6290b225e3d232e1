/*
 * Checks how a page layout is saved into PRODUCTS.INI and what the save does to the file system. A
 * LayoutSnapshot goes through mq::saveLayout, which merges it into whatever the file already
 * holds, and the result is read back with mq::IniFile or compared byte for byte. The later tests
 * cover links, modes, failures and competing processes, mostly with the one-label snapshot from
 * oneLabel(). Several set the global mq::iniSaveHook, which is called during a save, and must
 * clear it again so that later saves are not affected.
 */
#include "model/LayoutFile.h"
#include "settings/IniFile.h"
#include "support/TempDir.h"

#include "support/Cases.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using mq::test::PrintTo;
using mq::test::ruleName;

using mq::ComponentKind;
using mq::FrameShape;

// The page is the tab's index, not its extension number: index 4 is the first extension page. The
// shape matters for frames only, so other kinds leave the default.
mq::PlacedComponent placed(int page, ComponentKind kind, std::string name, std::string text, int left,
                           int top, int width, int height = 21, FrameShape shape = FrameShape::Box) {
    return {page, {kind, std::move(name), std::move(text), left, top, width, height, shape}};
}

// The key names of one section in the order the file holds them.
std::vector<std::string> keysInOrder(const std::filesystem::path& file, const std::string& section) {
    // Reads the raw text instead of using IniFile, since the order of the lines is what is being
    // tested.
    std::istringstream in(mq::test::readFile(file));
    std::vector<std::string> keys;
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        // getline leaves the carriage return of a CRLF line, which would make the section header
        // comparison fail.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Each header line switches collecting on or off. The match is exact, so the caller must
        // give the section's spelling and case as they stand in the file.
        if (!line.empty() && line.front() == '[')
            inside = line == "[" + section + "]";
        else if (inside && line.find('=') != std::string::npos)
            keys.push_back(line.substr(0, line.find('=')));
    }
    return keys;
}

struct LayoutFileTest : testing::Test {
    // Must be declared before file, whose initialiser uses it; members are initialised in order of
    // declaration. Each test gets a folder of its own.
    mq::test::TempDir dir;
    std::filesystem::path file = dir.path() / "PRODUCTS.INI";
};

TEST_F(LayoutFileTest, WritesThePageOnDisplayInKeyOrder) {
    mq::LayoutSnapshot layout;
    layout.extensionCaptions = {"Modems", "Fax servers"};
    layout.displayedIndex = 4;
    layout.displayedCaption = "Modems";
    // Keys are numbered per kind in the order of this list, not after the component names: LB_4_3
    // is the second label of page 4 and becomes LB_2. The label on page 5 must not appear at all,
    // because page 4 is the one on display.
    layout.components = {
        placed(4, ComponentKind::Label, "LB_4_1", "LB1", 50, 50, 50),
        placed(5, ComponentKind::Label, "LB_5_2", "LB2", 50, 50, 50),
        placed(4, ComponentKind::Edit, "ED_4_1", "hello world", 10, 20, 80),
        placed(4, ComponentKind::Frame, "BV_4_1", "", 5, 6, 120, 90, FrameShape::DownLine),
        placed(4, ComponentKind::Label, "LB_4_3", "LB3", 70, 60, 50),
        placed(4, ComponentKind::CheckBox, "CB_4_1", "Licensed", -12, 500, 97),
    };
    mq::saveLayout(file, layout);

    EXPECT_EQ(keysInOrder(file, "TabBook"), (std::vector<std::string>{"Pages", "P1", "P2"}));
    // clang-format off
    EXPECT_EQ(keysInOrder(file, "Tab-Modems"), (std::vector<std::string>{
        "LB_1_Name", "LB_1_Text", "LB_1_Top", "LB_1_Left", "LB_1_Width",
        "ED_1_Name", "ED_1_Text", "ED_1_Top", "ED_1_Left", "ED_1_Width",
        "BV_1_Name", "BV_1_Shape", "BV_1_Top", "BV_1_Left", "BV_1_Width", "BV_1_Height",
        "LB_2_Name", "LB_2_Text", "LB_2_Top", "LB_2_Left", "LB_2_Width",
        "CB_1_Name", "CB_1_Text", "CB_1_Top", "CB_1_Left", "CB_1_Width",
        "MaxLBComponent", "MaxEDComponent", "MaxCBComponent", "MaxBVComponent"}));
    // clang-format on

    const mq::IniFile back(file);
    // Only frames have shape and height keys, and the Max keys hold the count of each kind: two
    // labels make MaxLBComponent=2.
    const std::pair<const char*, const char*> expected[] = {
        {"LB_1_Name", "LB_4_1"}, {"LB_1_Text", "LB1"},       {"LB_1_Top", "50"},
        {"LB_1_Left", "50"},     {"ED_1_Name", "ED_4_1"},    {"ED_1_Text", "hello world"},
        {"ED_1_Top", "20"},      {"ED_1_Left", "10"},        {"ED_1_Width", "80"},
        {"BV_1_Name", "BV_4_1"}, {"BV_1_Shape", "DownLine"}, {"BV_1_Top", "6"},
        {"BV_1_Left", "5"},      {"BV_1_Width", "120"},      {"BV_1_Height", "90"},
        {"LB_2_Name", "LB_4_3"}, {"LB_2_Text", "LB3"},       {"LB_2_Top", "60"},
        {"LB_2_Left", "70"},     {"CB_1_Name", "CB_4_1"},    {"CB_1_Text", "Licensed"},
        {"CB_1_Top", "500"},     {"CB_1_Left", "-12"},       {"CB_1_Width", "97"},
        {"MaxLBComponent", "2"}, {"MaxEDComponent", "1"},    {"MaxCBComponent", "1"},
        {"MaxBVComponent", "1"}};
    // The default "missing" differs from every expected value, so an absent key cannot pass for a
    // match.
    for (const auto& [key, value] : expected)
        EXPECT_EQ(back.read("Tab-Modems", key, "missing"), value) << key;
    EXPECT_EQ(back.read("TabBook", "Pages", ""), "2");
    EXPECT_EQ(back.read("TabBook", "P1", ""), "Modems");
    EXPECT_EQ(back.read("TabBook", "P2", ""), "Fax servers");
}

TEST_F(LayoutFileTest, MaxKeysOnlyForKindsSaved) {
    dir.write("PRODUCTS.INI", ""); // an empty file is a file to keep, not one that cannot be read
    mq::LayoutSnapshot layout;
    layout.extensionCaptions = {"Modems"};
    layout.displayedIndex = 4;
    layout.displayedCaption = "Modems";
    layout.components = {placed(4, ComponentKind::Label, "LB_4_1", "LB1", 50, 50, 50),
                         placed(4, ComponentKind::Label, "LB_4_3", "LB3", 50, 50, 50)};
    mq::saveLayout(file, layout);

    const mq::IniFile back(file);
    EXPECT_EQ(back.read("Tab-Modems", "LB_1_Name", ""), "LB_4_1");
    EXPECT_EQ(back.read("Tab-Modems", "LB_2_Name", ""), "LB_4_3");
    EXPECT_EQ(back.read("Tab-Modems", "MaxLBComponent", ""), "2");
    // Uses find rather than read, to tell an absent key from one with an empty value.
    for (const char* key : {"MaxEDComponent", "MaxCBComponent", "MaxBVComponent"})
        EXPECT_FALSE(back.find("Tab-Modems", key).has_value()) << key;
}

TEST_F(LayoutFileTest, BuiltInPageWithoutComponentsWritesOnlyTheTabBook) {
    mq::LayoutSnapshot layout;
    layout.extensionCaptions = {"Modems"};
    // Index 0 is a built-in page. The only component stands on page 4, so nothing on display is
    // left to save and no section is made for either page.
    layout.displayedIndex = 0;
    layout.displayedCaption = "KV for Mac";
    layout.components = {placed(4, ComponentKind::Label, "LB_4_1", "LB1", 50, 50, 50)};
    mq::saveLayout(file, layout);

    const mq::IniFile back(file);
    EXPECT_EQ(back.read("TabBook", "Pages", ""), "1");
    EXPECT_EQ(back.read("TabBook", "P1", ""), "Modems");
    EXPECT_FALSE(back.hasSection("Tab-KV for Mac"));
    EXPECT_FALSE(back.hasSection("Tab-Modems"));
}

TEST_F(LayoutFileTest, SavesWhatStandsOnThePageNotWhatItsNameSays) {
    // Page-definition names carry the page number: extension page 1 (index 4) holds LB_1_1, and
    // extension page 4 (index 7) holds LB_4_1.
    mq::LayoutSnapshot layout;
    layout.extensionCaptions = {"One", "Two", "Three", "Four"};
    layout.displayedIndex = 4;
    layout.displayedCaption = "One";
    // The two labels share a name but stand on different pages. Selecting by the number in the
    // name would take the "page four" label and miss ED_1_1; selecting by page index takes the
    // first and the last.
    layout.components = {placed(4, ComponentKind::Edit, "ED_1_1", "from the definition", 1, 1, 50),
                         placed(7, ComponentKind::Label, "LB_4_1", "page four", 1, 1, 50),
                         placed(4, ComponentKind::Label, "LB_4_1", "from the editor", 50, 50, 50)};
    mq::saveLayout(file, layout);

    const mq::IniFile back(file);
    EXPECT_EQ(back.read("Tab-One", "ED_1_Name", ""), "ED_1_1");
    EXPECT_EQ(back.read("Tab-One", "LB_1_Text", ""), "from the editor");
    EXPECT_EQ(back.read("Tab-One", "MaxLBComponent", ""), "1");
    EXPECT_EQ(back.read("Tab-One", "MaxEDComponent", ""), "1");
}

TEST_F(LayoutFileTest, OtherKeysOfTheFileStayAndOldValuesAreReplaced) {
    // The section is spelled in lower case on purpose: the save must find it as Tab-Modems and
    // update it, not add a second one.
    dir.write("PRODUCTS.INI", "; kept\n[Notes]\nOwner=IT\n[TabBook]\nPages=7\nP7=Old\n"
                              "[tab-modems]\nLB_1_Text=old text\nRemark=keep me\n");
    mq::LayoutSnapshot layout;
    layout.extensionCaptions = {"Modems"};
    layout.displayedIndex = 4;
    layout.displayedCaption = "Modems";
    layout.components = {placed(4, ComponentKind::Label, "LB_4_1", "new text", 50, 50, 50)};
    mq::saveLayout(file, layout);

    const mq::IniFile back(file);
    EXPECT_EQ(back.read("Notes", "Owner", ""), "IT");
    EXPECT_EQ(back.read("TabBook", "Pages", ""), "1");
    // Pages falls from 7 to 1, but the stale P7 stays, because a save replaces the keys it writes
    // and deletes no others.
    EXPECT_EQ(back.read("TabBook", "P7", ""), "Old");
    EXPECT_EQ(back.read("Tab-Modems", "LB_1_Text", ""), "new text");
    EXPECT_EQ(back.read("Tab-Modems", "Remark", ""), "keep me");
    // rfind with position 0 matches only at the start, so this says the comment is still the first
    // thing in the file.
    EXPECT_EQ(mq::test::readFile(file).rfind("; kept", 0), 0u);
}

TEST_F(LayoutFileTest, LineBreaksInTextsCannotForgeKeysOrSections) {
    mq::LayoutSnapshot layout;
    // Written as it is, this caption would end its line and open a section of its own.
    layout.extensionCaptions = {"Modems]\n[MQUIL"};
    layout.displayedIndex = 4;
    layout.displayedCaption = "Modems";
    layout.components = {
        placed(4, ComponentKind::Edit, "ED_4_1", "two\r\nlines\nMaxEDComponent=9", 50, 50, 50)};
    mq::saveLayout(file, layout);

    const mq::IniFile back(file);
    EXPECT_FALSE(back.hasSection("MQUIL"));
    // Each CR and each LF becomes one space, so "\r\n" leaves two and a lone "\n" leaves one. The
    // forged key stays part of the text, and the real MaxEDComponent below is still 1.
    EXPECT_EQ(back.read("Tab-Modems", "ED_1_Text", ""), "two  lines MaxEDComponent=9");
    EXPECT_EQ(back.read("Tab-Modems", "MaxEDComponent", ""), "1");
}

// A "]" ends a section name where the reader looks for its end, and blanks at its end are dropped:
// a section named after such a caption was never found again, so every save added another one.
TEST_F(LayoutFileTest, CaptionNoSectionNameCanHoldIsSavedOnceAndReadsBack) {
    mq::LayoutSnapshot layout;
    layout.extensionCaptions = {"Tape [beta] "};
    layout.displayedIndex = 4;
    layout.displayedCaption = "Tape [beta] ";
    layout.components = {placed(4, ComponentKind::Label, "LB_4_1", "drives", 50, 50, 50)};
    mq::saveLayout(file, layout);
    // The second save must find the section written by the first; if the name did not read back
    // the same, another section would be added and the bytes would differ.
    const std::string first = mq::test::readFile(file);
    mq::saveLayout(file, layout);

    EXPECT_EQ(mq::test::readFile(file), first);
    const mq::IniFile back(file);
    // The name is cut at the "]": "Tape [beta] " is stored under "Tab-Tape [beta".
    EXPECT_EQ(back.read("Tab-Tape [beta", "LB_1_Text", ""), "drives");
    EXPECT_EQ(back.read("Tab-Tape [beta", "MaxLBComponent", ""), "1");
}

struct PathCase {
    const char* rule;
    const char* productPath;
    const char* expected;
};

// Runs the path rule on plain strings; no file is touched.
class LayoutFilePath : public testing::TestWithParam<PathCase> {};

TEST_P(LayoutFilePath, PutsProductPathDirectlyInFront) {
    EXPECT_EQ(mq::layoutFilePath(GetParam().productPath), std::filesystem::path(GetParam().expected))
        << GetParam().rule;
}

// The product path is a plain prefix: "/srv/layout" without a separator yields a file named
// layoutPRODUCTS.INI in /srv, so a folder has to be given with its final slash.
INSTANTIATE_TEST_SUITE_P(
    Rules, LayoutFilePath,
    testing::Values(PathCase{"folder with separator", "/srv/layout/", "/srv/layout/PRODUCTS.INI"},
                    PathCase{"no separator added", "/srv/layout", "/srv/layoutPRODUCTS.INI"},
                    PathCase{"empty path", "", "PRODUCTS.INI"},
                    PathCase{"current folder", "./", "./PRODUCTS.INI"}),
    ruleName<PathCase>);

TEST(LayoutFilePathFromSettings, ReadsProductPathWithTheCurrentFolderAsDefault) {
    // The section exists but lacks product_path, so the "./" default applies. The second reader
    // also shows that the section name is matched whatever its case.
    const mq::SettingsReader without(mq::IniFile::fromText("[MQUIL]\nLanguage=ENG\n"));
    EXPECT_EQ(mq::layoutFilePath(without), std::filesystem::path("./PRODUCTS.INI"));
    const mq::SettingsReader with(mq::IniFile::fromText("[mquil]\nproduct_path=/srv/layout/\n"));
    EXPECT_EQ(mq::layoutFilePath(with), std::filesystem::path("/srv/layout/PRODUCTS.INI"));
}

// The smallest snapshot that writes a page section. Tests that use it look for LB_1_Name=LB_4_1
// under Tab-Modems as the sign that the save took place.
mq::LayoutSnapshot oneLabel() {
    mq::LayoutSnapshot layout;
    layout.extensionCaptions = {"Modems"};
    layout.displayedIndex = 4;
    layout.displayedCaption = "Modems";
    layout.components = {placed(4, ComponentKind::Label, "LB_4_1", "LB1", 50, 50, 50)};
    return layout;
}

TEST_F(LayoutFileTest, MissingDirectoryNamesTheFileAndTouchesNothing) {
    const std::string old = "[TabBook]\r\nPages=3\r\n";
    dir.write("PRODUCTS.INI", old);
    // The slash is added by hand because layoutFilePath puts none in.
    const auto target = mq::layoutFilePath((dir.path() / "missing").string() + "/");
    try {
        mq::saveLayout(target, oneLabel());
        FAIL() << "expected a write error";
    } catch (const mq::IniWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(target.string()), std::string::npos) << e.what();
    }
    EXPECT_EQ(mq::test::readFile(file), old);
    // The save must not create the missing folder to make room for the file.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "missing"));
}

TEST_F(LayoutFileTest, SaveFailingPartWayLeavesTheOldFileByteForByte) {
    const std::string old =
        "; layout of 3 May\n[TabBook]\nPages=3\nP1=Modems\n\n[Tab-Modems]\nLB_1_Name=LB_4_1\n";
    dir.write("PRODUCTS.INI", old);
    // The hook throws in the middle of the save, standing in for a write that fails. The
    // runtime_error must reach the caller as an IniWriteError.
    mq::iniSaveHook = [](const std::filesystem::path&) { throw std::runtime_error("disk full"); };
    EXPECT_THROW(mq::saveLayout(file, oneLabel()), mq::IniWriteError);
    // The hook is global, so leaving it set would make later saves fail too. EXPECT_THROW does not
    // leave the test on failure, so this line is reached either way.
    mq::iniSaveHook = nullptr;
    EXPECT_EQ(mq::test::readFile(file), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file left";
}

TEST_F(LayoutFileTest, ExistingFileThatCannotBeReadIsNotOverwritten) {
    // Permission bits do not stop root from reading, so the failure could not be provoked.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    const std::string old = "[Notes]\nOwner=IT\n";
    dir.write("PRODUCTS.INI", old);
    // If the unreadable file were taken for an empty one, the save would drop the [Notes] section.
    std::filesystem::permissions(file, std::filesystem::perms::none);
    EXPECT_THROW(mq::saveLayout(file, oneLabel()), mq::IniWriteError);
    // Reading must be allowed again before the test itself can compare the content.
    std::filesystem::permissions(file,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(mq::test::readFile(file), old);
}

namespace fs = std::filesystem;

struct stat statOf(const fs::path& path) {
    struct stat st {};
    // lstat describes a link itself, not what it leads to, so callers can tell the two apart.
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// A symbolic link is followed to the file it leads to, which the save writes; the link stays as it
// was, and no regular file takes its place.
struct LinkCase {
    const char* rule;
    // Makes PRODUCTS.INI lead to a file and returns that file.
    std::function<fs::path(const fs::path& folder)> link;
    // When false, the link dangles and the save has to create the file it names.
    bool targetExists;
};

class LinkedLayoutFile : public testing::TestWithParam<LinkCase> {
protected:
    mq::test::TempDir dir;
};

TEST_P(LinkedLayoutFile, IsWrittenThroughToTheTarget) {
    fs::create_directories(dir.path() / "shared");
    const fs::path file = dir.path() / "PRODUCTS.INI";
    // The links are made first, since only the link function knows where the target lies.
    const fs::path target = GetParam().link(dir.path());
    // The old content is written under the target's own name, given relative to the folder, so the
    // set-up does not itself rely on writing through the link.
    if (GetParam().targetExists) dir.write(fs::relative(target, dir.path()).string(), "[Notes]\nOwner=IT\n");
    const fs::path linkText = fs::read_symlink(file);

    mq::saveLayout(file, oneLabel());

    ASSERT_TRUE(fs::is_symlink(file)) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(file), linkText);
    // Opens the target directly; reading by way of the link would not show where the data went.
    const mq::IniFile back(target);
    EXPECT_EQ(back.read("Tab-Modems", "LB_1_Name", ""), "LB_4_1");
    // With an existing target, the old section must survive the merge. With a new one there is
    // nothing to keep, so the default comes back.
    EXPECT_EQ(back.read("Notes", "Owner", ""), GetParam().targetExists ? "IT" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LinkedLayoutFile,
    testing::Values(LinkCase{"absolute link",
                             [](const fs::path& d) {
                                 fs::create_symlink(d / "shared" / "layout.ini", d / "PRODUCTS.INI");
                                 return d / "shared" / "layout.ini";
                             },
                             true},
                    LinkCase{"relative link",
                             [](const fs::path& d) {
                                 // A relative link counts from the folder that holds it, not from
                                 // the working directory of the process.
                                 fs::create_symlink("shared/layout.ini", d / "PRODUCTS.INI");
                                 return d / "shared" / "layout.ini";
                             },
                             true},
                    LinkCase{"chain of links, the second relative to its own folder",
                             [](const fs::path& d) {
                                 // "layout.ini" here means shared/layout.ini, as this link lies in
                                 // shared. Resolving it from the first link's folder would put the
                                 // layout beside PRODUCTS.INI instead.
                                 fs::create_symlink("layout.ini", d / "shared" / "link.ini");
                                 fs::create_symlink(d / "shared" / "link.ini", d / "PRODUCTS.INI");
                                 return d / "shared" / "layout.ini";
                             },
                             true},
                    LinkCase{"link to a file not made yet",
                             [](const fs::path& d) {
                                 // Only the file is missing; the shared folder is there, so the
                                 // save can succeed.
                                 fs::create_symlink("shared/new.ini", d / "PRODUCTS.INI");
                                 return d / "shared" / "new.ini";
                             },
                             false}),
    ruleName<LinkCase>);

// The file keeps its mode, owner and group, not those of a new file of the saver.
struct ModeCase {
    const char* rule;
    fs::perms mode;
};

class LayoutFileMode : public testing::TestWithParam<ModeCase> {
protected:
    // A member of the fixture, so each mode is tested in a fresh folder.
    mq::test::TempDir dir;
};

TEST_P(LayoutFileMode, AndOwnerAndGroupStay) {
    const fs::path file = dir.write("PRODUCTS.INI", "[Notes]\nOwner=IT\n");
    // Set explicitly, so the result does not depend on the umask of whoever runs the test.
    fs::permissions(file, GetParam().mode);
    // Only the superuser may give a file away; others keep their own owner and group.
    const bool root = ::geteuid() == 0;
    // As root, ids other than the saver's own are used, so a replaced file that had not been given
    // back its owner would show. Otherwise the chown below asks for the ids the process already
    // has.
    const uid_t owner = root ? 4242 : ::geteuid();
    const gid_t group = root ? 4343 : ::getegid();
    ASSERT_EQ(::chown(file.c_str(), owner, group), 0);

    mq::saveLayout(file, oneLabel());

    const struct stat st = statOf(file);
    // The mask drops the file type bits of st_mode and leaves the permission, set-id and sticky
    // bits.
    EXPECT_EQ(st.st_mode & 07777, static_cast<mode_t>(GetParam().mode));
    EXPECT_EQ(st.st_uid, owner);
    EXPECT_EQ(st.st_gid, group);
    EXPECT_EQ(mq::IniFile(file).read("Tab-Modems", "LB_1_Name", ""), "LB_4_1");
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LayoutFileMode,
    testing::Values(ModeCase{"private", fs::perms::owner_read | fs::perms::owner_write},
                    ModeCase{"group may read",
                             fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read},
                    ModeCase{"everyone may write", fs::perms::owner_read | fs::perms::owner_write |
                                                       fs::perms::group_read | fs::perms::group_write |
                                                       fs::perms::others_read | fs::perms::others_write}),
    ruleName<ModeCase>);

// A file with a second name stays one file: both names show the save.
TEST_F(LayoutFileTest, HardLinkedFileKeepsItsLinks) {
    dir.write("PRODUCTS.INI", "[Notes]\nOwner=IT\n");
    const fs::path alias = dir.path() / "alias.ini";
    fs::create_hard_link(file, alias);

    mq::saveLayout(file, oneLabel());

    // The inode number tells whether both names still lead to one file. Renaming a new file over
    // PRODUCTS.INI would leave alias.ini with the old inode and the old content.
    EXPECT_EQ(statOf(file).st_ino, statOf(alias).st_ino);
    EXPECT_EQ(statOf(file).st_nlink, 2u);
    // Read by its other name, which the save was never given.
    const mq::IniFile back(alias);
    EXPECT_EQ(back.read("Tab-Modems", "LB_1_Name", ""), "LB_4_1");
    EXPECT_EQ(back.read("Notes", "Owner", ""), "IT");
}

// Written in place, a hard-linked file gets its previous content back when the write fails part way.
TEST_F(LayoutFileTest, HardLinkedFileFailingPartWayIsPutBackByteForByte) {
    // Longer than the layout to be saved, with CRLF line ends and a comment, so leftovers, a wrong
    // length or rewritten line ends would all show in the comparison.
    const std::string old = "; kept\r\n[TabBook]\r\nPages=9\r\nP1=A much longer caption than the new one\r\n"
                            "[Tab-Old]\r\nLB_1_Name=LB_4_9\r\n";
    dir.write("PRODUCTS.INI", old);
    fs::create_hard_link(file, dir.path() / "alias.ini");
    // The hook is called for the in-place write as well, and the error it throws makes the save
    // put the old bytes back.
    mq::iniSaveHook = [](const fs::path&) { throw std::runtime_error("disk full"); };
    EXPECT_THROW(mq::saveLayout(file, oneLabel()), mq::IniWriteError);
    mq::iniSaveHook = nullptr;
    EXPECT_EQ(mq::test::readFile(file), old);
    EXPECT_EQ(statOf(file).st_nlink, 2u);
    // Two entries are expected here: the file and its alias.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 2) << "no temporary file left";
}

// A link planted where a temporary file may be made is never followed: its target stays as it was
// and the file gets the layout, whatever name the link was given.
TEST_F(LayoutFileTest, PlantedLinkAtATemporaryNameIsNeverFollowed) {
    // All the links lead to this file, so a write through one of them would change its content.
    const fs::path victim = dir.write("victim", "precious");
    for (const std::string& name :
         {"PRODUCTS.INI.tmp-" + std::to_string(::getpid()), std::string("PRODUCTS.INI.tmp"),
          std::string("PRODUCTS.INI.new"), std::string(".PRODUCTS.INI.swp")})
        fs::create_symlink(victim, dir.path() / name);

    mq::saveLayout(file, oneLabel());

    EXPECT_EQ(mq::test::readFile(victim), "precious");
    // PRODUCTS.INI did not exist before, so the save creates it; a planted link renamed into its
    // place would show up here.
    EXPECT_FALSE(fs::is_symlink(file));
    EXPECT_EQ(mq::IniFile(file).read("Tab-Modems", "LB_1_Name", ""), "LB_4_1");
}

// The temporary file is a new regular file beside the target, under a name that differs at every save.
TEST_F(LayoutFileTest, TemporaryFileIsNewBesideTheFileUnderAFreshName) {
    // Static, so the hook can use it without a capture. For the same reason it outlives the test
    // and is cleared before use, which keeps a repeated run from seeing old entries.
    static std::vector<std::pair<fs::path, struct stat>> seen;
    seen.clear();
    // The file's state has to be taken inside the hook, as the temporary file is gone by the time
    // saveLayout returns.
    mq::iniSaveHook = [](const fs::path& temporary) {
        struct stat st {};
        ::lstat(temporary.c_str(), &st);
        seen.emplace_back(temporary, st);
    };
    mq::saveLayout(file, oneLabel());
    mq::saveLayout(file, oneLabel());
    mq::iniSaveHook = nullptr;

    ASSERT_EQ(seen.size(), 2u);
    for (const auto& [temporary, st] : seen) {
        // Being in the same folder keeps it on the same file system, where rename can swap it in
        // as one step.
        EXPECT_EQ(temporary.parent_path(), dir.path());
        EXPECT_TRUE(S_ISREG(st.st_mode)) << temporary;
        // One link means no second name leads to the temporary file.
        EXPECT_EQ(st.st_nlink, 1u) << temporary;
    }
    EXPECT_NE(seen[0].first, seen[1].first);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

// Two tools saving the same file at once: each save reads, changes and writes under a lock, so no
// section of the other is lost. Without it, a save wrote over what the other saved meanwhile.
TEST_F(LayoutFileTest, ToolsSavingAtOnceLoseNoSection) {
    // Enough rounds for the two processes to overlap many times; a single save each could pass by
    // luck.
    constexpr int kSaves = 100;
    const std::string tools = "AB";
    std::vector<pid_t> children;
    for (const char tool : tools) {
        // Separate processes, as two running tools would be. Both children are started before
        // either is waited for, so their saves run side by side.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Failures recorded by gtest in a child stay in the child's memory, so the result
            // travels as an exit status. The child leaves with _exit, which skips the exit
            // handlers and destructors it inherited from the test process.
            int status = 0;
            for (int i = 0; i < kSaves; ++i) {
                mq::LayoutSnapshot layout = oneLabel();
                // Gives each save a section of its own, Tab-A0 to Tab-A99 and Tab-B0 to Tab-B99,
                // so any overwritten save can be named afterwards.
                layout.displayedCaption = std::string(1, tool) + std::to_string(i);
                try {
                    mq::saveLayout(file, layout);
                } catch (const std::exception& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    // The loop goes on after a failure, so the other process still meets
                    // competition.
                    status = 1;
                }
            }
            ::_exit(status);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        // Waiting for both children comes before reading the file, which is final only then.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    const mq::IniFile back(file);
    std::vector<std::string> lost;
    for (const char tool : tools)
        for (int i = 0; i < kSaves; ++i)
            if (const std::string section = "Tab-" + std::string(1, tool) + std::to_string(i);
                back.read(section, "LB_1_Name", "") != "LB_4_1")
                lost.push_back(section);
    // The message is evaluated only when the expectation fails, so lost.front() is never called on
    // an empty list.
    EXPECT_TRUE(lost.empty()) << lost.size() << " sections lost, the first " << lost.front();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

// What the folder holds: each entry's kind, mode and content or link text.
std::map<std::string, std::string> folderState(const fs::path& folder) {
    // Keyed by name, so two states compare equal whatever order the directory is listed in.
    std::map<std::string, std::string> state;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        // lstat keeps a link from being followed, so circular and dangling links can be recorded
        // as well.
        const struct stat st = statOf(entry.path());
        // The whole st_mode is kept, type bits included. For a folder or a FIFO this is all that
        // is recorded; opening the FIFO to read it could block the test.
        std::string what = std::to_string(st.st_mode) + " ";
        if (S_ISLNK(st.st_mode))
            what += fs::read_symlink(entry.path()).string();
        else if (S_ISREG(st.st_mode))
            what += mq::test::readFile(entry.path());
        state[entry.path().filename().string()] = what;
    }
    return state;
}

// A save that cannot be done is an error naming the file, and leaves the folder as it was.
struct FailureCase {
    const char* rule;
    // Arranges the obstacle in an empty folder before the state to compare with is taken.
    std::function<void(const fs::path& folder)> setUp;
    // For obstacles made of permission bits, which do not hold back the superuser.
    bool needsNonRoot = false;
};

class FailingLayoutSave : public testing::TestWithParam<FailureCase> {
protected:
    mq::test::TempDir dir;
};

TEST_P(FailingLayoutSave, NamesTheFileAndChangesNothing) {
    if (GetParam().needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "the superuser may write anywhere";
    GetParam().setUp(dir.path());
    // Taken after the set-up, so the obstacle itself is part of what must stay unchanged.
    const auto before = folderState(dir.path());
    const fs::path file = dir.path() / "PRODUCTS.INI";
    try {
        mq::saveLayout(file, oneLabel());
        // Records the failure without returning, unlike FAIL, so the permissions below are still
        // restored.
        ADD_FAILURE() << "expected a write error";
    } catch (const mq::IniWriteError& e) {
        // The message must begin with these words and name PRODUCTS.INI as the caller gave it,
        // even when the obstacle lies behind a link.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot write " + file.string(), 0), 0u) << e.what();
    }
    // Undoes the read-only folder so that it can be cleaned up. folderState lists the entries and
    // not the folder's own mode, so this does not disturb the comparison.
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_EQ(folderState(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FailingLayoutSave,
    testing::Values(
        FailureCase{"a FIFO in the file's place does not hang the save",
                    [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "PRODUCTS.INI").c_str(), 0644), 0); }},
        FailureCase{"a folder in the file's place",
                    [](const fs::path& d) { fs::create_directory(d / "PRODUCTS.INI"); }},
        FailureCase{"links that lead in a circle",
                    [](const fs::path& d) {
                        // Each link names the other, so following them never reaches a file and
                        // the save has to give up with an error.
                        fs::create_symlink("other.ini", d / "PRODUCTS.INI");
                        fs::create_symlink("PRODUCTS.INI", d / "other.ini");
                    }},
        FailureCase{"a link into a missing folder",
                    [](const fs::path& d) { fs::create_symlink("missing/layout.ini", d / "PRODUCTS.INI"); }},
        FailureCase{"a folder that cannot be written",
                    [](const fs::path& d) {
                        // The file is written before the folder loses its write permission, and
                        // the unnamed stream closes it at the end of the statement. The file
                        // itself stays writable; it is the folder that refuses new entries.
                        std::ofstream(d / "PRODUCTS.INI") << "[Notes]\nOwner=IT\n";
                        fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
                    },
                    true}),
    ruleName<FailureCase>);

} // namespace
