/*
 * Turns a window's table of keys into the texts to show. The language code is read once per load,
 * the probe key is checked before any text is read, and each assignment then gets its value, its
 * English text or "ERROR".
 */
#include "settings/TextLoader.h"

#include "settings/Errors.h"

namespace mq {

namespace {
std::string readOr(const SettingsReader& settings, const std::optional<std::string>& code,
                   std::string_view key, std::string_view english) {
    // Without English text "ERROR" is the result for a missing language or key.
    if (english.empty()) return code ? settings.read(*code, key, kMissing) : std::string(kMissing);
    if (!code) return std::string(english);
    // Reading with "ERROR" as the default lets a missing key and a literal "ERROR" in the file
    // both end as the English text.
    std::string text = settings.read(*code, key, kMissing);
    return text == kMissing ? std::string(english) : text;
}
} // namespace

namespace {
void checkProbe(const SettingsReader& settings, const std::optional<std::string>& code,
                const LoaderTable& table) {
    // A table without a probe key passes even when the language is missing, since its texts can
    // fall back on their English.
    if (!table.probeKey.empty() && (!code || settings.read(*code, table.probeKey, kMissing) == kMissing))
        throw FatalSettingsError(std::string(table.message));
}
} // namespace

void checkTexts(const SettingsReader& settings, const LoaderTable& table) {
    checkProbe(settings, settings.language(), table);
}

std::vector<TextAssignment> loadTexts(const SettingsReader& settings, const LoaderTable& table) {
    const auto code = settings.language();
    checkProbe(settings, code, table);
    std::vector<TextAssignment> result;
    result.reserve(table.assignments.size());
    for (const Assignment& a : table.assignments)
        result.push_back({a.kind, std::string(a.target), readOr(settings, code, a.key, a.english)});
    return result;
}

std::string readText(const SettingsReader& settings, const TextKey& key) {
    return readOr(settings, settings.language(), key.key, key.english);
}

} // namespace mq
