#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mq {

// Bytes of a file or of the command line as a message may quote them: printable UTF-8 stays as it
// is; NUL becomes "\0"; any other control character (C0, DEL, and the C1 range U+0080..U+009F) and
// every byte that is not part of valid UTF-8 become "\xNN", one per byte. Nothing that a terminal
// or a text widget would act on is left, and no byte is lost, so a NUL cannot cut a message short
// and a file cannot set the terminal's title. Applying it twice changes nothing more.
std::string visibleText(std::string_view bytes);

// The same for a text of lines (a report): each line is shown as above, its "\n" stays.
std::string visibleLines(std::string_view text);

// The length of the valid multi-byte UTF-8 sequence at the start of `s` (not an overlong form, a
// surrogate or beyond U+10FFFF), or 0; and its code point.
std::size_t utf8Sequence(std::string_view s, std::uint32_t& code);

} // namespace mq
