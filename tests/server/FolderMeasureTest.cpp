#include "server/FolderMeasure.h"
#include "settings/InputFile.h"
#include "settings/VisibleText.h"
#include "support/Cases.h"
#include "support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <numeric>
#include <set>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using mq::server::FolderMeasure;
using mq::server::measureFolder;
using mq::server::MeasureOptions;
using mq::server::MeasureProblem;
using mq::test::TempDir;
using testing::HasSubstr;
using Kind = MeasureProblem::Kind;

// A sparse file of `size` bytes: its apparent size, no disk blocks.
void sparse(const fs::path& path, std::uint64_t size) {
    fs::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path << ": " << std::strerror(errno);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0) << std::strerror(errno);
    ::close(fd);
}

void folder(const fs::path& path) {
    fs::create_directories(path);
}

MeasureOptions oneThread() {
    MeasureOptions o;
    o.threads = 1;
    return o;
}

// The ways the walk can go through one tree: every one must count the same.
struct Shape {
    const char* rule;
    int threads;
    std::size_t openFolders;  // 0: the default
    std::size_t waiting;      // sub-folders a folder holds before its reading pauses
    std::size_t listingBytes; // a small buffer reads a folder in many parts
};

// Paths of the problems, with their kinds, in a stable order.
std::multiset<std::string> problems(const FolderMeasure& m) {
    std::multiset<std::string> out;
    for (const MeasureProblem& p : m.problems)
        out.insert(std::to_string(static_cast<int>(p.kind)) + " " + p.path);
    return out;
}

std::string problemOf(Kind kind, const std::string& path) {
    return std::to_string(static_cast<int>(kind)) + " " + mq::visibleText(path);
}

// ---------------------------------------------------------------------------------------------
// Files, bytes, blocks, hard links

TEST(FolderMeasure, CountsFilesBytesAndTheBlocksOfEachBlockSize) {
    TempDir tree;
    const fs::path root = tree.path() / "share";
    // 0 and 1 byte, one block of 4 kb exactly and one byte over, 64 kb exactly and one byte over,
    // a million bytes.
    const std::uint64_t sizes[] = {0, 1, 4096, 4097, 65536, 65537, 1000000};
    for (std::size_t i = 0; i < std::size(sizes); ++i)
        sparse(root / ("level" + std::to_string(i % 3)) / ("f" + std::to_string(i)), sizes[i]);
    folder(root / "empty");

    const FolderMeasure m = measureFolder(root.string());
    EXPECT_EQ(m.folder, root.string());
    EXPECT_EQ(m.files, 7u);
    EXPECT_EQ(m.bytes, 1139267u);
    EXPECT_EQ(m.folders, 5u); // the share, three levels and the empty folder
    EXPECT_EQ(m.unread(), 0u);
    EXPECT_TRUE(m.problems.empty());
    EXPECT_FALSE(m.cancelled);
    // The blocks by hand: an empty file takes none, every other one rounds up to whole blocks.
    const std::uint64_t blocks[] = {
        0 + 1 + 1 + 2 + 16 + 17 + 245, // 4 kb
        0 + 1 + 1 + 1 + 8 + 9 + 123,   // 8 kb
        0 + 1 + 1 + 1 + 4 + 5 + 62,    // 16 kb
        0 + 1 + 1 + 1 + 2 + 3 + 31,    // 32 kb
        0 + 1 + 1 + 1 + 1 + 2 + 16,    // 64 kb
    };
    for (std::size_t k = 0; k < std::size(blocks); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(m.blocks[k].blockKb, 4 << k);
        EXPECT_EQ(m.blocks[k].blocks, blocks[k]);
        EXPECT_EQ(m.blocks[k].slackBytes, blocks[k] * (4096u << k) - m.bytes);
    }
    // 1139267 / 7 / 1024 = 158.9 kb
    ASSERT_TRUE(m.average);
    EXPECT_EQ(m.average->kb, 159);
    EXPECT_FALSE(m.average->clamped());
}

TEST(FolderMeasure, AHardLinkedFileCountsOnceWhereverItsOtherNamesAre) {
    TempDir tree;
    const fs::path root = tree.path() / "share";
    sparse(root / "a" / "file", 1000);
    fs::create_directories(root / "b");
    fs::create_hard_link(root / "a" / "file", root / "b" / "same");
    fs::create_hard_link(root / "a" / "file", root / "a" / "again");
    // A file whose other name is outside the share counts once too.
    sparse(tree.path() / "outside", 300);
    fs::create_hard_link(tree.path() / "outside", root / "b" / "inside");

    for (const int threads : {1, 2}) {
        MeasureOptions o;
        o.threads = threads;
        const FolderMeasure m = measureFolder(root.string(), o);
        EXPECT_EQ(m.files, 2u) << threads;
        EXPECT_EQ(m.bytes, 1300u) << threads;
        EXPECT_EQ(m.extraLinks, 2u) << threads;
    }
}

TEST(FolderMeasure, TheFileSystemOfTheFolderIsMeasured) {
    TempDir tree;
    const FolderMeasure m = measureFolder(tree.path().string());
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(tree.path().c_str(), &fs), 0);
    EXPECT_EQ(m.capacityBytes, static_cast<std::uint64_t>(fs.f_blocks) * fs.f_frsize);
    EXPECT_GT(m.capacityBytes, 0u);
    EXPECT_LE(m.freeBytes, m.capacityBytes);
    EXPECT_LE(m.availableBytes, m.freeBytes);
    EXPECT_EQ(m.usedBytes(), m.capacityBytes - m.freeBytes);
    EXPECT_EQ(m.files, 0u);
    EXPECT_FALSE(m.average); // no files, no average
}

// ---------------------------------------------------------------------------------------------
// The average file size as the dialog takes it

struct AverageCase {
    const char* rule;
    std::uint64_t files, bytes;
    std::int32_t kb;
    std::uint64_t rounded;
};

class AverageFileKb : public testing::TestWithParam<AverageCase> {};

TEST_P(AverageFileKb, IsWholeKbRoundedHalfToEvenWithinTheFieldsRange) {
    const AverageCase& c = GetParam();
    const auto average = mq::server::averageFileKb(c.files, c.bytes);
    ASSERT_TRUE(average);
    EXPECT_EQ(average->kb, c.kb);
    EXPECT_EQ(average->rounded, c.rounded);
    EXPECT_EQ(average->clamped(), static_cast<std::uint64_t>(c.kb) != c.rounded);
}

constexpr std::uint64_t KB = 1024;
INSTANTIATE_TEST_SUITE_P(
    FolderMeasure, AverageFileKb,
    testing::Values(AverageCase{"exact", 3, 3 * 12 * KB, 12, 12},
                    AverageCase{"below_half_rounds_down", 2, 2 * 12 * KB + 2 * 511, 12, 12},
                    AverageCase{"above_half_rounds_up", 2, 2 * 12 * KB + 2 * 513, 13, 13},
                    AverageCase{"half_rounds_to_even_up", 2, 2 * 1536, 2, 2},
                    AverageCase{"half_rounds_to_even_down", 2, 2 * 2560, 2, 2},
                    AverageCase{"below_half_a_kb_is_the_fields_minimum", 4, 4 * 511, 1, 0},
                    AverageCase{"empty_files_are_the_fields_minimum", 5, 0, 1, 0},
                    AverageCase{"over_the_fields_maximum_is_its_maximum", 1, 1000001 * KB, 1000000, 1000001},
                    AverageCase{"the_largest_sums_do_not_overflow", 1, UINT64_MAX, 1000000,
                                18014398509481984},
                    AverageCase{"many_files", UINT64_MAX / 2, UINT64_MAX, 1, 0}),
    mq::test::ruleName<AverageCase>);

TEST(FolderMeasure, NoFilesHaveNoAverage) {
    EXPECT_FALSE(mq::server::averageFileKb(0, 0));
}

// ---------------------------------------------------------------------------------------------
// What is in the tree but not a file

TEST(FolderMeasure, SymbolicLinksAreNeitherFollowedNorCounted) {
    TempDir tree;
    const fs::path root = tree.path() / "share";
    sparse(root / "real", 10);
    sparse(tree.path() / "elsewhere" / "big", 1 << 20);
    fs::create_symlink(root / "real", root / "to-file");
    fs::create_symlink(tree.path() / "elsewhere", root / "to-folder");
    fs::create_symlink(".", root / "to-itself");
    fs::create_symlink("..", root / "to-parent");
    fs::create_symlink("b", root / "a");
    fs::create_symlink("a", root / "b");
    fs::create_symlink("nowhere", root / "dangling");

    const FolderMeasure m = measureFolder(root.string());
    EXPECT_EQ(m.files, 1u);
    EXPECT_EQ(m.bytes, 10u);
    EXPECT_EQ(m.folders, 1u);
    EXPECT_EQ(m.symlinks, 7u);
    EXPECT_EQ(m.unread(), 0u);
}

TEST(FolderMeasure, TheNamedFolderMayBeASymbolicLink) {
    TempDir tree;
    sparse(tree.path() / "real" / "f", 5);
    fs::create_symlink(tree.path() / "real", tree.path() / "link");
    const FolderMeasure m = measureFolder((tree.path() / "link").string());
    EXPECT_EQ(m.files, 1u);
    EXPECT_EQ(m.bytes, 5u);
}

TEST(FolderMeasure, FifosSocketsAndDevicesAreSkippedWithoutOpeningThem) {
    TempDir tree;
    const fs::path root = tree.path() / "share";
    sparse(root / "f", 7);
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0644), 0) << std::strerror(errno);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (root / "socket").string();
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    std::uint64_t specials = 2;
    // A device where the machine lets us make one (a FIFO would block an open; a device might be
    // a tape that rewinds).
    if (::mknod((root / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) ++specials;

    const FolderMeasure m = measureFolder(root.string());
    ::close(sock);
    EXPECT_EQ(m.files, 1u);
    EXPECT_EQ(m.bytes, 7u);
    EXPECT_EQ(m.specials, specials);
    EXPECT_EQ(m.unread(), 0u);
}

TEST(FolderMeasure, NamesWithLineBreaksAndBytesThatAreNotUtf8AreMeasured) {
    TempDir tree;
    const fs::path root = tree.path() / "share";
    const std::string odd = "line\nbreak\xff\xfe";
    sparse(root / odd, 3);
    sparse(root / ("dir\r\n" + odd) / "f", 4);
    sparse(root / "\x1b]0;title\x07", 5);
    const FolderMeasure m = measureFolder(root.string());
    EXPECT_EQ(m.files, 3u);
    EXPECT_EQ(m.bytes, 12u);
    EXPECT_EQ(m.folders, 2u);
}

// ---------------------------------------------------------------------------------------------
// Errors

TEST(FolderMeasure, AFolderThatCannotBeOpenedIsAnErrorNamingIt) {
    TempDir tree;
    sparse(tree.path() / "file", 1);
    ASSERT_EQ(::mkfifo((tree.path() / "fifo").c_str(), 0644), 0);
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(tree.path() / "missing\nname").string(), "No such file or directory"},
        {(tree.path() / "file").string(), "Not a directory"},
        {(tree.path() / "fifo").string(), "Not a directory"}, // refused without waiting for a writer
        {std::string("nul\0byte", 8), "Invalid argument"},
    };
    for (const auto& c : cases) {
        try {
            measureFolder(c.path);
            ADD_FAILURE() << c.path << " was measured";
        } catch (const mq::FileReadError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "cannot read the folder '" + mq::visibleText(c.path) + "': " + c.reason);
        }
    }
}

// Runs `walk` in a child process (a mount namespace or another user of its own), and returns
// what it printed; a child that exits with 77 says why the test is skipped.
struct ChildResult {
    bool skipped = false;
    std::string output;
};

ChildResult inChild(const std::function<std::string()>& walk) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {true, std::string("no pipe: ") + std::strerror(errno)};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        int code = 0;
        std::string text;
        try {
            text = walk();
        } catch (const std::exception& e) {
            text = std::string("exception: ") + e.what();
            code = 1;
        }
        if (text.rfind("skip: ", 0) == 0) code = 77;
        for (std::size_t at = 0; at < text.size();) {
            const ssize_t n = ::write(pipeFds[1], text.data() + at, text.size() - at);
            if (n <= 0) ::_exit(2);
            at += static_cast<std::size_t>(n);
        }
        ::_exit(code);
    }
    ::close(pipeFds[1]);
    ChildResult result;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.skipped = WIFEXITED(status) && WEXITSTATUS(status) == 77;
    if (!result.skipped && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
        ADD_FAILURE() << "the child failed (status " << status << "): " << result.output;
    return result;
}

// The figures a test compares, one a line, the problems last in a stable order.
std::string summary(const FolderMeasure& m) {
    std::ostringstream out;
    out << "files " << m.files << "\nbytes " << m.bytes << "\nfolders " << m.folders << "\nmounts skipped "
        << m.mountsSkipped << "\nrefused folders " << m.refusedFolders << "\nrefused files " << m.refusedFiles
        << "\nvanished " << m.vanished << "\nfailed " << m.failed << "\n";
    for (const std::string& p : problems(m))
        out << "problem " << p << "\n";
    return out.str();
}

TEST(FolderMeasure, WhatAUserMayNotReadIsCountedAndNamedVisibly) {
    TempDir tree;
    const fs::path root = tree.path() / "share";
    sparse(root / "open" / "f", 10);
    // Nobody may open this one; its name holds a line break and a byte that is not UTF-8.
    const fs::path closed = root / "closed\n\xff";
    sparse(closed / "secret", 1000);
    // This one may be listed but not searched: its entries cannot be looked at.
    const fs::path listOnly = root / "list-only";
    sparse(listOnly / "a", 1);
    sparse(listOnly / "b", 2);
    folder(listOnly / "sub");
    fs::permissions(root, fs::perms::all); // the walk's user may read the share itself
    fs::permissions(tree.path(), fs::perms::all);
    fs::permissions(closed, fs::perms::none);
    fs::permissions(listOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    const ChildResult child = inChild([&] {
        // Root may read everything: the walk runs as a user who may not.
        if (::geteuid() == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
                return std::string("skip: cannot become the user nobody: ") + std::strerror(errno);
        }
        MeasureOptions o;
        o.problemsKept = 10;
        return summary(measureFolder(root.string(), o));
    });
    fs::permissions(closed, fs::perms::owner_all);
    fs::permissions(listOnly, fs::perms::owner_all);
    if (child.skipped) GTEST_SKIP() << child.output;

    const std::multiset<std::string> expected{
        problemOf(Kind::RefusedFolder, closed.string()),
        problemOf(Kind::RefusedFile, (listOnly / "a").string()),
        problemOf(Kind::RefusedFile, (listOnly / "b").string()),
        problemOf(Kind::RefusedFolder, (listOnly / "sub").string()),
    };
    std::string problemLines;
    for (const std::string& p : expected)
        problemLines += "problem " + p + "\n";
    EXPECT_EQ(child.output,
              "files 1\nbytes 10\nfolders 3\nmounts skipped 0\nrefused folders 2\nrefused files 2\n"
              "vanished 0\nfailed 0\n" +
                  problemLines);
    // The bytes that a terminal would act on are shown, not sent.
    EXPECT_THAT(child.output, HasSubstr("closed\\x0A\\xFF"));
}

TEST(FolderMeasure, OnlyTheFirstFewProblemsAreKeptButAllAreCounted) {
    TempDir tree;
    const fs::path root = tree.path() / "share";
    for (int i = 0; i < 6; ++i)
        sparse(root / ("f" + std::to_string(i)), 1);
    MeasureOptions o = oneThread();
    o.problemsKept = 2;
    // Every file goes between its listing and its measurement.
    o.afterListing = [&](const std::string&) {
        for (int i = 0; i < 6; ++i)
            fs::remove(root / ("f" + std::to_string(i)));
    };
    const FolderMeasure m = measureFolder(root.string(), o);
    EXPECT_EQ(m.files, 0u);
    EXPECT_EQ(m.vanished, 6u);
    EXPECT_EQ(m.problems.size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// A tree that changes while it is walked

TEST(FolderMeasure, EntriesRemovedWhileWalkedAreCountedAsVanished) {
    TempDir tree;
    const fs::path root = tree.path() / "share";
    sparse(root / "kept", 1);
    sparse(root / "goes", 2);
    for (const char* sub : {"sub1", "sub2", "sub3"})
        sparse(root / sub / "g", 10);

    MeasureOptions o = oneThread();
    std::set<std::string> seen;
    std::vector<fs::path> removed;
    o.afterListing = [&](const std::string& path) {
        if (!seen.insert(path).second) return;
        if (path == root.string()) {
            // A file listed and gone before it is looked at.
            fs::remove(root / "goes");
            removed.push_back(root / "goes");
        } else if (seen.size() == 2) {
            // The first sub-folder walked removes the others, listed but not walked yet.
            for (const char* sub : {"sub1", "sub2", "sub3"})
                if (path != (root / sub).string()) {
                    fs::remove_all(root / sub);
                    removed.push_back(root / sub);
                }
        }
    };
    const FolderMeasure m = measureFolder(root.string(), o);
    EXPECT_EQ(m.files, 2u);
    EXPECT_EQ(m.bytes, 11u);
    EXPECT_EQ(m.folders, 2u);
    EXPECT_EQ(m.vanished, 3u);
    std::multiset<std::string> expected;
    for (const fs::path& p : removed)
        expected.insert(problemOf(Kind::Vanished, p.string()));
    EXPECT_EQ(problems(m), expected);
}

// With three descriptors a thread, the walk closes the descriptor of a folder it will come back to,
// and opens that folder again through the ".." of its sub-folder, or else by its name from an open
// ancestor, checking that it is the folder it left.
TEST(FolderMeasure, AFolderSwappedWhileItsDescriptorWasClosedIsFollowedOrCountedAsVanished) {
    for (const bool removed : {false, true}) {
        SCOPED_TRACE(removed ? "the folder was removed" : "the folder was moved");
        TempDir tree;
        const fs::path root = tree.path() / "share";
        for (int i = 0; i < 20; ++i)
            sparse(root / "wide" / ("s" + std::to_string(i)) / "deep" / "f", 1);
        sparse(tree.path() / "impostor" / "big", 1000);
        MeasureOptions o = oneThread();
        o.openFoldersPerThread = 3;
        o.waitingFoldersPerFolder = 1;
        bool swapped = false;
        o.afterListing = [&](const std::string& path) {
            if (swapped || path.find("/deep") == std::string::npos) return;
            // Another folder takes the name in one step, so the share's entries stay as listed.
            swapped = ::renameat2(AT_FDCWD, (root / "wide").c_str(), AT_FDCWD,
                                  (tree.path() / "impostor").c_str(), RENAME_EXCHANGE) == 0;
            ASSERT_TRUE(swapped) << std::strerror(errno);
            if (removed) fs::remove_all(tree.path() / "impostor");
        };
        const FolderMeasure m = measureFolder(root.string(), o);
        ASSERT_TRUE(swapped);
        if (!removed) {
            // The folder moved out of the share is walked to its end, as it was when the walk came.
            EXPECT_EQ(m.files, 20u);
            EXPECT_EQ(m.bytes, 20u);
            EXPECT_EQ(m.unread(), 0u);
        } else {
            // Gone: the file listed before the removal, the two folders being read (the rest of
            // their entries), and the rest of the folder; the folder that now has its name is not
            // walked in its place.
            EXPECT_EQ(m.files, 0u);
            EXPECT_EQ(m.vanished, 4u) << testing::PrintToString(problems(m));
            EXPECT_THAT(problems(m), testing::Contains(problemOf(Kind::Vanished, (root / "wide").string())));
        }
    }
}

TEST(FolderMeasure, AFolderChangingWhileWalkedEndsTheWalkWithSaneFigures) {
    TempDir tree;
    const fs::path root = tree.path() / "share";
    for (int i = 0; i < 200; ++i)
        sparse(root / "stable" / std::to_string(i % 20) / std::to_string(i), 1);
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        for (int n = 0; !stop; ++n) {
            const fs::path d = root / "churn" / std::to_string(n % 7);
            std::error_code ec;
            fs::create_directories(d / "x" / "y", ec);
            std::ofstream(d / "x" / "y" / "f") << "abc";
            fs::rename(d / "x", root / "churn" / ("moved" + std::to_string(n % 5)), ec);
            fs::remove_all(root / "churn" / ("moved" + std::to_string((n + 2) % 5)), ec);
        }
    });
    for (int round = 0; round < 20; ++round) {
        const FolderMeasure m = measureFolder(root.string());
        EXPECT_GE(m.files, 200u);
        EXPECT_LE(m.files, 200u + 7 + 5);
        EXPECT_EQ(m.failed + m.refusedFiles + m.refusedFolders, 0u);
    }
    stop = true;
    churn.join();
}

// ---------------------------------------------------------------------------------------------
// Deep and wide trees, with the descriptors and memory bounded

class FolderMeasureShape : public testing::TestWithParam<Shape> {};

TEST_P(FolderMeasureShape, EveryWayThroughATreeCountsTheSame) {
    const Shape& s = GetParam();
    TempDir tree;
    const fs::path root = tree.path() / "share";
    std::uint64_t files = 0, bytes = 0, folders = 1;
    // A wide folder: more sub-folders than wait at once, more entries than one read holds.
    for (int i = 0; i < 60; ++i) {
        sparse(root / "wide" / ("file-with-a-longer-name-" + std::to_string(i)), 100 + i);
        sparse(root / "wide" / ("s" + std::to_string(i)) / "t" / "u", 7);
        files += 2, bytes += 100 + i + 7, folders += 2;
    }
    ++folders;
    // A narrow deep branch beside it.
    fs::path deep = root / "deep";
    for (int i = 0; i < 40; ++i, deep /= "d") {
        sparse(deep / "f", 1);
        sparse(deep / "leaf" / "g", 2);
        files += 2, bytes += 3, folders += 2;
    }
    fs::create_hard_link(root / "wide" / "s0" / "t" / "u", root / "deep" / "link");

    MeasureOptions o;
    o.threads = s.threads;
    o.openFoldersPerThread = s.openFolders;
    o.waitingFoldersPerFolder = s.waiting;
    o.listingBytes = s.listingBytes;
    std::size_t most = 0;
    std::mutex lock;
    o.afterListing = [&](const std::string&) {
        std::size_t open = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
            ++open;
        std::lock_guard guard(lock);
        most = std::max(most, open);
    };
    std::size_t before = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
        ++before;
    const FolderMeasure m = measureFolder(root.string(), o);
    EXPECT_EQ(m.files, files);
    EXPECT_EQ(m.bytes, bytes);
    EXPECT_EQ(m.folders, folders);
    EXPECT_EQ(m.extraLinks, 1u);
    EXPECT_EQ(m.unread(), 0u) << (m.problems.empty() ? ""
                                                     : m.problems[0].path + ": " + m.problems[0].reason());
    if (s.openFolders > 0) {
        EXPECT_LE(most, before + static_cast<std::size_t>(s.threads) * (s.openFolders + 2) + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(FolderMeasure, FolderMeasureShape,
                         testing::Values(Shape{"default", 2, 0, 4096, 64 * 1024},
                                         Shape{"one_thread", 1, 0, 4096, 64 * 1024},
                                         Shape{"four_threads", 4, 0, 4096, 64 * 1024},
                                         Shape{"three_descriptors_a_thread", 1, 3, 4096, 64 * 1024},
                                         Shape{"reading_pauses_and_resumes", 1, 3, 2, 1024},
                                         Shape{"two_threads_tight", 2, 3, 1, 1024}),
                         mq::test::ruleName<Shape>);

// A chain of folders `depth` deep, as "d/d/d/...", each with a file "f" and every tenth with a
// sub-folder "leaf" that holds a file too; removed at the end in pieces short enough for the
// path limit.
class DeepTree {
public:
    DeepTree(const fs::path& root, int depth) : root_(root) {
        fs::create_directories(root);
        int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int level = 0; level < depth && fd >= 0; ++level) {
            const int file = ::openat(fd, "f", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            ::close(file);
            if (level % 10 == 0) {
                ::mkdirat(fd, "leaf", 0755);
                const int leaf = ::openat(fd, "leaf", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ::close(::openat(leaf, "g", O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
                ::close(leaf);
            }
            if (level + 1 < depth) ::mkdirat(fd, "d", 0755);
            const int next = level + 1 < depth ? ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
            ::close(fd);
            fd = next;
            if (level + 1 < depth && fd < 0)
                ADD_FAILURE() << "level " << level << ": " << std::strerror(errno);
        }
    }
    ~DeepTree() {
        // Every hundred levels the rest of the chain moves up beside the root.
        const int top = ::open(root_.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int piece = 0; fd >= 0; ++piece) {
            for (int i = 0; i < 100 && fd >= 0; ++i) {
                const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (next < 0) break;
                ::close(fd);
                fd = next;
            }
            const std::string name = root_.filename().string() + "-piece" + std::to_string(piece);
            if (::renameat(fd, "d", top, name.c_str()) != 0) break;
            ::close(fd);
            fd = ::openat(top, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        if (fd >= 0) ::close(fd);
        ::close(top);
    }

private:
    fs::path root_;
};

TEST(FolderMeasure, ATreeTenThousandLevelsDeepIsWalkedWithFewDescriptors) {
    TempDir tree;
    const fs::path scratch = tree.path() / "fs";
    folder(scratch);
    constexpr int depth = 10000;
    const ChildResult child = inChild([&] {
        // On a tmpfs of its own where the machine allows it: the disk may take milliseconds to
        // remove each of the ten thousand folders.
        if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0)
            ::mount("memquill-test", scratch.c_str(), "tmpfs", 0, "size=64m");
        const fs::path root = scratch / "deep";
        DeepTree deep(root, depth);
        std::ostringstream out;
        for (const std::size_t openFolders : {0, 3}) {
            MeasureOptions o;
            o.threads = openFolders == 0 ? 2 : 1;
            o.openFoldersPerThread = openFolders;
            int most = 0;
            std::mutex lock;
            o.afterListing = [&](const std::string& path) {
                // Only now and then: counting the descriptors reads a folder.
                if (path.size() % 97 != 0) return;
                int open = 0;
                for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
                    ++open;
                std::lock_guard guard(lock);
                most = std::max(most, open);
            };
            const FolderMeasure m = measureFolder(root.string(), o);
            out << m.files << " " << m.folders << " " << m.unread() << " " << most << "\n";
        }
        return out.str();
    });
    std::istringstream in(child.output);
    for (const char* rule : {"two threads, descriptors by default", "one thread, three descriptors"}) {
        SCOPED_TRACE(rule);
        std::uint64_t files = 0, folders = 0, unread = 1;
        int most = 0;
        ASSERT_TRUE(in >> files >> folders >> unread >> most) << child.output;
        EXPECT_EQ(files, depth + depth / 10);
        EXPECT_EQ(folders, depth + depth / 10);
        EXPECT_EQ(unread, 0u);
        EXPECT_GT(most, 0);
        EXPECT_LT(most, 200); // RLIMIT_NOFILE may be 1024, and the caller needs some of them
    }
}

// ---------------------------------------------------------------------------------------------
// Mounts

struct MountCase {
    const char* rule;
    const char* kind; // "tmpfs", "bind" (a folder of the same file system) or "loop" (the share)
    bool cross;
    std::string expected;
};

class FolderMeasureMount : public testing::TestWithParam<MountCase> {};

TEST_P(FolderMeasureMount, AMountIsCrossedOnlyWhenAsked) {
    const MountCase& c = GetParam();
    TempDir tree;
    const fs::path root = tree.path() / "share";
    sparse(root / "here", 1);
    folder(root / "mnt");
    sparse(tree.path() / "other" / "a", 10);
    sparse(tree.path() / "other" / "b", 20);

    const ChildResult child = inChild([&] {
        // A mount namespace of its own: the mount goes when the child ends, whatever happens.
        if (::unshare(CLONE_NEWNS) != 0)
            return std::string("skip: no mount namespace: ") + std::strerror(errno);
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("skip: cannot make the mounts private: ") + std::strerror(errno);
        const std::string kind = c.kind;
        int r;
        if (kind == "tmpfs") {
            r = ::mount("memquill-test", (root / "mnt").c_str(), "tmpfs", 0, "size=1m");
            if (r == 0) sparse(root / "mnt" / "on-tmpfs", 100);
        } else if (kind == "bind") {
            r = ::mount((tree.path() / "other").c_str(), (root / "mnt").c_str(), nullptr, MS_BIND, nullptr);
        } else {
            r = ::mount(root.c_str(), (root / "mnt").c_str(), nullptr, MS_BIND, nullptr);
        }
        if (r != 0) return "skip: cannot mount " + kind + ": " + std::strerror(errno);
        MeasureOptions o;
        o.crossMounts = c.cross;
        return summary(measureFolder(root.string(), o));
    });
    if (child.skipped) GTEST_SKIP() << child.output;
    EXPECT_EQ(child.output, c.expected);
}

std::string figures(int files, int bytes, int folders, int mountsSkipped) {
    return "files " + std::to_string(files) + "\nbytes " + std::to_string(bytes) + "\nfolders " +
           std::to_string(folders) + "\nmounts skipped " + std::to_string(mountsSkipped) +
           "\nrefused folders 0\nrefused files 0\nvanished 0\nfailed 0\n";
}

INSTANTIATE_TEST_SUITE_P(FolderMeasure, FolderMeasureMount,
                         testing::Values(MountCase{"tmpfs_not_crossed", "tmpfs", false, figures(1, 1, 1, 1)},
                                         MountCase{"tmpfs_crossed", "tmpfs", true, figures(2, 101, 2, 0)},
                                         // A bind mount is another mount of the same file system.
                                         MountCase{"bind_not_crossed", "bind", false, figures(1, 1, 1, 1)},
                                         MountCase{"bind_crossed", "bind", true, figures(3, 31, 2, 0)},
                                         // The share mounted inside itself is walked once.
                                         MountCase{"loop_crossed", "loop", true, figures(1, 1, 1, 1)}),
                         mq::test::ruleName<MountCase>);

// ---------------------------------------------------------------------------------------------
// Progress and cancel

TEST(FolderMeasure, ProgressComesAtABoundedRateAndCancelStopsWithinATenthOfASecond) {
    TempDir tree;
    const fs::path root = tree.path() / "share";
    const std::string odd = "slow\nfolder";
    for (int i = 0; i < 300; ++i)
        sparse(root / odd / ("d" + std::to_string(i)) / "f", 1);

    std::atomic<bool> cancel{false};
    MeasureOptions o;
    o.cancel = &cancel;
    o.progressInterval = std::chrono::milliseconds(20);
    // Each folder takes a while, as on a slow network share: the walk would take seconds.
    o.afterListing = [](const std::string&) { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
    std::vector<mq::server::MeasureProgress> seen;
    std::chrono::steady_clock::time_point cancelledAt;
    const auto caller = std::this_thread::get_id();
    bool onCaller = true;
    o.progress = [&](const mq::server::MeasureProgress& p) {
        onCaller = onCaller && std::this_thread::get_id() == caller;
        seen.push_back(p);
        if (seen.size() == 8) {
            cancelledAt = std::chrono::steady_clock::now();
            cancel = true; // the user's Cancel
        }
    };
    const auto start = std::chrono::steady_clock::now();
    const FolderMeasure m = measureFolder(root.string(), o);
    const auto end = std::chrono::steady_clock::now();

    ASSERT_GE(seen.size(), 8u);
    EXPECT_TRUE(m.cancelled);
    EXPECT_LT(end - cancelledAt, std::chrono::milliseconds(100));
    EXPECT_LT(m.files, 300u);
    EXPECT_TRUE(onCaller);
    // Eight reports 20 ms apart take at least 160 ms.
    EXPECT_GE(cancelledAt - start, std::chrono::milliseconds(160));
    for (std::size_t i = 1; i < seen.size(); ++i) {
        EXPECT_GE(seen[i].files, seen[i - 1].files);
        EXPECT_GE(seen[i].folders, seen[i - 1].folders);
        EXPECT_GE(seen[i].seconds - seen[i - 1].seconds, 0.019); // at most one report per interval
    }
    EXPECT_GT(seen.back().folders, 1u);
    EXPECT_THAT(seen.back().folder, HasSubstr("slow\\x0Afolder"));
}

TEST(FolderMeasure, AWalkCancelledBeforeItBeginsCountsNothing) {
    TempDir tree;
    sparse(tree.path() / "f", 1);
    std::atomic<bool> cancel{true};
    MeasureOptions o;
    o.cancel = &cancel;
    const FolderMeasure m = measureFolder(tree.path().string(), o);
    EXPECT_TRUE(m.cancelled);
    EXPECT_EQ(m.files, 0u);
}

TEST(FolderMeasure, AnErrorInACallbackStopsTheWalkAndReachesTheCaller) {
    TempDir tree;
    for (int i = 0; i < 10; ++i)
        sparse(tree.path() / std::to_string(i) / "f", 1);
    MeasureOptions o;
    o.afterListing = [](const std::string& path) {
        if (path.back() == '7') throw std::runtime_error("hook failed");
    };
    EXPECT_THROW(measureFolder(tree.path().string(), o), std::runtime_error);
}

} // namespace
