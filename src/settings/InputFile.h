#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

namespace mq {

// A read that failed; the message names the file and says why.
class FileReadError : public std::runtime_error {
public:
    FileReadError(const std::string& message, int error) : std::runtime_error(message), error(error) {}
    int error; // the errno of the failure
};

// A file read with the system's own calls, so that every failure is seen: a read error is an error
// naming the file and the reason, never the end of the input.
class InputFile {
public:
    enum class Kind {
        Regular, // only a regular file: a folder, a FIFO or a device is an error, and opening never waits
        Stream,  // also a pipe, a FIFO or a terminal (a folder is still an error)
    };

    // Opens `path`; `what` names it in messages ("the batch file 'x.jsonl'"). Throws FileReadError.
    InputFile(const std::filesystem::path& path, Kind kind, std::string what);
    // The standard input, which is not closed.
    explicit InputFile(std::string what);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to `size` bytes; 0 only at the end of the file. Throws FileReadError.
    std::size_t read(char* buffer, std::size_t size);
    // A regular file, which can be read ahead; otherwise a pipe or a terminal, where what has come
    // is handed on as soon as it comes.
    bool regular() const { return regular_; }
    const std::string& what() const { return what_; }

    // The message of a failure: "cannot read WHAT: REASON".
    static std::string message(const std::string& what, int error);

private:
    void check(int kindError);
    [[noreturn]] void fail(int error) const;
    int fd_ = -1;
    bool owned_ = false;
    bool regular_ = false;
    std::string what_;
};

// The whole of a regular file, or nothing when it does not exist. Throws FileReadError for any other
// failure (a folder, a FIFO, no permission, a read error).
std::optional<std::string> readWholeFile(const std::filesystem::path& path, const std::string& what);

} // namespace mq
