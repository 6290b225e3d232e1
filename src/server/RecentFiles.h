#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

namespace mq::server {

// The server files opened or saved last, newest first, kept in a file of one path a line in the
// user's configuration folder.
class RecentFiles {
public:
    static constexpr std::size_t kMaxFiles = 5;

    // `store` is the list's file; an empty path keeps the list in memory only.
    explicit RecentFiles(std::filesystem::path store = {}) : store_(std::move(store)) {}

    // The list's file, which the windows name when it cannot be read or written.
    const std::filesystem::path& store() const { return store_; }
    const std::vector<std::filesystem::path>& files() const { return files_; }

    // Reads the list; no file yet is an empty list. Throws FileReadError; the list is then empty.
    void load();
    // Reads the list again, puts the file first (its absolute path, once) and keeps the newest
    // five, then writes the list; a path with a line break is not kept. Throws FileReadError when
    // the list cannot be read, and then writes nothing: a list is never written over with less.
    // Throws FileWriteError, the list in memory changed.
    void add(const std::filesystem::path& file);
    // Reads the list again, takes the file off it and writes it. Throws as add() does.
    void remove(const std::filesystem::path& file);

private:
    void save() const;
    std::filesystem::path store_;
    std::vector<std::filesystem::path> files_;
};

// Where the list is kept: $XDG_CONFIG_HOME/memquill/recent-servers, else
// $HOME/.config/memquill/recent-servers; empty when neither is set.
std::filesystem::path recentFilesStore(const std::function<const char*(const char*)>& getenv);

} // namespace mq::server
