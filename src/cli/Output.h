#pragma once

#include <streambuf>
#include <string>
#include <vector>

namespace mq::cli {

// An output written with the system's calls: every write is checked, a short write goes on with the
// rest, and the first failure is kept; after it nothing more is written.
class FdOutput : public std::streambuf {
public:
    explicit FdOutput(int fd);
    ~FdOutput() override;
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;

    // The reason of the first failed write, flush or close; "" while all went well.
    const std::string& error() const { return error_; }
    // Writes what is buffered and closes the file; false when that or an earlier write failed.
    bool close();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    bool writeAll(const char* data, std::size_t size);
    bool flushBuffer();
    int fd_;
    std::vector<char> buffer_;
    std::string error_;
};

} // namespace mq::cli
