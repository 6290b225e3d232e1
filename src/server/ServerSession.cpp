/*
 * Ties the server on display to its file and answers what a front end asks about the two. Opening
 * and saving do the reading, describing and writing that can throw first, and only then replace
 * the session's record of the file: path, texts, stamp and a copy of the document. The
 * unsaved-changes answer compares the document with that copy, and the disk state compares the
 * file with the stamp and, where needed, the text. Estimates and comparisons leave the document as
 * it is.
 */
#include "server/ServerSession.h"

#include "model/Edition.h"
#include "server/ServerFile.h"
#include "server/SizingFile.h"
#include "settings/InputFile.h"
#include "settings/SafeFile.h"

#include <sys/stat.h>

#include <system_error>
#include <utility>

namespace mq::server {

namespace fs = std::filesystem;

// Device and inode are compared too, so another file put in this one's place differs even at equal
// size and time. A default stamp has size -1 and so matches no file on disk.
bool FileStamp::operator==(const FileStamp& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileStamp> stampOf(const fs::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                     static_cast<std::int64_t>(st.st_size), st.st_mtim};
}

// The calculator is copied so that its result fields can be blanked before the comparison. It
// comes last because && then skips both copies when an earlier part differs.
bool sameInputs(const ServerDocument& a, const ServerDocument& b) {
    const auto calculatorInputs = [](const ServerDocument& d) {
        ServerDocument::Calculator c = d.calculator();
        c.resultKb.clear();
        c.resultMb.clear();
        c.statisticsEnabled = false;
        return c;
    };
    return a.osFlag() == b.osFlag() && a.baseCoreOS() == b.baseCoreOS() && a.fileCache() == b.fileCache() &&
           a.averageFileSize() == b.averageFileSize() && a.modules() == b.modules() &&
           a.directory() == b.directory() && a.mirrored() == b.mirrored() && a.products() == b.products() &&
           calculatorInputs(a) == calculatorInputs(b);
}

ServerSession::ServerSession(RecentFiles recent) : recent_(std::move(recent)) {}

void ServerSession::selectEdition(std::int32_t osFlag) {
    const Edition* edition = findEdition(osFlag);
    document_.selectEdition(osFlag, edition ? edition->baseCoreOS : 0);
    keepAtShow_ = false;
    changed();
}

void ServerSession::showCalculator() {
    // The flag holds for one show: the next one starts the inputs again and drops the file.
    if (std::exchange(keepAtShow_, false)) return;
    // A show begins a server of its own: it has no file until it is saved.
    forgetFile();
    document_.showCalculator();
    changed();
}

// The order matters: selectEdition clears keepAtShow_, so showCalculator does its full work here.
// The flag is set last, and the window's own show then leaves the new server alone.
void ServerSession::newServer(std::int32_t osFlag) {
    document_ = ServerDocument();
    selectEdition(osFlag);
    showCalculator();
    keepAtShow_ = true;
}

void ServerSession::forgetFile() {
    file_.clear();
    savedText_.clear();
    diskText_.clear();
    stamp_ = {};
    savedDocument_ = ServerDocument();
    // All ones is a revision that counting up from 0 does not reach in practice, so the next
    // question is worked out anew.
    answeredRevision_ = ~std::uint64_t{0};
}

std::optional<FileWriteError> ServerSession::open(const fs::path& file) {
    std::string content;
    ServerDocument opened = readServerFile(file, &content);
    // What saving it unchanged would write: a file written by hand counts as unchanged until the
    // server is.
    std::string text;
    // A server that cannot be written as a file may still be opened; its saved text is then empty.
    try {
        text = serverText(opened);
    } catch (const UsageError&) {
    }
    document_ = std::move(opened);
    keepAtShow_ = true;
    changed();
    saved(file, std::move(text), std::move(content));
    return remember(file);
}

std::optional<FileWriteError> ServerSession::save() {
    // The argument is file_ itself, so clearing file_ before saved() has run would empty the path
    // in use.
    return saveAs(file_);
}

std::optional<FileWriteError> ServerSession::saveAs(const fs::path& file) {
    std::string text = serverText(document_);
    // The text is made before the disk is touched, and the session's record changes only once the
    // file is written.
    replaceFile(file, text);
    std::string content = text;
    saved(file, std::move(text), std::move(content));
    return remember(file);
}

void ServerSession::saved(const fs::path& file, std::string text, std::string content) {
    file_ = file;
    savedText_ = std::move(text);
    diskText_ = std::move(content);
    savedDocument_ = document_;
    stamp_ = stampOf(file).value_or(FileStamp{});
    answeredRevision_ = ~std::uint64_t{0};
    if (file.has_parent_path()) lastFolder_ = file.parent_path();
}

std::optional<FileWriteError> ServerSession::remember(const fs::path& file) {
    // The open or save is already done here, so trouble with the list is returned, not thrown.
    try {
        recent_.add(file);
    } catch (const FileWriteError& e) {
        return e;
    } catch (const FileReadError& e) {
        // A list that cannot be read is not written over with less.
        return FileWriteError(e.what(), e.error);
    }
    return std::nullopt;
}

void ServerSession::discard() {
    forgetFile();
    changed();
}

bool ServerSession::hasUnsavedChanges() const {
    if (file_.empty()) return false;
    // A change made to the document without a call of changed() is not seen once this revision has
    // its answer.
    if (answeredRevision_ != revision_) {
        unsaved_ = !sameInputs(document_, savedDocument_);
        answeredRevision_ = revision_;
    }
    return unsaved_;
}

ServerSession::DiskState ServerSession::diskState() const {
    if (file_.empty()) return DiskState::Same;
    const auto now = stampOf(file_);
    if (!now) {
        std::error_code error;
        // Only a file known to be absent is Gone; one that cannot be examined counts as Changed.
        return fs::exists(file_, error) || error ? DiskState::Changed : DiskState::Gone;
    }
    // The same file with the same size and time is taken as unchanged, unless the time is so close
    // to the stamp's taking that a second write within the file system's clock step could hide; the
    // content then decides.
    if (*now == stamp_) {
        // A file modified at second 100 is compared by content up to second 102 and taken by its
        // stamp from 103. A time ahead of the clock gives a negative age and is compared too.
        const std::time_t fresh = std::time(nullptr) - now->modified.tv_sec;
        if (fresh > 2) return DiskState::Same;
    }
    try {
        const auto text = readWholeFile(file_, "the server file '" + file_.string() + "'", kMaxSizingFile);
        if (!text) return DiskState::Gone;
        // A file rewritten with the same bytes is Same, but its new stamp is not kept, so later
        // calls read it again.
        return *text == diskText_ ? DiskState::Same : DiskState::Changed;
    } catch (const FileReadError&) {
        return DiskState::Changed;
    }
}

fs::path ServerSession::folder() const {
    if (!file_.empty()) return file_.has_parent_path() ? file_.parent_path() : fs::path(".");
    if (!lastFolder_.empty()) return lastFolder_;
    for (const fs::path& recent : recent_.files()) {
        std::error_code error;
        // The error code keeps a folder that cannot be reached from throwing; the search goes on
        // to the next file.
        if (fs::is_directory(recent.parent_path(), error)) return recent.parent_path();
    }
    return {};
}

Estimate ServerSession::estimate() const {
    ServerDocument calculated = document_;
    Estimate e;
    // The qualified name is needed, as the member estimate hides the free function.
    mq::server::estimate(calculated, e);
    return e;
}

Sweep ServerSession::sweep(const SweepRange& range) const {
    return Sweep(document_, range);
}

Sweep ServerSession::sweep(const SweepRange& first, const SweepRange& second) const {
    return Sweep(document_, first, second);
}

Given ServerSession::options() const {
    return describeServer(document_);
}

Comparison ServerSession::compareWith(const fs::path& other) const {
    // This server comes first, so a sub-total of its own that is not a number is reported before
    // the other file is read.
    const Estimate a = estimate();
    const Given givenA = options();
    Given givenB(Source::File);
    readSizingFile(other, givenB);
    ServerDocument built;
    Estimate b;
    buildAndEstimate(givenB, other.string(), built, b);
    return compareServers(a, givenA, b, givenB);
}

} // namespace mq::server
