/*
 * Times the memory calculation and the building of the detailed report separately, both on one
 * fixed set of inputs. The calculation benchmark runs calculate on every iteration and writes into
 * the same figures. The report benchmark calls it once beforehand, because the snapshot needs its
 * figures, and then times only BuildReport.
 */
#include "model/Calculation.h"
#include "model/ReportBuilder.h"
#include "settings/Settings.h"

#include <benchmark/benchmark.h>

#include <filesystem>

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
        // Both the returned value and the figures are marked as used, so that the optimizer cannot
        // drop the work that produces them.
        auto result = mq::calculate(in, figures);
        benchmark::DoNotOptimize(result);
        benchmark::DoNotOptimize(figures);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Calculate);

// The detailed report of the full example with every products line, from the shipped settings
// file, as the statistics window builds it on every show.
void BM_BuildReport(benchmark::State& state) {
    const mq::CalcInputs in = fullExample();
    mq::ReportSnapshot snapshot;
    mq::calculate(in, snapshot.figures);
    snapshot.OSFlag = in.osFlag;
    snapshot.BaseCoreOS = in.baseCoreOS;
    snapshot.EClients = in.clients;
    snapshot.ETotalFiles = 87381;
    snapshot.EZlmTotalMem = in.modulesText;
    snapshot.ETdsTotalMem = in.directoryText;
    snapshot.EProductTotalMem = "22000";
    // Filled by position, seven flags and then five numbers, so the order must follow the
    // declaration of the type.
    snapshot.products = {true, true, true, true, true, true, true, 620, 13645, 8000, 2000, 3100};
    snapshot.MoreDetails = true;
    const mq::SettingsReader settings(std::filesystem::path(MEMQUILL_DATA_DIR) / "mquil.ini");
    // Lives outside the loop, so every iteration builds into the same object.
    mq::ReportLines view;
    for (auto _ : state) {
        mq::BuildReport(snapshot, settings, view);
        benchmark::DoNotOptimize(view.lines.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuildReport)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
