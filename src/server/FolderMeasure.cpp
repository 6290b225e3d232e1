#include "server/FolderMeasure.h"

#include "settings/InputFile.h"
#include "settings/VisibleText.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

// The walker is our own rather than the C library's fts, chosen by measurement (scripts/bench.sh,
// part 6, and bench_scan --fts on other trees):
// - A walk of a warm tree is bound by one statx per file, in the kernel; fts walks on one thread,
//   this walker on two, which on two idle cores take a little over half the time. On one thread it
//   is no slower than fts (a million files in ten thousand folders: 0.92x the time).
// - fts reads a whole folder, with a stat of each entry, before it hands out the first one: a
//   folder of 200000 files took 62 MB with fts, 3 MB here, and a folder of millions would stop a
//   cancel for seconds. This walker measures each buffer of entries as it comes and looks at the
//   cancel flag between entries.
// The walk:
// - Each walking thread goes depth first through a stack of folders. A folder's entries are read
//   a buffer at a time (getdents64); each regular file, folder or entry of unknown type is looked
//   at with one statx (never following a link, never triggering an automount), files are counted
//   at once and sub-folders remembered by name until the folder is read. Symbolic links, FIFOs,
//   sockets and devices are known from the listing and never opened or looked at.
// - Memory grows with the depth and with the hard-linked files only: a folder holds at most
//   `waitingFoldersPerFolder` names of sub-folders (reading it pauses beyond that), and each
//   thread keeps at most `openFoldersPerThread` descriptors. A folder with nothing left to do
//   gives its descriptor up at once; beyond that the shallowest one is closed, and the folder is
//   opened again through the ".." of its sub-folder on the way back (or by name from an open
//   ancestor), checked to be the folder that was left.
// - A thread that runs out of work waits; the others hand it the shallowest folder they have not
//   entered yet, opened, so that the threads share the tree without a queue of every folder.
// - What cannot be read is counted and the walk goes on. A folder is entered only when it is on
//   the same mount as its parent (unless mounts are crossed; a mount's root is then entered once,
//   so a bind mount of an ancestor cannot make the walk endless).

namespace mq::server {

std::optional<AverageFileKb> averageFileKb(std::uint64_t files, std::uint64_t bytes) {
    if (files == 0) return std::nullopt;
    const unsigned __int128 divisor = static_cast<unsigned __int128>(files) * 1024;
    const unsigned __int128 quotient = bytes / divisor;
    const unsigned __int128 twice = (bytes % divisor) * 2;
    std::uint64_t rounded = static_cast<std::uint64_t>(quotient);
    if (twice > divisor || (twice == divisor && rounded % 2 == 1)) ++rounded;
    AverageFileKb average;
    average.rounded = rounded;
    average.kb = static_cast<std::int32_t>(
        std::clamp<std::uint64_t>(rounded, static_cast<std::uint64_t>(fields::AvgFilesize.minimum),
                                  static_cast<std::uint64_t>(fields::AvgFilesize.maximum)));
    return average;
}

std::string MeasureProblem::reason() const {
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);
}

namespace {

constexpr unsigned kStatxMask = STATX_TYPE | STATX_INO | STATX_NLINK | STATX_SIZE | STATX_MNT_ID;
// The attributes a network file system has cached are good enough for a measurement and spare a
// round trip to the server per file.
constexpr int kStatxFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC;
// O_DIRECTORY refuses anything else before it is opened: a FIFO or a device that took a folder's
// place is never opened.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() { reset(); }
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // A folder opened for reading only: closing it cannot lose anything.
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

template <class Call> auto retryInterrupted(Call call) {
    for (;;) {
        auto result = call();
        if (result >= 0 || errno != EINTR) return result;
    }
}

// Where a folder is: its file and its mount.
struct Where {
    std::uint64_t dev = 0;
    std::uint64_t ino = 0;
    std::uint64_t mount = 0;
    bool hasMount = false; // kernels before 5.8 do not say; the device number stands in for it

    static Where of(const struct statx& sx) {
        Where w;
        w.dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
        w.ino = sx.stx_ino;
        w.hasMount = (sx.stx_mask & STATX_MNT_ID) != 0;
        w.mount = sx.stx_mnt_id;
        return w;
    }
    bool sameFile(const Where& o) const { return dev == o.dev && ino == o.ino; }
    bool sameMount(const Where& o) const { return hasMount && o.hasMount ? mount == o.mount : dev == o.dev; }
};

struct FileKey {
    std::uint64_t dev, ino;
    bool operator==(const FileKey&) const = default;
};
struct FileKeyHash {
    std::size_t operator()(const FileKey& k) const {
        return std::hash<std::uint64_t>()(k.ino * 0x9E3779B97F4A7C15ull ^ k.dev);
    }
};

struct Tally {
    std::uint64_t files = 0, bytes = 0, folders = 0, extraLinks = 0, symlinks = 0, specials = 0,
                  mountsSkipped = 0, refusedFolders = 0, refusedFiles = 0, vanished = 0, failed = 0;
    std::array<std::uint64_t, kBlockSizeCount> blocks{};

    void add(const Tally& o) {
        files += o.files, bytes += o.bytes, folders += o.folders, extraLinks += o.extraLinks;
        symlinks += o.symlinks, specials += o.specials, mountsSkipped += o.mountsSkipped;
        refusedFolders += o.refusedFolders, refusedFiles += o.refusedFiles, vanished += o.vanished;
        failed += o.failed;
        for (std::size_t k = 0; k < blocks.size(); ++k)
            blocks[k] += o.blocks[k];
    }
};

// A folder handed from one thread to another, open.
struct Item {
    Fd fd;
    std::string path;
    Where where;
};

// What one walking thread shows the progress report.
struct Slot {
    std::atomic<std::uint64_t> files{0}, bytes{0}, folders{0};
    std::atomic<bool> wantFolder{false};
    std::mutex lock;
    std::string folder;
};

MeasureProblem::Kind kindOf(int error, bool folder) {
    switch (error) {
    case EACCES:
    case EPERM:
        return folder ? MeasureProblem::Kind::RefusedFolder : MeasureProblem::Kind::RefusedFile;
    case ENOENT:
    case ENOTDIR:
    case ELOOP: // a folder replaced by a symbolic link
    case ESTALE:
        return MeasureProblem::Kind::Vanished;
    default:
        return MeasureProblem::Kind::Failed;
    }
}

std::string joined(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// What the walking threads share.
class Walk {
public:
    Walk(const MeasureOptions& options, int threads) : options(options), threads(threads) {
        for (int i = 0; i < threads; ++i)
            slots.push_back(std::make_unique<Slot>());
    }

    bool stopped() const {
        return stop.load(std::memory_order_relaxed) ||
               (options.cancel && options.cancel->load(std::memory_order_relaxed));
    }

    // The next folder to walk, or nothing when the walk is over: no thread has work left, or it
    // was stopped.
    std::optional<Item> take() {
        std::unique_lock lock(mutex);
        for (;;) {
            if (stopped() || finished) {
                work.notify_all(); // the waiting threads see it too
                return std::nullopt;
            }
            if (!queue.empty()) {
                Item item = std::move(queue.front());
                queue.pop_front();
                return item;
            }
            if (++idle == threads) {
                finished = true;
                continue;
            }
            hungry.store(idle, std::memory_order_relaxed);
            work.wait(lock);
            --idle;
            hungry.store(idle, std::memory_order_relaxed);
        }
    }

    // Whether a waiting thread would take another folder now.
    bool wantsWork() {
        std::lock_guard lock(mutex);
        return static_cast<int>(queue.size()) < idle;
    }
    void give(Item item) {
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(item));
        }
        work.notify_one();
    }

    void fail(std::exception_ptr e) {
        {
            std::lock_guard lock(mutex);
            if (!error) error = e;
        }
        stop.store(true);
        work.notify_all();
    }

    void exited(const Tally& tally) {
        {
            std::lock_guard lock(mutex);
            total.add(tally);
            --running;
        }
        done.notify_all();
    }

    // Whether the file with these links is counted now: only its first name is.
    bool firstLink(const Where& file) {
        std::lock_guard lock(linksMutex);
        return links.insert({file.dev, file.ino}).second;
    }
    // Whether a mount's root is entered now: only the first time it is met.
    bool firstEntry(const Where& mountRoot) {
        std::lock_guard lock(linksMutex);
        return mountRoots.insert({mountRoot.dev, mountRoot.ino}).second;
    }

    void keep(MeasureProblem::Kind kind, std::string_view path, int error) {
        std::lock_guard lock(problemsMutex);
        if (problems.size() < options.problemsKept) problems.push_back({kind, visibleText(path), error});
    }

    const MeasureOptions& options;
    const int threads;
    std::atomic<bool> stop{false};
    std::atomic<int> hungry{0};
    std::vector<std::unique_ptr<Slot>> slots;

    std::mutex mutex;
    std::condition_variable work, done;
    std::deque<Item> queue;
    int idle = 0;
    int running = 0;
    bool finished = false;
    std::exception_ptr error;
    Tally total;

    std::mutex linksMutex;
    std::unordered_set<FileKey, FileKeyHash> links, mountRoots;

    std::mutex problemsMutex;
    std::vector<MeasureProblem> problems;
};

// One walking thread.
class Walker {
public:
    Walker(Walk& walk, Slot& slot, std::size_t maxOpen)
        : walk_(walk), options_(walk.options), slot_(slot), maxOpen_(maxOpen),
          buffer_(std::max<std::size_t>(options_.listingBytes, 1024) / sizeof(std::uint64_t)) {}

    void run() {
        try {
            while (std::optional<Item> item = walk_.take())
                walkFrom(std::move(*item));
        } catch (...) {
            levels_.clear();
            walk_.fail(std::current_exception());
        }
        walk_.exited(tally_);
    }

private:
    struct Level {
        Level(Fd fd, std::string name, const Where& where, std::size_t pathLength)
            : fd(std::move(fd)), name(std::move(name)), where(where), pathLength(pathLength) {}
        Fd fd;
        std::string name; // in its parent
        Where where;
        std::size_t pathLength = 0; // of path_ up to this folder
        std::string waiting;        // names of sub-folders not walked yet, each ended by '\0'
        std::size_t next = 0;       // the first of them in `waiting`
        std::size_t left = 0;       // how many
        bool listed = false;        // every entry read
        bool evicted = false;       // its descriptor closed while it has work left
        off_t position = 0;         // where reading goes on after the descriptor was closed
    };

    void walkFrom(Item item) {
        path_ = std::move(item.path);
        levels_.clear();
        levels_.emplace_back(std::move(item.fd), std::string(), item.where, path_.size());
        open_ = 1;
        evicted_ = 0;
        firstWaiting_ = 0;
        firstOpen_ = 1;
        entered();
        while (!levels_.empty() && !walk_.stopped()) {
            if (walk_.hungry.load(std::memory_order_relaxed) > 0) share();
            const std::size_t top = levels_.size() - 1;
            Level& level = levels_[top];
            if (!level.listed && level.left < options_.waitingFoldersPerFolder) {
                if (reopen(top)) list(top);
            } else if (level.left > 0) {
                descend(top);
            } else {
                leave();
            }
        }
        levels_.clear();
        publish();
    }

    void entered() {
        ++tally_.folders;
        publish();
    }

    // Shows the progress report the figures, and the folder when it asked for one.
    void publish() {
        slot_.files.store(tally_.files, std::memory_order_relaxed);
        slot_.bytes.store(tally_.bytes, std::memory_order_relaxed);
        slot_.folders.store(tally_.folders, std::memory_order_relaxed);
        if (slot_.wantFolder.load(std::memory_order_relaxed) && !levels_.empty()) {
            std::lock_guard lock(slot_.lock);
            slot_.folder = path_;
            slot_.wantFolder.store(false, std::memory_order_relaxed);
        }
    }

    void leave() {
        Fd up = parentOf(levels_.size() - 1);
        if (levels_.back().fd) --open_;
        if (levels_.back().evicted) --evicted_;
        levels_.pop_back();
        if (levels_.empty()) return;
        path_.resize(levels_.back().pathLength);
        firstWaiting_ = std::min(firstWaiting_, levels_.size());
        firstOpen_ = std::max<std::size_t>(1, std::min(firstOpen_, levels_.size()));
        if (up) opened(levels_.size() - 1, std::move(up));
    }

    // The parent of the folder at `index` opened through its "..", when the parent's descriptor
    // is closed and it or a folder below it has work left: one step up, where reopen() would go
    // all the way down from an open ancestor. Nothing when the parent is not the folder that was
    // left (it moved): reopen() then looks for it by name.
    Fd parentOf(std::size_t index) {
        if (index == 0 || !levels_[index].fd || evicted_ == 0) return {};
        const Level& parent = levels_[index - 1];
        if (parent.fd) return {};
        Fd up(retryInterrupted([&] { return ::openat(levels_[index].fd.get(), "..", kFolderFlags); }));
        struct statx sx;
        if (!up || ::statx(up.get(), "", AT_EMPTY_PATH | kStatxFlags, kStatxMask, &sx) != 0 ||
            !Where::of(sx).sameFile(parent.where) ||
            (!parent.listed && ::lseek(up.get(), parent.position, SEEK_SET) < 0))
            return {};
        return up;
    }

    void opened(std::size_t index, Fd fd) {
        Level& level = levels_[index];
        level.fd = std::move(fd);
        ++open_;
        if (level.evicted) {
            level.evicted = false;
            --evicted_;
        }
        firstOpen_ = std::max<std::size_t>(1, std::min(firstOpen_, index));
    }

    void problem(MeasureProblem::Kind kind, std::string_view path, int error) {
        switch (kind) {
        case MeasureProblem::Kind::RefusedFolder:
            ++tally_.refusedFolders;
            break;
        case MeasureProblem::Kind::RefusedFile:
            ++tally_.refusedFiles;
            break;
        case MeasureProblem::Kind::Vanished:
            ++tally_.vanished;
            break;
        case MeasureProblem::Kind::Failed:
            ++tally_.failed;
            break;
        }
        walk_.keep(kind, path, error);
    }

    // Reads the next buffer of the folder's entries and measures them.
    void list(std::size_t index) {
        Level& level = levels_[index];
        const long got = retryInterrupted([&] {
            return ::getdents64(level.fd.get(), buffer_.data(), buffer_.size() * sizeof(std::uint64_t));
        });
        if (got <= 0) {
            const int error = errno;
            if (got < 0) problem(kindOf(error, true), path_, error); // ENOENT: removed while read
            level.listed = true;
            return;
        }
        if (options_.afterListing) options_.afterListing(path_);
        const char* bytes = reinterpret_cast<const char*>(buffer_.data());
        for (long at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(bytes + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
            if (walk_.stopped()) return;
            measure(index, name, entry->d_type);
        }
        publish();
    }

    void measure(std::size_t index, const char* name, unsigned char type) {
        switch (type) {
        case DT_LNK:
            ++tally_.symlinks;
            return;
        case DT_FIFO:
        case DT_SOCK:
        case DT_CHR:
        case DT_BLK:
            ++tally_.specials;
            return;
        default: // a file, a folder, or a file system that does not say
            break;
        }
        Level& level = levels_[index];
        struct statx sx;
        if (retryInterrupted([&] { return ::statx(level.fd.get(), name, kStatxFlags, kStatxMask, &sx); }) !=
            0) {
            const int error = errno;
            problem(kindOf(error, type == DT_DIR), joined(path_, name), error);
            return;
        }
        switch (sx.stx_mode & S_IFMT) {
        case S_IFREG:
            count(sx);
            break;
        case S_IFDIR:
            if (!Where::of(sx).sameMount(level.where) && !options_.crossMounts) {
                ++tally_.mountsSkipped;
                break;
            }
            level.waiting.append(name);
            level.waiting.push_back('\0');
            ++level.left;
            firstWaiting_ = std::min(firstWaiting_, index);
            break;
        case S_IFLNK:
            ++tally_.symlinks;
            break;
        default:
            ++tally_.specials;
            break;
        }
    }

    void count(const struct statx& sx) {
        if (sx.stx_nlink > 1 && !walk_.firstLink(Where::of(sx))) {
            ++tally_.extraLinks;
            return;
        }
        ++tally_.files;
        tally_.bytes += sx.stx_size;
        for (std::size_t k = 0; k < kBlockSizeCount; ++k) {
            const unsigned shift = 12 + static_cast<unsigned>(k); // 4 kb << k
            tally_.blocks[k] += (sx.stx_size >> shift) + ((sx.stx_size & ((1ull << shift) - 1)) != 0);
        }
    }

    std::string takeWaiting(Level& level) {
        std::string name(level.waiting.c_str() + level.next);
        level.next += name.size() + 1;
        if (--level.left == 0) {
            level.waiting.clear();
            level.waiting.shrink_to_fit();
            level.next = 0;
        }
        return name;
    }

    // Opens the sub-folder `name` of the folder at `index`, which is open, and checks that it is
    // one to enter; counts it as a problem or a skipped mount when not.
    std::optional<Item> openSub(std::size_t index, const std::string& name) {
        const Level& parent = levels_[index];
        makeRoom(index);
        int fd = retryInterrupted([&] { return ::openat(parent.fd.get(), name.c_str(), kFolderFlags); });
        if (fd < 0 && (errno == EMFILE || errno == ENFILE) && evict(index))
            fd = retryInterrupted([&] { return ::openat(parent.fd.get(), name.c_str(), kFolderFlags); });
        const std::string_view parentPath(path_.data(), parent.pathLength);
        if (fd < 0) {
            const int error = errno;
            problem(kindOf(error, true), joined(parentPath, name), error);
            return std::nullopt;
        }
        Item item{Fd(fd), {}, {}};
        struct statx sx;
        if (::statx(fd, "", AT_EMPTY_PATH | kStatxFlags, kStatxMask, &sx) != 0) {
            const int error = errno;
            problem(MeasureProblem::Kind::Failed, joined(parentPath, name), error);
            return std::nullopt;
        }
        item.where = Where::of(sx);
        // Mounted after it was listed, or a mount crossed on purpose.
        if (!item.where.sameMount(parent.where) && (!options_.crossMounts || !walk_.firstEntry(item.where))) {
            ++tally_.mountsSkipped;
            return std::nullopt;
        }
        ++open_;
        return item;
    }

    void descend(std::size_t top) {
        if (!reopen(top)) return;
        const std::string name = takeWaiting(levels_[top]);
        std::optional<Item> sub = openSub(top, name);
        if (!sub) return;
        Level& parent = levels_[top];
        // A folder with nothing more to do needs no descriptor: a chain of single folders keeps two
        // open, however deep. The first folder of the walk stays open for reopen() to start from.
        if (parent.listed && parent.left == 0 && top > 0) {
            parent.fd.reset();
            --open_;
        }
        if (path_.empty() || path_.back() != '/') path_ += '/';
        path_ += name;
        levels_.emplace_back(std::move(sub->fd), name, sub->where, path_.size());
        entered();
    }

    // Hands the shallowest sub-folder not entered yet to a thread that waits for work.
    void share() {
        if (!walk_.wantsWork()) return;
        for (std::size_t i = firstWaiting_; i < levels_.size(); ++i) {
            Level& level = levels_[i];
            if (level.left == 0) {
                if (i == firstWaiting_) ++firstWaiting_;
                continue;
            }
            if (!level.fd) continue;
            const std::string name = takeWaiting(level);
            if (std::optional<Item> sub = openSub(i, name)) {
                --open_; // it is the other thread's now
                sub->path = joined(std::string_view(path_.data(), level.pathLength), name);
                walk_.give(std::move(*sub));
            }
            return;
        }
    }

    // Closes the descriptor of the shallowest open folder that can be opened again, other than the
    // first folder, the one at `keep` and the top. Whether one was closed.
    bool evict(std::size_t keep) {
        for (std::size_t i = firstOpen_; i + 1 < levels_.size(); ++i) {
            Level& level = levels_[i];
            if (!level.fd || i == keep) {
                if (i == firstOpen_ && !level.fd) ++firstOpen_;
                continue;
            }
            if (!level.listed) {
                level.position = ::lseek(level.fd.get(), 0, SEEK_CUR);
                if (level.position < 0) continue; // cannot go on reading it after a reopen: keep it
            }
            level.fd.reset();
            --open_;
            level.evicted = true;
            ++evicted_;
            return true;
        }
        return false;
    }

    void makeRoom(std::size_t keep) {
        if (open_ >= maxOpen_) evict(keep);
    }

    // Opens the folder at `index` again when its descriptor was closed, by name from its nearest
    // open ancestor, checking that each folder on the way is the one that was left. When it is no
    // longer there, the rest of it counts as one vanished folder.
    bool reopen(std::size_t index) {
        Level& level = levels_[index];
        if (level.fd) return true;
        std::size_t from = index;
        while (!levels_[from - 1].fd)
            --from;
        Fd step;
        int dir = levels_[from - 1].fd.get();
        int error = 0;
        for (std::size_t k = from; k <= index; ++k) {
            const int fd =
                retryInterrupted([&] { return ::openat(dir, levels_[k].name.c_str(), kFolderFlags); });
            if (fd < 0) {
                error = errno;
                break;
            }
            step = Fd(fd);
            dir = fd;
            struct statx sx;
            if (::statx(fd, "", AT_EMPTY_PATH | kStatxFlags, kStatxMask, &sx) != 0) {
                error = errno;
                break;
            }
            if (!Where::of(sx).sameFile(levels_[k].where)) {
                error = ENOENT; // replaced by another folder
                break;
            }
        }
        if (error == 0 && !level.listed && ::lseek(step.get(), level.position, SEEK_SET) < 0) error = errno;
        if (error != 0) {
            problem(kindOf(error, true), std::string_view(path_.data(), level.pathLength), error);
            level.listed = true;
            level.left = 0;
            level.waiting.clear();
            level.next = 0;
            return false;
        }
        opened(index, std::move(step));
        return true;
    }

    Walk& walk_;
    const MeasureOptions& options_;
    Slot& slot_;
    const std::size_t maxOpen_;
    std::vector<std::uint64_t> buffer_; // aligned for dirent64
    std::vector<Level> levels_;
    std::string path_;
    std::size_t open_ = 0;
    std::size_t evicted_ = 0;
    std::size_t firstWaiting_ = 0; // no level below it has sub-folders waiting
    std::size_t firstOpen_ = 1;    // no level from 1 up to below it is open
    Tally tally_;
};

std::size_t openFoldersPerThread(const MeasureOptions& options, int threads) {
    if (options.openFoldersPerThread > 0) return std::max<std::size_t>(options.openFoldersPerThread, 3);
    rlimit limit{};
    std::size_t budget = 64;
    // A quarter of the descriptors the process may open, shared by the threads: the rest is the
    // caller's.
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        budget = static_cast<std::size_t>(limit.rlim_cur / 4 / static_cast<rlim_t>(threads));
    return std::clamp<std::size_t>(budget, 3, 64);
}

} // namespace

FolderMeasure measureFolder(const std::string& path, const MeasureOptions& options) {
    const auto start = std::chrono::steady_clock::now();
    const std::string what = "the folder '" + path + "'";
    auto fail = [&](int error) { throw FileReadError(InputFile::message(what, error), error); };
    if (path.find('\0') != std::string::npos) fail(EINVAL);
    Fd root(retryInterrupted(
        [&] { return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); }));
    if (!root) fail(errno);
    struct statvfs fs {};
    if (::fstatvfs(root.get(), &fs) != 0) fail(errno);
    struct statx sx;
    if (::statx(root.get(), "", AT_EMPTY_PATH | kStatxFlags, kStatxMask, &sx) != 0) fail(errno);

    FolderMeasure result;
    result.folder = path;
    result.capacityBytes = static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize;
    result.freeBytes = static_cast<std::uint64_t>(fs.f_bfree) * fs.f_frsize;
    result.availableBytes = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;

    const int threads = std::clamp(options.threads, 1, 64);
    Walk walk(options, threads);
    walk.queue.push_back(Item{std::move(root), path, Where::of(sx)});
    walk.mountRoots.insert({walk.queue.front().where.dev, walk.queue.front().where.ino});
    const std::size_t maxOpen = openFoldersPerThread(options, threads);
    std::vector<std::unique_ptr<Walker>> walkers;
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i)
        walkers.push_back(std::make_unique<Walker>(walk, *walk.slots[static_cast<std::size_t>(i)], maxOpen));
    {
        std::lock_guard lock(walk.mutex);
        walk.running = threads;
    }
    try {
        for (auto& walker : walkers)
            running.emplace_back([&walker] { walker->run(); });
    } catch (...) {
        walk.fail(std::current_exception());
        std::lock_guard lock(walk.mutex);
        walk.running -= threads - static_cast<int>(running.size());
    }

    // This thread reports the progress while the others walk.
    std::size_t shown = 0;
    std::string folder = visibleText(path);
    auto next = std::chrono::steady_clock::now() + options.progressInterval;
    {
        std::unique_lock lock(walk.mutex);
        while (walk.running > 0) {
            if (!options.progress || walk.error) {
                walk.done.wait(lock);
                continue;
            }
            walk.done.wait_until(lock, next);
            const auto now = std::chrono::steady_clock::now();
            if (walk.running == 0 || now < next) continue;
            lock.unlock();
            MeasureProgress progress;
            for (std::size_t i = 0; i < walk.slots.size(); ++i) {
                Slot& slot = *walk.slots[i];
                progress.files += slot.files.load(std::memory_order_relaxed);
                progress.bytes += slot.bytes.load(std::memory_order_relaxed);
                progress.folders += slot.folders.load(std::memory_order_relaxed);
            }
            // The folders of the threads in turn, each asked for at the previous report.
            for (std::size_t i = 0; i < walk.slots.size(); ++i) {
                Slot& slot = *walk.slots[(shown + i) % walk.slots.size()];
                std::lock_guard slotLock(slot.lock);
                if (!slot.folder.empty()) {
                    folder = visibleText(slot.folder);
                    slot.folder.clear();
                    shown += i + 1;
                    break;
                }
            }
            for (auto& slot : walk.slots)
                slot->wantFolder.store(true, std::memory_order_relaxed);
            progress.folder = folder;
            progress.seconds = std::chrono::duration<double>(now - start).count();
            try {
                options.progress(progress);
            } catch (...) {
                walk.fail(std::current_exception()); // the walk stops and measureFolder throws it
            }
            next = std::chrono::steady_clock::now() + options.progressInterval;
            lock.lock();
        }
    }
    for (auto& thread : running)
        thread.join();
    if (walk.error) std::rethrow_exception(walk.error);

    const Tally& t = walk.total;
    result.files = t.files;
    result.bytes = t.bytes;
    result.folders = t.folders;
    result.extraLinks = t.extraLinks;
    result.symlinks = t.symlinks;
    result.specials = t.specials;
    result.mountsSkipped = t.mountsSkipped;
    result.refusedFolders = t.refusedFolders;
    result.refusedFiles = t.refusedFiles;
    result.vanished = t.vanished;
    result.failed = t.failed;
    result.problems = std::move(walk.problems);
    result.average = averageFileKb(t.files, t.bytes);
    for (std::size_t k = 0; k < kBlockSizeCount; ++k) {
        BlockUse& use = result.blocks[k];
        use.blockKb = kBlockSizesKb[k];
        use.blocks = t.blocks[k];
        use.slackBytes = t.blocks[k] * (static_cast<std::uint64_t>(kBlockSizesKb[k]) * 1024) - t.bytes;
    }
    result.cancelled = options.cancel && options.cancel->load();
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

} // namespace mq::server
