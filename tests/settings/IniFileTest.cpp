/*
 * Checks the INI reader and writer and its line lexer through in-memory texts first and real files
 * last. Most tests parse a literal with fromText, edit it with write or eraseSection, and compare
 * what read, keys, lineOf or text give back. Some rules hold across the tests: names match without
 * regard to case, the first of two equal keys wins, and edits leave the other lines in order. Two
 * tests bound the running time and one the memory on large generated files, and the last two cover
 * save when it succeeds and when it fails.
 */
#include "settings/IniFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// One look-up in a small text. The rule is printed when the row fails, so a failure names the
// broken rule and not just its index.
struct ReadCase {
    const char* rule;
    const char* text;
    const char* section;
    const char* key;
    const char* expected; // nullptr: missing
};

class IniRead : public testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, KeepsTheRules) {
    const ReadCase& c = GetParam();
    const auto value = mq::IniFile::fromText(c.text).find(c.section, c.key);
    // A null expectation and an empty string differ: "K=" must give an empty value, a missing key
    // none. The ASSERT ends the test before an empty optional is dereferenced.
    if (c.expected) {
        ASSERT_TRUE(value.has_value()) << c.rule;
        EXPECT_EQ(*value, c.expected) << c.rule;
    } else {
        EXPECT_FALSE(value.has_value()) << c.rule;
    }
}

// Blanks go before quotes do, so quotes protect blanks inside them. One pair at most is taken off:
// ""x"" becomes "x" with its quotes still on.
INSTANTIATE_TEST_SUITE_P(
    Rules, IniRead,
    testing::Values(ReadCase{"plain value", "[MQUIL]\nLanguage=ENG\n", "MQUIL", "Language", "ENG"},
                    ReadCase{"section name without case", "[mquil]\nLanguage=ENG\n", "MQUIL", "Language",
                             "ENG"},
                    ReadCase{"key name without case", "[MQUIL]\nlanguage=ENG\n", "MQUIL", "LANGUAGE", "ENG"},
                    ReadCase{"blanks around the value dropped", "[S]\nK =   a b  \n", "S", "K", "a b"},
                    ReadCase{"double quotes removed", "[S]\nK=\"  padded \"\n", "S", "K", "  padded "},
                    ReadCase{"single quotes removed", "[S]\nK='x'\n", "S", "K", "x"},
                    ReadCase{"only one pair removed", "[S]\nK=\"\"x\"\"\n", "S", "K", "\"x\""},
                    ReadCase{"unmatched quote kept", "[S]\nK=\"x\n", "S", "K", "\"x"},
                    ReadCase{"empty value is not missing", "[S]\nK=\n", "S", "K", ""},
                    ReadCase{"missing key", "[S]\nK=1\n", "S", "L", nullptr},
                    ReadCase{"missing section", "[S]\nK=1\n", "T", "K", nullptr},
                    ReadCase{"key of another section", "[S]\n[T]\nK=1\n", "S", "K", nullptr},
                    ReadCase{"first key wins", "[S]\nK=1\nK=2\n", "S", "K", "1"},
                    ReadCase{"CRLF line ends", "[S]\r\nK=v\r\n", "S", "K", "v"},
                    ReadCase{"comment line", "[S]\n;K=1\nK=2\n", "S", "K", "2"},
                    ReadCase{"equals sign in the value", "[S]\nK=a=b\n", "S", "K", "a=b"},
                    ReadCase{"blanks around the section name", "[ S ]\nK=1\n", "S", "K", "1"}));

// The limit counts the value alone, without key or equals sign: of 2000 characters the first 1023
// remain.
TEST(IniFile, CutsValuesTo1023Characters) {
    const std::string longValue(2000, 'x');
    const auto ini = mq::IniFile::fromText("[S]\nK=" + longValue + "\n");
    EXPECT_EQ(ini.read("S", "K", ""), std::string(1023, 'x'));
}

// A long German or other UTF-8 label is cut before the character that does not fit whole.
TEST(IniFile, CutsNoCharacterApart) {
    // The limit is 1023 bytes. With 1022 bytes in front, a two-byte character would end at 1024,
    // so it is dropped whole and 1022 remain; with 1021 in front it ends at 1023 and stays. The
    // 100 bytes added behind it make every value too long, so the cut happens in each row.
    const struct {
        const char* rule;
        std::size_t before; // ASCII bytes in front of the character
        const char* character;
        std::size_t kept; // bytes the value keeps
    } rows[] = {
        {"two bytes across the limit", 1022, "\xC3\xA4", 1022},
        {"two bytes up to the limit", 1021, "\xC3\xA4", 1023},
        {"three bytes across the limit", 1021, "\xE2\x82\xAC", 1021},
        {"four bytes, one inside", 1022, "\xF0\x9F\x98\x80", 1022},
        {"four bytes up to the limit", 1019, "\xF0\x9F\x98\x80", 1023},
    };
    for (const auto& row : rows) {
        const std::string value = std::string(row.before, 'x') + row.character + std::string(100, 'y');
        const auto ini = mq::IniFile::fromText("[S]\nK=" + value + "\n");
        EXPECT_EQ(ini.read("S", "K", ""), value.substr(0, row.kept)) << row.rule;
    }
}

// Writing "Y" finds the existing "y", changes its value and keeps its spelling and place. The new
// key "w" goes after the last key of [A], before the blank line, and the unknown section C is
// added at the end. The text comes out with CRLF line ends although it was read with LF.
TEST(IniFile, WriteKeepsOtherSectionsAndKeysInOrder) {
    auto ini = mq::IniFile::fromText("; layout\n[A]\nx=1\ny=2\n\n[B]\nz=3\n");
    ini.write("A", "Y", "20");
    ini.write("A", "w", "4");
    ini.write("C", "k", "v");
    EXPECT_EQ(ini.text(), "; layout\r\n[A]\r\nx=1\r\ny=20\r\nw=4\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=v\r\n");
    ini.eraseSection("b");
    EXPECT_FALSE(ini.hasSection("B"));
    EXPECT_EQ(ini.read("C", "k", ""), "v");
}

// "X=3" repeats "x" and the second [a] repeats [A], so neither they nor the key "w" are listed,
// just as a look-up would not reach them. The commented "y" does not hide the real one. A section
// without keys and an absent section both give an empty list.
TEST(IniFile, ListsSectionsAndKeysAsTheLookUpsFindThem) {
    auto ini = mq::IniFile::fromText("[A]\nx=1\n;y=0\ny=2\nX=3\n[b]\nz=1\n[a]\nw=4\n[C]\n");
    ini.write("B", "v", "5");
    EXPECT_EQ(ini.sections(), (std::vector<std::string>{"A", "b", "C"}));
    EXPECT_EQ(ini.keys("a"), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(ini.keys("B"), (std::vector<std::string>{"z", "v"}));
    EXPECT_TRUE(ini.keys("C").empty());
    EXPECT_TRUE(ini.keys("D").empty());
}

// A settings file of many keys, read key by key as the windows and the page definition read it,
// takes time in proportion to its size, not to its square: no look-up walks the file from the top.
TEST(IniFile, LooksUpEveryKeyOfALargeFileInLinearTime) {
    constexpr int kKeys = 100000;
    // K0 also stands in [Other] with another value, so a look-up that ignored the section would
    // miss the expected count.
    std::string text = "[Other]\nK0=other\n[ENG]\n";
    for (int i = 0; i < kKeys; ++i)
        text += "K" + std::to_string(i) + "=v" + std::to_string(i) + "\n";
    auto ini = mq::IniFile::fromText(text);
    ini.write("eng", "New", "first"); // moves no key out of reach

    const auto start = std::chrono::steady_clock::now();
    int found = 0;
    // Section and keys are asked for in lower case while the file has them in upper case, so the
    // time includes matching without case.
    for (int i = 0; i < kKeys; ++i)
        found += ini.read("eng", "k" + std::to_string(i), "") == "v" + std::to_string(i);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(found, kKeys);
    EXPECT_EQ(ini.read("ENG", "new", ""), "first");
    EXPECT_LT(seconds, 5.0) << "took the square of the file's size";
}

// The one lexer every reader of the format walks with: the settings file's look-ups and the server
// file's line-numbered reading see each line alike.
TEST(IniLexer, WalksTheLinesWithTheirNumbers) {
    using K = mq::IniLine::Kind;
    const struct {
        K kind;
        std::string_view name, value;
    } expected[] = {
        {K::Comment, "", ""},       {K::Section, "server", ""},
        {K::Entry, "Edition", "3"}, {K::Entry, "modules", " a, b "},
        {K::Blank, "", ""},         {K::Other, "", ""},
        {K::Other, "", ""},         {K::Section, "x", ""},
        {K::Entry, "k", "'v\""},    {K::Entry, "e", ""},
    };
    // The line of a lone tab is blank, and "= 5" is no entry because it has no name. The
    // mismatched quotes around v stay in the value. The last line end starts no eleventh line.
    const std::string text =
        "; notes\r\n[ server ]\r\n Edition = 3 \n modules=\" a, b \"\n\t\nno equals sign\n"
        "= 5\n[x]y\nk = 'v\"\ne=\n";
    std::size_t lines = 0;
    mq::forEachIniLine(text, [&](std::size_t number, const mq::IniLine& line) {
        // A failed ASSERT leaves only this lambda, not the walk. The bound check below must come
        // before the array is indexed, as the numbers start at 1 and the rows at 0.
        ASSERT_EQ(number, ++lines);
        ASSERT_LE(number, std::size(expected));
        const auto& e = expected[number - 1];
        EXPECT_EQ(line.kind, e.kind) << "line " << number;
        EXPECT_EQ(line.name, e.name) << "line " << number;
        EXPECT_EQ(line.value, e.value) << "line " << number;
    });
    EXPECT_EQ(lines, std::size(expected));
    EXPECT_EQ(mq::lexIniLine("[x]y").name, "x") << "the name ends at the first ']'";

    const auto ini = mq::IniFile::fromText(text);
    // Line numbers count from 1, which leaves 0 free to mean that the key is absent.
    EXPECT_EQ(ini.lineOf("SERVER", "modules"), 4u);
    EXPECT_EQ(ini.read("server", "modules", ""), " a, b ");
    EXPECT_EQ(ini.lineOf("server", "absent"), 0u);
}

// A new key goes after the last key of its section without moving the lines after it: the layout
// editor's save of a page with many components into the middle of a file took time in the square of
// the number of keys.
TEST(IniFile, WritesManyKeysIntoTheMiddleInLinearTime) {
    constexpr int kKeys = 50000;
    std::string text = "[A]\nfirst=1\n\n[B]\n";
    for (int i = 0; i < kKeys; ++i)
        text += "b" + std::to_string(i) + "=1\n";
    auto ini = mq::IniFile::fromText(text);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kKeys; ++i)
        ini.write("A", "a" + std::to_string(i), std::to_string(i));
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 5.0) << "took the square of the number of keys";
    const std::string out = ini.text();
    EXPECT_TRUE(out.starts_with("[A]\r\nfirst=1\r\na0=0\r\na1=1\r\n")) << out.substr(0, 60);
    EXPECT_NE(out.find("a49999=49999\r\n\r\n[B]\r\nb0=1\r\n"), std::string::npos)
        << "the new keys end the section, before its blank line";
    EXPECT_EQ(ini.read("b", "B49999", ""), "1");
    EXPECT_EQ(ini.lineOf("B", "b0"), 50000u + 5u);
}

// The index stays a small multiple of the text: 12 bytes a line and a few for each name it finds.
TEST(IniFile, TheIndexCostsAFewBytesALine) {
    // The rows differ in how many lines and names share the text. The third has over 500000 lines
    // in about 600 KB and may use only a tenth more than its size, so blank lines cannot each cost
    // an index entry of 12 bytes.
    const struct {
        const char* rule;
        std::string text;
        double ratio; // at most this many bytes of memory per byte of text
    } rows[] = {
        {"short keys",
         "[S]\n" +
             [] {
                 std::string keys;
                 for (int k = 0; k < 200000; ++k)
                     keys += "k" + std::to_string(k) + "=1\n";
                 return keys;
             }(),
         5.0},
        {"one key again and again",
         "[S]\n" +
             [] {
                 std::string keys;
                 for (int k = 0; k < 200000; ++k)
                     keys += "x=1\n";
                 return keys;
             }(),
         5.1},
        {"empty lines and comments", std::string(500000, '\n') + std::string(100000, ';') + "\n;\n", 1.1},
        {"long values",
         "[S]\n" +
             [] {
                 std::string keys;
                 for (int k = 0; k < 10000; ++k)
                     keys += "k" + std::to_string(k) + "=" + std::string(100, 'v') + "\n";
                 return keys;
             }(),
         1.5},
    };
    for (const auto& row : rows) {
        const auto ini = mq::IniFile::fromText(row.text);
        EXPECT_LE(static_cast<double>(ini.memoryUsed()), row.ratio * static_cast<double>(row.text.size()))
            << row.rule << ": " << ini.memoryUsed() << " bytes for " << row.text.size();
    }
}

// The section already in the file must survive the save beside the new one. A temporary file left
// behind would make the folder count 2.
TEST(IniFile, SaveReplacesTheFileAndReadsBack) {
    mq::test::TempDir dir;
    const auto file = dir.write("PRODUCTS.INI", "[Keep]\na=1\n");
    mq::IniFile ini(file);
    ini.write("Page", "Name", "Agents");
    ini.save(file);
    const mq::IniFile back(file);
    EXPECT_EQ(back.read("Keep", "a", ""), "1");
    EXPECT_EQ(back.read("page", "name", ""), "Agents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file left";
}

TEST(IniFile, FailedSaveNamesTheFileAndLeavesTheOldOne) {
    mq::test::TempDir dir;
    // The parent folder does not exist, so the save cannot create its file; the error must carry
    // the full path.
    const auto missing = dir.path() / "no-such-dir" / "PRODUCTS.INI";
    mq::IniFile ini;
    ini.write("S", "K", "v");
    try {
        ini.save(missing);
        FAIL() << "expected a write error";
    } catch (const mq::IniWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(missing.string()), std::string::npos);
    }

    const auto file = dir.write("PRODUCTS.INI", "[Old]\nk=1\n");
    // The hook throws a plain runtime_error, but the caller must see IniWriteError. It is shared
    // by later saves, so it has to be cleared again; EXPECT_THROW, unlike an ASSERT, goes on to
    // that line even when it fails.
    mq::iniSaveHook = [](const std::filesystem::path&) { throw std::runtime_error("disk full"); };
    EXPECT_THROW(ini.save(file), mq::IniWriteError);
    mq::iniSaveHook = nullptr;
    EXPECT_EQ(mq::test::readFile(file), "[Old]\nk=1\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

} // namespace
