#include "settings/SafeFile.h"

#include "settings/InputFile.h"
#include "settings/VisibleText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace mq {

void (*fileSaveHook)(const std::filesystem::path& written) = nullptr;

namespace {

namespace fs = std::filesystem;

// Hops of a chain of links before it counts as a loop, as the kernel counts them.
constexpr int kMaxLinks = 40;
// Waits for a file that another saver replaced each time before this one could lock it.
constexpr int kMaxLockAttempts = 1000;

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_); // a lock goes with it; nothing was written through it
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes and reports the close's error number, 0 when it succeeded.
    int close() {
        const int fd = std::exchange(fd_, -1);
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// What a failure names: the file as the caller gave it, and the file written when a link led there.
struct Names {
    fs::path given;
    fs::path target;
    [[noreturn]] void fail(const std::string& why, int error = 0, const fs::path& folder = {}) const {
        std::string where = visibleText(given.string());
        if (target != given) where += " (" + visibleText(target.string()) + ")";
        throw FileWriteError("Cannot write " + where + ": " + why, error, folder.string());
    }
    [[noreturn]] void failErrno(int error, const std::string& what = {}) const {
        fail(what.empty() ? std::string(std::strerror(error)) : what + ": " + std::strerror(error), error);
    }
};

fs::path folderOf(const fs::path& file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The file a chain of symbolic links ends at; the path itself when it is no link.
fs::path followLinks(const Names& names) {
    fs::path file = names.given;
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(file.c_str(), &st) != 0) {
            if (errno == ENOENT) return file; // a new file, or the target of a dangling link
            names.failErrno(errno);
        }
        if (!S_ISLNK(st.st_mode)) return file;
        if (hops == kMaxLinks) names.failErrno(ELOOP);
        std::error_code ec;
        const fs::path link = fs::read_symlink(file, ec);
        if (ec) names.fail("the link cannot be read: " + ec.message());
        file = link.is_absolute() ? link : file.parent_path() / link;
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

int lockExclusive(int fd) {
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) return errno;
    return 0;
}

// The lock that a save holds, and the file as it was when locked.
struct Locked {
    Descriptor lock; // the file, or its folder while there is no file
    bool exists = false;
    struct stat st {}; // of the file, when it exists
};

Locked lockFile(const Names& names) {
    const fs::path& file = names.target;
    for (int attempt = 0; attempt < kMaxLockAttempts; ++attempt) {
        // Not blocking: a FIFO in the file's place must not hang the save.
        Descriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (fd) {
            Locked locked;
            if (::fstat(fd.get(), &locked.st) != 0) names.failErrno(errno);
            if (!S_ISREG(locked.st.st_mode)) names.fail("not a regular file");
            if (const int error = lockExclusive(fd.get())) names.failErrno(error, "cannot lock the file");
            // Another saver may have replaced the file while this one waited: then lock the new one.
            struct stat now {};
            if (::lstat(file.c_str(), &now) == 0 && sameFile(now, locked.st)) {
                locked.lock = std::move(fd);
                locked.exists = true;
                return locked;
            }
            continue;
        }
        if (errno == ELOOP) names.fail("a symbolic link took the file's place during the save");
        if (errno != ENOENT) names.failErrno(errno, "the existing file cannot be read");
        Descriptor folder(::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!folder) names.failErrno(errno); // a missing folder: "No such file or directory"
        if (const int error = lockExclusive(folder.get())) names.failErrno(error, "cannot lock the folder");
        struct stat now {};
        if (::lstat(file.c_str(), &now) != 0 && errno == ENOENT) {
            Locked locked;
            locked.lock = std::move(folder);
            return locked;
        }
        // Another saver created the file meanwhile: lock that.
    }
    names.fail("other programs kept replacing the file");
}

// The content of the locked file, which may hold at most `limit` bytes.
std::string readLocked(const Locked& locked, const Names& names, std::size_t limit) {
    if (static_cast<std::uintmax_t>(locked.st.st_size) > limit)
        names.fail("the existing file is larger than " + sizeText(limit));
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(locked.lock.get(), buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            if (text.size() > limit) names.fail("the existing file is larger than " + sizeText(limit));
        } else if (n == 0) {
            return text;
        } else if (errno != EINTR) {
            names.failErrno(errno, "the existing file cannot be read");
        }
    }
}

// Writes all of `data` at `offset`; returns the error number, 0 when all was written.
int writeAll(int fd, std::string_view data, off_t offset) {
    while (!data.empty()) {
        const ssize_t n = ::pwrite(fd, data.data(), data.size(), offset);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(n));
        offset += n;
    }
    return 0;
}

// Runs the test seam; its exception's text is the reason of the failure.
std::optional<std::string> hookFailure(const fs::path& written) {
    if (!fileSaveHook) return std::nullopt;
    try {
        fileSaveHook(written);
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::nullopt;
}

// A temporary file is named after its target: "NAME.tmp-" and kSuffixLength characters of
// kSuffixDigits. The next save of NAME knows its own leftovers by that.
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kSuffixLength = 12;
constexpr std::string_view kSuffixDigits = "0123456789abcdefghijklmnopqrstuv";

std::string randomSuffix(const Names& names) {
    unsigned char bytes[kSuffixLength];
    std::size_t got = 0;
    while (got < sizeof bytes) {
        const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            names.failErrno(errno, "no random name for the temporary file");
        }
        got += static_cast<std::size_t>(n);
    }
    std::string suffix;
    for (unsigned char b : bytes)
        suffix += kSuffixDigits[b % kSuffixDigits.size()];
    return suffix;
}

bool isTemporaryOf(std::string_view entry, std::string_view target) {
    if (entry.size() != target.size() + kTemporaryMark.size() + kSuffixLength || !entry.starts_with(target))
        return false;
    entry.remove_prefix(target.size());
    if (!entry.starts_with(kTemporaryMark)) return false;
    entry.remove_prefix(kTemporaryMark.size());
    return entry.find_first_not_of(kSuffixDigits) == std::string_view::npos;
}

// Removes what saves of `file` that were killed left behind: temporary files of its name. Called
// with the lock held, when no other save of the file can be writing one. Only regular files of this
// user with one name go; a leftover that cannot be removed is left, since the save does not need it.
void removeStaleTemporaries(const fs::path& file) {
    DIR* folder = ::opendir(folderOf(file).c_str());
    if (!folder) return;
    const int folderFd = ::dirfd(folder);
    const std::string target = file.filename().string();
    while (const dirent* entry = ::readdir(folder)) {
        if (!isTemporaryOf(entry->d_name, target)) continue;
        struct stat st {};
        if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_nlink == 1 && st.st_uid == ::geteuid())
            (void)::unlinkat(folderFd, entry->d_name, 0);
    }
    ::closedir(folder);
}

// Removes the temporary file unless it took the file's place.
struct TemporaryFile {
    fs::path path;
    bool kept = false;
    ~TemporaryFile() {
        if (!path.empty() && !kept) ::unlink(path.c_str());
    }
};

void syncFolder(const fs::path& folder, const Names& names) {
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const int error = !fd ? errno : ::fsync(fd.get()) == 0 ? 0 : errno;
    // Some file systems cannot sync a folder and say so; their renames are as safe as they get.
    if (error != 0 && error != EINVAL && error != EROFS && error != ENOTSUP)
        names.failErrno(error, "the file was replaced, but its folder could not be synced, so the change "
                               "may not survive a crash");
}

void writeReplacing(const Names& names, std::string_view content, const Locked& locked) {
    const fs::path& file = names.target;
    TemporaryFile temporary;
    Descriptor out;
    for (int attempt = 0; !out; ++attempt) {
        temporary.path = file;
        temporary.path += std::string(kTemporaryMark) + randomSuffix(names);
        // Created here and now or not at all: never through a link or a file planted at the name.
        out = Descriptor(
            ::open(temporary.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!out && (errno != EEXIST || attempt == 100)) {
            const int error = errno;
            temporary.path.clear(); // not ours
            if (error == EACCES || error == EPERM)
                names.fail("the folder " + folderOf(file).string() + " cannot be written to",
                           FileWriteError::kFolderNotWritable, folderOf(file));
            names.failErrno(error);
        }
    }
    if (locked.exists) {
        // Owner and group first: a change of owner clears the set-id bits of the mode. Where the
        // owner cannot be kept, the group may still be; where neither can, the save goes on.
        if (::fchown(out.get(), locked.st.st_uid, locked.st.st_gid) != 0)
            (void)::fchown(out.get(), static_cast<uid_t>(-1), locked.st.st_gid);
        if (::fchmod(out.get(), locked.st.st_mode & 07777) != 0 && errno != EPERM && errno != ENOTSUP)
            names.failErrno(errno, "cannot keep the file's mode");
    }
    if (const int error = writeAll(out.get(), content, 0)) names.failErrno(error);
    if (::fsync(out.get()) != 0) names.failErrno(errno);
    if (const int error = out.close()) names.failErrno(error);
    if (const auto why = hookFailure(temporary.path)) names.fail(*why);
    if (::rename(temporary.path.c_str(), file.c_str()) != 0) names.failErrno(errno);
    temporary.kept = true;
    syncFolder(folderOf(file), names);
}

// A file with several names: written in place, the previous content put back when that fails.
void writeInPlace(const Names& names, std::string_view content, const std::string& previous,
                  const Locked& locked) {
    const fs::path& file = names.target;
    Descriptor out(::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!out) names.failErrno(errno);
    struct stat st {};
    if (::fstat(out.get(), &st) != 0) names.failErrno(errno);
    if (!sameFile(st, locked.st)) names.fail("another program replaced the file during the save");
    const auto put = [&](std::string_view text) {
        if (const int error = writeAll(out.get(), text, 0)) return error;
        if (::ftruncate(out.get(), static_cast<off_t>(text.size())) != 0) return errno;
        return ::fsync(out.get()) == 0 ? 0 : errno;
    };
    std::string why;
    if (const int error = put(content)) {
        why = std::strerror(error);
    } else if (const auto hook = hookFailure(file)) {
        why = *hook;
    } else if (const int error = out.close()) {
        why = std::strerror(error);
    } else {
        return;
    }
    if (!out) out = Descriptor(::open(file.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    const int restored = out ? put(previous) : errno;
    if (restored != 0)
        why += "; the previous content could not be put back (" + std::string(std::strerror(restored)) +
               "), the file may be damaged";
    names.fail(why);
}

// The folder may allow the file to be replaced; the file's own mode says whether it may change.
void refuseReadOnly(const Names& names, const Locked& locked) {
    if (locked.exists &&
        ((locked.st.st_mode & 0222) == 0 ||
         (::faccessat(AT_FDCWD, names.target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)))
        names.fail("the file is read-only", FileWriteError::kReadOnlyFile);
}

} // namespace

void updateFile(const fs::path& file,
                const std::function<std::string(const std::optional<std::string>& current)>& change,
                std::size_t limit) {
    Names names{file, file};
    names.target = followLinks(names);
    const Locked locked = lockFile(names);
    refuseReadOnly(names, locked);
    removeStaleTemporaries(names.target);
    std::optional<std::string> current;
    if (locked.exists) current = readLocked(locked, names, limit);
    const std::string content = change(current);
    if (locked.exists && locked.st.st_nlink > 1)
        writeInPlace(names, content, *current, locked);
    else
        writeReplacing(names, content, locked);
}

void replaceFile(const fs::path& file, std::string_view content) {
    Names names{file, file};
    names.target = followLinks(names);
    const Locked locked = lockFile(names);
    refuseReadOnly(names, locked);
    removeStaleTemporaries(names.target);
    // The previous content is needed only to put it back after a failed write in place; it is the
    // user's own file, read whatever its size.
    if (locked.exists && locked.st.st_nlink > 1)
        writeInPlace(names, content, readLocked(locked, names, static_cast<std::size_t>(-1)), locked);
    else
        writeReplacing(names, content, locked);
}

} // namespace mq
