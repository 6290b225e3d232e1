#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace mq::test {

// A row of a table of cases is named after its rule: GoogleTest's name of the row.
template <class Case> std::string ruleName(const testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char c : std::string(info.param.rule))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// ctest and failures list a row by its rule rather than by its bytes.
template <class Case>
requires requires(const Case& c) {
    c.rule;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.rule;
}

} // namespace mq::test
