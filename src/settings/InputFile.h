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
    int error; // the errno of the failure (EFBIG for an input over its size limit)
};

// Where the bytes of an input come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `size` bytes; 0 only at the end. Throws FileReadError.
    virtual std::size_t read(char* buffer, std::size_t size) = 0;
    // A pipe or a terminal, where what has come is handed on as soon as it comes; a regular file
    // is read ahead.
    virtual bool interactive() const { return false; }
    // Whether a read now would return without waiting (bytes, the end or an error are there). A
    // reader that holds answers writes them before it waits.
    virtual bool ready() const { return true; }
    // The input as messages name it: "the sizing file 'x.ini'".
    virtual const std::string& what() const = 0;
};

// A file read with the system's own calls, so that every failure is seen: a read error is an error
// naming the file and the reason, never the end of the input.
class InputFile : public ByteSource {
public:
    enum class Kind {
        Regular, // only a regular file: a folder, a FIFO or a device is an error, and opening never waits
        Stream,  // also a pipe, a FIFO, a device or a terminal (a folder is still an error)
    };

    // Opens `path`; `what` names it in messages ("the batch file 'x.jsonl'"). Throws FileReadError.
    InputFile(const std::filesystem::path& path, Kind kind, std::string what);
    // The standard input, which is not closed.
    explicit InputFile(std::string what);
    ~InputFile() override;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    std::size_t read(char* buffer, std::size_t size) override;
    bool interactive() const override { return !regular_; }
    bool ready() const override;
    const std::string& what() const override { return what_; }
    bool regular() const { return regular_; }
    // The size the file system gives a regular file (0 for others).
    std::size_t size() const { return size_; }

    // The message of a failure: "cannot read WHAT: REASON", every byte of WHAT shown visibly.
    static std::string message(const std::string& what, int error);
    static std::string message(const std::string& what, const std::string& reason);

private:
    void check(int kindError);
    [[noreturn]] void fail(int error) const;
    int fd_ = -1;
    bool owned_ = false;
    bool regular_ = false;
    std::size_t size_ = 0;
    std::string what_;
};

// "1 MiB (1048576 bytes)"; a size of whole KiB or MiB is named in them.
std::string sizeText(std::size_t bytes);

// The rest of `source`, which may hold at most `limit` bytes: the first byte past the limit ends the
// read with FileReadError (EFBIG) "cannot read WHAT: it is larger than LIMIT", so that an endless or
// huge input costs no more than the limit. A regular file whose size is over the limit is refused
// before any read.
std::string readAll(ByteSource& source, std::size_t limit);

// The whole of a regular file of at most `limit` bytes, or nothing when it does not exist. Throws
// FileReadError for any other failure (a folder, a FIFO, a device, no permission, a read error, a
// file over the limit); opening never waits.
std::optional<std::string> readWholeFile(const std::filesystem::path& path, const std::string& what,
                                         std::size_t limit);

} // namespace mq
