/*
 * Turns a predicate over kEditions into a phrase: one pass gathers numbers and runs, a second
 * joins them with commas and a final "and".
 */
#include "model/Edition.h"

#include <vector>

namespace mq {

std::string editionsWhere(const std::function<bool(const Edition&)>& has, std::string_view through) {
    std::vector<std::string> parts;
    std::size_t count = 0;
    for (std::size_t i = 0; i < kEditions.size(); ++i) {
        if (!has(kEditions[i])) continue;
        std::size_t last = i;
        while (last + 1 < kEditions.size() && has(kEditions[last + 1]))
            ++last;
        const std::string first = std::to_string(kEditions[i].osFlag);
        // Two neighbours stay separate parts, "3 and 4"; 3 to 6 become one part, "3..6".
        if (last - i >= 2) {
            parts.push_back(first + std::string(through) + std::to_string(kEditions[last].osFlag));
            // One part but several editions, so a lone run still reads "editions".
            count += 2;
            i = last;
        } else {
            parts.push_back(first);
            ++count;
        }
    }
    if (parts.empty()) return "no edition";
    std::string text = count == 1 ? "edition " : "editions ";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) text += i + 1 == parts.size() ? " and " : ", ";
        text += parts[i];
    }
    return text;
}

} // namespace mq
