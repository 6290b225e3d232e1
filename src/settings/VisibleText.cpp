/*
 * Makes arbitrary bytes fit to show in a message: printable ASCII and valid UTF-8 pass through,
 * while control characters and broken bytes become escapes. The decoder checks one sequence at a
 * time, and the line variant applies the same treatment between line breaks.
 */
#include "settings/VisibleText.h"

#include <cstdint>

namespace mq {

// Returns the sequence's length, or 0 when it is invalid; `code` may be changed even then. `s`
// must not be empty. An ASCII byte also gives 0, so callers handle those first. For C3 A9 the lead
// byte gives 3, and (3 << 6) | 0x29 is 0xE9.
std::size_t utf8Sequence(std::string_view s, std::uint32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = byte(0);
    std::size_t n;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    // C0 80 would decode to 0, which fits in one byte, so it is refused as overlong; surrogates
    // and values above 0x10FFFF are refused as well.
    const bool overlong = (n == 2 && code < 0x80) || (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

namespace {

void putHex(unsigned char c, std::string& out) {
    constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

} // namespace

std::string visibleText(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == 0) {
            out += "\\0";
            ++i;
        } else if (c < 0x80) {
            putHex(c, out); // a C0 control character or DEL
            ++i;
        } else {
            std::uint32_t code = 0;
            const std::size_t n = utf8Sequence(bytes.substr(i), code);
            // After an invalid sequence just one byte is escaped, so a valid character right
            // behind it is still recognised.
            if (n == 0 || code <= 0x9F) {
                putHex(c, out); // not UTF-8 here, or (from U+0080 to U+009F) a C1 control character
                ++i;
                // A valid code up to 0x9F always takes two bytes, so this second one completes it:
                // C2 85 becomes \xC2\x85.
                if (n != 0) putHex(static_cast<unsigned char>(bytes[i++]), out);
            } else {
                out.append(bytes.substr(i, n));
                i += n;
            }
        }
    }
    return out;
}

std::string visibleLines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        out += visibleText(text.substr(start, end - start));
        if (end < text.size()) out += '\n';
        // Steps over the line break; after a last line without one, `start` passes the size and
        // the loop ends.
        start = end + 1;
    }
    return out;
}

} // namespace mq
