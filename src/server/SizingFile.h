#pragma once

#include "server/Options.h"
#include "settings/InputFile.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace mq::server {

// The most a sizing file holds: a server takes a few hundred bytes.
inline constexpr std::size_t kMaxSizingFile = std::size_t{1} << 20;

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
// UsageError: no [server] section or a second one, a line that is not key=value, an unknown key, a
// tool option, a key given twice, a value longer than IniFile::kMaxValue (never cut, as the settings
// file's values are), or a bad value; a carriage return anywhere but at the end of its line (other
// programs start a new line there, so that a key behind it would be read by them and not by us, or
// the other way round); a sub-total's text beside its dialog's keys in a file of version 1 (only
// version 2 holds both); the message starts with "FILE:LINE: " (or "FILE: "). Every byte of the
// file that a message quotes is shown visibly.
//
// Throws FileReadError when the file cannot be read or holds more than kMaxSizingFile bytes (said as
// soon as the byte past the limit arrives). `kind` says what may be read: only a regular file for
// the windows, so that a FIFO or a device is refused at once and opening never waits; also a pipe,
// a FIFO or a device for the estimator.
void readSizingFile(const std::filesystem::path& path, Given& given,
                    InputFile::Kind kind = InputFile::Kind::Regular);
// The same from an input that is open already (the standard input of "--config -"), which messages
// name `fileName`.
void readSizingSource(ByteSource& source, std::string_view fileName, Given& given);
void readSizingText(std::string_view text, std::string_view fileName, Given& given);

// "FILE:LINE: ", the file's name shown visibly, as every message of a sizing file starts.
std::string fileLine(std::string_view fileName, std::size_t line);

// A usage error's message with the place it came from in front: "FILE:LINE: " when its option came
// from the sizing file, "FILE: " when the option was missing from both the file and the command line.
std::string locate(const UsageError& e, const Given& given, std::string_view fileName);

} // namespace mq::server
