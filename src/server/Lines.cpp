/*
 * Splits a byte source into lines through one fixed block. Each call to next() searches what is
 * left of the block for a newline and refills the block once it is used up, so a line may be
 * gathered from several blocks. The position and the skipping state carry over between calls.
 */
#include "server/Lines.h"

#include <cerrno>
#include <cstring>
#include <istream>

namespace mq::server {

std::size_t StreamSource::read(char* buffer, std::size_t size) {
    in_.read(buffer, static_cast<std::streamsize>(size));
    // Meeting the end of the stream sets eof and fail but not bad, so a last short block is still
    // handed on.
    if (in_.bad()) throw FileReadError(InputFile::message(what_, std::string("the stream failed")), EIO);
    return static_cast<std::size_t>(in_.gcount());
}

bool LineReader::fill() {
    if (eof_) return false;
    if (beforeWaiting_ && source_.interactive() && !source_.ready()) beforeWaiting_();
    end_ = source_.read(block_.get(), kBlockSize);
    pos_ = 0;
    eof_ = end_ == 0;
    return !eof_;
}

LineReader::Got LineReader::next(std::string& line) {
    line.clear();
    while (skipping_) {
        if (pos_ == end_ && !fill()) return Got::End;
        const char* start = block_.get() + pos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        pos_ = newline ? pos_ + static_cast<std::size_t>(newline - start) + 1 : end_;
        skipping_ = newline == nullptr;
    }
    while (true) {
        if (pos_ == end_ && !fill()) {
            if (line.empty()) return Got::End;
            break;
        }
        const char* start = block_.get() + pos_;
        const auto* newline = static_cast<const char*>(std::memchr(start, '\n', end_ - pos_));
        const std::size_t length = newline ? static_cast<std::size_t>(newline - start) : end_ - pos_;
        // Up to 1048577 bytes may be gathered: if the last is a "\r" it is dropped below and the
        // line passes, otherwise the later size check refuses it.
        if (line.size() + length > kMaxLine + 1) { // room for a "\r" before the "\n"
            std::string().swap(line);              // its room too
            pos_ += length + (newline ? 1 : 0);
            skipping_ = newline == nullptr;
            return Got::TooLong;
        }
        line.append(start, length);
        pos_ += length;
        if (newline) {
            ++pos_;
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
