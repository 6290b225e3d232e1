// Every line of a batch gives what it gives alone. A batch builds each server in one document that it
// makes fresh again by a partial copy (only the dialogs that the last server changed are copied
// back), so an action that changes a dialog's state without marking its part would leak that state
// into the lines after it. Seeded random servers over every server option, valid and not, are run
// as one batch, each line as a batch of its own and as a single run of the same options; and each
// line's document, built as the batch builds it, must be the document a fresh one becomes.
//   MEMQUILL_BATCH_SEED=N MEMQUILL_BATCH_LINES=N build/tests/cli/test_cli --gtest_filter='BatchAlone.*'
#include "CliTest.h"
#include "cli/Batch.h"
#include "server/Estimate.h"
#include "server/ServerDocument.h"
#include "server/ServerSchema.h"
#include "settings/Errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using mq::server::info;
using mq::server::Kind;
using mq::server::Opt;
using mq::server::OptionInfo;
using mq::server::ServerDocument;
using mq::server::SubTotal;
using mq::test::runTool;

std::uint64_t envNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The names a list or choice takes, some spelled as a user might spell them.
const std::map<Opt, std::vector<std::string>> kNames{
    {Opt::Modules, {"kitman", "queman", "watcher", "recbase", "basekit", "routeplan", "fardesk", "Fardesk"}},
    {Opt::RouterProtocols,
     {"qnp-qtp", "tcp-ip", "appletalk", "frame-relay", "x25", "ppp", "saa", "sna", "dlsw", "TCP/IP"}},
    {Opt::RouterMedium, {"ethernet", "tokenring", "fddi"}},
    {Opt::GroupwareAccess, {"client-server", "direct-mapped"}},
};

// One server: its options in order, a flag's value being "true".
struct Server {
    std::vector<std::pair<const OptionInfo*, std::string>> options;
    bool listsAsArrays = false; // else a text of names separated by commas
    bool numbersAsText = false; // "clients":"250" for "clients":250

    std::string batchLine() const {
        std::string line = "{";
        for (const auto& [o, value] : options) {
            if (line.size() > 1) line += ',';
            line += "\"" + std::string(o->name) + "\":";
            if (o->kind == Kind::Flag || (o->kind == Kind::Number && !numbersAsText))
                line += value;
            else if (o->kind == Kind::List && listsAsArrays)
                line += value.empty() ? "[]" : "[\"" + replaceAll(value, ",", "\",\"") + "\"]";
            else
                line += "\"" + value + "\"";
        }
        return line + "}";
    }

    std::vector<std::string> arguments() const {
        std::vector<std::string> args;
        for (const auto& [o, value] : options)
            args.push_back("--" + std::string(o->name) + (o->kind == Kind::Flag ? "" : "=" + value));
        return args;
    }

private:
    static std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        return text;
    }
};

// The option a batch line's error names first ("key 'os2-sub' needs key 'os2-files'"), if any.
const OptionInfo* faultyOption(const Server& s, const std::string& answer) {
    const std::string marker = "\"error\":\"key '";
    const auto at = answer.find(marker);
    if (answer.rfind("{\"line\":", 0) != 0 || at == std::string::npos) return nullptr;
    const auto from = at + marker.size();
    const std::string name = answer.substr(from, answer.find('\'', from) - from);
    for (const auto& [o, value] : s.options)
        if (o->name == name) return o;
    return nullptr;
}

class Servers {
public:
    explicit Servers(std::uint64_t seed) : random_(seed) {}

    // A server of random options. Most are made valid: an option the estimator refuses is left out
    // until the line calculates (or only the edition is wrong); one line in ten keeps its fault.
    Server next() {
        Server s = draw();
        if (chance(0.1)) return s;
        for (int tries = 0; tries < 20; ++tries) {
            const std::string answer = runTool({"--batch", "-"}, s.batchLine() + "\n").out;
            const OptionInfo* faulty = faultyOption(s, answer);
            if (!faulty || faulty->id == Opt::Edition) break;
            std::erase_if(s.options, [&](const auto& option) { return option.first == faulty; });
        }
        return s;
    }

private:
    Server draw() {
        Server s;
        s.listsAsArrays = chance(0.5);
        s.numbersAsText = chance(0.2);
        // How each sub-total is given: by its text, by its dialog, or not at all; now and then both,
        // which is refused.
        std::map<SubTotal, int> way;
        for (SubTotal t : {SubTotal::Modules, SubTotal::Products, SubTotal::Directory, SubTotal::Mirrored})
            way[t] = chance(0.03) ? 3 : pick(3); // 0 none, 1 text, 2 dialog, 3 both
        const double often = 0.1 + 0.4 * unit(); // some lines give many options, some few
        for (std::size_t i = 0; i < mq::server::kServerOptionCount; ++i) {
            const OptionInfo& o = info(static_cast<Opt>(i));
            if (o.id == Opt::Edition) {
                if (!chance(0.01)) s.options.emplace_back(&o, std::to_string(1 + pick(6)));
                continue;
            }
            if (o.subTotal != SubTotal::None) {
                const int w = way[o.subTotal];
                if (w == 0 || (w == 1 && !o.raw) || (w == 2 && o.raw)) continue;
                if (!chance(o.raw ? 0.9 : 2 * often)) continue;
            } else if (!chance(often)) {
                continue;
            }
            s.options.emplace_back(&o, value(o));
        }
        return s;
    }

    bool chance(double p) { return unit() < p; }
    double unit() { return std::uniform_real_distribution<double>(0, 1)(random_); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    std::int64_t between(std::int64_t low, std::int64_t high) {
        return std::uniform_int_distribution<std::int64_t>(low, high)(random_);
    }

    std::string value(const OptionInfo& o) {
        switch (o.kind) {
        case Kind::Flag:
            return "true";
        case Kind::Number: {
            if (o.id == Opt::BlockKb) return std::to_string(4 << pick(5));
            if (chance(0.02)) return std::to_string(o.maximum + std::int64_t{1}); // refused
            const std::int64_t small = std::min<std::int64_t>(o.maximum, o.minimum + 1000);
            const std::int64_t values[] = {o.minimum, o.maximum, between(o.minimum, o.maximum),
                                           between(o.minimum, small), between(o.minimum, small)};
            return std::to_string(values[pick(5)]);
        }
        case Kind::Text: {
            // A sub-total's text, as the calculator's field takes it: mostly a number, now and then one
            // the calculation cannot read.
            const char* odd[] = {" 12", "+34", "$1F", "-$10", "2147483647", "", "1.5", "abc", "2147483648"};
            if (chance(0.15)) return odd[pick(9)];
            return std::to_string(between(-5000, 1000000));
        }
        case Kind::List:
        case Kind::Choice: {
            const auto names = kNames.find(o.id);
            if (names == kNames.end()) {
                ADD_FAILURE() << "no names for option " << o.name << ": add them to kNames";
                return "";
            }
            const std::vector<std::string>& all = names->second;
            if (o.kind == Kind::Choice)
                return all[static_cast<std::size_t>(pick(static_cast<int>(all.size())))];
            std::string list;
            std::vector<bool> taken(all.size());
            for (int n = pick(4); n > 0; --n) {
                const auto i = static_cast<std::size_t>(pick(static_cast<int>(all.size())));
                if (taken[i]) continue; // a name twice is refused; other spellings of one name may meet
                taken[i] = true;
                if (!list.empty()) list += ',';
                list += all[i];
            }
            return list;
        }
        }
        return "";
    }

    std::mt19937_64 random_;
};

// The servers of a test run: MEMQUILL_BATCH_LINES of them (3000) from MEMQUILL_BATCH_SEED.
std::vector<Server> randomServers() {
    Servers servers(envNumber("MEMQUILL_BATCH_SEED", 20260611));
    std::vector<Server> all(envNumber("MEMQUILL_BATCH_LINES", 3000));
    for (Server& s : all)
        s = servers.next();
    return all;
}

std::string seedTrace() {
    return "MEMQUILL_BATCH_SEED=" + std::to_string(envNumber("MEMQUILL_BATCH_SEED", 20260611));
}

std::string replacedLineNumber(const std::string& answer, std::size_t number) {
    const std::string alone = "{\"line\":1,";
    if (answer.rfind(alone, 0) != 0) return answer;
    return "{\"line\":" + std::to_string(number) + "," + answer.substr(alone.size());
}

TEST(BatchAlone, EveryLineGivesWhatItGivesAloneAndAsASingleRun) {
    SCOPED_TRACE(seedTrace());
    const std::vector<Server> batch = randomServers();
    const std::size_t count = batch.size();
    std::string input;
    for (const Server& s : batch)
        input += s.batchLine() + "\n";
    const mq::test::Outcome all = runTool({"--batch", "-"}, input);
    const std::vector<std::string> answers = mq::test::lines(all.out);
    ASSERT_EQ(answers.size(), count) << all.err;

    std::size_t results = 0;
    for (std::size_t i = 0; i < count && !HasFailure(); ++i) { // up to the first line that differs
        const std::string line = batch[i].batchLine();
        const std::string alone = mq::test::lines(runTool({"--batch", "-"}, line + "\n").out).at(0);
        EXPECT_EQ(answers[i], replacedLineNumber(alone, i + 1)) << "line " << i + 1 << ": " << line;
        const std::vector<std::string> args = batch[i].arguments();
        const mq::test::Outcome single = runTool({args.begin(), args.end()});
        if (answers[i].starts_with("{\"line\":")) {
            EXPECT_NE(single.status, mq::cli::Ok) << line;
            EXPECT_EQ(single.out, "") << line;
        } else {
            ++results;
            EXPECT_EQ(single.status, mq::cli::Ok) << line << "\n" << single.err;
            EXPECT_EQ(single.out, answers[i] + "\n") << "line " << i + 1 << ": " << line;
        }
    }
    // The servers reach the dialogs: most lines calculate.
    if (!HasFailure()) {
        EXPECT_GT(results, count / 2);
    }
}

// The first part in which two documents differ, or "".
std::string difference(const ServerDocument& a, const ServerDocument& b) {
    if (a.osFlag() != b.osFlag() || a.baseCoreOS() != b.baseCoreOS()) return "the edition";
    if (!(a.calculator() == b.calculator())) return "the calculator";
    if (std::memcmp(&a.figures(), &b.figures(), sizeof(mq::Figures)) != 0) return "the figures";
    if (!(a.fileCache() == b.fileCache())) return "the file cache dialog";
    if (!(a.averageFileSize() == b.averageFileSize())) return "the average file size dialog";
    if (!(a.modules() == b.modules())) return "the modules dialog";
    if (!(a.products() == b.products())) return "the products window";
    if (!(a.directory() == b.directory())) return "the directory dialog";
    if (!(a.mirrored() == b.mirrored())) return "the mirrored-server dialog";
    return "";
}

// What a batch does with one line in the document it reuses: read, build, estimate. Returns the
// error, or "".
std::string buildAndEstimate(std::string line, mq::server::Given& given, ServerDocument& server) {
    given.clear();
    if (std::string error = mq::cli::parseBatchLine(line, given); !error.empty()) return error;
    try {
        mq::server::buildServer(given, server);
        mq::server::Estimate result;
        mq::server::estimate(server, result);
    } catch (const mq::server::UsageError& e) {
        return e.what();
    } catch (const mq::ConversionError&) {
        return "a sub-total is not a whole number";
    }
    return "";
}

// Also what the output does not show (a dialog's state that a later line overwrites before it
// counts): the document a batch leaves after each line is the one a fresh document becomes.
TEST(BatchAlone, EveryLineLeavesTheDocumentAFreshOneBecomes) {
    SCOPED_TRACE(seedTrace());
    mq::server::Given given(mq::server::Source::Batch);
    ServerDocument reused;
    const std::vector<Server> batch = randomServers();
    for (std::size_t i = 0; i < batch.size() && !HasFailure(); ++i) { // up to the first line that differs
        const std::string line = batch[i].batchLine();
        const std::string error = buildAndEstimate(line, given, reused);
        mq::server::Given givenAlone(mq::server::Source::Batch);
        ServerDocument fresh;
        EXPECT_EQ(error, buildAndEstimate(line, givenAlone, fresh)) << line;
        if (error.empty()) { // a server that failed is left part built
            EXPECT_EQ(difference(reused, fresh), "") << "line " << i + 1 << ": " << line;
        }
    }
}

} // namespace
