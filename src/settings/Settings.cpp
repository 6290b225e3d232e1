#include "settings/Settings.h"

#include "core/Errors.h"

namespace mq {

namespace fs = std::filesystem;

SettingsDirectories settingsDirectories(const std::function<const char*(const char*)>& getenv) {
    const auto nonEmpty = [&](const char* name) -> std::optional<std::string> {
        const char* value = getenv(name);
        if (value && *value)
            return std::string(value);
        return std::nullopt;
    };
    SettingsDirectories dirs;
    if (auto dir = nonEmpty("MEMQUILL_WINDOWS_DIR"))
        dirs.windowsDir = *dir;
    else if (auto xdg = nonEmpty("XDG_CONFIG_HOME"))
        dirs.windowsDir = fs::path(*xdg) / "memquill";
    else if (auto home = nonEmpty("HOME"))
        dirs.windowsDir = fs::path(*home) / ".config" / "memquill";
    if (auto dir = nonEmpty("MEMQUILL_SYSTEM_DIR"))
        dirs.systemDir = *dir;
    else
        dirs.systemDir = fs::path("/etc/xdg/memquill");
    return dirs;
}

std::optional<fs::path> findFileNoCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    const fs::path exact = dir / name;
    if (fs::is_regular_file(exact, ec))
        return exact;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (equalsNoCase(it->path().filename().string(), name) && it->is_regular_file(ec))
            return it->path();
    }
    return std::nullopt;
}

fs::path locateSettings(const SettingsDirectories& dirs) {
    for (const auto& dir : {dirs.windowsDir, dirs.systemDir}) {
        if (!dir)
            continue;
        if (auto found = findFileNoCase(*dir, kSettingsFileName))
            return *found;
    }
    throw FatalSettingsError(std::string(kMissingSettingsMessage));
}

std::string languageCode(std::string_view language) { return std::string(language.substr(0, 3)); }

std::optional<std::string> SettingsReader::language() const {
    const std::string value = read(keys::Language);
    if (value == kMissing)
        return std::nullopt;
    return languageCode(value);
}

std::string SettingsReader::text(std::string_view key) const {
    const auto code = language();
    if (!code)
        return std::string(kMissing);
    return read(*code, key, kMissing);
}

} // namespace mq
