#pragma once

#include "model/Configuration.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mq::server {

// The block sizes the calculator offers, in its order ("4k" ... "64k").
inline constexpr std::array<std::int32_t, kBlockSizeCount> kBlockSizesKb{4, 8, 16, 32, 64};

// What a measurement has counted so far, handed to MeasureOptions::progress.
struct MeasureProgress {
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t folders = 0;
    std::string folder; // a folder being read, its bytes shown visibly (settings/VisibleText.h)
    double seconds = 0; // since the measurement began
};

struct MeasureOptions {
    // Walk into the file systems mounted inside the folder too. By default the walk stays on the
    // folder's own mount: another file system, a bind mount and an automount point are not entered.
    bool crossMounts = false;
    // Set by the caller (another thread, or a signal handler: it is only stored) to stop the walk;
    // measureFolder then returns within milliseconds with `cancelled` set.
    const std::atomic<bool>* cancel = nullptr;
    // Called on the thread that called measureFolder, at most once per `progressInterval`, while
    // the walk runs; never after measureFolder returns.
    std::function<void(const MeasureProgress&)> progress;
    std::chrono::milliseconds progressInterval{100};
    // How many of the entries it could not read are kept with their path (all are counted).
    std::size_t problemsKept = 8;

    // Tuning; the defaults suit every caller, tests set them small to reach every path of the walk
    // on a small tree.
    int threads = 2;
    // Folder descriptors a walking thread keeps open at most; 0: a share of RLIMIT_NOFILE, at most
    // 64. Beyond it the shallowest open folder's descriptor is closed, and the folder opened again
    // (through ".." or by name, checked to be the same folder) when the walk comes back to it.
    std::size_t openFoldersPerThread = 0;
    // Sub-folders a folder holds in memory waiting to be walked; when a folder has more, reading it
    // pauses until they are walked, so memory does not grow with the width of a folder.
    std::size_t waitingFoldersPerFolder = 4096;
    // The buffer of one directory read (getdents64).
    std::size_t listingBytes = 64 * 1024;
    // For tests: called in the walking thread after each read of a folder's entries, before the
    // entries are measured, with the folder's path as bytes (not quoted). A test changes the tree
    // here, as another program may at that moment.
    std::function<void(const std::string& folder)> afterListing;
};

// The disk blocks the files would take with one block size: each non-empty file takes whole
// blocks (an empty file none), and the slack is what the last block of each file leaves unused.
struct BlockUse {
    std::int32_t blockKb = 0;
    std::uint64_t blocks = 0;
    std::uint64_t slackBytes = 0;
};

// The average file size as the average file size dialog takes it: whole kb (1024 bytes), the
// bytes per file rounded to nearest with ties to even (as the calculator rounds Total Files),
// then kept within the field's range 1..1000000.
struct AverageFileKb {
    std::int32_t kb = 0;       // within the field's range
    std::uint64_t rounded = 0; // before it was kept within the range
    bool clamped() const { return rounded != static_cast<std::uint64_t>(kb); }
};
// Nothing when there are no files.
std::optional<AverageFileKb> averageFileKb(std::uint64_t files, std::uint64_t bytes);

// An entry the walk could not read.
struct MeasureProblem {
    enum class Kind {
        RefusedFolder, // no permission to open or list it
        RefusedFile,   // no permission to look at it (the folder may be listed but not searched)
        Vanished,      // listed, then gone (or changed into something else) before it was read
        Failed,        // any other error (an I/O error, a stale network handle, ...)
    };
    Kind kind = Kind::Failed;
    std::string path;           // its bytes shown visibly (settings/VisibleText.h)
    int error = 0;              // errno
    std::string reason() const; // the system's text for `error`
};

struct FolderMeasure {
    std::string folder; // as given

    // Regular files and their apparent size (st_size, so sparse files count whole); a file with
    // several hard links counts once. Symbolic links are never followed: a link is neither counted
    // nor walked. FIFOs, sockets and devices are counted as skipped and never opened.
    std::uint64_t files = 0;
    std::uint64_t bytes = 0;
    std::uint64_t folders = 0;       // walked, the folder itself included
    std::uint64_t extraLinks = 0;    // further names of hard-linked files, not counted again
    std::uint64_t symlinks = 0;      // skipped
    std::uint64_t specials = 0;      // FIFOs, sockets and devices, skipped
    std::uint64_t mountsSkipped = 0; // folders on another mount, not entered

    std::optional<AverageFileKb> average;
    std::array<BlockUse, kBlockSizeCount> blocks{};

    // The file system that holds the folder (statvfs).
    std::uint64_t capacityBytes = 0;  // its size
    std::uint64_t freeBytes = 0;      // free
    std::uint64_t availableBytes = 0; // free for a user who is not root
    std::uint64_t usedBytes() const { return capacityBytes - freeBytes; }

    // What it could not read.
    std::uint64_t refusedFolders = 0;
    std::uint64_t refusedFiles = 0;
    std::uint64_t vanished = 0;
    std::uint64_t failed = 0;
    std::vector<MeasureProblem> problems; // the first MeasureOptions::problemsKept of them
    std::uint64_t unread() const { return refusedFolders + refusedFiles + vanished + failed; }

    bool cancelled = false; // the figures then are those counted until the cancel
    double seconds = 0;
};

// Walks the folder `path` and measures it. A symbolic link given as `path` is followed (the user
// named it); none inside it is. What cannot be read inside is counted and the walk goes on. Throws
// FileReadError (settings/InputFile.h), naming the folder and the reason, when the folder itself
// cannot be opened or its file system not asked; std::bad_alloc and std::system_error (no thread)
// pass through, and so does an exception thrown by a callback, which stops the walk.
FolderMeasure measureFolder(const std::string& path, const MeasureOptions& options = {});

} // namespace mq::server
