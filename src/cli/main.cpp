#include "cli/Estimator.h"

#include <iostream>

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::ios::sync_with_stdio(false);
    return mq::cli::run(args, std::cout, std::cerr);
}
