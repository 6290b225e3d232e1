#pragma once

#include "server/Options.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace mq::server {

// A sizing file: one server in the section [server] of an INI file in the tool's dialect (names
// without regard to case, blanks around values dropped, one pair of quotes removed), with the
// server options' names as keys:
//
//   [server]
//   edition = 3
//   raw-mb = 2048
//   mirror = true
//   modules = kitman, queman
//
// Other sections are ignored. Reads the keys into `given` with their line numbers. Throws
// UsageError: no [server] section or a second one, a line longer than kMaxLine, a line that is not
// key=value, an unknown key, a tool option, a key given twice or a bad value; the message starts
// with "FILE:LINE: " (or "FILE: "). Throws FileReadError when the file cannot be read.
void readSizingFile(const std::filesystem::path& path, Given& given);
void readSizingText(std::string_view text, std::string_view fileName, Given& given);

// A usage error's message with the place it came from in front: "FILE:LINE: " when its option came
// from the sizing file, "FILE: " when the option was missing from both the file and the command line.
std::string locate(const UsageError& e, const Given& given, std::string_view fileName);

} // namespace mq::server
