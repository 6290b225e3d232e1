#pragma once

#include "settings/InputFile.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>

namespace mq::server {

// The longest line of a batch or sizing file: 1 MiB before its end of line. A server takes a few
// hundred bytes.
inline constexpr std::size_t kMaxLine = std::size_t{1} << 20;
inline constexpr const char* kLineTooLong = "the line is longer than 1 MiB (1048576 bytes)";

// Where the bytes of an input come from. read() returns 0 only at the end and throws FileReadError.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // A pipe or a terminal: each line is answered as soon as it is read.
    virtual bool interactive() const { return false; }
};

class FileSource : public ByteSource {
public:
    explicit FileSource(InputFile& file) : file_(file) {}
    std::size_t read(char* buffer, std::size_t size) override { return file_.read(buffer, size); }
    bool interactive() const override { return !file_.regular(); }

private:
    InputFile& file_;
};

// A stream, as read in full; its failure is a read error of `what`.
class StreamSource : public ByteSource {
public:
    StreamSource(std::istream& in, std::string what) : in_(in), what_(std::move(what)) {}
    std::size_t read(char* buffer, std::size_t size) override;

private:
    std::istream& in_;
    std::string what_;
};

// Hands out the lines of a source without their "\n" (and "\r"). A line longer than kMaxLine is
// passed over without being held: next() says TooLong in its place.
class LineReader {
public:
    enum class Got { Line, TooLong, End };

    // The block is not cleared: only the bytes read into it are ever looked at, and a short input
    // then touches only the memory it fills.
    explicit LineReader(ByteSource& source) : source_(source), block_(new char[kBlockSize]) {}
    Got next(std::string& line);

private:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 20;
    ByteSource& source_;
    std::unique_ptr<char[]> block_;
    std::size_t pos_ = 0, end_ = 0;
    bool eof_ = false;
};

} // namespace mq::server
