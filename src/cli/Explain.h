#pragma once

#include "cli/Estimate.h"
#include "server/Options.h"

#include <string>
#include <vector>

namespace mq::cli {
using namespace mq::server; // the server options and files the estimator reads

// One term of the total server memory: a figure or a sub-total, with the inputs that drive it.
struct Contribution {
    std::string name; // the result key
    long double kb;
    std::string drivenBy;
};

// The terms the calculation added into TotalSRVkb, largest first (the calculator's order among
// equals), and, when the 4-byte store of the total rounded it, the rounding as a last term: the
// terms always add up to TotalSRVkb exactly.
std::vector<Contribution> contributions(const Estimate& e, const ServerDocument& server, const Given& given);

// The --explain text: the total, then one line per term with its kilobytes, its percentage of the
// total and what drives it.
std::string explainText(const Estimate& e, const ServerDocument& server, const Given& given);

} // namespace mq::cli
