// A library for LD_PRELOAD that makes chosen reads and writes of a program fail, so that tests can
// check that every failure of the environment is reported and never taken for success. It is built
// for the tests only.
//
// The environment chooses one fault:
//
//   MEMQUILL_FAULT_OP      what fails: read, write, open, fsync (also fdatasync), rename or close
//   MEMQUILL_FAULT_PATH    the files it hits: an fnmatch(3) pattern matched against the path given to
//                          open()/openat() (for rename, against the old or the new name), e.g.
//                          "*/servers.jsonl" or "*/PRODUCTS.INI*" for a temporary file beside it
//   MEMQUILL_FAULT_FD      instead of a path: a descriptor the program did not open itself
//                          (0 standard input, 1 standard output)
//   MEMQUILL_FAULT_ERRNO   the error: EIO, ENOSPC, EACCES, EPIPE, EINTR, EAGAIN, ENOENT or a number;
//                          or "short": no error, but each read or write moves at most
//                          MEMQUILL_FAULT_SHORT bytes (default 3), as a slow pipe or a signal would;
//                          or "kill": the process is killed (SIGKILL) where the call would fail, as
//                          a crash or a power cut leaves a program half way; or "trace": nothing
//                          fails, but every matching read or write is reported
//   MEMQUILL_FAULT_AT_BYTE for read and write: the calls move the bytes before this offset of the
//                          file (counted from its open; a shorter read or write when a call crosses
//                          it), then every later call fails, as a full disk or a bad sector does
//   MEMQUILL_FAULT_AT_CALL the Nth matching call (from 1) and every later one fails (default 1 when
//                          no byte is given)
//   MEMQUILL_FAULT_REPORT  a file to which a line is appended for every fault made, so that a test
//                          can tell that its fault was hit
//
// close fails after closing the descriptor, as a network file system reports a late write error.
// The calls are the C library's exported ones: read, write, pread, pwrite (read and write count them
// alike), open, open64, openat, openat64, close,
// fsync, fdatasync, rename, renameat and renameat2. Calls that the C library makes internally (the
// stdio functions fopen, fread, fwrite, fflush) are not seen.
#include <dlfcn.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum Op { None, Read, Write, Open, Fsync, Rename, Close };

struct Config {
    bool loaded = false;
    Op op = None;
    const char* path = nullptr;
    int fd = -1;
    int error = EIO;
    bool shortMode = false;
    bool killMode = false;
    bool traceMode = false;
    long long shortBytes = 3;
    long long atByte = -1;
    long long atCall = -1;
    const char* report = nullptr;
};

Config config;
constexpr int kMaxFd = 4096;
bool tracked[kMaxFd];    // opened through a matching path
long long moved[kMaxFd]; // bytes read or written since the open
long long calls = 0;     // matching calls of the chosen operation

int errorNumber(const char* name) {
    static const struct {
        const char* name;
        int value;
    } names[] = {{"EIO", EIO},     {"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"EPIPE", EPIPE},
                 {"EINTR", EINTR}, {"EAGAIN", EAGAIN}, {"ENOENT", ENOENT}, {"EDQUOT", EDQUOT}};
    for (const auto& n : names)
        if (std::strcmp(n.name, name) == 0) return n.value;
    return std::atoi(name);
}

const Config& cfg() {
    if (config.loaded) return config;
    config.loaded = true;
    const char* op = std::getenv("MEMQUILL_FAULT_OP");
    if (!op) return config;
    static const struct {
        const char* name;
        Op op;
    } ops[] = {{"read", Read},   {"write", Write},   {"open", Open},
               {"fsync", Fsync}, {"rename", Rename}, {"close", Close}};
    for (const auto& o : ops)
        if (std::strcmp(o.name, op) == 0) config.op = o.op;
    config.path = std::getenv("MEMQUILL_FAULT_PATH");
    if (const char* fd = std::getenv("MEMQUILL_FAULT_FD")) config.fd = std::atoi(fd);
    if (const char* error = std::getenv("MEMQUILL_FAULT_ERRNO")) {
        config.shortMode = std::strcmp(error, "short") == 0;
        config.killMode = std::strcmp(error, "kill") == 0;
        config.traceMode = std::strcmp(error, "trace") == 0;
        if (!config.shortMode && !config.killMode && !config.traceMode) config.error = errorNumber(error);
    }
    if (const char* bytes = std::getenv("MEMQUILL_FAULT_SHORT")) config.shortBytes = std::atoll(bytes);
    if (config.shortBytes < 1) config.shortBytes = 1;
    if (const char* at = std::getenv("MEMQUILL_FAULT_AT_BYTE")) config.atByte = std::atoll(at);
    if (const char* at = std::getenv("MEMQUILL_FAULT_AT_CALL")) config.atCall = std::atoll(at);
    if (config.atByte < 0 && config.atCall < 0) config.atCall = 1;
    config.report = std::getenv("MEMQUILL_FAULT_REPORT");
    return config;
}

template <class F> F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool pathMatches(const char* path) {
    return path && cfg().path && fnmatch(cfg().path, path, 0) == 0;
}

bool fdMatches(int fd) {
    if (fd < 0) return false;
    if (cfg().fd >= 0) return fd == cfg().fd;
    return fd < kMaxFd && tracked[fd];
}

void note(const char* what, int fd, const char* path) {
    if (!cfg().report) return;
    const int out = real<int (*)(const char*, int, ...)>("open")(
        cfg().report, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (out < 0) return;
    char line[512];
    const int n = std::snprintf(line, sizeof line, "%s fd %d %s\n", what, fd, path ? path : "");
    if (n > 0) (void)real<ssize_t (*)(int, const void*, size_t)>("write")(out, line, static_cast<size_t>(n));
    real<int (*)(int)>("close")(out);
}

// Whether the chosen call fails now, counting it. A traced call never fails.
bool callFails() {
    return !cfg().traceMode && cfg().atCall > 0 && ++calls >= cfg().atCall;
}

// Reports a fault, and in "kill" mode ends the process at it.
void fault(const char* what, int fd, const char* path) {
    note(what, fd, path);
    if (cfg().killMode) kill(getpid(), SIGKILL);
}

// For read and write on a chosen descriptor: how many bytes the call may move, or -1 to fail.
long long allowance(int fd, size_t wanted) {
    long long allowed = static_cast<long long>(wanted);
    if (cfg().shortMode) return allowed < cfg().shortBytes ? allowed : cfg().shortBytes;
    if (callFails()) return -1;
    if (cfg().atByte >= 0) {
        const long long done = fd < kMaxFd ? moved[fd] : 0;
        if (wanted > 0 && done >= cfg().atByte) return -1;
        if (done + allowed > cfg().atByte) allowed = cfg().atByte - done;
    }
    return allowed;
}

// Moves bytes through `call` (the real read, write, pread or pwrite, given how many bytes it may
// move) as the chosen fault allows.
template <class Call> ssize_t move(Op op, int fd, size_t size, const char* name, Call call) {
    if (cfg().op != op || !fdMatches(fd)) return call(size);
    if (cfg().traceMode) note(name, fd, nullptr);
    const long long allowed = allowance(fd, size);
    if (allowed < 0) {
        fault(name, fd, nullptr);
        errno = cfg().error;
        return -1;
    }
    if (cfg().shortMode && static_cast<size_t>(allowed) < size) note("short", fd, nullptr);
    const ssize_t result = call(static_cast<size_t>(allowed));
    if (result > 0 && fd < kMaxFd) moved[fd] += result;
    return result;
}

ssize_t transfer(Op op, int fd, void* buffer, size_t size) {
    using Fn = ssize_t (*)(int, void*, size_t);
    static const Fn readFn = real<Fn>("read");
    static const Fn writeFn = real<Fn>("write");
    const Fn fn = op == Read ? readFn : writeFn;
    return move(op, fd, size, op == Read ? "read" : "write", [&](size_t n) { return fn(fd, buffer, n); });
}

// pread and pwrite: as read and write, at an offset.
ssize_t positioned(Op op, int fd, void* buffer, size_t size, off_t offset) {
    using Fn = ssize_t (*)(int, void*, size_t, off_t);
    static const Fn preadFn = real<Fn>("pread");
    static const Fn pwriteFn = real<Fn>("pwrite");
    const Fn fn = op == Read ? preadFn : pwriteFn;
    return move(op, fd, size, op == Read ? "pread" : "pwrite",
                [&](size_t n) { return fn(fd, buffer, n, offset); });
}

int opened(int fd, const char* path) {
    if (fd >= 0 && fd < kMaxFd) {
        tracked[fd] = pathMatches(path);
        moved[fd] = 0;
    }
    return fd;
}

bool openFails(const char* path) {
    if (cfg().op != Open || !pathMatches(path) || !callFails()) return false;
    fault("open", -1, path);
    errno = cfg().error;
    return true;
}

mode_t modeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

} // namespace

extern "C" {

ssize_t read(int fd, void* buffer, size_t size) {
    return transfer(Read, fd, buffer, size);
}

ssize_t write(int fd, const void* buffer, size_t size) {
    return transfer(Write, fd, const_cast<void*>(buffer), size);
}

ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
    return positioned(Read, fd, buffer, size, offset);
}
ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) {
    return positioned(Read, fd, buffer, size, offset);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t offset) {
    return positioned(Write, fd, const_cast<void*>(buffer), size, offset);
}
ssize_t pwrite64(int fd, const void* buffer, size_t size, off_t offset) {
    return positioned(Write, fd, const_cast<void*>(buffer), size, offset);
}

#define MEMQUILL_OPEN(name)                                                                                  \
    int name(const char* path, int flags, ...) {                                                             \
        va_list args;                                                                                        \
        va_start(args, flags);                                                                               \
        const mode_t mode = modeOf(flags, args);                                                             \
        va_end(args);                                                                                        \
        if (openFails(path)) return -1;                                                                      \
        static const auto fn = real<int (*)(const char*, int, ...)>(#name);                                  \
        return opened(fn(path, flags, mode), path);                                                          \
    }
MEMQUILL_OPEN(open)
MEMQUILL_OPEN(open64)

#define MEMQUILL_OPENAT(name)                                                                                \
    int name(int dir, const char* path, int flags, ...) {                                                    \
        va_list args;                                                                                        \
        va_start(args, flags);                                                                               \
        const mode_t mode = modeOf(flags, args);                                                             \
        va_end(args);                                                                                        \
        if (openFails(path)) return -1;                                                                      \
        static const auto fn = real<int (*)(int, const char*, int, ...)>(#name);                             \
        return opened(fn(dir, path, flags, mode), path);                                                     \
    }
MEMQUILL_OPENAT(openat)
MEMQUILL_OPENAT(openat64)

int close(int fd) {
    static const auto fn = real<int (*)(int)>("close");
    const bool fails = cfg().op == Close && fdMatches(fd) && callFails();
    if (fd >= 0 && fd < kMaxFd) tracked[fd] = false;
    const int result = fn(fd);
    if (!fails || result != 0) return result;
    fault("close", fd, nullptr);
    errno = cfg().error;
    return -1;
}

#define MEMQUILL_SYNC(name)                                                                                  \
    int name(int fd) {                                                                                       \
        static const auto fn = real<int (*)(int)>(#name);                                                    \
        if (cfg().op == Fsync && fdMatches(fd) && callFails()) {                                             \
            fault(#name, fd, nullptr);                                                                       \
            errno = cfg().error;                                                                             \
            return -1;                                                                                       \
        }                                                                                                    \
        return fn(fd);                                                                                       \
    }
MEMQUILL_SYNC(fsync)
MEMQUILL_SYNC(fdatasync)

static bool renameFails(const char* from, const char* to) {
    if (cfg().op != Rename || !(pathMatches(from) || pathMatches(to)) || !callFails()) return false;
    fault("rename", -1, to);
    errno = cfg().error;
    return true;
}

int rename(const char* from, const char* to) {
    if (renameFails(from, to)) return -1;
    static const auto fn = real<int (*)(const char*, const char*)>("rename");
    return fn(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (renameFails(from, to)) return -1;
    static const auto fn = real<int (*)(int, const char*, int, const char*)>("renameat");
    return fn(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if (renameFails(from, to)) return -1;
    static const auto fn = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    return fn(fromDir, from, toDir, to, flags);
}

} // extern "C"
