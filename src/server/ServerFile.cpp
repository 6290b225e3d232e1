#include "server/ServerFile.h"

#include "model/Calculation.h"
#include "model/DirectoryServices.h"
#include "model/Edition.h"
#include "model/MirroredServer.h"
#include "model/Numbers.h"
#include "server/SizingFile.h"
#include "settings/Errors.h"
#include "settings/IniFile.h"
#include "settings/SafeFile.h"

#include <array>
#include <cstring>
#include <optional>

namespace mq::server {

namespace {

void setNumber(Given& g, Opt id, std::int64_t value) {
    g.set(id, std::to_string(value));
}

void setFlag(Given& g, Opt id, bool on) {
    if (on) g.set(id, "true");
}

// The canonical names of the checked items of a list option, in the window's order.
template <std::size_t N> std::string joined(Opt id, const std::array<bool, N>& on, std::size_t count = N) {
    std::string list;
    for (std::size_t i = 0; i < count; ++i)
        if (on[i]) {
            if (!list.empty()) list += ',';
            list += canonicalName(id, i);
        }
    return list;
}

// The calculator's own fields.
void calculatorOptions(const CalcInputs& in, const Edition& edition, Given& g) {
    // A field that holds what a file without its key gives is left out: the raw capacity shows 0,
    // below its range, until it is entered.
    const CalcInputs byDefault;
    const auto unlessDefault = [&](Opt id, std::int64_t value, std::int64_t fallback) {
        if (value != fallback) setNumber(g, id, value);
    };
    setNumber(g, Opt::Edition, in.osFlag);
    unlessDefault(Opt::RawMb, in.rawDiskMB, byDefault.rawDiskMB);
    unlessDefault(Opt::BlockKb, std::int64_t{4} << in.blockIndex, 4);
    setFlag(g, Opt::Mirror, in.duplexMirror);
    setFlag(g, Opt::Compression, edition.showsOptions && in.compression);
    setFlag(g, Opt::Suballocation, edition.showsOptions && in.suballocation);
    unlessDefault(Opt::Clients, in.clients, byDefault.clients);
    unlessDefault(Opt::TotalFiles, in.totalFiles, byDefault.totalFiles);
    unlessDefault(Opt::FileCacheKb, in.fileCachePerClient, byDefault.fileCachePerClient);
    unlessDefault(Opt::AvgFileKb, in.avgFileSize, byDefault.avgFileSize);
    const auto nameSpace = [&](const NameSpaceInput& ns, Opt files, Opt sub) {
        if (!ns.loaded) return;
        setNumber(g, files, ns.files);
        setFlag(g, sub, edition.showsOptions && ns.suballocation);
    };
    nameSpace(in.os2, Opt::Os2Files, Opt::Os2Sub);
    nameSpace(in.mac, Opt::MacFiles, Opt::MacSub);
    nameSpace(in.nfs, Opt::NfsFiles, Opt::NfsSub);
    if (edition.showsCD && in.cdSupport) {
        setNumber(g, Opt::CdFiles, in.cdTotalFiles);
        setNumber(g, Opt::CdMb, in.cdCapacityMB);
    }
}

void modulesOptions(const ModulesModel& m, Given& g) {
    const ModulesModel::Controls& c = m.controls();
    const std::string list = joined(Opt::Modules, c.rows, kOptivolIndex); // OPTIVOL follows CD support
    if (!list.empty()) g.set(Opt::Modules, list);
    setNumber(g, Opt::ModulesOtherKb, c.EotherZLM.boundedValue());
}

void productsOptions(const ProductsModel& p, std::int32_t osFlag, Given& g) {
    const ProductsModel::Controls& c = p.controls();
    if (c.CBoxKVMacEnable) {
        g.set(Opt::MacServices, "true");
        for (std::size_t i = 0; i < kMacFieldOptions.size(); ++i)
            setNumber(g, kMacFieldOptions[i], c.macFields[i].boundedValue());
    }
    if (c.CBoxQRXenabled) {
        g.set(Opt::Router, "true");
        const std::string protocols = joined(Opt::RouterProtocols, c.protocols);
        if (!protocols.empty()) g.set(Opt::RouterProtocols, protocols);
        if (c.protocols[static_cast<std::size_t>(Protocol::Ppp)])
            setNumber(g, Opt::RouterPppLinks, c.ELinkPPP.boundedValue());
        if (c.medium >= 0 && c.medium < 3) // Ethernet, TokenRing, FDDI
            g.set(Opt::RouterMedium, canonicalName(Opt::RouterMedium, static_cast<std::size_t>(c.medium)));
        // The extra buffers as the router's last recalculation counted them: a number typed after it
        // has not counted yet.
        const auto computed = tryParseInt(c.TotalRcvBuf);
        const std::int64_t extra = computed ? std::int64_t{p.receiveBuffers()} - *computed : 0;
        if (extra != 0 && (!protocols.empty() || c.medium != 0)) setNumber(g, Opt::RouterExtraBuffers, extra);
    }
    setFlag(g, Opt::Nms, c.CBNMS);
    setFlag(g, Opt::NmsAgent, c.CBnmsAgent);
    setFlag(g, Opt::TrafilonAgent, c.CBtrafAgent);
    setFlag(g, Opt::Connect, c.CBKVC);
    if (c.CBVideo) setNumber(g, Opt::VideoClients, c.EVideoClnts.boundedValue());
    if (c.RBtnPostora == 1 && editionOf(osFlag).groupware) {
        g.set(Opt::Groupware, "true");
        if (c.RBtnAccessMode >= 0 && c.RBtnAccessMode < 2) // client/server, direct mapped
            g.set(Opt::GroupwareAccess,
                  canonicalName(Opt::GroupwareAccess, static_cast<std::size_t>(c.RBtnAccessMode)));
        setNumber(g, Opt::GroupwareUsers, c.EUser.boundedValue());
        setNumber(g, Opt::GroupwareFileThreads, c.EFileThreads.boundedValue());
        setNumber(g, Opt::GroupwareTcpThreads, c.ETcpThreads.boundedValue());
    }
}

void dropSubTotal(Given& g, SubTotal subTotal) {
    for (const OptionInfo& o : kOptionTable)
        if (o.subTotal == subTotal) g.erase(o.id);
}

// The options of one sub-total, dropped again when a value is out of its option's range.
template <class Fill> bool tryOptions(Given& g, SubTotal subTotal, Fill fill) {
    try {
        fill();
        return true;
    } catch (const UsageError&) {
        dropSubTotal(g, subTotal);
        return false;
    }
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

// A value as a line of the file holds it: quoted when the file would otherwise change it.
std::string fileValue(Opt id, const std::string& value) {
    if (value.find_first_of("\r\n") != std::string::npos)
        throw UsageError(
            "key '" + std::string(info(id).name) + "' holds a line break, which a file cannot hold", id);
    if (value.size() > IniFile::kMaxValue)
        throw UsageError("key '" + std::string(info(id).name) + "' is longer than a file value can be (" +
                             std::to_string(IniFile::kMaxValue) + " bytes)",
                         id);
    const bool blankAtEnd = !value.empty() && (value.front() == ' ' || value.front() == '\t' ||
                                               value.back() == ' ' || value.back() == '\t');
    const bool quoted =
        value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front();
    if (value.empty() || blankAtEnd || quoted) return '"' + value + '"';
    return value;
}

} // namespace

Given serverOptions(const ServerDocument& server) {
    const CalcInputs in = server.inputs();
    const Edition* found = findEdition(in.osFlag);
    if (!found)
        throw UsageError("edition " + std::to_string(in.osFlag) + " is not one of the " +
                         editionsWhere([](const Edition&) { return true; }));
    const Edition& edition = *found;
    Given g(Source::File);
    calculatorOptions(in, edition, g);

    // A dialog is saved by its inputs when it differs from the server the calculator's fields give.
    const ServerDocument plain = buildServer(g);
    if (server.modules() != plain.modules())
        tryOptions(g, SubTotal::Modules, [&] { modulesOptions(server.modules(), g); });
    if (server.products() != plain.products())
        tryOptions(g, SubTotal::Products, [&] { productsOptions(server.products(), in.osFlag, g); });
    const ServerDocument::DirectoryDialog& directory = server.directory();
    if (edition.showsDirectory && (directory.userObjects != plain.directory().userObjects ||
                                   directory.otherObjects != plain.directory().otherObjects))
        tryOptions(g, SubTotal::Directory, [&] {
            setNumber(g, Opt::TdsUsers, directory.userObjects.boundedValue());
            setNumber(g, Opt::TdsOther, directory.otherObjects.boundedValue());
        });
    // Every show of the mirrored-server dialog starts from the edition's default: only the total it
    // handed over shows of it.
    const std::string& mirroredText = server.calculator().totals[static_cast<std::size_t>(Total::Mirrored)];
    if (edition.showsMirrored && mirroredText != edition.mirroredText &&
        mirroredText == server.mirrored().totalKb)
        tryOptions(g, SubTotal::Mirrored,
                   [&] { setNumber(g, Opt::MrxMb, server.mirrored().assignedMb.boundedValue()); });

    // A sub-total field is saved by its text when the options give it another one: typed over, or
    // handed over before its dialog changed again.
    ServerDocument rebuilt;
    try {
        rebuilt = buildServer(g);
    } catch (const UsageError&) {
        // The dialogs' inputs that the options refuse together (the router's extra buffers without a
        // later event): their texts stand in for them.
        dropSubTotal(g, SubTotal::Modules);
        dropSubTotal(g, SubTotal::Products);
        rebuilt = buildServer(g);
    }
    constexpr std::pair<Total, Opt> texts[] = {{Total::Modules, Opt::ModulesKb},
                                               {Total::Products, Opt::ProductsKb},
                                               {Total::Directory, Opt::TdsKb},
                                               {Total::Mirrored, Opt::MrxKb}};
    bool typed = false;
    for (const auto& [total, id] : texts) {
        const std::string& text = server.calculator().totals[static_cast<std::size_t>(total)];
        if (text == rebuilt.calculator().totals[static_cast<std::size_t>(total)]) continue;
        g.set(id, text);
        typed = true;
    }
    if (typed) rebuilt = buildServer(g);
    if (!sameOutcome(outcome(server), outcome(rebuilt)))
        throw UsageError("the calculator holds a server that a file cannot describe exactly");
    return g;
}

namespace {

// The lowest file version that holds the options: 2 when a sub-total's text stands beside its
// dialog's keys, else 1.
int fileVersion(const Given& given) {
    for (const SubTotal subTotal :
         {SubTotal::Modules, SubTotal::Products, SubTotal::Directory, SubTotal::Mirrored}) {
        bool text = false, dialog = false;
        for (const OptionInfo& o : kOptionTable)
            if (o.subTotal == subTotal && given.has(o.id)) (o.raw ? text : dialog) = true;
        if (text && dialog) return 2;
    }
    return 1;
}

} // namespace

std::string serverFileText(const Given& given) {
    std::string text = "; A Memquill server: open it in Memquill, or estimate it with\n"
                       ";   memquill-estimate --config FILE\n"
                       "[memquill]\n"
                       "file-version = " +
                       std::to_string(fileVersion(given)) + "\n\n[server]\n";
    for (const OptionInfo& o : kOptionTable) {
        if (!isServerOption(o.id) || !given.has(o.id)) continue;
        ((text += o.name) += " = ") += fileValue(o.id, given.value(o.id));
        text += '\n';
    }
    return text;
}

std::string serverText(const ServerDocument& server) {
    return serverFileText(serverOptions(server));
}

bool hasUnsavedChanges(const ServerDocument& server) {
    if (server.file().empty()) return false;
    try {
        return serverText(server) != server.savedText();
    } catch (const UsageError&) {
        return true;
    }
}

void saveServerFile(const std::filesystem::path& path, ServerDocument& server) {
    std::string text = serverText(server);
    replaceFile(path, text);
    server.setSaved(path, std::move(text));
}

ServerDocument openServerFile(const std::filesystem::path& path) {
    Given given(Source::File);
    readSizingFile(path, given);
    ServerDocument server;
    try {
        server = buildServer(given);
    } catch (const UsageError& e) {
        throw UsageError(locate(e, given, path.string()), e.option);
    }
    // What saving it unchanged would write: a file written by hand counts as unchanged until the
    // server is.
    std::string text;
    try {
        text = serverText(server);
    } catch (const UsageError&) {
    }
    server.setSaved(path, std::move(text));
    return server;
}

} // namespace mq::server
