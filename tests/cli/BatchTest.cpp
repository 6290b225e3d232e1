// --batch: JSON Lines in, one result per line out in the same order, bad lines in place.
#include "CliTest.h"
#include "server/Lines.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using mq::test::jsonField;
using mq::test::lines;
using mq::test::runTool;

// A batch line and the command line that describes the same server.
struct Server {
    // Has no newline of its own; the tests add "\n", "\r\n" or nothing, depending on the line
    // ending they try.
    std::string line;
    std::vector<std::string_view> args;
};

// The tests pick these by index: the first is the full example, the second mixes the accepted
// spellings of lists, numbers and left-out keys, and the third gives a number as text with a
// leading space and a dollar sign. Both halves of an entry must be changed together, since their
// outputs are compared byte for byte.
const Server kServers[] = {
    {R"({"edition":3,"raw-mb":2048,"mirror":true,"block-kb":8,"compression":true,"suballocation":true,"clients":250,)"
     R"("total-files":50000,"os2-files":100000,"os2-sub":true,"mac-files":20000,"cd-mb":650,"cd-files":10000,)"
     R"("modules-kb":"1500"})",
     mq::test::fullExampleArgs()},
    // Lists as arrays or text, numbers as text, false and null as if left out.
    {R"({"edition":"4","modules":["kitman","Fardesk"],"router-protocols":"sna,ppp","router-ppp-links":4,)"
     R"("mrx-mb":16,"tds-users":100,"mirror":false,"cd-mb":null,"groupware-users":300,"nms":true})",
     {"--edition", "4", "--modules", "kitman,fardesk", "--router-protocols", "ppp,sna", "--router-ppp-links",
      "4", "--mrx-mb", "16", "--tds-users", "100", "--groupware-users", "300", "--nms"}},
    {R"({"edition":1,"clients":" $10","modules-kb":-500})",
     {"--edition", "1", "--clients", " $10", "--modules-kb", "-500"}},
};

// Six lines go in and six must come out: 1, 3 and 6 are good, while 2, 4 and 5 fail for a value
// out of range, an unreadable sub-total and an empty line. The answers carry the input's line
// numbers, so the empty line counts as well.
TEST(Batch, KeepsTheOrderAndGoesOnAfterBadLines) {
    // The mark must be skipped, or the first line would not start with its object and would fail
    // as JSON.
    std::string input = "\xEF\xBB\xBF"; // a byte order mark in front
    input += kServers[0].line + "\n";
    input += "{\"edition\":7}\n";
    input += kServers[1].line + "\r\n";
    input += "{\"edition\":3,\"modules-kb\":\"x\"}\n";
    input += "\n";
    input += kServers[2].line; // no newline at the end
    const mq::test::Outcome o = runTool({"--batch", "-"}, input);
    // One status stands for a batch with any failed line, also when the fault is a bad option
    // value and not a conversion. The messages are in the output itself, so the error stream stays
    // empty.
    EXPECT_EQ(o.status, mq::cli::ConversionFailed) << "a line failed";
    EXPECT_EQ(o.err, "");
    const std::vector<std::string> out = lines(o.out);
    ASSERT_EQ(out.size(), 6u);
    // lines() takes the newline off, so it is put back before comparing with the whole output of a
    // single run.
    EXPECT_EQ(out[0] + "\n", runTool(kServers[0].args).out);
    EXPECT_EQ(out[1], R"({"line":2,"error":"key 'edition' must lie between 1 and 6, not 7"})");
    EXPECT_EQ(out[2] + "\n", runTool(kServers[1].args).out);
    EXPECT_EQ(out[3], R"({"line":4,"error":"key 'modules-kb': 'x' is not a valid integer value"})");
    EXPECT_EQ(out[4], R"({"line":5,"error":"empty line: a batch line holds one JSON object"})");
    EXPECT_EQ(out[5] + "\n", runTool(kServers[2].args).out);
}

TEST(Batch, AllLinesGoodExitsWith0AndReadsAFile) {
    mq::test::TempDir dir;
    const std::string file =
        dir.write("servers.jsonl", kServers[0].line + "\n" + kServers[2].line + "\n").string();
    const mq::test::Outcome o = runTool({"--batch", file});
    EXPECT_EQ(o.status, mq::cli::Ok) << o.err;
    EXPECT_EQ(o.out, runTool(kServers[0].args).out + runTool(kServers[2].args).out);
    // A file that cannot be opened fails the whole run before any result is written, unlike a bad
    // line, which only fails its own place.
    const mq::test::Outcome missing = runTool({"--batch", (dir.path() / "absent.jsonl").string()});
    EXPECT_EQ(missing.status, mq::cli::UsageFailed);
    EXPECT_EQ(missing.out, "");
}

TEST(Batch, ItsInputsEchoIsABatchLineForTheSameResult) {
    for (const Server& s : kServers) {
        const std::string result = runTool({"--batch", "-"}, s.line + "\n").out;
        // The echo is cut out by position, which needs "inputs" to be the last member of the
        // result. The 9 is the length of the marker with its quotes and colon. For
        // {"a":1,"inputs":{"edition":1}} and a newline, 31 bytes, start is 16 and the length 31 -
        // 2 - 16 = 13, just the inner object.
        const std::size_t start = result.find("\"inputs\":") + 9;
        const std::string echo = result.substr(start, result.size() - 2 - start) + "\n"; // without "}\n"
        EXPECT_EQ(runTool({"--batch", "-"}, echo).out, result) << s.line;
    }
}

// One broken rule per row; the rule's text only labels a failure.
struct BadLine {
    const char* rule;
    const char* line;
    // Compared with what jsonText() returns, in which a quote inside the message still has its
    // backslash, as the row with escaped text shows.
    const char* error;
};

class BatchLineError : public testing::TestWithParam<BadLine> {};

TEST_P(BatchLineError, IsReportedInPlace) {
    const BadLine& b = GetParam();
    // The good second line proves that the fault ends with its own line: two answers must come
    // back, the second one for edition 1.
    const mq::test::Outcome o = runTool({"--batch", "-"}, std::string(b.line) + "\n{\"edition\":1}\n");
    EXPECT_EQ(o.status, mq::cli::ConversionFailed) << b.rule;
    const std::vector<std::string> out = lines(o.out);
    ASSERT_EQ(out.size(), 2u) << b.rule;
    EXPECT_EQ(jsonField(out[0], "line"), "1") << b.rule;
    EXPECT_EQ(mq::test::jsonText(out[0], "error"), b.error) << b.rule;
    EXPECT_EQ(jsonField(out[1], "OSFlag"), "1") << b.rule << ": the batch goes on";
}

// Character positions count from 1. The unclosed object has 12 characters, so the missing brace is
// reported at 13, just past the end. A number with a leading zero is reported where the number
// starts, which for -05 is the minus at 24 and not the zero.
INSTANTIATE_TEST_SUITE_P(
    Rows, BatchLineError,
    testing::Values(
        BadLine{"not JSON", "{\"edition\":1",
                "not JSON: Missing a comma or '}' after an object member. "
                "(at character 13)"},
        BadLine{"more after the object", "{\"edition\":1} {}",
                "not JSON: The document root must not be followed by other values. (at character 15)"},
        BadLine{"not an object", "[1,2]", "a batch line holds one JSON object"},
        BadLine{"unknown key", "{\"edition\":1,\"ram\":5}", "unknown key 'ram'"},
        BadLine{"tool option", "{\"edition\":1,\"batch\":\"x\"}", "key 'batch' is not a server input"},
        BadLine{"key twice", "{\"edition\":1,\"edition\":2}", "key 'edition' is given twice"},
        BadLine{"fraction", "{\"edition\":1.0}", "key 'edition' needs a whole number, not '1.0'"},
        BadLine{"flag as a number", "{\"edition\":1,\"mirror\":1}", "key 'mirror' is true or false, not 1"},
        BadLine{"number as a flag", "{\"edition\":true}", "key 'edition' takes a value, not true"},
        BadLine{"nested object", "{\"edition\":{\"n\":1}}", "key 'edition' takes no object"},
        BadLine{"null in a list", "{\"edition\":1,\"modules\":[\"kitman\",null]}",
                "key 'modules' lists a null"},
        BadLine{"list for a single value", "{\"edition\":[1]}",
                "key 'edition' takes a single value, not a list"},
        BadLine{"edition rule", "{\"edition\":2,\"cd-mb\":5}",
                "key 'cd-mb' is not offered for edition 2: it has no CD support"},
        BadLine{"missing edition", "{\"clients\":5}", "key 'edition' is required"},
        BadLine{"escaped text in the message", "{\"edition\":1,\"router-medium\":\"a\\\"b\"}",
                "key 'router-medium' must be ethernet, tokenring or fddi, not 'a\\\"b'"},
        BadLine{"leading zero", "{\"edition\":03}",
                "not JSON: a number with a leading zero (at character 12)"},
        BadLine{"leading zero after a minus", "{\"edition\":1,\"clients\":-05}",
                "not JSON: a number with a leading zero (at character 24)"},
        BadLine{"unparsable sub-total names its key", "{\"edition\":1,\"products-kb\":\"1e3\"}",
                "key 'products-kb': '1e3' is not a valid integer value"}));

// A message quotes the start of a long value and its length, in place of the value.
TEST(Batch, MessagesQuoteOnlyTheStartOfALongValue) {
    // Far above the 48 bytes that a message quotes, so each expected text is the first 48
    // characters followed by the full length.
    const std::string longText(100000, 'x');
    // Cut within a three-byte character, which is left out whole.
    std::string euros(47, 'a');
    // Gives 47 + 10 * 3 = 77 bytes. A cut at 48 would keep only the first byte of the first
    // three-byte character, so the quote must end after the 47 letters, while the length still
    // reports all 77 bytes.
    for (int i = 0; i < 10; ++i)
        euros += "\xE2\x82\xAC";
    // The same shortening is expected from each kind of message that quotes input: an unreadable
    // sub-total, an unknown key, a wrong choice and a number out of form.
    const struct {
        const char* rule;
        std::string line;
        std::string error;
    } rows[] = {
        {"sub-total text", "{\"edition\":1,\"modules-kb\":\"" + longText + "\"}",
         "key 'modules-kb': '" + std::string(48, 'x') + "... (100000 bytes)' is not a valid integer value"},
        {"unknown key", "{\"" + longText + "\":1}",
         "unknown key '" + std::string(48, 'x') + "... (100000 bytes)'"},
        {"choice", "{\"edition\":1,\"router-medium\":\"" + longText + "\"}",
         "key 'router-medium' must be ethernet, tokenring or fddi, not '" + std::string(48, 'x') +
             "... (100000 bytes)'"},
        {"number", "{\"edition\":\"" + std::string(100000, '7') + "\"}",
         "key 'edition' needs a whole number, not '" + std::string(48, '7') + "... (100000 bytes)'"},
        {"no character split in the quote", "{\"edition\":1,\"router-medium\":\"" + euros + "\"}",
         "key 'router-medium' must be ethernet, tokenring or fddi, not '" + std::string(47, 'a') + "... (" +
             std::to_string(euros.size()) + " bytes)'"},
    };
    for (const auto& row : rows) {
        const mq::test::Outcome o = runTool({"--batch", "-"}, row.line + "\n");
        EXPECT_EQ(mq::test::jsonText(o.out, "error"), row.error) << row.rule;
    }
}

// A line longer than the limit is answered as too long in its place; the lines around it are still
// estimated, in order, and a line of exactly the limit is read.
TEST(Batch, ALineLongerThanTheLimitIsTooLongInItsPlace) {
    // Padding goes after the object, where JSON allows spaces, so a padded line differs from the
    // good one in length alone.
    const std::string good = "{\"edition\":1}";
    const auto padded = [&](std::size_t size) { return good + std::string(size - good.size(), ' '); };
    // The third line has exactly the limit and then "\r\n", so the carriage return must not count
    // towards the length. The fourth is three times the limit and must still give one answer, not
    // one for each stretch of it. The last has no newline.
    const std::string input = good + "\n" + padded(mq::cli::kMaxLine + 1) + "\n" + padded(mq::cli::kMaxLine) +
                              "\r\n" + padded(3 * mq::cli::kMaxLine) + "\n" + good;
    for (const char* format : {"json", "csv"}) {
        const mq::test::Outcome o = runTool({"--batch", "-", "--format", format}, input);
        EXPECT_EQ(o.status, mq::cli::ConversionFailed);
        std::vector<std::string> out = lines(o.out);
        // Without the header, out[i] answers input line i + 1 in both formats.
        if (std::string_view(format) == "csv") out.erase(out.begin());
        ASSERT_EQ(out.size(), 5u) << format;
        const std::string single = runTool({"--edition", "1"}).out;
        const std::string tooLong = "the line is longer than 1 MiB (1048576 bytes)";
        // In CSV the pattern is the end of the line number, an empty error and OSFlag 1, as in
        // "1,,1,".
        for (std::size_t i : {0u, 2u, 4u})
            EXPECT_NE(out[i].find(std::string_view(format) == "csv" ? ",,1," : "\"OSFlag\":1"),
                      std::string::npos)
                << format << " line " << i + 1 << ": " << out[i].substr(0, 200);
        // The size bound makes sure that the answer does not carry the long line along.
        for (std::size_t i : {1u, 3u}) {
            EXPECT_NE(out[i].find(tooLong), std::string::npos) << format << " line " << i + 1;
            EXPECT_LT(out[i].size(), 200u);
        }
        // Only JSON can be compared with the single run, whose output is a JSON line too.
        if (std::string_view(format) == "json") {
            EXPECT_EQ(out[0] + "\n", single);
        }
    }
}

TEST(Batch, WritesCsvWithAHeaderRow) {
    const std::string input = kServers[0].line + "\n{\"edition\":0}\n" + kServers[1].line + "\n";
    const mq::test::Outcome o = runTool({"--batch", "-", "--format", "csv"}, input);
    EXPECT_EQ(o.status, mq::cli::ConversionFailed);
    const std::vector<std::string> rows = lines(o.out);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(rows[0].starts_with("line,error,OSFlag,BaseCoreOS,FileCacheMem,")) << rows[0];
    EXPECT_NE(rows[0].find(",ETotalMemKB,ETotalMemMB,EZlmTotalMem,"), std::string::npos);
    EXPECT_NE(rows[0].find(",format,version,inputs.edition,inputs.raw-mb,"), std::string::npos);
    // Every row has the header's columns; quoted fields hold no separators here but the error's.
    const auto columns = [](const std::string& row) {
        // Starts at 1 because a row has one more field than it has separators. A comma inside
        // quotes is skipped, and a doubled quote flips the flag twice and so changes nothing:
        // 2,"a, b", counts as 3 columns.
        std::size_t n = 1;
        bool quoted = false;
        for (char c : row) {
            quoted = c == '"' ? !quoted : quoted;
            n += !quoted && c == ',';
        }
        return n;
    };
    for (const std::string& row : rows)
        EXPECT_EQ(columns(row), columns(rows[0])) << row;
    EXPECT_TRUE(rows[1].starts_with("1,,3,5120,70000,8,1024,")) << rows[1];
    EXPECT_NE(rows[1].find(",82239.77,80,1500,"), std::string::npos) << rows[1];
    // A failed line keeps its number and message and leaves the other cells empty. The message is
    // quoted because it contains a comma.
    EXPECT_TRUE(rows[2].starts_with("2,\"key 'edition' must lie between 1 and 6, not 0\",,,")) << rows[2];
    // The input named these modules in an array and wrote "Fardesk"; the echo joins them with a
    // comma and gives the option's own lower-case spelling.
    EXPECT_NE(rows[3].find(",\"kitman,fardesk\","), std::string::npos) << "a list is one quoted field";
}

// An error line quotes the bytes of its line visibly: JSON keeps a control character as an escape,
// but a terminal reading "\u001b" from a log would see no escape; and a byte that is not UTF-8
// would make the line no JSON at all.
TEST(Batch, ErrorLinesShowTheBytesOfTheLineVisibly) {
    // In the JSON answer the backslash of \x1B is itself escaped, hence the two backslashes in the
    // expected texts. In the last row only the byte C3 is shown that way: the 28 after it is no
    // continuation byte but a plain "(", which stays.
    const struct {
        const char* rule;
        std::string line;
        std::string error; // as the JSON line holds it
    } rows[] = {
        {"an escape sequence", R"({"edition":1,"clients":"\u001b]0;owned\u0007"})",
         R"(key 'clients' needs a whole number, not '\\x1B]0;owned\\x07')"},
        {"a NUL", R"({"edition":1,"router-medium":"a\u0000b"})",
         R"(key 'router-medium' must be ethernet, tokenring or fddi, not 'a\\0b')"},
        {"not UTF-8", "{\"edition\":1,\"router-medium\":\"\xC3\x28\"}",
         R"(key 'router-medium' must be ethernet, tokenring or fddi, not '\\xC3(')"},
    };
    for (const auto& row : rows) {
        const mq::test::Outcome o = runTool({"--batch", "-"}, row.line + "\n");
        EXPECT_EQ(o.out, R"({"line":1,"error":")" + row.error + "\"}\n") << row.rule;
        const std::string csv = runTool({"--batch", "-", "--format", "csv"}, row.line + "\n").out;
        // CSV has no escapes for control characters, so here the raw output is searched for the
        // bytes themselves.
        EXPECT_EQ(csv.find('\x1B'), std::string::npos) << row.rule;
        EXPECT_EQ(csv.find('\0'), std::string::npos) << row.rule;
    }
}

// A text that a spreadsheet would run as a formula is written as text; numbers stay numbers. The
// directory services text of edition 1 is echoed and never parsed, so any text reaches its cells.
TEST(Batch, CsvCellsRunNoFormula) {
    // A leading =, +, -, @, tab or carriage return gets an apostrophe in front, unless the whole
    // text is a number, as -500 and +1.5e3 are. CSV quoting comes on top of that: the first row is
    // quoted and its inner quotes doubled, and the carriage return forces quotes while the tab
    // does not.
    const struct {
        const char* rule;
        std::string text; // as the JSON string holds it
        std::string cell;
    } rows[] = {
        {"a formula", R"json(=HYPERLINK(\"http://x\",\"y\"))json",
         R"cell("'=HYPERLINK(""http://x"",""y"")")cell"},
        {"plus", "+1+cmd", "'+1+cmd"},
        {"minus", "-2+3", "'-2+3"},
        {"at", "@SUM(A1)", "'@SUM(A1)"},
        {"tab", "\\t=1", "'\t=1"},
        {"carriage return", "\\r=1", "\"'\r=1\""},
        {"a negative number", "-500", "-500"},
        {"a signed decimal", "+1.5e3", "+1.5e3"},
        {"plain text", "1792 kb", "1792 kb"},
    };
    // Returns the field as it stands in the row, with its quotes and doubled quotes, because the
    // rows above check that spelling. It steps over one unquoted comma per column: column 1 of
    // 1,"a,b",x is "a,b" with its quotes.
    const auto cell = [](const std::string& row, std::size_t column) {
        std::size_t start = 0;
        for (std::size_t c = 0; c < column; ++c) {
            bool quoted = false;
            while (start < row.size() && (quoted || row[start] != ',')) {
                quoted = row[start] == '"' ? !quoted : quoted;
                ++start;
            }
            ++start;
        }
        std::size_t end = start;
        for (bool quoted = false; end < row.size() && (quoted || row[end] != ','); ++end)
            quoted = row[end] == '"' ? !quoted : quoted;
        return row.substr(start, end - start);
    };
    for (const auto& row : rows) {
        const mq::test::Outcome o =
            runTool({"--batch", "-", "--format", "csv"}, R"({"edition":1,"tds-kb":")" + row.text + "\"}\n");
        ASSERT_EQ(o.status, mq::cli::Ok) << row.rule << ": " << o.out;
        const std::vector<std::string> out = lines(o.out);
        ASSERT_EQ(out.size(), 2u) << row.rule;
        // Commas at both ends let the first and last names match like the others, and make the
        // search find whole names only, so that "tds-kb" would not match within "inputs.tds-kb".
        const std::string header = "," + out[0] + ",";
        // Counts the commas up to the one before the name, less the added one. In
        // ,line,error,OSFlag, the prefix for "error" is ,line, with two commas, so its column is
        // 1. The name must be in the header.
        const auto column = [&](std::string_view name) {
            const std::string prefix = header.substr(0, header.find("," + std::string(name) + ",") + 1);
            return static_cast<std::size_t>(std::count(prefix.begin(), prefix.end(), ',') - 1);
        };
        // The text appears twice in a row, as a result and as an echoed input, and both cells need
        // the same treatment.
        EXPECT_EQ(cell(out[1], column("ETdsTotalMem")), row.cell) << row.rule;
        EXPECT_EQ(cell(out[1], column("inputs.tds-kb")), row.cell) << row.rule;
    }
}

// Refused before any line is read into a result: the output stays empty although the input holds a
// good server. The reverse holds too, as a format is refused without a batch.
TEST(Batch, TakesNoServerOptionsOnTheCommandLine) {
    const mq::test::Outcome o = runTool({"--batch", "-", "--edition", "3"}, "{\"edition\":1}\n");
    EXPECT_EQ(o.status, mq::cli::UsageFailed);
    EXPECT_EQ(o.out, "");
    EXPECT_NE(o.err.find("option '--batch' takes the servers from its file: no server options with it"),
              std::string::npos);
    EXPECT_EQ(runTool({"--edition", "3", "--format", "csv"}).status, mq::cli::UsageFailed)
        << "--format needs --batch";
}

} // namespace
