#include "server/Options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using mq::server::findOption;
using mq::server::kOptionTable;

// Every option is found by its exact name, and only by it: a name that differs in its length, its
// case, its first, middle or last character is unknown.
TEST(Options, AreFoundByTheirExactNameOnly) {
    for (const auto& option : kOptionTable) {
        const std::string name(option.name);
        SCOPED_TRACE(name);
        EXPECT_EQ(findOption(name), option.id);
        std::string upper = name;
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        for (const std::string& other :
             {name + "x", name.substr(1), name.substr(0, name.size() - 1), "-" + name.substr(1),
              name.substr(0, name.size() / 2) + "#" + name.substr(name.size() / 2 + 1), upper, "--" + name})
            EXPECT_EQ(findOption(other), std::nullopt) << other;
    }
    for (const char* other : {"", "x", "ab", "nm", "nmsx", "editio", "editions"})
        EXPECT_EQ(findOption(other), std::nullopt) << other;
}

} // namespace
