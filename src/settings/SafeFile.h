#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mq {

// A failed write of a file: "Cannot write <file>: <reason>".
class FileWriteError : public std::runtime_error {
public:
    // Reasons of the tool's own, beside the system's error numbers.
    static constexpr int kReadOnlyFile = -1;      // the file's mode does not let it be written
    static constexpr int kFolderNotWritable = -2; // `folder` does not let a file be created in it
    explicit FileWriteError(const std::string& message, int error = 0, std::string folder = {})
        : std::runtime_error(message), error(error), folder(std::move(folder)) {}
    int error; // the errno of the failure, one of the reasons above, or 0
    std::string folder;
};

// The most of an existing file that updateFile reads for a change: the files changed this way (the
// layout file) are INI files of a few KiB.
inline constexpr std::size_t kMaxUpdatedFile = std::size_t{4} << 20;

// Reads, changes and writes a file as one step: `change` receives the file's content, or nothing
// when there is no file yet, and returns the new content. A file over `limit` bytes is not read:
// the save fails, naming the limit. Another saver of the same file waits
// meanwhile: an advisory lock (flock) is held from the read to the end of the write, on the file
// itself, or on its folder while there is no file yet. After waiting, a saver that finds the file
// replaced locks the new one, so it reads what the saver before it wrote.
//
// How the file is written:
// - A symbolic link is followed (also a chain of them) and its target written; the link stays.
// - A file with one name is replaced: the new content goes to a temporary file beside it, created
//   exclusively under an unpredictable name, given the mode and owner and group of the existing file
//   (owner and group where the system permits), written, synced, renamed over the file, and then
//   the folder is synced.
// - A temporary file is named "NAME.tmp-" and 12 random letters and digits. While it holds the lock,
//   a save removes the temporary files of its own target that a killed save left behind.
// - A file with several hard links is written in place, so that every name still shows the same
//   file; a write that fails puts the previous content back. Such a write is not atomic against the
//   machine stopping part way.
//
// A file that is read-only (no write permission in its mode, or none for this user) is not
// replaced: "the file is read-only". A folder that does not let the temporary file be created is
// named in the reason.
//
// A failure throws FileWriteError naming the file (as given, and its target when it is a link) and
// the reason, and leaves the previous file byte for byte. The one exception is a folder that cannot
// be synced after the rename: the new file is then in place, but the error says that it may not
// survive a crash.
void updateFile(const std::filesystem::path& file,
                const std::function<std::string(const std::optional<std::string>& current)>& change,
                std::size_t limit = kMaxUpdatedFile);

// Replaces the file's content the same way; the previous content is read only when the file has
// several names (to put it back after a failed write in place).
void replaceFile(const std::filesystem::path& file, std::string_view content);

// Test seam: when set, called with the file that holds the new content (the temporary file, or the
// file itself when written in place) after writing it and before it takes the file's place;
// throwing from it simulates a write that fails part way.
extern void (*fileSaveHook)(const std::filesystem::path& written);

} // namespace mq
