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
    setNumber(g, Opt::ModulesOtherKb, c.EotherZLM.value());
}

void productsOptions(const ProductsModel& p, std::int32_t osFlag, Given& g) {
    const ProductsModel::Controls& c = p.controls();
    if (c.CBoxKVMacEnable) {
        constexpr std::array<Opt, kMacFields.size()> macOptions{
            Opt::MacAfpSessions,   Opt::MacConnections, Opt::MacPrintServers, Opt::MacPrintSpoolers,
            Opt::MacUsersPrinting, Opt::MacAdsp,        Opt::MacAdspBusy};
        g.set(Opt::MacServices, "true");
        for (std::size_t i = 0; i < macOptions.size(); ++i)
            setNumber(g, macOptions[i], c.macFields[i].boundedValue());
    }
    if (c.CBoxQRXenabled) {
        g.set(Opt::Router, "true");
        const std::string protocols = joined(Opt::RouterProtocols, c.protocols);
        if (!protocols.empty()) g.set(Opt::RouterProtocols, protocols);
        if (c.protocols[static_cast<std::size_t>(Protocol::Ppp)])
            setNumber(g, Opt::RouterPppLinks, c.ELinkPPP.boundedValue());
        if (c.RGbuffersize >= 0 && c.RGbuffersize < 3) // Ethernet, TokenRing, FDDI
            g.set(Opt::RouterMedium,
                  canonicalName(Opt::RouterMedium, static_cast<std::size_t>(c.RGbuffersize)));
        // The extra buffers as the router's last recalculation counted them: a number typed after it
        // has not counted yet.
        const auto computed = tryParseInt(c.TotalRcvBuf);
        const std::int64_t extra = computed ? std::int64_t{p.receiveBuffers()} - *computed : 0;
        if (extra != 0 && (!protocols.empty() || c.RGbuffersize != 0))
            setNumber(g, Opt::RouterExtraBuffers, extra);
    }
    setFlag(g, Opt::Nms, c.CBNMS);
    setFlag(g, Opt::NmsAgent, c.CBnmsAgent);
    setFlag(g, Opt::TrafilonAgent, c.CBtrafAgent);
    setFlag(g, Opt::Connect, c.CBKVC);
    if (c.CBVideo) setNumber(g, Opt::VideoClients, c.EVideoClnts.boundedValue());
    if (c.RBtnPostora == 1 && groupwareAllowed(osFlag)) {
        g.set(Opt::Groupware, "true");
        if (c.RBtnAccessMode >= 0 && c.RBtnAccessMode < 2) // client/server, direct mapped
            g.set(Opt::GroupwareAccess,
                  canonicalName(Opt::GroupwareAccess, static_cast<std::size_t>(c.RBtnAccessMode)));
        setNumber(g, Opt::GroupwareUsers, c.EUser.value());
        setNumber(g, Opt::GroupwareFileThreads, c.EFileThreads.value());
        setNumber(g, Opt::GroupwareTcpThreads, c.ETcpThreads.value());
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

// The figures a set of inputs gives, or nothing when a sub-total text is not a whole number.
struct Outcome {
    Figures figures;
    CalcResult result;
};
std::optional<Outcome> outcome(const CalcInputs& in) {
    Outcome out{};
    try {
        out.result = calculate(in, out.figures);
    } catch (const ConversionError&) {
        return std::nullopt;
    }
    return out;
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

void resolveSubTotals(const ServerRequest& request, CalcInputs& in) {
    if (request.modules) in.modulesText = request.modules->controls().ETotalmem;
    if (request.products) in.productsText = request.products->controls().EProdTotalmem;
    if (request.directory)
        in.directoryText = tdsTotalText(request.directory->userObjects, request.directory->otherObjects);
    if (request.mirroredMB) in.mirroredText = mrxTexts(*request.mirroredMB).totalKb;
}

Given serverOptions(const ServerState& state) {
    const CalcInputs& in = state.calc;
    const Edition* found = findEdition(in.osFlag);
    if (!found) throw UsageError("edition " + std::to_string(in.osFlag) + " is not one of the six editions");
    const Edition& edition = *found;
    Given g(Source::File);
    calculatorOptions(in, edition, g);

    // Each sub-total: its dialog's inputs when the field holds the dialog's total, nothing when it
    // holds the edition's default, else the field's text.
    const auto raw = [&](Opt id, const std::string& text, std::string_view byDefault) {
        if (text != byDefault) g.set(id, text);
    };
    if (state.modules && in.modulesText == state.modules->controls().ETotalmem &&
        tryOptions(g, SubTotal::Modules, [&] { modulesOptions(*state.modules, g); })) {
    } else {
        raw(Opt::ModulesKb, in.modulesText, subtotals::ModulesAtCreation);
    }
    if (state.products && in.productsText == state.products->controls().EProdTotalmem &&
        tryOptions(g, SubTotal::Products, [&] { productsOptions(*state.products, in.osFlag, g); })) {
    } else {
        raw(Opt::ProductsKb, in.productsText, subtotals::ProductsAtCreation);
    }
    if (in.directoryText == edition.directoryText) {
    } else if (edition.showsDirectory &&
               in.directoryText == tdsTotalText(state.directory.userObjects, state.directory.otherObjects) &&
               tryOptions(g, SubTotal::Directory, [&] {
                   setNumber(g, Opt::TdsUsers, state.directory.userObjects);
                   setNumber(g, Opt::TdsOther, state.directory.otherObjects);
               })) {
    } else {
        g.set(Opt::TdsKb, in.directoryText);
    }
    if (in.mirroredText == edition.mirroredText) {
    } else if (edition.showsMirrored && in.mirroredText == mrxTexts(state.mirroredMB).totalKb &&
               tryOptions(g, SubTotal::Mirrored, [&] { setNumber(g, Opt::MrxMb, state.mirroredMB); })) {
    } else {
        g.set(Opt::MrxKb, in.mirroredText);
    }

    // Built again, each dialog must hand over the text the field holds; one that does not (its
    // inputs went through events the options do not replay) is saved as its text.
    const auto rebuilt = [&] {
        const ServerRequest request = buildServer(g);
        CalcInputs again = request.calc;
        resolveSubTotals(request, again);
        return again;
    };
    CalcInputs again;
    try {
        again = rebuilt();
    } catch (const UsageError&) {
        // A dialog's inputs that the options refuse together (for example the router's extra buffers
        // without a later event): the texts stand in for the dialogs.
        dropSubTotal(g, SubTotal::Modules);
        dropSubTotal(g, SubTotal::Products);
        raw(Opt::ModulesKb, in.modulesText, subtotals::ModulesAtCreation);
        raw(Opt::ProductsKb, in.productsText, subtotals::ProductsAtCreation);
        again = rebuilt();
    }
    const auto keepText = [&](const std::string& saved, const std::string& text, SubTotal subTotal, Opt rawId,
                              std::string_view byDefault) {
        if (saved == text) return false;
        dropSubTotal(g, subTotal);
        raw(rawId, text, byDefault);
        return true;
    };
    bool changed = keepText(again.modulesText, in.modulesText, SubTotal::Modules, Opt::ModulesKb,
                            subtotals::ModulesAtCreation);
    changed |= keepText(again.productsText, in.productsText, SubTotal::Products, Opt::ProductsKb,
                        subtotals::ProductsAtCreation);
    changed |= keepText(again.directoryText, in.directoryText, SubTotal::Directory, Opt::TdsKb,
                        edition.directoryText);
    changed |=
        keepText(again.mirroredText, in.mirroredText, SubTotal::Mirrored, Opt::MrxKb, edition.mirroredText);
    if (changed) again = rebuilt();
    if (!sameOutcome(outcome(in), outcome(again)))
        throw UsageError("the calculator holds a server that a file cannot describe exactly");
    return g;
}

std::string serverFileText(const Given& given) {
    std::string text = "; A Memquill server: open it in Memquill, or estimate it with\n"
                       ";   memquill-estimate --config FILE\n"
                       "[memquill]\n"
                       "file-version = " +
                       std::to_string(kServerFileVersion) + "\n\n[server]\n";
    for (const OptionInfo& o : kOptionTable) {
        if (!isServerOption(o.id) || !given.has(o.id)) continue;
        ((text += o.name) += " = ") += fileValue(o.id, given.value(o.id));
        text += '\n';
    }
    return text;
}

void saveServerFile(const std::filesystem::path& path, const Given& given) {
    replaceFile(path, serverFileText(given));
}

ServerRequest openServerFile(const std::filesystem::path& path) {
    Given given(Source::File);
    readSizingFile(path, given);
    try {
        return buildServer(given);
    } catch (const UsageError& e) {
        throw UsageError(locate(e, given, path.string()), e.option);
    }
}

} // namespace mq::server
