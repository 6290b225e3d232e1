#include "server/Lines.h"

#include <cerrno>
#include <cstring>
#include <istream>

namespace mq::server {

std::size_t StreamSource::read(char* buffer, std::size_t size) {
    in_.read(buffer, static_cast<std::streamsize>(size));
    if (in_.bad()) throw FileReadError("cannot read " + what_ + ": the stream failed", EIO);
    return static_cast<std::size_t>(in_.gcount());
}

LineReader::Got LineReader::next(std::string& line) {
    line.clear();
    bool tooLong = false;
    while (true) {
        if (pos_ == end_) {
            if (eof_) {
                if (tooLong) return Got::TooLong;
                if (line.empty()) return Got::End;
                break;
            }
            end_ = source_.read(block_.get(), kBlockSize);
            pos_ = 0;
            eof_ = end_ == 0;
            continue;
        }
        const char* start = block_.get() + pos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        const std::size_t length = newline ? static_cast<std::size_t>(newline - start) : end_ - pos_;
        if (!tooLong && line.size() + length > kMaxLine + 1) { // room for a "\r" before the "\n"
            tooLong = true;
            std::string().swap(line); // its room too
        }
        if (!tooLong) line.append(start, length);
        pos_ += length;
        if (newline) {
            ++pos_;
            if (tooLong) return Got::TooLong;
            break;
        }
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLine) {
        std::string().swap(line);
        return Got::TooLong;
    }
    return Got::Line;
}

} // namespace mq::server
