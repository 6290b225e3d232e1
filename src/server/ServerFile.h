#pragma once

#include "server/ServerDocument.h"
#include "server/ServerSchema.h"

#include <filesystem>
#include <string>

namespace mq::server {

// The newest version of the server file this tool reads. A file states its version in
// "[memquill] file-version"; a file without it (one written by hand) is version 1. Version 2 lets a
// sub-total's text stand beside its dialog's keys. A file is written with the lowest version that
// holds it, so that an older tool reads every file it can.
inline constexpr int kServerFileVersion = 2;

// The text of a server file: a heading comment, the file version and the options in table order.
// Throws UsageError for a text value that a file cannot hold (a line break, over 1023 bytes).
// `comment`, when not empty, is written as a comment line under the heading (a line break in it is
// shown as \x0A, so that it stays one line): older tools skip it.
std::string serverFileText(const Given& given, std::string_view comment = {});

// The text the server would be saved as. Throws UsageError like serverOptions.
std::string serverText(const ServerDocument& server);

// Reads a server file and builds its server as the estimator does. Throws UsageError with "FILE:LINE: "
// in front (a file that is not a server file, an unknown key, a value out of range, a newer file
// version) or FileReadError. Only a regular file is read, so that opening never waits. `content`, when
// given, receives the bytes the file held.
ServerDocument readServerFile(const std::filesystem::path& path, std::string* content = nullptr);

} // namespace mq::server
