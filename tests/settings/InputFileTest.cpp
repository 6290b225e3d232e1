// Reads are bounded as the bytes arrive: a file over its kind's limit, an endless device or a pipe
// that never ends stops at the limit with a message naming it, and the windows' kind of read never
// waits for a FIFO.
#include "settings/InputFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <pthread.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string tooLarge(const std::string& what, const char* limit) {
    return "cannot read " + what + ": it is larger than " + limit;
}

TEST(InputFile, ReadsUpToItsLimitAndNotAByteMore) {
    mq::test::TempDir dir;
    const fs::path exact = dir.write("exact.ini", std::string(4096, 'x'));
    EXPECT_EQ(mq::readWholeFile(exact, "the file", 4096)->size(), 4096u);
    EXPECT_FALSE(mq::readWholeFile(dir.path() / "absent.ini", "the file", 4096).has_value());
    try {
        (void)mq::readWholeFile(exact, "the file 'exact.ini'", 4095);
        FAIL() << "a file over its limit was read";
    } catch (const mq::FileReadError& e) {
        EXPECT_EQ(e.error, EFBIG);
        EXPECT_EQ(e.what(), tooLarge("the file 'exact.ini'", "4095 bytes"));
    }
    // A huge file is refused by its size, before a byte is read.
    const fs::path huge = dir.write("huge.ini", "");
    ASSERT_EQ(::truncate(huge.c_str(), off_t{5} << 30), 0); // sparse: 5 GiB
    EXPECT_THROW((void)mq::readWholeFile(huge, "the file", std::size_t{4} << 20), mq::FileReadError);
}

// An endless device or a writer that never stops ends at the limit, without waiting for the end.
TEST(InputFile, AnEndlessInputStopsAtTheLimit) {
    for (const char* device : {"/dev/zero", "/dev/urandom"}) {
        mq::InputFile input(device, mq::InputFile::Kind::Stream, std::string("the file '") + device + "'");
        try {
            (void)mq::readAll(input, std::size_t{1} << 20);
            FAIL() << device;
        } catch (const mq::FileReadError& e) {
            EXPECT_EQ(e.what(), tooLarge(std::string("the file '") + device + "'", "1 MiB (1048576 bytes)"));
        }
    }
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    std::thread writer([out = pipeEnds[1]] {
        sigset_t pipeSignal; // the end of the reader is a failed write here, not a signal
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        const std::string chunk(4096, '\n');
        while (::write(out, chunk.data(), chunk.size()) > 0) {
        }
        ::close(out);
    });
    const std::string path = "/dev/fd/" + std::to_string(pipeEnds[0]);
    {
        mq::InputFile input(path, mq::InputFile::Kind::Stream, "the pipe");
        EXPECT_TRUE(input.interactive());
        EXPECT_THROW((void)mq::readAll(input, std::size_t{64} << 10), mq::FileReadError);
    }
    ::close(pipeEnds[0]); // the writer's next write fails and it ends
    writer.join();
}

// The windows read only regular files: a FIFO without a writer, a device or a folder is refused at
// once.
TEST(InputFile, TheRegularKindRefusesAtOnceWhatIsNoFile) {
    mq::test::TempDir dir;
    const fs::path fifo = dir.path() / "server.mqs";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const struct {
        fs::path path;
        const char* reason;
    } rows[] = {{fifo, "it is not a regular file"},
                {"/dev/zero", "it is not a regular file"},
                {dir.path(), "Is a directory"}};
    for (const auto& row : rows) {
        const auto start = std::chrono::steady_clock::now();
        try {
            (void)mq::readWholeFile(row.path, "the file", 1024);
            ADD_FAILURE() << row.path << " was read";
        } catch (const mq::FileReadError& e) {
            EXPECT_EQ(e.what(), "cannot read the file: " + std::string(row.reason)) << row.path;
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << row.path;
    }
}

TEST(InputFile, SizesAreNamedAsPeopleSayThem) {
    EXPECT_EQ(mq::sizeText(std::size_t{1} << 20), "1 MiB (1048576 bytes)");
    EXPECT_EQ(mq::sizeText(std::size_t{64} << 10), "64 KiB (65536 bytes)");
    EXPECT_EQ(mq::sizeText(1023), "1023 bytes");
}

} // namespace
