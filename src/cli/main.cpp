#include "cli/Estimator.h"
#include "cli/Output.h"

#include <iostream>
#include <ostream>
#include <unistd.h>

int main(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    std::ios::sync_with_stdio(false);
    // Every write of the results is checked, the last one and the close too. A closed pipe ends the
    // tool by SIGPIPE as it ends other Unix tools; where the signal is ignored, it is a failed write.
    mq::cli::FdOutput output(STDOUT_FILENO);
    std::ostream out(&output);
    int status = mq::cli::run(args, out, std::cerr);
    if (!output.close() && status != mq::cli::WriteFailed) {
        std::cerr << "memquill-estimate: " << mq::cli::writeFailure(output.error()) << '\n';
        status = mq::cli::WriteFailed;
    }
    return status;
}
