/*
 * Checks the text report line by line: which lines it prints, in which order, at which column and
 * with which rounding. The tests of the report start from a snapshot for an edition, change the
 * fields they need and pass it with a language section made in memory to mq::BuildReport, which
 * either returns the lines or fills a view. Since labels print as their own keys, a line is found
 * by its first word. The error tests pin down the order of a run: language check, clearing of the
 * view, label spacing, then the lines, so each failure leaves a different view.
 */
#include "model/ReportBuilder.h"
#include "model/Edition.h"
#include "settings/Errors.h"
#include "settings/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace {

using Lines = std::vector<std::string>;
// Label changes for the fixture: a value replaces the label, nothing removes the key.
using Changes = std::map<std::string, std::optional<std::string>>;

// A language section in which every report label is its own key ("F12" prints as "F12").
mq::SettingsReader settings(const Changes& changes = {}) {
    // F1 must be there, because a report without it ends in a fatal error; the report labels start
    // at F10. F47 and up are left out on purpose of the defaults: without them the English name
    // spaces, credit and units are printed.
    std::map<std::string, std::optional<std::string>> entries{{"F1", "Server Statistics"}};
    for (int n = 10; n <= 46; ++n)
        if (n != 39) entries["F" + std::to_string(n)] = "F" + std::to_string(n);
    // The changes come after the defaults so that they win. A change to nothing stays in the map
    // as an empty optional, and the loop that writes the text skips it, which leaves the key out
    // of the section.
    for (const auto& [key, value] : changes)
        entries[key] = value;
    // The language value ENGLISH selects the section [ENG], the name that conversion errors quote.
    std::string text = "[MQUIL]\nLanguage=ENGLISH\n[ENG]\n";
    for (const auto& [key, value] : entries)
        if (value) text += key + "=\"" + *value + "\"\n";
    return mq::SettingsReader(mq::IniFile::fromText(text));
}

// A snapshot with the edition's own values, the two sub-totals being kept as text because the
// report parses them itself. The flag must be one that findEdition knows, since its result is
// dereferenced at once. Fields not set here keep the snapshot's defaults.
mq::ReportSnapshot edition(int osFlag, bool details = false) {
    const mq::Edition& e = *mq::findEdition(osFlag);
    mq::ReportSnapshot s;
    s.OSFlag = e.osFlag;
    s.BaseCoreOS = e.baseCoreOS;
    s.ETdsTotalMem = std::string(e.directoryText);
    s.EMrxTotalMem = std::string(e.mirroredText);
    s.MoreDetails = details;
    return s;
}

std::string blanks(std::size_t n) {
    return std::string(n, ' ');
}

// "=" or "-" for a rule line, else the first word: the label key in this fixture, or a fixed label.
std::string word(const std::string& line) {
    // The check for an empty line is needed: find_first_not_of gives npos for an empty string too,
    // which would then pass for a rule line.
    if (!line.empty() && line.find_first_not_of('=') == std::string::npos) return "=";
    if (!line.empty() && line.find_first_not_of('-') == std::string::npos) return "-";
    // A line without a word gives "". If no blank follows the word, the count becomes npos -
    // start, which substr cuts at the end of the line, so " F15" gives "F15".
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos) return "";
    return line.substr(start, line.find(' ', start) - start);
}

// The words of the lines that depend on the edition, the detail level or the products boxes.
std::vector<std::string> conditionalWords(const Lines& lines) {
    // Labels such as F12 or F28 are absent because they also appear in the plain normal report. A
    // label printed under new conditions has to be added here, or the tests by edition and by
    // check box will not notice it.
    static const std::set<std::string> conditional{
        "F13", "F14", "F17", "F18", "F21", "F22", "F23", "F24", "F25", "F26",        "F27",   "F31", "F32",
        "F35", "F36", "F40", "F41", "F42", "F43", "F44", "F45", "F46", "Macintosh:", "OS/2:", "NFS:"};
    std::vector<std::string> words;
    // Report order and duplicates are kept, so a comparison with an expected list also catches a
    // line that moved or was printed twice.
    for (const auto& line : lines)
        if (conditional.count(word(line))) words.push_back(word(line));
    return words;
}

// Returns the first match as a pointer into the caller's vector, valid only as long as that
// vector; for a temporary report it must be used within the same expression. The result is null
// when no line starts with the key. After a label change the key is the first word of the new
// label.
const std::string* lineOf(const Lines& lines, std::string_view key) {
    for (const auto& line : lines)
        if (word(line) == key) return &line;
    return nullptr;
}

TEST(ReportFigure, PadsToTheColumnAndNeverCuts) {
    struct Case {
        const char* rule;
        int decimals;
        long double value;
        const char* text;
    };
    // A whole figure is right-aligned in 10 columns, one with two decimals in 13. 2.5 and 0.125
    // are exact in binary, so they are true halves: rounding to even would give 2 and 0.12.
    // 123456792.00 has twelve characters and loses its last one before it is padded to 13.
    const Case cases[] = {
        {"whole figure rounds half away from zero", 0, 2.5L, "         3"},
        {"two decimals round half away from zero", 2, 0.125L, "         0.13"},
        {"the float nearest 1331.2 keeps two decimals", 2, 1331.2f, "      1331.20"},
        {"negative whole figure fills the column", 0, -5.0L, "        -5"},
        {"eleven characters are not cut to ten", 0, 12345678901.0L, "12345678901"},
        {"the figure text's cut comes first", 2, 123456792.0L, "  123456792.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mq::ReportFigure(c.decimals, c.value), c.text) << c.rule;
}

// Without Stats_Spacing the label column is 40 wide. " Modules" takes 8 columns and 32 blanks,
// then come 10 for the figure and 3 for " kb", 53 in all; a figure with decimals takes 13, which
// makes 56.
TEST(ReportBuilder, WorkedExampleColumns) {
    mq::ReportSnapshot s = edition(1);
    s.EZlmTotalMem = "1234";
    s.figures.MediaMem = 512.25f;
    const auto labels = settings({{"F12", "Modules"}, {"F28", "Media mem."}, {"F43", "NMS agent"}});

    const Lines normal = mq::BuildReport(s, labels);
    const std::string line6 = *lineOf(normal, "Modules");
    EXPECT_EQ(line6, " Modules" + blanks(32) + "      1234 kb");
    EXPECT_EQ(line6.size(), 53u);
    EXPECT_EQ(*lineOf(normal, "Media"), "  Media mem." + blanks(28) + "       512.25 kb");
    EXPECT_EQ(lineOf(normal, "Media")->size(), 56u);

    s.MoreDetails = true;
    s.products.CBnmsAgent = true;
    const Lines detailed = mq::BuildReport(s, labels);
    // The agent's amount is text without a figure column, so its label is padded to 40 + 6 = 46.
    // That puts its four digits where a four-digit whole figure ends, after six blanks of its ten
    // columns.
    const std::string line39 = *lineOf(detailed, "NMS");
    EXPECT_EQ(line39, "   NMS agent" + blanks(34) + "2000 kb");
    EXPECT_EQ(line39.find("2000"), 46u) << "columns 47 to 50";
    EXPECT_EQ(line39.find("2000"), line6.find("1234")) << "under the last four digits of line 6";

    // One leading blank and 44 letters fill 45 columns, past the 40 of the label column. The label
    // is not cut, so the figure moves right by 45 - 40 = 5.
    const std::string label45(44, 'M');
    const std::string shifted = *lineOf(mq::BuildReport(s, settings({{"F12", label45}})), label45);
    EXPECT_EQ(shifted, " " + label45 + "      1234 kb") << "no pad after a label of 45 columns";
    EXPECT_EQ(shifted.find("1234"), line6.find("1234") + 5);
}

TEST(ReportBuilder, CompleteNormalReport) {
    mq::ReportSnapshot s = edition(1);
    // The total is an input like the other figures; it is chosen here to agree with the printed
    // lines, 400 + 2048 + 0.6 = 2448.6.
    s.figures.FileCacheMem = 400;
    s.figures.DETtotalMem = 0.6f;
    s.figures.TotalSRVkb = 2448.6f;
    const Lines lines =
        mq::BuildReport(s, settings({{"F10", "Statistics"}, {"F11", "Sub-totals"}, {"Stats_Spacing", "8"}}));
    // The label part, padded to 8 columns, and the figure part are adjacent literals that join
    // into one line; a comma between them would make two. The rule under the title has its length,
    // the dashes are two longer than the 10 characters of "Sub-totals", and the last rule matches
    // the total's line, 8 + 13 + 3 = 24.
    const Lines expected{
        "Statistics",
        "==========",
        " ",
        "Sub-totals",
        "------------",
        " F12    "
        "         0 kb",
        "------------",
        " F15",
        "  F16   "
        "       400 kb",
        "  F19   "
        "      2048 kb",
        " F20",
        "  F28   "
        "         0.00 kb",
        "  F29   "
        "         0.00 kb",
        "  F30   "
        "         0.60 kb",
        "  F33   "
        "         0.00 kb",
        "  F34   "
        "         0.00 kb",
        "------------",
        " F37    "
        "         0.00 kb",
        "------------",
        " F38    "
        "      2448.60 kb",
        "========================",
        "",
        "",
        "    --- Tessaly Memquill ---",
        "    Memquill, a server memory estimator",
        "    The latest version is described in",
        "    the README file of the Memquill project",
    };
    EXPECT_EQ(lines, expected);
}

struct ConditionalCase {
    // Also becomes the name of the test, so it must be unique within its suite and hold only
    // letters, digits and underscores.
    const char* rule;
    int osFlag;
    bool details;
    std::vector<std::string> words;
};

class ReportConditions : public testing::TestWithParam<ConditionalCase> {};

TEST_P(ReportConditions, PrintTheLinesOfTheEditionAndDetailLevel) {
    const auto& c = GetParam();
    EXPECT_EQ(conditionalWords(mq::BuildReport(edition(c.osFlag, c.details), settings())), c.words);
}

// These lists follow the order of printing, not that of the keys: F23 and F22 come after F27. F23
// stands here rather than F24 because the snapshot's default entered count is not below its
// capacity-based count.
const std::vector<std::string> kDetailsBeforeDirectory{"F17", "F18", "F21", "F25",
                                                       "F26", "F27", "F23", "F22"};
const std::vector<std::string> kDetailsAfterDirectory{"Macintosh:", "OS/2:", "NFS:", "F35", "F36"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// F13 belongs to the directory and F14 to mirroring. F31 and F32 need both the detail level and a
// directory, so the detailed reports of editions 1 and 2 go without them. They are printed between
// the two lists of details, which is why the lists are separate.
INSTANTIATE_TEST_SUITE_P(
    ByEdition, ReportConditions,
    testing::Values(
        ConditionalCase{"Edition1NoDirectoryNoMirrored", 1, false, {}},
        ConditionalCase{"Edition2MirroredOnly", 2, false, {"F14"}},
        ConditionalCase{"Edition3DirectoryOnly", 3, false, {"F13"}},
        ConditionalCase{"Edition4DirectoryAndMirrored", 4, false, {"F13", "F14"}},
        ConditionalCase{"Edition6DirectoryOnly", 6, false, {"F13"}},
        ConditionalCase{"DetailedEdition1", 1, true, join({kDetailsBeforeDirectory, kDetailsAfterDirectory})},
        ConditionalCase{"DetailedEdition2WithoutDirectoryEntryDetails", 2, true,
                        join({{"F14"}, kDetailsBeforeDirectory, kDetailsAfterDirectory})},
        ConditionalCase{
            "DetailedEdition4WithDirectoryEntryDetails", 4, true,
            join({{"F13", "F14"}, kDetailsBeforeDirectory, {"F31", "F32"}, kDetailsAfterDirectory})},
        ConditionalCase{"DetailedEdition5WithDirectoryEntryDetails", 5, true,
                        join({{"F13"}, kDetailsBeforeDirectory, {"F31", "F32"}, kDetailsAfterDirectory})}),
    [](const auto& info) { return std::string(info.param.rule); });

struct ProductsCase {
    const char* rule;
    bool details;
    mq::ProductsSnapshot boxes;
    std::vector<std::string> words;
};

class ReportProducts : public testing::TestWithParam<ProductsCase> {};

TEST_P(ReportProducts, FollowTheCheckBoxes) {
    const auto& c = GetParam();
    mq::ReportSnapshot s = edition(1, c.details);
    s.products = c.boxes;
    auto words = conditionalWords(mq::BuildReport(s, settings()));
    // Plain string order is enough to keep F40 to F46: the keys have equal length, and the name
    // spaces' words sort after "F46".
    std::erase_if(words, [](const std::string& w) { return w < "F40" || w > "F46"; });
    EXPECT_EQ(words, c.words);
}

// Only the boxes are set; the figures keep their defaults, so what is printed depends on the boxes
// alone.
mq::ProductsSnapshot allChecked() {
    mq::ProductsSnapshot p;
    p.CBoxKVMacEnable = p.CBoxQRXenabled = p.CBNMS = p.CBnmsAgent = p.CBtrafAgent = p.CBKVC = p.CBVideo =
        true;
    return p;
}

// AgentsMem holds an amount while CBNMS stays unchecked, which shows that F42 follows its box and
// not its figure.
mq::ProductsSnapshot onlyAgent() {
    mq::ProductsSnapshot p;
    p.CBnmsAgent = true;
    p.AgentsMem = 2000;
    return p;
}

INSTANTIATE_TEST_SUITE_P(
    ByCheckBox, ReportProducts,
    testing::Values(ProductsCase{"NothingCheckedNothingPrinted", true, {}, {}},
                    ProductsCase{"AllCheckedInTableOrder",
                                 true,
                                 allChecked(),
                                 {"F40", "F41", "F42", "F43", "F44", "F45", "F46"}},
                    ProductsCase{"AgentBoxAlonePrintsOnlyItsFixedLine", true, onlyAgent(), {"F43"}},
                    ProductsCase{"NormalReportHasNoProductsLines", false, allChecked(), {}}),
    [](const auto& info) { return std::string(info.param.rule); });

// F37 gets its figure from the text EProductTotalMem and not from the product figures, which add
// up to something else here. The products' own lines are whole figures, so 10496.484375 prints as
// 10496. With a label column of 8 the fixed amounts start after 8 + 6 = 14 columns.
TEST(ReportBuilder, ProductsLinesPrintTheirFiguresAndTheAgentsFixedAmount) {
    mq::ReportSnapshot s = edition(3, true);
    s.products = allChecked();
    s.products.MacMem = 620;
    s.products.RouterMem = 10496.484375f;
    s.products.AgentsMem = 1234; // the fixed lines ignore it
    s.products.VideoMem = 400;
    s.EProductTotalMem = "1234";
    const Lines lines = mq::BuildReport(s, settings({{"Stats_Spacing", "8"}}));
    EXPECT_EQ(*lineOf(lines, "F37"), " F37    "
                                     "      1234.00 kb")
        << "a whole-number sub-total with 2 decimals";
    EXPECT_EQ(*lineOf(lines, "F40"), "  F40   "
                                     "       620 kb");
    EXPECT_EQ(*lineOf(lines, "F41"), "  F41   "
                                     "     10496 kb");
    EXPECT_EQ(*lineOf(lines, "F42"), "  F42   "
                                     "      1234 kb");
    EXPECT_EQ(*lineOf(lines, "F43"), "   F43"
                                     "        "
                                     "2000 kb");
    EXPECT_EQ(*lineOf(lines, "F44"), "   F44"
                                     "        "
                                     "2000 kb");
    EXPECT_EQ(*lineOf(lines, "F45"), "  F45   "
                                     "         0 kb")
        << "a checked box prints a figure of 0";
    EXPECT_EQ(*lineOf(lines, "F46"), "  F46   "
                                     "       400 kb");
}

// The report's own lines come from the language section too: the name spaces' labels, the closing
// credit and the units; a section without them (written before they existed) prints the English.
TEST(ReportBuilder, NameSpacesCreditAndUnitsInTheSectionsLanguage) {
    mq::ReportSnapshot s = edition(3, true);
    s.products.CBnmsAgent = true;
    // F47 to F49 label the name spaces, F50 to F52 are the three closing lines, F53 replaces "kb"
    // and F54 "mb".
    const Changes french{{"Stats_Spacing", "16"}, {"F47", "Macintosh :"}, {"F48", "OS/2 :"},
                         {"F49", "NFS :"},        {"F50", "Crédit"},      {"F51", "Deux"},
                         {"F52", "Trois"},        {"F53", "Ko"},          {"F54", "Mo"}};
    const Lines lines = mq::BuildReport(s, settings(french));
    const auto found = [](const Lines& in, const std::string& line) {
        return std::find(in.begin(), in.end(), line) != in.end();
    };
    // The first number pads the label to 16 columns, here 14 + 2, and the 9 is the blank part of a
    // 13-column figure that holds "0.00". The fixed amount on F43 is padded to 16 + 6 = 22
    // instead.
    EXPECT_TRUE(found(lines, "   Macintosh :" + blanks(2 + 9) + "0.00 Ko"));
    EXPECT_TRUE(found(lines, "   NFS :" + blanks(8 + 9) + "0.00 Ko"));
    EXPECT_EQ(*lineOf(lines, "F21"), "  F21" + blanks(11 + 9) + "0 Mo");
    EXPECT_EQ(*lineOf(lines, "F43"), "   F43" + blanks(16) + "2000 Ko");
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{"    Crédit", "    Deux", "    Trois"}));

    const Lines english = mq::BuildReport(s, settings({{"Stats_Spacing", "16"}}));
    EXPECT_TRUE(found(english, "   Macintosh:" + blanks(3 + 9) + "0.00 kb"));
    EXPECT_EQ(*lineOf(english, "F21"), "  F21" + blanks(11 + 9) + "0 mb");
    EXPECT_EQ(Lines(english.end() - 3, english.end()),
              (Lines{"    Memquill, a server memory estimator", "    The latest version is described in",
                     "    the README file of the Memquill project"}));
}

// The default column of 40 plus 6 gives 46. Three blanks and 42 letters make 45 and leave one
// blank before the amount; one letter more fills the 46, so the amount follows the label directly.
TEST(ReportBuilder, FixedAmountPadCountsItsSixExtraColumns) {
    mq::ReportSnapshot s = edition(1, true);
    s.products.CBnmsAgent = true;
    const std::string label42(42, 'A'); // 45 columns with its three blanks
    const Lines fits = mq::BuildReport(s, settings({{"F43", label42}}));
    EXPECT_NE(std::find(fits.begin(), fits.end(), "   " + label42 + " 2000 kb"), fits.end());
    const std::string label43(43, 'A');
    const Lines tight = mq::BuildReport(s, settings({{"F43", label43}}));
    EXPECT_NE(std::find(tight.begin(), tight.end(), "   " + label43 + "2000 kb"), tight.end());
}

// The entered count wins unless it is below the capacity-based one. The expected line ends with
// the figure, as a count has no unit.
struct FileCountCase {
    const char* rule;
    std::int32_t entered;
    float capacityBased;
    const char* line;
};

class ReportFileCount : public testing::TestWithParam<FileCountCase> {};

TEST_P(ReportFileCount, PrintsExactlyOneForm) {
    const auto& c = GetParam();
    mq::ReportSnapshot s = edition(1, true);
    s.ETotalFiles = c.entered;
    s.figures.AvgFileNumber = c.capacityBased;
    const Lines lines = mq::BuildReport(s, settings({{"Stats_Spacing", "8"}}));
    const auto words = conditionalWords(lines);
    // The sum catches both failures, a report with both lines and one with neither. F23 and F24
    // belong to the detailed report, hence the detail flag above.
    EXPECT_EQ(std::count(words.begin(), words.end(), "F23") + std::count(words.begin(), words.end(), "F24"),
              1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
}

// In the last case 87381 is below 87381.336, so F24 is chosen although both counts print as 87381:
// the comparison must use the fraction, before any rounding.
INSTANTIATE_TEST_SUITE_P(F23OrF24, ReportFileCount,
                         testing::Values(FileCountCase{"EnteredBelowCapacityPrintsCapacityCount", 100, 5000,
                                                       "  F24   "
                                                       "      5000"},
                                         FileCountCase{"EnteredAboveCapacityPrintsEnteredCount", 8000, 5000,
                                                       "  F23   "
                                                       "      8000"},
                                         FileCountCase{"EqualCountsPrintTheEnteredCount", 5000, 5000,
                                                       "  F23   "
                                                       "      5000"},
                                         FileCountCase{"RaisedCountBelowTheFractionPrintsCapacityCount",
                                                       87381, 87381.336f,
                                                       "  F24   "
                                                       "     87381"}),
                         [](const auto& info) { return std::string(info.param.rule); });

TEST(ReportBuilder, RoundingsOnReportLines) {
    mq::ReportSnapshot s = edition(1, true);
    s.figures.FileCacheMem = 5;
    // The division has to keep its fraction: 5 / 2 in whole numbers would print 2 instead of 3.
    s.EClients = 2;
    s.figures.MediaMem = 0.125f;
    s.figures.CacheFATmem = 1331.2f;
    const Lines lines = mq::BuildReport(s, settings({{"Stats_Spacing", "8"}}));
    EXPECT_EQ(*lineOf(lines, "F18"), "  F18   "
                                     "         3 kb")
        << "5 kb over 2 clients is 2.5";
    EXPECT_EQ(*lineOf(lines, "F28"), "  F28   "
                                     "         0.13 kb");
    EXPECT_EQ(*lineOf(lines, "F29"), "  F29   "
                                     "      1331.20 kb");
}

// With no clients the divisor is 1, so the whole cache of 400 kb is shown as the share of one
// client.
TEST(ReportBuilder, PerClientCacheWithoutClientsDividesByOne) {
    mq::ReportSnapshot s = edition(1, true);
    s.figures.FileCacheMem = 400;
    s.EClients = 0;
    EXPECT_EQ(*lineOf(mq::BuildReport(s, settings({{"Stats_Spacing", "8"}})), "F18"), "  F18   "
                                                                                      "       400 kb");
}

TEST(ReportBuilder, RuleLengths) {
    mq::ReportSnapshot s = edition(4, true);
    s.figures.TotalSRVkb = 17552.6f;
    // Counted in characters, not bytes: "Übersicht" is nine characters.
    const Lines lines =
        mq::BuildReport(s, settings({{"F10", "Übersicht"}, {"F11", "Zwischensummen"}, {"F38", "Total"}}));
    EXPECT_EQ(lines[1], "=========");
    std::vector<std::string> dashRules;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(dashRules),
                 [](const std::string& l) { return word(l) == "-"; });
    // The sub-total heading "Zwischensummen" has 14 characters, and each of the four dash rules is
    // two longer.
    EXPECT_EQ(dashRules, Lines(4, std::string(16, '-')));
    const auto total =
        std::find_if(lines.begin(), lines.end(), [](const auto& l) { return word(l) == "Total"; });
    ASSERT_NE(total, lines.end());
    EXPECT_EQ(*total, " Total" + blanks(34) + "     17552.60 kb");
    // The closing rule is as long as the total's line above it, 40 + 13 + 3 = 56 columns here,
    // whatever the label or the amount.
    EXPECT_EQ(*(total + 1), std::string(total->size(), '='));
}

TEST(ReportBuilder, LabelColumnWidth) {
    mq::ReportSnapshot s = edition(1, true);
    s.figures.MediaMem = 512.25f;
    // A column of 0 means no padding at all; the blanks that remain belong to the figure's own 10
    // or 13 columns.
    Lines lines = mq::BuildReport(s, settings({{"Stats_Spacing", "0"}}));
    EXPECT_EQ(*lineOf(lines, "F12"), " F12         0 kb");
    EXPECT_EQ(*lineOf(lines, "F28"), "  F28       512.25 kb");
    EXPECT_EQ(*lineOf(lines, "Macintosh:"), "   Macintosh:         0.00 kb");

    // The label column stops at 1024, which with a whole figure and its unit makes 1037. Without
    // the limit each label would be padded with some two billion blanks.
    lines = mq::BuildReport(s, settings({{"Stats_Spacing", "2147483647"}}));
    EXPECT_EQ(lineOf(lines, "F12")->size(), 1024u + 10 + 3) << "a huge column is capped";
}

// The view is filled first so that the test can tell a cleared view from one never written. The
// old report goes before the spacing is converted, and no line is added until that succeeds. The
// bad value ends in the letter O, not a zero.
TEST(ReportBuilder, BadSpacingLeavesTheViewEmpty) {
    const mq::ReportSnapshot s = edition(1);
    mq::ReportLines view;
    mq::BuildReport(s, settings(), view);
    ASSERT_FALSE(view.lines.empty());
    try {
        mq::BuildReport(s, settings({{"Stats_Spacing", "4O"}}), view);
        FAIL() << "no conversion error";
    } catch (const mq::ConversionError& e) {
        EXPECT_STREQ(e.what(), "key 'Stats_Spacing' in [ENG]: '4O' is not a valid integer value");
    }
    EXPECT_TRUE(view.lines.empty());
}

// The member pointer names the sub-total to spoil, which lets one test body serve all four. The
// last two fields describe the view at the moment of the error: how many lines it holds and the
// first word of the last one.
struct SubTotalCase {
    const char* rule;
    int osFlag;
    std::string mq::ReportSnapshot::*field;
    const char* text;
    std::size_t linesBefore;
    const char* lastLine;
};

class ReportBadSubTotal : public testing::TestWithParam<SubTotalCase> {};

TEST_P(ReportBadSubTotal, StopsAtItsLineKeepingTheLinesBefore) {
    const auto& c = GetParam();
    mq::ReportSnapshot s = edition(c.osFlag);
    s.*c.field = c.text;
    mq::ReportLines view;
    try {
        mq::BuildReport(s, settings(), view);
        FAIL() << "no conversion error";
    } catch (const mq::ConversionError& e) {
        EXPECT_EQ(e.what(), "'" + std::string(c.text) + "' is not a valid integer value");
    }
    // This has to be an ASSERT, because back() on an empty vector is undefined.
    ASSERT_EQ(view.lines.size(), c.linesBefore);
    EXPECT_EQ(word(view.lines.back()), c.lastLine);
}

// Sub-totals are parsed only when their line is reached, so the counts follow the layout: title,
// rule, blank, heading and rule make 5, and F12 and F13 bring it to 6 and 7. F37 comes after 17
// lines in a normal report of edition 1. A trailing blank, as in "5120 ", is refused too.
INSTANTIATE_TEST_SUITE_P(
    Lines6To8And35, ReportBadSubTotal,
    testing::Values(SubTotalCase{"Modules", 1, &mq::ReportSnapshot::EZlmTotalMem, "1.5", 5, "-"},
                    SubTotalCase{"Directory", 3, &mq::ReportSnapshot::ETdsTotalMem, "x", 6, "F12"},
                    SubTotalCase{"Mirrored", 4, &mq::ReportSnapshot::EMrxTotalMem, "5120 ", 7, "F13"},
                    SubTotalCase{"Products", 1, &mq::ReportSnapshot::EProductTotalMem, "12x", 17, "-"}),
    [](const auto& info) { return std::string(info.param.rule); });

// Edition 1 prints neither sub-total, edition 3 only the directory's. Assigning edition(3) also
// restores a valid directory text, which that edition does parse.
TEST(ReportBuilder, SubTotalsOfLinesNotPrintedAreNotParsed) {
    mq::ReportSnapshot s = edition(1);
    s.ETdsTotalMem = "x";
    s.EMrxTotalMem = "y";
    EXPECT_NO_THROW(mq::BuildReport(s, settings()));
    s = edition(3);
    s.EMrxTotalMem = "y";
    EXPECT_NO_THROW(mq::BuildReport(s, settings()));
}

// F1 is the probe key, checked before the view is touched, so the previous report stays, unlike
// after a bad spacing. A probe that reads ERROR counts as missing because ERROR is also what a
// missing label yields. The settings are written out here since the fixture supplies both F1 and a
// language.
TEST(ReportBuilder, MissingLanguageIsFatalAndLeavesTheView) {
    const struct {
        const char* rule;
        std::string ini;
    } cases[] = {
        {"probe key missing", "[MQUIL]\nLanguage=ENG\n[ENG]\nF10=Title\n"},
        {"probe key reads ERROR", "[MQUIL]\nLanguage=ENG\n[ENG]\nF1=ERROR\n"},
        {"no language set", "[MQUIL]\n[ENG]\nF1=Server Statistics\n"},
    };
    // ADD_FAILURE does not leave the function as FAIL would, so the remaining cases still run.
    for (const auto& c : cases) {
        mq::ReportLines view;
        view.append("previous report");
        try {
            mq::BuildReport(edition(1), mq::SettingsReader(mq::IniFile::fromText(c.ini)), view);
            ADD_FAILURE() << c.rule << ": no fatal error";
        } catch (const mq::FatalSettingsError& e) {
            EXPECT_STREQ(e.what(), "KVstats: Missing language in MQUIL.INI file!") << c.rule;
        }
        EXPECT_EQ(view.lines, Lines{"previous report"}) << c.rule;
    }
}

// A missing label other than the probe key does not stop the report. ERROR takes its place and is
// laid out like any label: the title's rule is 5 long, and "  ERROR" is padded by 33 to the 40
// columns.
TEST(ReportBuilder, MissingLabelPrintsError) {
    const Lines lines = mq::BuildReport(edition(1), settings({{"F10", std::nullopt}, {"F16", std::nullopt}}));
    EXPECT_EQ(lines[0], "ERROR");
    EXPECT_EQ(lines[1], "=====");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  ERROR" + blanks(33) + "         0 kb"), lines.end());
    EXPECT_EQ(lineOf(lines, "F16"), nullptr);
}

// The view is reused between runs, so lines left from the run before would show up as extra ones.
// The check that the two reports differ in length ensures that the last comparison really sees a
// change.
TEST(ReportBuilder, EachRunReplacesTheWholeReport) {
    mq::ReportSnapshot s = edition(4, true);
    const Lines detailed = mq::BuildReport(s, settings());
    s.MoreDetails = false;
    const Lines normal = mq::BuildReport(s, settings());
    ASSERT_LT(normal.size(), detailed.size());

    mq::ReportLines view;
    mq::BuildReport(s, settings(), view);
    mq::BuildReport(s, settings(), view);
    EXPECT_EQ(view.lines, normal) << "show twice";
    s.MoreDetails = true;
    mq::BuildReport(s, settings(), view);
    EXPECT_EQ(view.lines, detailed) << "then a detail change";
}

} // namespace
