/*
 * Builds a server from the given options, runs its calculation and copies the results into an
 * Estimate. buildAndEstimate() drives this: buildServer() fills the document, then estimate()
 * takes inputs, product results and figures from it. Usage and conversion errors are thrown again
 * with a message that points, where it is known, to the file line they came from.
 */
#include "server/Estimate.h"

#include "model/Calculation.h"
#include "model/Edition.h"
#include "model/Numbers.h"
#include "server/ServerDocument.h"
#include "server/ServerFile.h"
#include "server/SizingFile.h"
#include "settings/Errors.h"

#include <utility>

#ifndef MEMQUILL_VERSION
#error "MEMQUILL_VERSION is set by the build from the project's version"
#endif

namespace mq::server {

std::string_view toolVersion() {
    return MEMQUILL_VERSION;
}

void productsOutcome(const ProductsModel& products, ProductsOutcome& out) {
    out.figures = products.figures();
    out.totalText = products.controls().EProdTotalmem;
    out.processor = products.controls().EditProcTyp;
    out.receiveBuffers = products.receiveBuffers();
    out.snapshot = productsSnapshot(products);
}

void estimate(ServerDocument& server, Estimate& out) {
    // The inputs go into out before calculate(), which may throw; buildAndEstimate() then reads
    // them from out.calc to find the text that failed.
    server.readInputs(out.calc);
    productsOutcome(std::as_const(server).products(), out.products);
    server.calculate(out.calc);
    const ServerDocument::Calculator& c = server.calculator();
    out.figures = server.figures();
    out.totalFiles = c.totalFiles.value();
    out.texts.totalKB = c.resultKb;
    out.texts.totalMB = c.resultMb;
}

// Checks modules, products, directory and mirrored in turn and names the first text that is not a
// whole number. The last two are checked just for editions that count them, so a bad text there is
// otherwise ignored.
std::optional<Opt> unparsedSubTotal(const CalcInputs& in) {
    if (!tryParseInt(in.modulesText)) return Opt::ModulesKb;
    if (!tryParseInt(in.productsText)) return Opt::ProductsKb;
    if (editionOf(in.osFlag).countsDirectory && !tryParseInt(in.directoryText)) return Opt::TdsKb;
    if (editionOf(in.osFlag).countsMirrored && !tryParseInt(in.mirroredText)) return Opt::MrxKb;
    return std::nullopt;
}

std::string subTotalFailure(const Estimate& e, const Given& given) {
    const auto bad = unparsedSubTotal(e.calc);
    if (!bad) return "a sub-total is not a whole number";
    const std::string& text = *bad == Opt::ModulesKb    ? e.calc.modulesText
                              : *bad == Opt::ProductsKb ? e.calc.productsText
                              : *bad == Opt::TdsKb      ? e.calc.directoryText
                                                        : e.calc.mirroredText;
    return given.name(*bad) + ": " + conversionMessage(excerpt(text));
}

void buildAndEstimate(const Given& given, std::string_view fileName, ServerDocument& server, Estimate& out) {
    try {
        buildServer(given, server);
    } catch (const UsageError& e) {
        if (fileName.empty()) throw;
        throw UsageError(locate(e, given, fileName), e.option);
    }
    try {
        estimate(server, out);
    } catch (const ConversionError& e) {
        // Stays empty without a file name or when no line is known for the option, so the message
        // then goes without a location.
        std::string where;
        if (const auto bad = unparsedSubTotal(out.calc); bad && !fileName.empty() && given.line(*bad) > 0)
            where = fileLine(fileName, static_cast<std::size_t>(given.line(*bad)));
        throw ConversionError(where + subTotalFailure(out, given), e.text, e.field);
    }
}

ReportSnapshot reportSnapshot(const Estimate& e, bool details) {
    return mq::reportSnapshot(e.calc, e.figures, e.totalFiles, e.products.snapshot, details);
}

} // namespace mq::server
