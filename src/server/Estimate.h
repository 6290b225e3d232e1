#pragma once

#include "model/Configuration.h"
#include "model/ProductsModel.h"
#include "model/ReportBuilder.h"
#include "server/Options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq::server {

// The version of the result layout: it changes when a key changes its meaning or goes away.
inline constexpr int kResultFormat = 1;

// The tool's version, from the project's version.
std::string_view toolVersion();

// The products window as the estimate reports it once the user closed it.
struct ProductsOutcome {
    ProductFigures figures;
    std::string totalText;           // EProdTotalmem, handed to the calculator on close
    std::string processor;           // EditProcTyp of the groupware page ("" when the page is disabled)
    std::int32_t receiveBuffers = 0; // TotalRcvBufs of the router page: computed plus extra
    ProductsSnapshot snapshot;       // what the report reads from the window
};
void productsOutcome(const ProductsModel& products, ProductsOutcome& out);

// One estimate: the calculator's inputs with the sub-total texts it used, and what it left behind.
struct Estimate {
    CalcInputs calc;
    Figures figures;
    std::int32_t totalFiles = 0;
    ResultTexts texts;
    ProductsOutcome products; // the products window as it stands
};

class ServerDocument;

// Calculates the server as "Calculate" does and takes what it left behind. Throws ConversionError
// for a sub-total text that is not a whole number (only the typed texts can be one); `out.calc`
// then holds the inputs that were read.
void estimate(ServerDocument& server, Estimate& out);

// The first sub-total text the calculation could not parse, in the calculation's order.
std::optional<Opt> unparsedSubTotal(const CalcInputs& in);

// What estimate() threw for, naming the option as `given` names it: "option '--modules-kb': 'abc' is
// not a valid integer value" (a long text quoted in part).
std::string subTotalFailure(const Estimate& e, const Given& given);

// Builds the server of the options and estimates it, as the estimator and the comparison window do.
// `fileName` names the sizing file the options were read from ("" for none), and the errors then
// say where in it: UsageError as locate() places it, and for a sub-total text that is not a whole
// number ConversionError "FILE:LINE: key 'modules-kb': 'TEXT' is not a valid integer value".
void buildAndEstimate(const Given& given, std::string_view fileName, ServerDocument& server, Estimate& out);

// The statistics window's view of the estimate.
ReportSnapshot reportSnapshot(const Estimate& e, bool details);

// Every value of a result in the JSON order: f(name, value) with value an std::int32_t, a float
// or an std::string_view. The inputs are not part of it.
template <class F> void forEachResultValue(const Estimate& e, F&& f) {
    f("OSFlag", e.calc.osFlag);
    f("BaseCoreOS", e.calc.baseCoreOS);
    for (const FigureField& field : kFigureFields)
        f(field.name, e.figures.*field.member);
    f("ETotalFiles", e.totalFiles);
    f("ETotalMemKB", std::string_view(e.texts.totalKB));
    f("ETotalMemMB", std::string_view(e.texts.totalMB));
    f("EZlmTotalMem", std::string_view(e.calc.modulesText));
    f("EProductTotalMem", std::string_view(e.calc.productsText));
    f("ETdsTotalMem", std::string_view(e.calc.directoryText));
    f("EMrxTotalMem", std::string_view(e.calc.mirroredText));
    const ProductsOutcome& p = e.products;
    f("MacMem", p.figures.MacMem);
    f("RouterMem", p.figures.RouterMem);
    f("AgentsMem", p.figures.AgentsMem);
    f("VideoMem", p.figures.VideoMem);
    f("ConnectMem", p.figures.ConnectMem);
    f("GroupwareMem", p.figures.GroupwareMem);
    f("TotalProdMem", p.figures.TotalProdMem);
    f("TotalRcvBufs", p.receiveBuffers);
    f("EditProcTyp", std::string_view(p.processor));
    f("format", std::int32_t{kResultFormat});
    f("version", toolVersion());
}

} // namespace mq::server
