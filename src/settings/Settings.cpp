/*
 * Finds the settings file and gives access to its parsed content. Environment variables become an
 * ordered set of folders, a search of them that ignores case gives one path, and a reader is made
 * on that path, which either parses the file itself or shares the parse kept in a cache. The kept
 * parse is reused only while the path, the file's identity, its size and its times all match.
 * Texts are then looked up in the section named by the language code, with "ERROR" standing for a
 * missing value.
 */
#include "settings/Settings.h"

#include "settings/Errors.h"
#include "settings/InputFile.h"
#include "settings/VisibleText.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <mutex>

namespace mq {

namespace fs = std::filesystem;

const char* const kInstalledSystemDir = MEMQUILL_INSTALLED_SYSTEM_DIR;

SettingsDirectories settingsDirectories(const std::function<const char*(const char*)>& getenv) {
    // An empty variable counts as unset, so the next choice gets its turn. The value is copied at
    // once, so the result does not depend on how long the pointer from `getenv` stays valid.
    const auto nonEmpty = [&](const char* name) -> std::optional<std::string> {
        const char* value = getenv(name);
        if (value && *value) return std::string(value);
        return std::nullopt;
    };
    SettingsDirectories dirs;
    // With none of the three variables set, `windowsDir` stays empty and `locateSettings` starts
    // with the machine-wide folders.
    if (auto dir = nonEmpty("MEMQUILL_WINDOWS_DIR"))
        dirs.windowsDir = *dir;
    else if (auto xdg = nonEmpty("XDG_CONFIG_HOME"))
        dirs.windowsDir = fs::path(*xdg) / "memquill";
    else if (auto home = nonEmpty("HOME"))
        dirs.windowsDir = fs::path(*home) / ".config" / "memquill";
    // This variable replaces the whole machine-wide search: `systemSearch` stays empty and the
    // installation's folder is not added.
    if (auto dir = nonEmpty("MEMQUILL_SYSTEM_DIR")) {
        dirs.systemDir = *dir;
        return dirs;
    }
    // Only absolute folders count, as the XDG base directory rules say.
    std::string_view list = "/etc/xdg";
    // `list` becomes a view into this string, so `xdg` has to live until the loop has ended.
    const auto xdg = nonEmpty("XDG_CONFIG_DIRS");
    if (xdg) list = *xdg;
    // "/a:b:/c" gives /a/memquill and /c/memquill; the relative "b" is dropped. The last folder
    // has no colon after it, so `std::min` keeps the prefix within the list.
    while (!list.empty()) {
        const std::string_view folder = list.substr(0, list.find(':'));
        if (folder.starts_with('/')) dirs.systemSearch.push_back(fs::path(folder) / "memquill");
        list.remove_prefix(std::min(list.size(), folder.size() + 1));
    }
    const fs::path installed(kInstalledSystemDir);
    if (std::find(dirs.systemSearch.begin(), dirs.systemSearch.end(), installed) == dirs.systemSearch.end())
        dirs.systemSearch.push_back(installed);
    return dirs;
}

// The exact spelling wins over other spellings. Among several names that differ only in case, the
// directory's own order decides. A folder that cannot be opened sets `ec`, which skips the loop
// and gives nothing.
std::optional<fs::path> findFileNoCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    const fs::path exact = dir / name;
    if (fs::is_regular_file(exact, ec)) return exact;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsNoCase(it->path().filename().string(), name) && it->is_regular_file(ec)) return it->path();
    }
    return std::nullopt;
}

namespace {

// The entry of `dir` named `name` without regard to case, whatever its kind.
std::optional<fs::path> findEntryNoCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    const fs::path exact = dir / name;
    // `symlink_status` does not follow a link, so a link whose target is gone still counts as
    // found here.
    if (fs::exists(fs::symlink_status(exact, ec))) return exact;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (equalsNoCase(it->path().filename().string(), name)) return it->path();
    return std::nullopt;
}

} // namespace

fs::path locateSettings(const SettingsDirectories& dirs) {
    std::vector<fs::path> folders;
    if (dirs.windowsDir) folders.push_back(*dirs.windowsDir);
    if (dirs.systemDir)
        folders.push_back(*dirs.systemDir);
    else
        folders.insert(folders.end(), dirs.systemSearch.begin(), dirs.systemSearch.end());
    // The first folder with an entry ends the search, even when that entry turns out to be
    // unreadable; later folders are not a fallback for it.
    for (const fs::path& dir : folders)
        if (auto found = findEntryNoCase(dir, kSettingsFileName)) return *found;
    throw FatalSettingsError(std::string(kMissingSettingsMessage));
}

namespace {

// What tells one version of a file from another without reading it.
struct FileVersion {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    bool operator==(const FileVersion& o) const {
        return device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// `stat` follows links, so the version is that of the target. A missing file or one that is not
// regular has no version, and without one the cache is neither used nor filled.
std::optional<FileVersion> versionOf(const fs::path& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return FileVersion{status.st_dev, status.st_ino, status.st_size, status.st_mtim, status.st_ctim};
}

// Whether `written` lies more than a tenth of a second before `now`.
bool writtenBefore(const timespec& written, const timespec& now) {
    constexpr long long kMargin = 100'000'000; // nanoseconds
    const long long w = static_cast<long long>(written.tv_sec) * 1'000'000'000 + written.tv_nsec;
    // With a write at 10.85 s and now at 11.00 s the difference is 150,000,000 ns, over the
    // margin; a write at 10.95 s is too recent. A time in the future gives a negative difference
    // and so counts as too recent too.
    const long long n = static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return n - w > kMargin;
}

std::shared_ptr<const IniFile> parseSettings(const fs::path& settingsPath) {
    std::optional<std::string> text;
    try {
        text = readWholeFile(settingsPath, "the settings file " + settingsPath.string(), kMaxSettingsFile);
    } catch (const FileReadError& e) {
        // The first character is overwritten so that the message starts with a capital, as it
        // stands alone as a fatal error.
        std::string message = e.what();
        message[0] = 'C';
        throw FatalSettingsError(message);
    }
    return std::make_shared<const IniFile>(text ? IniFile::fromText(*text) : IniFile());
}

} // namespace

// `lock` guards the other three fields, which are replaced together. An empty `ini` means that
// nothing has been kept yet.
struct SettingsCache::Kept {
    std::mutex lock;
    fs::path path;
    FileVersion version;
    std::shared_ptr<const IniFile> ini;
};

SettingsCache::SettingsCache() : kept_(std::make_unique<Kept>()) {}
SettingsCache::~SettingsCache() = default;

SettingsReader::SettingsReader(const fs::path& settingsPath)
    : ini_(parseSettings(settingsPath)), path_(settingsPath) {}

SettingsReader::SettingsReader(const fs::path& settingsPath, SettingsCache& cache) : path_(settingsPath) {
    SettingsCache::Kept& kept = *cache.kept_;
    // Held during the parse as well, so a second thread waits and can then take the result instead
    // of parsing the same file again. If the parse throws, the kept entry stays as it was.
    const std::lock_guard guard(kept.lock);
    // Taken before the read and compared with a second one after it: a version taken only
    // afterwards could describe newer content than what was parsed.
    const auto before = versionOf(settingsPath);
    if (before && kept.ini && kept.path == settingsPath && kept.version == *before) {
        ini_ = kept.ini;
        return;
    }
    timespec readStart{};
    ::clock_gettime(CLOCK_REALTIME, &readStart);
    ini_ = parseSettings(settingsPath);
    // File times move in coarse steps, so a write soon after another can leave every time as it
    // was. A version is kept only when it was written well before this read began: a later write
    // then gets a later time. And only when the file did not change while it was read.
    if (before && writtenBefore(before->modified, readStart) && versionOf(settingsPath) == before) {
        kept.path = settingsPath;
        kept.version = *before;
        // Readers made earlier keep their own reference to the previous parse, so replacing it
        // here does not change what they see.
        kept.ini = ini_;
    }
}

std::string languageCode(std::string_view language) {
    return std::string(language.substr(0, 3));
}

std::optional<std::string> SettingsReader::language() const {
    // The fallback of this key is itself "ERROR", so a missing key and a key with that literal
    // value are treated alike.
    const std::string value = read(keys::Language);
    if (value == kMissing) return std::nullopt;
    return languageCode(value);
}

std::string SettingsReader::place(std::string_view section, std::string_view key) const {
    std::string where;
    if (!path_.empty()) {
        where = path_.string() + ":";
        // A line number of 0 means that the file lacks the key, and the line part is left out.
        if (const std::size_t line = ini_->lineOf(section, key)) where += std::to_string(line) + ":";
        where += " ";
    }
    return visibleText(where + "key '" + std::string(key) + "' in [" + std::string(section) + "]: ");
}

std::string SettingsReader::text(std::string_view key) const {
    const auto code = language();
    if (!code) return std::string(kMissing);
    return read(*code, key, kMissing);
}

// The English text stands in for a missing language or key only; a value of "ERROR" written in the
// file is returned as it is.
std::string SettingsReader::text(std::string_view key, std::string_view english) const {
    const auto code = language();
    if (!code) return std::string(english);
    return read(*code, key, english);
}

} // namespace mq
