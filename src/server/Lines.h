#pragma once

#include "settings/InputFile.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace mq::server {

// The longest line of a batch: 1 MiB before its end of line. A server takes a few hundred bytes.
inline constexpr std::size_t kMaxLine = std::size_t{1} << 20;
inline constexpr const char* kLineTooLong = "the line is longer than 1 MiB (1048576 bytes)";

// A stream, as read in full; its failure is a read error of `what`.
class StreamSource : public ByteSource {
public:
    StreamSource(std::istream& in, std::string what) : in_(in), what_(std::move(what)) {}
    std::size_t read(char* buffer, std::size_t size) override;
    const std::string& what() const override { return what_; }

private:
    std::istream& in_;
    std::string what_;
};

// Hands out the lines of a source without their "\n" (and "\r"). A line longer than kMaxLine is
// never held: next() says TooLong as soon as its bytes pass the limit, and the next call passes over
// the rest of it.
class LineReader {
public:
    enum class Got { Line, TooLong, End };

    // The block is not cleared: only the bytes read into it are ever looked at, and a short input
    // then touches only the memory it fills.
    explicit LineReader(ByteSource& source) : source_(source), block_(new char[kBlockSize]) {}
    // Called before a read of a pipe or terminal that would wait for more bytes: the moment to hand
    // on what was made of the lines so far.
    void onWait(std::function<void()> beforeWaiting) { beforeWaiting_ = std::move(beforeWaiting); }
    Got next(std::string& line);

private:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    // Reads the next block; false at the end of the input.
    bool fill();
    ByteSource& source_;
    std::unique_ptr<char[]> block_;
    std::function<void()> beforeWaiting_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
    bool skipping_ = false; // the rest of a line that was too long comes first
};

} // namespace mq::server
