#include "core/Calculation.h"

#include <benchmark/benchmark.h>

namespace {

mq::CalcInputs fullExample() {
    mq::CalcInputs in;
    in.osFlag = 3;
    in.baseCoreOS = 5120;
    in.rawDiskMB = 2048;
    in.duplexMirror = true;
    in.blockIndex = 1;
    in.compression = true;
    in.suballocation = true;
    in.clients = 250;
    in.totalFiles = 50000;
    in.os2 = {true, true, 100000};
    in.mac = {true, false, 20000};
    in.cdSupport = true;
    in.cdCapacityMB = 650;
    in.cdTotalFiles = 10000;
    in.modulesText = "1500";
    in.directoryText = "1792";
    return in;
}

void BM_Calculate(benchmark::State& state) {
    const mq::CalcInputs in = fullExample();
    mq::Figures figures;
    for (auto _ : state) {
        auto result = mq::calculate(in, figures);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(figures);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Calculate);

} // namespace

BENCHMARK_MAIN();
