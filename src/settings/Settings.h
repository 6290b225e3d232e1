#pragma once

#include "settings/IniFile.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mq {

inline constexpr std::string_view kMissing = "ERROR"; // the missing-key convention
inline constexpr std::string_view kSettingsFileName = "mquil.ini";
inline constexpr std::string_view kMissingSettingsMessage = "Missing MQUIL.INI file in windows directory!";

// A setting: its section, its key and the default given to the reader. The language section's
// keys have an empty section here; their section is the language code.
struct SettingKey {
    std::string_view section;
    std::string_view key;
    std::string_view fallback;
};

namespace keys {
inline constexpr SettingKey Language{"MQUIL", "Language", "ERROR"};
inline constexpr SettingKey Music{"MQUIL", "Music", "ON"};
inline constexpr SettingKey ProductExtension{"MQUIL", "Product_Extension", "ERROR"};
inline constexpr SettingKey Debug{"MQUIL", "DEBUG", "NO"};
// "C:\" means nothing on Linux; the layout file goes to the current directory by default.
inline constexpr SettingKey ProductPath{"MQUIL", "Product_Path", "./"};
inline constexpr SettingKey Pages{"PRODUCTS", "Pages", "ERROR"};
inline constexpr SettingKey StatsSpacing{"", "Stats_Spacing", "40"};
} // namespace keys

// The folders that stand for the Windows and System directories: the user's folder, then the
// machine-wide ones.
struct SettingsDirectories {
    std::optional<std::filesystem::path> windowsDir;
    // The one machine-wide folder when it is given; otherwise the folders of `systemSearch` in order.
    std::optional<std::filesystem::path> systemDir;
    std::vector<std::filesystem::path> systemSearch{};
};

// The machine-wide folder the installation puts the settings file in (sysconfdir/xdg/memquill).
extern const char* const kInstalledSystemDir;

// $MEMQUILL_WINDOWS_DIR, else $XDG_CONFIG_HOME/memquill, else ~/.config/memquill; and
// $MEMQUILL_SYSTEM_DIR, else memquill/ in every folder of $XDG_CONFIG_DIRS (default /etc/xdg) and
// then the installation's folder. `getenv` is injectable for tests.
SettingsDirectories settingsDirectories(const std::function<const char*(const char*)>& getenv);

// The file in `dir` whose name matches `name` without regard to case, if any.
std::optional<std::filesystem::path> findFileNoCase(const std::filesystem::path& dir, std::string_view name);

// The settings file: the user folder first, then the machine-wide ones. Whatever bears the name is
// the file, also a folder or a FIFO, so that reading it says what is wrong. Throws
// FatalSettingsError when no folder has it.
std::filesystem::path locateSettings(const SettingsDirectories& dirs);

// The first three characters of a "Language" value.
std::string languageCode(std::string_view language);

// The settings file as a reader last parsed it, kept while the file stays as it was (the same file,
// size, modification and status-change time), so that the many readers of start-up share one
// parse. One object per run, owned by the run's state; readers on several threads may share it.
class SettingsCache {
public:
    SettingsCache();
    ~SettingsCache();
    SettingsCache(const SettingsCache&) = delete;
    SettingsCache& operator=(const SettingsCache&) = delete;

private:
    friend class SettingsReader;
    struct Kept;
    std::unique_ptr<Kept> kept_;
};

// The most the settings file holds: the shipped one is under 40 KiB.
inline constexpr std::size_t kMaxSettingsFile = IniFile::kMaxFile;

// A reader on the settings file for one handler or window. Every reader sees the file as it is when
// the reader is made.
class SettingsReader {
public:
    // Parses the file. A file that is not there reads as empty. Throws FatalSettingsError naming the
    // file and the reason when it cannot be read (a folder, a FIFO, no permission, a read error, more
    // than kMaxSettingsFile bytes): its keys are then unknown, not missing.
    explicit SettingsReader(const std::filesystem::path& settingsPath);
    // The same, but takes the parse kept in `cache` while the file has not changed since, and keeps
    // a new parse there.
    SettingsReader(const std::filesystem::path& settingsPath, SettingsCache& cache);
    // A document that comes from no file (tests, the fuzz targets).
    explicit SettingsReader(IniFile ini) : ini_(std::make_shared<const IniFile>(std::move(ini))) {}

    // The value, or `fallback` when the section or key is missing; the value found is handed over,
    // not copied.
    std::string read(std::string_view section, std::string_view key, std::string_view fallback) const {
        if (std::optional<std::string> value = ini_->find(section, key)) return std::move(*value);
        return std::string(fallback);
    }
    std::string read(const SettingKey& k) const { return read(k.section, k.key, k.fallback); }
    // The language code from "Language", or nothing when it is missing.
    std::optional<std::string> language() const;
    // A key of the language section with the "ERROR" default (also when the language is missing).
    std::string text(std::string_view key) const;
    // A key of the language section with its built-in English text as the default.
    std::string text(std::string_view key, std::string_view english) const;
    const IniFile& ini() const { return *ini_; }
    // Where a value comes from, in front of a message about it: "FILE:LINE: key 'K' in [S]: " (the
    // line when the file has the key), with every byte shown visibly.
    std::string place(std::string_view section, std::string_view key) const;

private:
    std::shared_ptr<const IniFile> ini_;
    std::filesystem::path path_; // empty for a document from no file
};

} // namespace mq
