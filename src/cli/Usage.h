#pragma once

#include <string>

namespace mq::cli {

// The estimator's --help text. What it says of the editions (the numbers "--edition" takes, the
// editions that offer an option, each edition's sub-total texts) comes from the edition table and
// the option table.
const std::string& usageText();

} // namespace mq::cli
