#include "settings/InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mq {

std::string InputFile::message(const std::string& what, int error) {
    return "cannot read " + what + ": " + std::strerror(error);
}

void InputFile::fail(int error) const {
    throw FileReadError(message(what_, error), error);
}

InputFile::InputFile(const std::filesystem::path& path, Kind kind, std::string what)
    : owned_(true), what_(std::move(what)) {
    // Without O_NONBLOCK opening a FIFO would wait for a writer; a regular file is read as usual.
    const int flags = O_RDONLY | O_CLOEXEC | (kind == Kind::Regular ? O_NONBLOCK : 0);
    do
        fd_ = ::open(path.c_str(), flags);
    while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail(errno);
    check(kind == Kind::Regular ? EINVAL : 0);
    if (kind == Kind::Regular) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

InputFile::InputFile(std::string what) : fd_(STDIN_FILENO), what_(std::move(what)) {
    check(0);
}

InputFile::~InputFile() {
    if (owned_ && fd_ >= 0) ::close(fd_); // a file only read: nothing is lost when its close fails
}

// What the file is: a folder is never read; `kindError`, when set, refuses all but a regular file.
void InputFile::check(int kindError) {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
        fail(errno);
    }
    regular_ = S_ISREG(status.st_mode);
    if (S_ISDIR(status.st_mode)) fail(EISDIR);
    if (!regular_ && kindError != 0)
        throw FileReadError("cannot read " + what_ + ": it is not a regular file", kindError);
}

std::size_t InputFile::read(char* buffer, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) fail(errno);
    }
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, const std::string& what) {
    std::optional<InputFile> file;
    try {
        file.emplace(path, InputFile::Kind::Regular, what);
    } catch (const FileReadError& e) {
        if (e.error == ENOENT) return std::nullopt;
        throw;
    }
    std::string text;
    std::size_t size = 0;
    while (true) {
        if (text.size() - size < 65536) text.resize(std::max<std::size_t>(2 * text.size(), size + 65536));
        const std::size_t got = file->read(text.data() + size, text.size() - size);
        if (got == 0) break;
        size += got;
    }
    text.resize(size);
    return text;
}

} // namespace mq
