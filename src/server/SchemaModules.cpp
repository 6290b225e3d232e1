#include "model/ModulesModel.h"
#include "server/SchemaSections.h"

namespace mq::server::schema {

// The loaded modules dialog: the rows are ticked, then the other modules typed. OPTIVOL has
// followed the calculator's CD support box already.
void applyModules(const Given& g, ServerDocument& server) {
    if (!dialogGiven(g, SubTotal::Modules)) return;
    if (g.has(Opt::Modules)) {
        const auto ticked = listed<kModuleNames>(g.value(Opt::Modules));
        for (std::size_t row = 0; row < ticked.size(); ++row)
            if (ticked[row]) server.checkModule(row, true);
    }
    if (g.has(Opt::ModulesOtherKb)) server.typeOtherModules(g.value(Opt::ModulesOtherKb));
    server.closeModules();
}

void describeModules(const ServerDocument& server, const ServerDocument& plain, Given& g) {
    if (server.modules() == plain.modules()) return;
    const ModulesModel::Controls& c = server.modules().controls();
    const std::string list = joined(Opt::Modules, c.rows, kOptivolIndex); // OPTIVOL follows CD support
    if (!list.empty()) g.set(Opt::Modules, list);
    setNumber(g, Opt::ModulesOtherKb, c.EotherZLM.boundedValue());
}

} // namespace mq::server::schema
