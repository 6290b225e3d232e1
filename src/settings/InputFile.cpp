#include "settings/InputFile.h"

#include "settings/VisibleText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mq {

std::string InputFile::message(const std::string& what, const std::string& reason) {
    return "cannot read " + visibleText(what) + ": " + reason;
}

std::string InputFile::message(const std::string& what, int error) {
    return message(what, std::string(std::strerror(error)));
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
    if (::fstat(fd_, &status) != 0) fail(errno);
    regular_ = S_ISREG(status.st_mode);
    size_ = regular_ && status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    if (S_ISDIR(status.st_mode)) fail(EISDIR);
    if (!regular_ && kindError != 0)
        throw FileReadError(message(what_, std::string("it is not a regular file")), kindError);
}

std::size_t InputFile::read(char* buffer, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(fd_, buffer, size);
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) fail(errno);
    }
}

bool InputFile::ready() const {
    if (regular_) return true;
    pollfd input{fd_, POLLIN, 0};
    int result;
    do
        result = ::poll(&input, 1, 0);
    while (result < 0 && errno == EINTR);
    // A descriptor poll cannot watch is read as it is: the read says what is wrong.
    return result != 0;
}

std::string sizeText(std::size_t bytes) {
    std::string text;
    if (bytes >= (std::size_t{1} << 20) && bytes % (std::size_t{1} << 20) == 0)
        text = std::to_string(bytes >> 20) + " MiB (";
    else if (bytes >= 1024 && bytes % 1024 == 0)
        text = std::to_string(bytes >> 10) + " KiB (";
    else
        return std::to_string(bytes) + " bytes";
    return text + std::to_string(bytes) + " bytes)";
}

std::string readAll(ByteSource& source, std::size_t limit) {
    const auto tooLarge = [&] {
        return FileReadError(InputFile::message(source.what(), "it is larger than " + sizeText(limit)),
                             EFBIG);
    };
    std::size_t expected = 0;
    if (const auto* file = dynamic_cast<const InputFile*>(&source)) {
        if (file->size() > limit) throw tooLarge();
        expected = file->size();
    }
    // Room for the file's size and one byte more, which tells the end (or a file that grew); an
    // input of unknown size grows its room as it comes, never past the limit and one byte.
    std::string text;
    text.resize(std::min(limit, std::max<std::size_t>(expected, 65535)) + 1);
    std::size_t size = 0;
    while (true) {
        if (size == text.size()) {
            if (size > limit) throw tooLarge();
            text.resize(std::min(limit + 1, 2 * size));
        }
        const std::size_t got = source.read(text.data() + size, text.size() - size);
        if (got == 0) break;
        size += got;
    }
    if (size > limit) throw tooLarge();
    text.resize(size);
    return text;
}

std::optional<std::string> readWholeFile(const std::filesystem::path& path, const std::string& what,
                                         std::size_t limit) {
    std::optional<InputFile> file;
    try {
        file.emplace(path, InputFile::Kind::Regular, what);
    } catch (const FileReadError& e) {
        if (e.error == ENOENT) return std::nullopt;
        throw;
    }
    return readAll(*file, limit);
}

} // namespace mq
