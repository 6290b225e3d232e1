// Measures a folder as the tool does and prints what it found, for scripts/bench.sh to time beside
// gdu, du and find. With --fts it walks the folder with the C library's fts instead, on one
// thread, counting the same way: the yardstick the tool's own walker was chosen against.
//
//   bench_scan [--threads N] [--cross-mounts] [--fts] FOLDER
//
// Prints "files N", "bytes N", "folders N", "seconds S" and, for the tool's walker, every other
// figure of the measurement, one a line.
#include "server/FolderMeasure.h"
#include "settings/InputFile.h"

#include <fts.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

namespace {

// Exit status 2 marks a wrong command line, as opposed to 1 for a folder that could not be
// measured.
int usage() {
    std::fprintf(stderr, "usage: bench_scan [--threads N] [--cross-mounts] [--fts] FOLDER\n");
    return 2;
}

// Identifies a file across the walk. Inode numbers are unique only within one device, so both
// parts are compared.
struct Key {
    dev_t dev;
    ino_t ino;
    bool operator==(const Key&) const = default;
};
// Collisions cost only time, since equality still compares both fields.
struct KeyHash {
    std::size_t operator()(const Key& k) const { return std::hash<ino_t>()(k.ino) ^ k.dev; }
};

// FTS_PHYSICAL reports symbolic links themselves instead of following them, and they fall to the
// default case uncounted. Unless mounts are to be crossed, FTS_XDEV keeps the walk on the file
// system it started on.
int walkWithFts(const std::string& folder, bool crossMounts) {
    const auto start = std::chrono::steady_clock::now();
    // fts_open wants a null-terminated array of non-const pointers, hence the cast.
    char* paths[] = {const_cast<char*>(folder.c_str()), nullptr};
    FTS* fts = fts_open(paths, FTS_PHYSICAL | (crossMounts ? 0 : FTS_XDEV), nullptr);
    if (!fts) {
        std::perror(folder.c_str());
        return 1;
    }
    unsigned long long files = 0, bytes = 0, folders = 0, unread = 0;
    std::unordered_set<Key, KeyHash> links;
    while (FTSENT* e = fts_read(fts)) {
        switch (e->fts_info) {
        case FTS_F:
            // A file with several hard links is counted at the first path met. With three links
            // inside the folder, the first insert succeeds and the other two leave the switch
            // before the counters. Files with one link skip the set, which keeps it small.
            if (e->fts_statp->st_nlink > 1 &&
                !links.insert({e->fts_statp->st_dev, e->fts_statp->st_ino}).second)
                break;
            ++files;
            bytes += static_cast<unsigned long long>(e->fts_statp->st_size);
            break;
        // Counted on the way into a folder only; the second visit, on the way out, is FTS_DP and
        // goes to the default case. The starting folder is included.
        case FTS_D:
            ++folders;
            break;
        case FTS_DNR:
        case FTS_ERR:
        case FTS_NS:
            ++unread;
            break;
        default:
            break;
        }
    }
    // fts_read returns null both at the end and on failure, and sets errno to 0 only at the end.
    // It is saved before fts_close, which may change it.
    const int error = errno;
    fts_close(fts);
    if (error != 0) {
        std::fprintf(stderr, "fts_read: %s\n", std::strerror(error));
        return 1;
    }
    std::printf("files %llu\nbytes %llu\nfolders %llu\nunread %llu\nseconds %.3f\n", files, bytes, folders,
                unread, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    mq::server::MeasureOptions options;
    bool fts = false;
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A --threads without a value after it fails this test, matches no other option and ends
        // in the usage message, as does a second folder.
        if (arg == "--threads" && i + 1 < argc)
            options.threads = std::atoi(argv[++i]);
        else if (arg == "--cross-mounts")
            options.crossMounts = true;
        else if (arg == "--fts")
            fts = true;
        else if (folder.empty() && arg[0] != '-')
            folder = arg;
        else
            return usage();
    }
    if (folder.empty()) return usage();
    // Only the mount option reaches this walk; a thread count given with --fts has no effect.
    if (fts) return walkWithFts(folder, options.crossMounts);
    try {
        const mq::server::FolderMeasure m = mq::server::measureFolder(folder, options);
        std::printf("files %llu\nbytes %llu\nfolders %llu\n", static_cast<unsigned long long>(m.files),
                    static_cast<unsigned long long>(m.bytes), static_cast<unsigned long long>(m.folders));
        std::printf("extra-links %llu\nsymlinks %llu\nspecials %llu\nmounts-skipped %llu\n",
                    static_cast<unsigned long long>(m.extraLinks),
                    static_cast<unsigned long long>(m.symlinks), static_cast<unsigned long long>(m.specials),
                    static_cast<unsigned long long>(m.mountsSkipped));
        std::printf("unread %llu\n", static_cast<unsigned long long>(m.unread()));
        // The average is optional, and its line is left out when the measurement has none.
        if (m.average) std::printf("average-kb %d\n", m.average->kb);
        for (const auto& b : m.blocks)
            std::printf("blocks-%dk %llu slack %llu\n", b.blockKb, static_cast<unsigned long long>(b.blocks),
                        static_cast<unsigned long long>(b.slackBytes));
        std::printf("capacity %llu\nfree %llu\n", static_cast<unsigned long long>(m.capacityBytes),
                    static_cast<unsigned long long>(m.freeBytes));
        for (const auto& p : m.problems)
            std::printf("problem %s: %s\n", p.path.c_str(), p.reason().c_str());
        std::printf("seconds %.3f\n", m.seconds);
    } catch (const mq::FileReadError& e) {
        std::fprintf(stderr, "bench_scan: %s\n", e.what());
        return 1;
    }
    return 0;
}
