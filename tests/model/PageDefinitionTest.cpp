/*
 * Feeds small settings files to the reader of the extra product pages and checks what comes back:
 * the pages with their components, or the text of a fatal error. Each definition is written to a
 * temporary folder, opened through a SettingsReader and handed to readProductPages, so file
 * reading and page rules are covered together. Helpers build the repeated parts of the text, and
 * the parameterized tests mostly compare messages. Huge counts are checked for time as well, since
 * a short file can ask for far more than could be built.
 */
#include "model/PageDefinition.h"
#include "settings/Errors.h"
#include "settings/Settings.h"
#include "support/TempDir.h"

#include "support/Cases.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include <chrono>
#include <string>

namespace {

using mq::test::PrintTo;
using mq::test::ruleName;

using mq::ComponentKind;
using mq::FrameShape;

// These texts are compared whole, so a change of wording or punctuation in the reader has to be
// repeated here.
constexpr const char* kMissingExtension = "KVprod: Missing Product_Extension in MQUIL.INI file!";
constexpr const char* kInvalidPages = "KVprod: Invalid \"Pages=\" in MQUIL.INI file! Read documentation.";
constexpr const char* kMissingPage = "KVprod: Missing P-Section in MQUIL.INI file! Read documentation.";

// The settings file as a fixture in a temp folder, read the way the products window reads it.
std::vector<mq::ExtensionPage> readFrom(const std::string& ini) {
    // The folder is declared before the reader, so it is destroyed after it. The tests use the
    // pages when both are gone, so a page must hold its own text and not refer back to the reader.
    mq::test::TempDir dir;
    const mq::SettingsReader settings(dir.write("mquil.ini", ini));
    return mq::readProductPages(settings);
}

// The fatal message, or "" when the definition reads without one.
std::string fatalMessage(const std::string& ini) {
    // Only FatalSettingsError is turned into a message. Another exception passes through and fails
    // the test, so it is not mistaken for a definition that reads well.
    try {
        readFrom(ini);
    } catch (const mq::FatalSettingsError& e) {
        return e.what();
    }
    return "";
}

// The page section comes last in the text, so the keys passed in land in [Modems]. It is page 1,
// which is why component names in the tests built on it have 1 as their first number, as in
// CB_1_1.
std::string yesWithPage(const std::string& pageSection) {
    return "[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nPages=1\nP1=Modems\n[Modems]\nTitle=Modems\n" +
           pageSection;
}

struct StartCase {
    const char* rule;
    const char* ini;
    const char* message; // "" when no error
    std::size_t pages;
};

class PageDefinitionStart : public testing::TestWithParam<StartCase> {};

TEST_P(PageDefinitionStart, FollowsProductExtensionAndPages) {
    const StartCase& c = GetParam();
    EXPECT_EQ(fatalMessage(c.ini), c.message) << c.rule;
    // The page count means something only when no error is expected. With an expected message the
    // second read would throw out of the test.
    if (*c.message == '\0') {
        EXPECT_EQ(readFrom(c.ini).size(), c.pages) << c.rule;
    }
}

// The cases also fix the order of the checks. Product_Extension and Pages must both be present
// even for NO, but Pages is parsed only after YES, so NO with Pages=abc raises no error. The value
// YES is matched with case, unlike section and key names. In the last case $1 is hexadecimal 1,
// and p1=modems finds [MODEMS].
INSTANTIATE_TEST_SUITE_P(
    Rules, PageDefinitionStart,
    testing::Values(
        StartCase{"NO with Pages present builds none",
                  "[MQUIL]\nProduct_Extension=NO\n[PRODUCTS]\nPages=1\nP1=Modems\n[Modems]\nTitle=Modems\n",
                  "", 0},
        StartCase{"NO does not parse Pages", "[MQUIL]\nProduct_Extension=NO\n[PRODUCTS]\nPages=abc\n", "", 0},
        StartCase{"yes in lower case builds none", "[MQUIL]\nProduct_Extension=yes\n[PRODUCTS]\nPages=1\n",
                  "", 0},
        StartCase{"YES without Pages is fatal", "[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nP1=Modems\n",
                  kMissingExtension, 0},
        StartCase{"NO without Pages is fatal too", "[MQUIL]\nProduct_Extension=NO\n", kMissingExtension, 0},
        StartCase{"Product_Extension missing is fatal", "[MQUIL]\n[PRODUCTS]\nPages=1\n", kMissingExtension,
                  0},
        StartCase{"a value of ERROR counts as missing",
                  "[MQUIL]\nProduct_Extension=ERROR\n[PRODUCTS]\nPages=0\n", kMissingExtension, 0},
        StartCase{"Pages abc is fatal", "[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nPages=abc\n",
                  kInvalidPages, 0},
        StartCase{"Pages empty is fatal", "[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nPages=\n",
                  kInvalidPages, 0},
        StartCase{"Pages 0 builds none", "[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nPages=0\n", "", 0},
        StartCase{"Pages -2 builds none", "[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nPages=-2\n", "", 0},
        StartCase{"missing P key is fatal",
                  "[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nPages=2\nP1=Modems\n[Modems]\nTitle=Modems\n",
                  kMissingPage, 0},
        StartCase{"P key of ERROR counts as missing",
                  "[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nPages=1\nP1=ERROR\n", kMissingPage, 0},
        StartCase{"names match without case",
                  "[mquil]\nproduct_extension=YES\n[products]\npages=$1\np1=modems\n[MODEMS]\ntitle=Modems\n",
                  "", 1}),
    ruleName<StartCase>);

TEST(PageDefinition, TwoPagesWithDefaultEntryFields) {
    const auto pages = readFrom("[MQUIL]\nProduct_Extension=YES\n"
                                "[PRODUCTS]\nPages=2\nP1=Modems\nP2=Fax\n"
                                "[Modems]\nTitle=Modems\n"
                                "[Fax]\nTitle=Fax servers\nMaxEDComponent=2\n");
    // ASSERT ends the test here, because the lines below index into the vector and would read past
    // its end if a page were missing.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].caption, "Modems");
    EXPECT_TRUE(pages[0].components.empty());
    EXPECT_EQ(pages[1].caption, "Fax servers");
    // The index is the page number plus 3: page 2 gives 5 here, and page 999 gives 1002 in the
    // test of the largest definition.
    EXPECT_EQ(pages[1].notebookIndex(), 5);
    ASSERT_EQ(pages[1].components.size(), 2u);
    // Component numbers start at 1 and vector positions at 0. The section has a count but no ED
    // keys, so the text falls back to one built from the name, such as ERR_ED_2_1_Text, and the
    // position and width are the defaults.
    for (int k = 1; k <= 2; ++k) {
        const mq::PageComponent& c = pages[1].components[static_cast<std::size_t>(k - 1)];
        const std::string name = "ED_2_" + std::to_string(k);
        EXPECT_EQ(c.kind, ComponentKind::Edit);
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(c.text, "ERR_" + name + "_Text");
        EXPECT_EQ(c.left, 1);
        EXPECT_EQ(c.top, 1);
        EXPECT_EQ(c.width, 50);
    }
}

// Both are component 1 of page 1, so only the prefix tells their names apart. The frame's text
// stays empty instead of getting an ERR_ fallback, and its default width is 100 where an edit
// field has 50.
TEST(PageDefinition, CheckBoxAndFrameKeepApartByKindPrefix) {
    const auto pages = readFrom(yesWithPage("MaxCBComponent=1\nMaxBVComponent=1\n"));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].components.size(), 2u);
    const mq::PageComponent& box = pages[0].components[0];
    const mq::PageComponent& frame = pages[0].components[1];
    EXPECT_EQ(box.kind, ComponentKind::CheckBox);
    EXPECT_EQ(box.name, "CB_1_1");
    EXPECT_EQ(box.text, "ERR_CB_1_1_Text");
    EXPECT_EQ(frame.kind, ComponentKind::Frame);
    EXPECT_EQ(frame.name, "BV_1_1");
    EXPECT_EQ(frame.text, "");
    EXPECT_EQ(frame.left, 1);
    EXPECT_EQ(frame.top, 1);
    EXPECT_EQ(frame.width, 100);
    EXPECT_EQ(frame.height, 100);
    EXPECT_EQ(frame.shape, FrameShape::Box);
}

// The file lists labels first, but the result holds edit fields, labels, check boxes and then
// frames. The positions checked below follow from the kind, not from the order of the keys.
TEST(PageDefinition, KindsInCreationOrderWithTheirKeyStems) {
    // Labels have "LB_" k, the others no underscore; frames read "_Heigth", not "_Height".
    const auto pages =
        readFrom(yesWithPage("MaxLBComponent=2\nMaxEDComponent=1\nMaxCBComponent=1\nMaxBVComponent=1\n"
                             "LB_1_Text=Vendor\nLB_1_Left=8\nLB_1_Top=12\nLB_1_Width=60\n"
                             "LB2_Text=not a label key\n"
                             "ED1_Text=  \nED1_Left=-20\nED1_Top=$10\nED1_Width=120\n"
                             "CB1_Text=Licensed\nCB1_Left=8\nCB1_Top=40\nCB1_Width=90\n"
                             "BV1_Left=4\nBV1_Top=5\nBV1_Width=300\nBV1_Heigth=70\n"
                             "BV1_Height=999\nBV1_Shape=TopLine\n"));
    ASSERT_EQ(pages.size(), 1u);
    const auto& c = pages[0].components;
    ASSERT_EQ(c.size(), 5u);
    // ED1_Text holds only blanks and reads as empty text, which differs from a missing key with
    // its ERR_ fallback. The top is 16 because $10 is hexadecimal, and the negative left is kept
    // as given.
    EXPECT_EQ(c[0].name, "ED_1_1");
    EXPECT_EQ(c[0].text, "");
    EXPECT_EQ(c[0].left, -20);
    EXPECT_EQ(c[0].top, 16);
    EXPECT_EQ(c[0].width, 120);
    EXPECT_EQ(c[1].name, "LB_1_1");
    EXPECT_EQ(c[1].kind, ComponentKind::Label);
    EXPECT_EQ(c[1].text, "Vendor");
    EXPECT_EQ(c[1].left, 8);
    EXPECT_EQ(c[1].top, 12);
    EXPECT_EQ(c[1].width, 60);
    EXPECT_EQ(c[2].name, "LB_1_2");
    // Label 2 would need LB_2_Text. The file has LB2_Text, which is not read, so the fallback
    // appears.
    EXPECT_EQ(c[2].text, "ERR_LB_1_2_Text");
    EXPECT_EQ(c[3].name, "CB_1_1");
    EXPECT_EQ(c[3].text, "Licensed");
    EXPECT_EQ(c[3].top, 40);
    EXPECT_EQ(c[4].name, "BV_1_1");
    EXPECT_EQ(c[4].width, 300);
    // The 70 comes from BV1_Heigth; the 999 under the other spelling is there to show that it is
    // ignored.
    EXPECT_EQ(c[4].height, 70);
    EXPECT_EQ(c[4].shape, FrameShape::TopLine);
}

// A P key that names an absent section is not fatal, unlike an absent P key. The missing title
// reads as ERROR and the missing counts give no components.
TEST(PageDefinition, SectionThatDoesNotExistGivesAnEmptyErrorPage) {
    const auto pages = readFrom("[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nPages=1\nP1=Nowhere\n");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].caption, "ERROR");
    EXPECT_TRUE(pages[0].components.empty());
}

// An unknown or empty shape is not an error but becomes a box. bsFrame is one too, because the
// first letter decides and it is a b.
TEST(PageDefinition, FrameShapesFromTheDefinition) {
    const auto pages = readFrom(
        yesWithPage("MaxBVComponent=4\nBV1_Shape=Frame\nBV2_Shape=frame\nBV3_Shape=bsFrame\nBV4_Shape=\n"));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].components.size(), 4u);
    EXPECT_EQ(pages[0].components[0].shape, FrameShape::Frame);
    EXPECT_EQ(pages[0].components[1].shape, FrameShape::Box);
    EXPECT_EQ(pages[0].components[2].shape, FrameShape::Box);
    EXPECT_EQ(pages[0].components[3].shape, FrameShape::Box);
}

struct ShapeCase {
    const char* rule;
    const char* name;
    FrameShape shape;
};

class ShapeFromName : public testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeFromName, LooksAtTheFirstCharacterWithCase) {
    // The fixture has the same name as the function, so the call needs the mq:: qualifier to reach
    // the function and not the class.
    EXPECT_EQ(mq::ShapeFromName(GetParam().name), GetParam().shape) << GetParam().rule;
}

INSTANTIATE_TEST_SUITE_P(Rules, ShapeFromName,
                         testing::Values(ShapeCase{"F is a frame", "Frame", FrameShape::Frame},
                                         ShapeCase{"lower case f is a box", "frame", FrameShape::Box},
                                         ShapeCase{"bs prefix is a box", "bsFrame", FrameShape::Box},
                                         ShapeCase{"empty is a box", "", FrameShape::Box},
                                         ShapeCase{"B is a box", "Box", FrameShape::Box},
                                         ShapeCase{"T is the top line", "T", FrameShape::TopLine},
                                         ShapeCase{"D is the bottom line", "DownLine", FrameShape::DownLine},
                                         ShapeCase{"L is the left line", "Left", FrameShape::LeftLine},
                                         ShapeCase{"R is the right line", "RightLine", FrameShape::RightLine},
                                         ShapeCase{"anything else is a box", "Xyz", FrameShape::Box}),
                         ruleName<ShapeCase>);

// Reading looks only at the first letter, so the round trip works as long as the written names
// start with different letters: B, F, T, D, L and R. A new shape needs a free letter, or it would
// read back as another one.
TEST(ShapeName, WritesNamesThatReadBackAsTheSameShape) {
    const std::pair<FrameShape, const char*> names[] = {
        {FrameShape::Box, "Box"},           {FrameShape::Frame, "Frame"},
        {FrameShape::TopLine, "TopLine"},   {FrameShape::DownLine, "DownLine"},
        {FrameShape::LeftLine, "LeftLine"}, {FrameShape::RightLine, "RightLine"}};
    for (const auto& [shape, name] : names) {
        EXPECT_EQ(mq::ShapeName(shape), name);
        EXPECT_EQ(mq::ShapeFromName(mq::ShapeName(shape)), shape) << name;
    }
}

struct InvalidCase {
    const char* rule;
    const char* pageKeys;
    std::string message; // "" when the value is accepted
};

class PageDefinitionNumbers : public testing::TestWithParam<InvalidCase> {};

// An empty expected message means that the keys must read without an error, so accepted and
// refused values share one comparison.
TEST_P(PageDefinitionNumbers, CountsPositionsAndSizesMustBeWholeNumbersInRange) {
    EXPECT_EQ(fatalMessage(yesWithPage(GetParam().pageKeys)), GetParam().message) << GetParam().rule;
}

// The message names the key, quotes the value as read and gives the whole numbers the key takes.
std::string invalid(const std::string& key, const std::string& value, const std::string& range) {
    // The section name is fixed because yesWithPage() puts the keys under [Modems]. A case with
    // another section could not use this helper.
    return "KVprod: Invalid \"" + key + "=\" in section [Modems] of MQUIL.INI file: '" + value +
           "' is not a whole number from " + range + "! Read documentation.";
}

// Positions and sizes are held to the signed 16-bit range, counts to the signed 32-bit range.
const std::string kCoordinates = "-32768 to 32767";
const std::string kCounts = "-2147483648 to 2147483647";

// 4294967296 is 2 to the power of 32 and would turn into 0 if it were cut to 32 bits, so it must
// be refused and not read as no frames. 32768 is one past the upper coordinate bound. -2147483648
// is a valid 32-bit number but still too low for a position. A negative count lies within its
// range and simply builds nothing.
INSTANTIATE_TEST_SUITE_P(
    Rules, PageDefinitionNumbers,
    testing::Values(
        InvalidCase{"count not a number", "MaxEDComponent=abc\n", invalid("MaxEDComponent", "abc", kCounts)},
        InvalidCase{"count empty", "MaxLBComponent=\n", invalid("MaxLBComponent", "", kCounts)},
        InvalidCase{"count beyond 32 bits", "MaxBVComponent=4294967296\n",
                    invalid("MaxBVComponent", "4294967296", kCounts)},
        InvalidCase{"negative count builds none", "MaxCBComponent=-3\n", ""},
        InvalidCase{"position with decimals", "MaxEDComponent=1\nED1_Left=1.5\n",
                    invalid("ED1_Left", "1.5", kCoordinates)},
        InvalidCase{"position with a unit", "MaxLBComponent=1\nLB_1_Top=10px\n",
                    invalid("LB_1_Top", "10px", kCoordinates)},
        InvalidCase{"frame height not a number", "MaxBVComponent=1\nBV1_Heigth=tall\n",
                    invalid("BV1_Heigth", "tall", kCoordinates)},
        InvalidCase{"size beyond the coordinate range", "MaxCBComponent=1\nCB1_Width=32768\n",
                    invalid("CB1_Width", "32768", kCoordinates)},
        InvalidCase{"position beyond the coordinate range", "MaxEDComponent=1\nED1_Left=100000\n",
                    invalid("ED1_Left", "100000", kCoordinates)},
        InvalidCase{"position below the coordinate range", "MaxEDComponent=1\nED1_Left=-2147483648\n",
                    invalid("ED1_Left", "-2147483648", kCoordinates)},
        InvalidCase{"position beyond 32 bits", "MaxLBComponent=1\nLB_1_Left=99999999999\n",
                    invalid("LB_1_Left", "99999999999", kCoordinates)},
        InvalidCase{"bounds of the coordinate range accepted",
                    "MaxBVComponent=1\nBV1_Left=-32768\nBV1_Top=32767\nBV1_Width=0\nBV1_Heigth=32767\n", ""},
        InvalidCase{"text is never parsed", "MaxEDComponent=1\nED1_Text=abc\n", ""}),
    ruleName<InvalidCase>);

struct HugeCase {
    const char* rule;
    std::string ini;
    const char* message;
};

// Each P key names the same section, so one short section yields as many pages as asked for and
// its counts are multiplied: 999 pages with MaxLBComponent=3 ask for 2997 components.
std::string manyPages(int pages, const std::string& pageKeys) {
    std::string ini = "[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nPages=" + std::to_string(pages) + "\n";
    for (int p = 1; p <= pages; ++p)
        ini += "P" + std::to_string(p) + "=Same\n";
    return ini + "[Same]\nTitle=Same\n" + pageKeys;
}

class PageDefinitionLimits : public testing::TestWithParam<HugeCase> {};

// The time bound catches a reader that builds the components or pages first and compares with the
// limit afterwards. It also covers writing the temporary file. The steady clock is used because
// changes of the system time do not affect it.
TEST_P(PageDefinitionLimits, HugeCountsStopAtOnceWithAMessage) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(fatalMessage(GetParam().ini), GetParam().message) << GetParam().rule;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << GetParam().rule;
}

// The first case has only P1, yet expects the message about the page limit, so that limit has to
// be checked before the missing P2 is noticed. In the third case each count of 2000 would pass
// alone, but together they make 8000. The last case passes the limit only across pages, so the
// total must be carried from page to page.
INSTANTIATE_TEST_SUITE_P(
    Rules, PageDefinitionLimits,
    testing::Values(
        HugeCase{
            "Pages beyond 999",
            "[MQUIL]\nProduct_Extension=YES\n[PRODUCTS]\nPages=2147483647\nP1=Same\n[Same]\nTitle=Same\n",
            "KVprod: Too many pages in \"Pages=\" of MQUIL.INI file (at most 999)! Read documentation."},
        HugeCase{
            "one huge count", yesWithPage("MaxEDComponent=2147483647\n"),
            "KVprod: Too many components in section [Modems] of MQUIL.INI file (at most 2000 in all pages)! "
            "Read documentation."},
        HugeCase{
            "counts that only together pass the limit",
            yesWithPage(
                "MaxLBComponent=2000\nMaxEDComponent=2000\nMaxCBComponent=2000\nMaxBVComponent=2000\n"),
            "KVprod: Too many components in section [Modems] of MQUIL.INI file (at most 2000 in all pages)! "
            "Read documentation."},
        HugeCase{
            "many pages that only together pass the limit", manyPages(999, "MaxLBComponent=3\n"),
            "KVprod: Too many components in section [Same] of MQUIL.INI file (at most 2000 in all pages)! "
            "Read documentation."}),
    ruleName<HugeCase>);

TEST(PageDefinition, LargestDefinitionWithinTheLimitsReadsQuickly) {
    const auto start = std::chrono::steady_clock::now();
    // 999 pages with 2 labels make 1998 components, just within the 2000 allowed, while 3 labels
    // each are refused above.
    const auto pages = readFrom(manyPages(999, "MaxLBComponent=2\n"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_EQ(pages.size(), 999u);
    EXPECT_EQ(pages.back().notebookIndex(), 1002);
    ASSERT_EQ(pages.back().components.size(), 2u);
    EXPECT_EQ(pages.back().components[1].name, "LB_999_2");
    // Exactly 2000 components on one page are still accepted, so the limit is inclusive.
    EXPECT_EQ(readFrom(yesWithPage("MaxEDComponent=2000\n"))[0].components.size(), 2000u);
}

} // namespace
