#include "server/RecentFiles.h"

#include "settings/InputFile.h"
#include "settings/SafeFile.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace mq::server {

namespace fs = std::filesystem;

void RecentFiles::load() {
    if (store_.empty()) return; // a list in memory only is what it holds
    files_.clear();
    // Five paths; a list of more than 1 MiB is no list this tool wrote.
    const auto text =
        readWholeFile(store_, "the list of recent servers '" + store_.string() + "'", std::size_t{1} << 20);
    if (!text) return;
    std::size_t start = 0;
    while (start < text->size() && files_.size() < kMaxFiles) {
        std::size_t end = text->find('\n', start);
        if (end == std::string::npos) end = text->size();
        const std::string line = text->substr(start, end - start);
        start = end + 1;
        if (!line.empty() && std::find(files_.begin(), files_.end(), fs::path(line)) == files_.end())
            files_.emplace_back(line);
    }
}

void RecentFiles::add(const fs::path& file) {
    std::error_code error;
    fs::path absolute = fs::absolute(file, error);
    if (error) absolute = file;
    absolute = absolute.lexically_normal();
    if (absolute.string().find_first_of("\r\n") != std::string::npos) return;
    // The list as it is on disk now: another run, or a start that has not shown it yet, must not
    // lose what is there.
    load();
    std::erase(files_, absolute);
    files_.insert(files_.begin(), absolute);
    if (files_.size() > kMaxFiles) files_.resize(kMaxFiles);
    save();
}

void RecentFiles::remove(const fs::path& file) {
    load();
    if (std::erase(files_, file) == 0) return;
    save();
}

void RecentFiles::save() const {
    if (store_.empty()) return;
    std::error_code error;
    fs::create_directories(store_.parent_path(), error);
    if (error)
        throw FileWriteError("Cannot write " + store_.string() +
                                 ": cannot make its folder: " + error.message(),
                             error.value());
    std::string text;
    for (const fs::path& file : files_)
        (text += file.string()) += '\n';
    replaceFile(store_, text);
}

fs::path recentFilesStore(const std::function<const char*(const char*)>& getenv) {
    const auto nonEmpty = [&](const char* name) -> const char* {
        const char* value = getenv(name);
        return value && *value ? value : nullptr;
    };
    if (const char* xdg = nonEmpty("XDG_CONFIG_HOME")) return fs::path(xdg) / "memquill" / "recent-servers";
    if (const char* home = nonEmpty("HOME"))
        return fs::path(home) / ".config" / "memquill" / "recent-servers";
    return {};
}

} // namespace mq::server
