#include "settings/TextLoader.h"

#include "settings/Errors.h"

namespace mq {

std::vector<TextAssignment> loadTexts(const SettingsReader& settings, const LoaderTable& table) {
    const auto code = settings.language();
    if (!code || settings.read(*code, table.probeKey, kMissing) == kMissing)
        throw FatalSettingsError(std::string(table.message));
    std::vector<TextAssignment> result;
    result.reserve(table.assignments.size());
    for (const Assignment& a : table.assignments)
        result.push_back({a.kind, std::string(a.target),
                          settings.read(*code, a.key, a.fallback.empty() ? kMissing : a.fallback)});
    return result;
}

} // namespace mq
