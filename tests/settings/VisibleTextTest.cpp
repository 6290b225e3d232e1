// Bytes quoted in a message: whatever a file holds, the message shows it, whole and inert.
#include "settings/VisibleText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VisibleText, ShowsEveryByteAPrinterOrTerminalWouldActOn) {
    // The bytes are a std::string because one row holds a NUL: the length 3 keeps "a\0b" whole,
    // where a C string would end after "a". Some literals are split in two because a hex escape
    // would otherwise take the following "e" or "2" as a further digit.
    const struct {
        const char* rule;
        std::string bytes;
        std::string shown;
    } rows[] = {
        {"plain text", "clients = 250", "clients = 250"},
        {"UTF-8 text",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"a NUL cuts nothing", std::string("a\0b", 3), "a\\0b"},
        {"the terminal's title", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"clear the screen", "\x1B[2J", "\\x1B[2J"},
        {"tab, line break, carriage return, DEL", "\t\n\r\x7F", "\\x09\\x0A\\x0D\\x7F"},
        {"a C1 control character (CSI)",
         "\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},
        {"a byte that starts nothing", "\xFF\x80", "\\xFF\\x80"},
        {"a character cut short at the end", "x\xE2\x82", "x\\xE2\\x82"},
        {"an overlong form", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"a backslash stays", "C:\\x41", "C:\\x41"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(mq::visibleText(row.bytes), row.shown) << row.rule;
        // A second pass must change nothing. That works because a backslash is left as it is:
        // escaping it would make "\x1B" grow each time.
        EXPECT_EQ(mq::visibleText(row.shown), row.shown) << row.rule << ": shown once is shown for good";
    }
}

TEST(VisibleText, ALineBreakStaysInATextOfLines) {
    // Line breaks pass through here, the empty line included, while the escape byte is still
    // spelled out.
    EXPECT_EQ(mq::visibleLines("Report\n\x1B[2J label\n\nlast"), "Report\n\\x1B[2J label\n\nlast");
}

} // namespace
