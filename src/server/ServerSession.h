#pragma once

#include "server/Compare.h"
#include "server/Estimate.h"
#include "server/RecentFiles.h"
#include "server/ServerDocument.h"
#include "server/Sweep.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace mq {
class FileWriteError;
}

namespace mq::server {

// What a file was when the session last read or wrote it: the file it is (device and inode), its
// size and its modification time.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = -1;
    std::timespec modified{};
    bool operator==(const FileStamp& other) const;
};

// One server as a user works with it: the document the windows show, the file it belongs to and
// the text that file holds, the list of recent files, and what a user does with the server as a
// whole (a new one, open, save, save as, discard; estimate, sweep, compare). The windows and the
// estimator call it; it needs no window system, so any front end can.
//
// Unsaved changes are kept per revision: every user action counts one (changed()), and the answer
// is worked out once per revision by comparing the server's inputs with those it had when it was
// opened or saved, without writing the server's text.
class ServerSession {
public:
    explicit ServerSession(RecentFiles recent = RecentFiles{});

    // The server on display. A window acts on it and then calls changed().
    ServerDocument& document() { return document_; }
    const ServerDocument& document() const { return document_; }
    void changed() { ++revision_; }
    std::uint64_t revision() const { return revision_; }

    // The main window's edition button: the edition takes effect at the calculator's next show,
    // and the dialogs keep their values.
    void selectEdition(std::int32_t osFlag);
    // The calculator's show: its inputs start again for the edition, and the server has no file;
    // a server just opened or begun new is shown as it is.
    void showCalculator();
    // A new server of the edition: every input and dialog at its default, no file.
    void newServer(std::int32_t osFlag);

    // Reads a server file into the session; opening does not calculate. Throws UsageError naming
    // the file, its line and its key, or FileReadError; the session is then as it was. The file goes
    // first in the recent list: a list that cannot be written is returned, the file open all the same.
    [[nodiscard]] std::optional<FileWriteError> open(const std::filesystem::path& file);
    // Saves to the open file (which there must be), or to `file`, which becomes the open file.
    // Throws UsageError (a server that no file can describe) or FileWriteError; the previous file is
    // then whole and the session as it was. Returns a recent list that could not be written.
    [[nodiscard]] std::optional<FileWriteError> save();
    [[nodiscard]] std::optional<FileWriteError> saveAs(const std::filesystem::path& file);
    // The user gave the changes up: the server stays on display, but is no longer the file's.
    void discard();

    const std::filesystem::path& file() const { return file_; }
    // The text the open file held when it was opened or saved.
    const std::string& savedText() const { return savedText_; }
    // A server from a file that has changed since it was opened or saved. A server without a file
    // has none: it closes without a question.
    bool hasUnsavedChanges() const;

    // The open file on disk, against what it was when this session read or wrote it.
    enum class DiskState { Same, Changed, Gone };
    DiskState diskState() const;

    // The folder a file dialog starts in: that of the open file, else of the file used last, else
    // of the newest recent file that is still there; empty when there is none.
    std::filesystem::path folder() const;

    RecentFiles& recent() { return recent_; }
    const RecentFiles& recent() const { return recent_; }

    // The server as it stands, estimated as Calculate does it, without changing it. Throws
    // ConversionError for a sub-total text that is not a whole number.
    Estimate estimate() const;
    // The server as it stands at every point of the range; each point is the server with that one
    // input changed. Throws UsageError or ConversionError as Sweep does.
    Sweep sweep(const SweepRange& range) const;
    // The same at every pair of values of two ranges, the first outermost.
    Sweep sweep(const SweepRange& first, const SweepRange& second) const;
    // This server (A) beside the server of another file (B). Throws UsageError naming that file,
    // its line and its key, FileReadError, or ConversionError: for this server's sub-totals, or
    // naming the other file's line and key.
    Comparison compareWith(const std::filesystem::path& other) const;
    // The options that describe the server, as saving it would write them, for a list of its inputs:
    // also for a server that a file cannot give exactly. Throws UsageError for a value no option
    // holds.
    Given options() const;

private:
    void saved(const std::filesystem::path& file, std::string text, std::string content);
    std::optional<FileWriteError> remember(const std::filesystem::path& file);
    void forgetFile();

    ServerDocument document_;
    std::uint64_t revision_ = 0;
    std::filesystem::path file_;
    std::string savedText_;
    std::string diskText_; // what the file held when it was read or written
    // The server as it was opened or saved, for the unsaved-changes answer.
    ServerDocument savedDocument_;
    FileStamp stamp_;
    std::filesystem::path lastFolder_;
    RecentFiles recent_;
    bool keepAtShow_ = false; // a server opened or begun new, not yet shown
    // The unsaved-changes answer of one revision.
    mutable std::uint64_t answeredRevision_ = ~std::uint64_t{0};
    mutable bool unsaved_ = false;
};

// Whether the server inputs of two documents are the same: what a file saves of them. The figures
// and the two result texts of the last calculation are left out.
bool sameInputs(const ServerDocument& a, const ServerDocument& b);

// The stamp of a file now (following a symbolic link); nothing when it cannot be read.
std::optional<FileStamp> stampOf(const std::filesystem::path& file);

} // namespace mq::server
