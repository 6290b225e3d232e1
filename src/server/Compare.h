#pragma once

#include "server/Estimate.h"
#include "server/Options.h"

#include <string>
#include <vector>

namespace mq::server {

// One line of a comparison: a result value or an input of two servers A and B.
struct CompareRow {
    std::string name;
    std::string a;
    std::string b;
    std::string difference; // B - A as the value's kind allows ("same", "differs"); "" for an input
    bool differs = false;   // A and B are written differently
};

struct Comparison {
    std::vector<CompareRow> figures; // every result value, in the JSON order
    std::vector<CompareRow> inputs;  // the server options whose values differ, in table order
};

Comparison compareServers(const Estimate& a, const Given& givenA, const Estimate& b, const Given& givenB);

// The comparison as text lines: the two files, every result value side by side with the
// difference B - A, then the inputs that differ. `differs` marks the lines of values that differ.
struct CompareLine {
    std::string text;
    bool differs = false;
};
std::vector<CompareLine> compareLines(const std::string& fileA, const std::string& fileB,
                                      const Comparison& c);

// The same lines, each ended by a newline: what the estimator's --compare prints.
std::string compareText(const std::string& fileA, const std::string& fileB, const Comparison& c);

} // namespace mq::server
