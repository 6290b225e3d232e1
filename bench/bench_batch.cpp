// The batch pipeline per server, parse + estimate + write, with each JSON reader that was a
// candidate for --batch: RapidJSON (what the estimator uses, through parseBatchLine) and
// nlohmann/json through its SAX interface, fed to the same LineCollector. Same lines, same work
// after the parse. Built only when nlohmann/json is installed.
#include "cli/Batch.h"
#include "cli/BatchLine.h"
#include "cli/Estimate.h"
#include "server/ServerSchema.h"
#include "settings/Errors.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace mq::cli;

// The same mix of servers as bench/make_servers.py, made here so that the benchmark needs no file.
std::vector<std::string> servers(std::size_t count) {
    // The seed is fixed, so both readers are timed on identical lines and a later run with the
    // same standard library gets them again.
    std::mt19937 rng(1);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < count; ++i) {
        const int e = pick(1, 6);
        // The object is left open here, so each optional member below can begin with its own
        // comma. The block size is a power of two: 4 shifted by 0 to 4 gives 4, 8, 16, 32 or 64.
        std::string s = "{\"edition\":" + std::to_string(e) +
                        ",\"raw-mb\":" + std::to_string(pick(256, 900000)) +
                        ",\"block-kb\":" + std::to_string(4 << pick(0, 4)) +
                        ",\"clients\":" + std::to_string(pick(1, 1000)) +
                        ",\"total-files\":" + std::to_string(pick(100, 2000000));
        if (chance(0.5)) s += ",\"mirror\":true";
        if (e >= 3 && chance(0.5)) s += ",\"compression\":true,\"suballocation\":true";
        if (e >= 3 && chance(0.5))
            s += ",\"tds-users\":" + std::to_string(pick(0, 100000)) +
                 ",\"tds-other\":" + std::to_string(pick(0, 100000));
        if (e >= 3 && chance(0.2)) s += ",\"groupware-users\":" + std::to_string(pick(1, 1000));
        // Some members are written only for certain editions, here 2 and 4, so a change to the
        // ranges must keep each line acceptable to the collector: one refused line marks the whole
        // benchmark as failed.
        if ((e == 2 || e == 4) && chance(0.5)) s += ",\"mrx-mb\":" + std::to_string(pick(2, 256));
        if (chance(0.3)) s += ",\"os2-files\":" + std::to_string(pick(0, 500000));
        if (e != 2 && chance(0.2))
            s += ",\"cd-mb\":" + std::to_string(pick(0, 300000)) +
                 ",\"cd-files\":" + std::to_string(pick(0, 100000));
        if (chance(0.5)) s += ",\"modules\":[\"kitman\",\"watcher\"]";
        if (chance(0.3)) s += ",\"router-protocols\":\"tcp-ip,appletalk\"";
        if (chance(0.2)) s += ",\"nms\":true";
        lines.push_back(s + "}");
    }
    return lines;
}

// nlohmann/json's SAX events, handed to the same collector.
struct NlohmannEvents : nlohmann::json_sax<nlohmann::json> {
    explicit NlohmannEvents(LineCollector& c) : collector(c) {}
    LineCollector& collector;
    std::string error;

    // Turns the parsed integer back into digits, because the collector takes numbers as text. The
    // longest 64-bit values, such as -9223372036854775808, need 20 characters, so 24 are enough.
    // to_chars writes no terminating zero; the pointer it returns marks the end.
    template <class T> bool integer(T value) {
        char buffer[24];
        return collector.number({buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr});
    }
    // As with the other forwarded events, the collector's answer is returned unchanged: false
    // makes sax_parse stop at once.
    bool null() override { return collector.null(); }
    bool boolean(bool value) override { return collector.boolean(value); }
    bool number_integer(number_integer_t value) override { return integer(value); }
    bool number_unsigned(number_unsigned_t value) override { return integer(value); }
    // Passes on the source text instead of the double, so no digits are lost to rounding. Integers
    // too large for 64 bits also arrive here.
    bool number_float(number_float_t, const string_t& raw) override { return collector.number(raw); }
    bool string(string_t& text) override { return collector.string(text); }
    // JSON text has no binary values; the override exists because the base class declares it pure
    // virtual.
    bool binary(binary_t&) override { return false; }
    bool start_object(std::size_t) override { return collector.startObject(); }
    bool key(string_t& name) override { return collector.key(name); }
    bool end_object() override { return collector.endObject(); }
    bool start_array(std::size_t) override { return collector.startArray(); }
    bool end_array() override { return collector.endArray(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
        error = e.what();
        return false;
    }
};

// Returns an empty text on success, as the benchmark expects of either reader. The result of
// sax_parse can be ignored: when the collector refuses an event, no parse_error follows and the
// reason is in the collector, while a syntax error is kept in the events object. The final true
// makes anything after the object an error.
std::string parseWithNlohmann(std::string& line, Given& given) {
    LineCollector collector(given);
    NlohmannEvents events(collector);
    nlohmann::json::sax_parse(line, &events, nlohmann::json::input_format_t::json, true);
    if (!collector.error().empty()) return collector.error();
    return events.error;
}

// The reader is a template argument, so each one gets its own instantiation around the same loop.
// The lines are made before timing starts, and the objects declared outside the loop are reused
// from one server to the next.
template <std::string (*Parse)(std::string&, Given&)> void BM_Batch(benchmark::State& state) {
    const std::vector<std::string> lines = servers(10000);
    Given given(Source::Batch);
    Estimate result;
    ServerDocument server;
    std::string line, out;
    std::size_t i = 0, bytes = 0;
    for (auto _ : state) {
        // A fresh copy each time, because a reader may change the text it parses and the lines
        // come round again after 10000 iterations. Both readers pay for the copy.
        line = lines[i++ % lines.size()];
        given.clear();
        if (!Parse(line, given).empty()) state.SkipWithError("a line failed");
        buildServer(given, server); // one document made fresh again for each line, as --batch does
        estimate(server, result);
        appendJson(result, given, out);
        out += '\n';
        // Emptying the output past 1 MiB keeps memory bounded however many iterations run; its
        // size is added to the total first.
        if (out.size() > (1 << 20)) {
            bytes += out.size();
            benchmark::DoNotOptimize(out.data());
            out.clear();
        }
    }
    state.SetItemsProcessed(state.iterations());
    // What is still in the buffer was not yet added to the total, so it is included here.
    state.counters["out_bytes_per_server"] = static_cast<double>(bytes + out.size()) / state.iterations();
}
BENCHMARK(BM_Batch<parseBatchLine>)->Name("BM_Batch/RapidJSON");
BENCHMARK(BM_Batch<parseWithNlohmann>)->Name("BM_Batch/nlohmann_json");

} // namespace

BENCHMARK_MAIN();
