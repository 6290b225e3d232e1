/*
 * Buffers stream output in 64 KiB and sends it to a file descriptor, remembering the first
 * failure. Characters collect until the buffer is full, flushed or closed; a piece too large for
 * the remaining room goes out directly. Once error_ is set, nothing more is sent, so close can
 * still report an earlier failure.
 */
#include "cli/Output.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace mq::cli {

FdOutput::FdOutput(int fd) : fd_(fd), buffer_(std::size_t{1} << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FdOutput::~FdOutput() {
    flushBuffer();
}

bool FdOutput::writeAll(const char* data, std::size_t size) {
    if (!error_.empty()) return false;
    while (size > 0) {
        // A write may accept only a part: if 4096 of 65536 bytes go out, the loop continues with
        // the other 61440.
        const ssize_t written = ::write(fd_, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            error_ = written < 0 ? std::strerror(errno) : "nothing was written";
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FdOutput::flushBuffer() {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    // The buffer counts as empty even if the write below fails, so a later flush does not send the
    // same bytes again.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return size == 0 || writeAll(buffer_.data(), size);
}

FdOutput::int_type FdOutput::overflow(int_type c) {
    if (!flushBuffer()) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

std::streamsize FdOutput::xsputn(const char* s, std::streamsize n) {
    const auto size = static_cast<std::size_t>(n);
    if (size <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), s, size);
        pbump(static_cast<int>(n));
        return n;
    }
    // A large piece goes out directly, after what is buffered.
    if (!flushBuffer() || !writeAll(s, size)) return 0;
    return n;
}

int FdOutput::sync() {
    return flushBuffer() ? 0 : -1;
}

bool FdOutput::close() {
    const bool flushed = flushBuffer();
    // A repeated close only reports the outcome.
    if (fd_ < 0) return flushed && error_.empty();
    const int result = ::close(fd_);
    fd_ = -1;
    // A file system may report a failed write only now. EINTR leaves the file closed on Linux.
    if (result != 0 && errno != EINTR && error_.empty()) error_ = std::strerror(errno);
    return flushed && error_.empty();
}

} // namespace mq::cli
