#include "server/ServerSchema.h"

#include "model/Calculation.h"
#include "server/SchemaSections.h"
#include "settings/Errors.h"

#include <bit>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

namespace mq::server {

namespace schema {

void fail(const Given& given, Opt id, const std::string& what) {
    throw UsageError(given.name(id) + " " + what, id);
}

void refuseOffered(const Given& given, Opt id, const Edition& edition, std::string_view why) {
    fail(given, id, "is not offered for edition " + std::to_string(edition.osFlag) + std::string(why));
}

} // namespace schema

namespace {

using namespace schema;

// Each sub-total's field in the calculator and the option of the text typed into it.
constexpr std::array<std::pair<Opt, Total>, 4> kSubTotalTexts{{{Opt::ModulesKb, Total::Modules},
                                                               {Opt::ProductsKb, Total::Products},
                                                               {Opt::TdsKb, Total::Directory},
                                                               {Opt::MrxKb, Total::Mirrored}}};

// The first given option of a sub-total, on its raw or its dialog side.
std::optional<Opt> firstOf(const Given& g, SubTotal subTotal, bool raw) {
    const std::uint64_t given = g.present() & subTotalBits(subTotal, raw);
    if (given == 0) return std::nullopt;
    return static_cast<Opt>(std::countr_zero(given));
}

// Whether a sub-total is given both as its text and by its dialog: the rare case, checked at once
// for all of them.
bool givenBothWays(const Given& g) {
    const std::uint64_t present = g.present();
    bool both = false;
    for (const auto& bits : kSubTotalBits)
        both = both || ((present & bits[0]) != 0 && (present & bits[1]) != 0);
    return both;
}

// A sub-total given both as its text and by its dialog.
void exclusive(const Given& g, SubTotal subTotal, std::string_view what) {
    if ((g.present() & subTotalBits(subTotal, false)) == 0 ||
        (g.present() & subTotalBits(subTotal, true)) == 0)
        return; // the common case
    fail(g, *firstOf(g, subTotal, false),
         "cannot be given with " + g.name(*firstOf(g, subTotal, true)) + ": both set the " +
             std::string(what));
}

// A fresh document with the edition selected and the calculator shown, made once per edition: a
// copy of it costs less than building and showing one, and a batch makes one per server.
const ServerDocument& shownDocument(const Edition& edition) {
    static const std::vector<ServerDocument> documents = [] {
        std::vector<ServerDocument> all(kEditions.size());
        for (std::size_t i = 0; i < kEditions.size(); ++i) {
            all[i].selectEdition(kEditions[i].osFlag, kEditions[i].baseCoreOS);
            all[i].showCalculator();
        }
        return all;
    }();
    return documents[static_cast<std::size_t>(&edition - kEditions.data())];
}

void dropSubTotal(Given& g, SubTotal subTotal) {
    for (const OptionInfo& o : kOptionTable)
        if (o.subTotal == subTotal) g.erase(o.id);
}

// The options of one sub-total, dropped again when a value is out of its option's range.
template <class Describe> void tryOptions(Given& g, SubTotal subTotal, Describe describe) {
    try {
        describe();
    } catch (const UsageError&) {
        dropSubTotal(g, subTotal);
    }
}

// The servers described so far (describedServers).
std::size_t described = 0;

// The options of the server, and the server they build.
Given describe(const ServerDocument& server, ServerDocument& rebuilt) {
    ++described;
    const Edition* found = findEdition(server.osFlag());
    if (!found)
        throw UsageError("edition " + std::to_string(server.osFlag()) + " is not one of the " +
                         editionsWhere([](const Edition&) { return true; }));
    const Edition& edition = *found;
    Given g(Source::File);
    describeCalculator(server, edition, g);

    // A dialog is described by its inputs when it differs from the server the calculator's fields give.
    const ServerDocument plain = buildServer(g);
    tryOptions(g, SubTotal::Modules, [&] { describeModules(server, plain, g); });
    tryOptions(g, SubTotal::Products, [&] { describeProducts(server, plain, edition, g); });
    tryOptions(g, SubTotal::Directory, [&] { describeDirectory(server, plain, edition, g); });
    tryOptions(g, SubTotal::Mirrored, [&] { describeMirrored(server, edition, g); });

    // A sub-total field is described by its text when the options give it another one: typed
    // over, or handed over before its dialog changed again.
    try {
        rebuilt = buildServer(g);
    } catch (const UsageError&) {
        // The dialogs' inputs that the options refuse together (the router's extra buffers without a
        // later event): their texts stand in for them.
        dropSubTotal(g, SubTotal::Modules);
        dropSubTotal(g, SubTotal::Products);
        rebuilt = buildServer(g);
    }
    bool typed = false;
    for (const auto& [id, total] : kSubTotalTexts) {
        const std::string& text = server.calculator().totals[static_cast<std::size_t>(total)];
        if (text == rebuilt.calculator().totals[static_cast<std::size_t>(total)]) continue;
        g.set(id, text);
        typed = true;
    }
    if (typed) rebuilt = buildServer(g);
    return g;
}

// The figures a server gives when calculated, or nothing when a sub-total text is not a whole number.
struct Outcome {
    Figures figures;
    CalcResult result;
};
std::optional<Outcome> outcome(const ServerDocument& server) {
    ServerDocument calculated = server;
    try {
        calculated.calculate();
    } catch (const ConversionError&) {
        return std::nullopt;
    }
    const ServerDocument::Calculator& c = calculated.calculator();
    return Outcome{calculated.figures(), {c.totalFiles.value(), {c.resultKb, c.resultMb}}};
}

bool sameOutcome(const std::optional<Outcome>& a, const std::optional<Outcome>& b) {
    if (!a || !b) return !a && !b;
    return std::memcmp(&a->figures, &b->figures, sizeof(Figures)) == 0 &&
           a->result.totalFiles == b->result.totalFiles &&
           a->result.texts.totalKB == b->result.texts.totalKB &&
           a->result.texts.totalMB == b->result.texts.totalMB;
}

} // namespace

ServerDocument buildServer(const Given& given) {
    ServerDocument server;
    buildServer(given, server);
    return server;
}

void buildServer(const Given& given, ServerDocument& server) {
    if (!given.has(Opt::Edition)) throw UsageError(given.name(Opt::Edition) + " is required", Opt::Edition);
    const Edition& edition = *findEdition(given.number(Opt::Edition, 0));
    server = shownDocument(edition);
    applyCalculator(given, edition, server);
    if (given.source() != Source::File && givenBothWays(given)) {
        exclusive(given, SubTotal::Modules, "modules sub-total");
        exclusive(given, SubTotal::Products, "products sub-total");
        exclusive(given, SubTotal::Directory, "directory services sub-total");
        exclusive(given, SubTotal::Mirrored, "mirrored-server sub-total");
    }
    // Each dialog that was used is worked, then closed, which hands its total over.
    applyModules(given, server);
    applyProducts(given, edition, server);
    applyDirectory(given, edition, server);
    applyMirrored(given, edition, server);
    // The sub-total texts typed into the calculator.
    for (const auto& [id, total] : kSubTotalTexts)
        if (given.has(id)) server.typeTotal(total, given.value(id));
}

std::size_t describedServers() {
    return described;
}

Given describeServer(const ServerDocument& server) {
    ServerDocument rebuilt;
    return describe(server, rebuilt);
}

Given serverOptions(const ServerDocument& server) {
    ServerDocument rebuilt;
    Given g = describe(server, rebuilt);
    if (!sameOutcome(outcome(server), outcome(rebuilt)))
        throw UsageError("the calculator holds a server that a file cannot describe exactly");
    return g;
}

} // namespace mq::server
