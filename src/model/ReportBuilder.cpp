#include "model/ReportBuilder.h"

#include "model/Edition.h"
#include "model/Numbers.h"
#include "settings/Errors.h"
#include "settings/KeyTables.h"

#include <algorithm>
#include <array>

namespace mq {

namespace {

using ld = long double;

constexpr std::string_view kBanner = "    --- Tessaly Memquill ---";
// The credit, where the latest version is announced, and that place.
constexpr std::array<TextKey, 3> kClosing = {texts::report::Closing1, texts::report::Closing2,
                                             texts::report::Closing3};
constexpr std::string_view kFixedAmount = "2000";
// Puts the four digits of the fixed amount under the last four digits of a whole-number figure.
constexpr std::int64_t kFixedAmountShift = 6;

// Columns on a fixed-pitch view: a UTF-8 label takes one column per character, not per byte.
std::int64_t columns(std::string_view text) {
    return std::count_if(text.begin(), text.end(),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

void appendBlanks(std::string& text, std::int64_t count) {
    if (count > 0) text.append(static_cast<std::size_t>(count), ' ');
}

// The figure text, by the rule of figureText: a value that a float holds exactly (the calculation's
// figures, most counts) is written by the float's shorter path, which gives the same text.
std::string figureOf(long double value, int decimals) {
    const auto asFloat = static_cast<float>(value);
    if (static_cast<long double>(asFloat) == value) return figureTextOfFloat(asFloat, decimals);
    return figureText(value, decimals);
}

class Builder {
public:
    Builder(const SettingsReader& settings, std::string code, std::int32_t width, ReportView& view)
        : settings_(settings), code_(std::move(code)), width_(width), view_(view) {}

    // Read at the moment its line is built; a missing key prints "ERROR".
    std::string label(std::string_view key) const { return settings_.read(code_, key, kMissing); }
    // A text the first settings files did not have: its English when the section lacks it.
    std::string text(const TextKey& key) const {
        std::string found = settings_.read(code_, key.key, kMissing);
        return found == kMissing ? std::string(key.english) : found;
    }

    void line(std::string text) { view_.append(std::move(text)); }
    void heading(std::string_view key) { line(" " + label(key)); }
    // The title and its rule of "=", as wide as the title.
    void title() {
        std::string title = label("F10");
        const auto width = static_cast<std::size_t>(columns(title));
        line(std::move(title));
        line(std::string(width, '='));
    }
    // The sub-totals' heading, whose width the rules of "-" take, two columns wider.
    void subtotalsHeading() {
        subtotals_ = label("F11");
        dashes_ = std::string(static_cast<std::size_t>(columns(subtotals_) + 2), '-');
        line(subtotals_);
    }
    void dashRule() { line(dashes_); }

    // A figure line; returns its width in columns.
    std::int64_t figure(std::string_view prefix, std::string_view key, ld value, int decimals,
                        std::string_view unit) {
        return figureLine(prefix, label(key), value, decimals, unit);
    }
    std::int64_t figureWithLabel(std::string_view prefix, const TextKey& key, ld value, int decimals,
                                 std::string_view unit) {
        return figureLine(prefix, text(key), value, decimals, unit);
    }

    void fixedAmount(std::string_view key, std::string_view unit) {
        std::string text = "   " + label(key);
        appendBlanks(text, width_ - columns(text) + kFixedAmountShift);
        text += kFixedAmount;
        text += unit;
        line(std::move(text));
    }

private:
    // The prefix and the label padded to the label column, the report figure and the unit.
    std::int64_t figureLine(std::string_view prefix, std::string_view label, ld value, int decimals,
                            std::string_view unit) {
        const std::int64_t labelColumns = columns(prefix) + columns(label);
        const std::int64_t pad = std::max<std::int64_t>(width_ - labelColumns, 0);
        const std::string figure = figureOf(value, decimals);
        const std::size_t figureWidth = std::max<std::size_t>(figure.size(), decimals == 0 ? 10 : 13);
        std::string text;
        text.reserve(prefix.size() + label.size() + static_cast<std::size_t>(pad) + figureWidth +
                     unit.size());
        text += prefix;
        text += label;
        text.append(static_cast<std::size_t>(pad) + figureWidth - figure.size(), ' ');
        text += figure;
        text += unit;
        line(std::move(text));
        // A figure text is ASCII: a column a character.
        return labelColumns + pad + static_cast<std::int64_t>(figureWidth) + columns(unit);
    }

    const SettingsReader& settings_;
    std::string code_;
    std::int64_t width_;
    ReportView& view_;
    std::string subtotals_;
    std::string dashes_;
};

} // namespace

std::string ReportFigure(int decimals, long double value) {
    std::string text = figureOf(value, decimals);
    const std::size_t width = decimals == 0 ? 10 : 13;
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

void BuildReport(const ReportSnapshot& s, const SettingsReader& settings, ReportView& view) {
    const auto code = settings.language();
    if (!code || settings.read(*code, texts::FormStats.probeKey, kMissing) == kMissing)
        throw FatalSettingsError(std::string(texts::FormStats.message));
    view.clear();
    const std::string spacing = settings.read(*code, keys::StatsSpacing.key, keys::StatsSpacing.fallback);
    const auto column = tryParseInt(spacing);
    if (!column)
        throw ConversionError(settings.place(*code, keys::StatsSpacing.key) + conversionMessage(spacing),
                              spacing);
    const std::int32_t width = std::min(*column, kMaxLabelColumn);

    Builder b(settings, *code, width, view);
    const Figures& f = s.figures;
    const ProductsSnapshot& p = s.products;
    const bool d = s.MoreDetails;
    const std::string kb = " " + b.text(texts::report::Kilobytes);
    const std::string mb = " " + b.text(texts::report::Megabytes);
    constexpr std::string_view one = " ", two = "  ", three = "   ";

    b.title();
    b.line(" ");
    b.subtotalsHeading();
    b.dashRule();
    b.figure(one, "F12", parseInt(s.EZlmTotalMem, "EZlmTotalMem"), 0, kb);
    if (editionOf(s.OSFlag).countsDirectory)
        b.figure(one, "F13", parseInt(s.ETdsTotalMem, "ETdsTotalMem"), 0, kb);
    if (editionOf(s.OSFlag).countsMirrored)
        b.figure(one, "F14", parseInt(s.EMrxTotalMem, "EMrxTotalMem"), 0, kb);
    b.dashRule();

    b.heading("F15");
    b.figure(two, "F16", f.FileCacheMem, 0, kb);
    if (d) {
        b.figure(two, "F17", s.EFilecache, 0, kb);
        // The calculator keeps at least one client; a count below that would divide by zero.
        b.figure(two, "F18", static_cast<ld>(f.FileCacheMem) / std::max<std::int32_t>(s.EClients, 1), 0, kb);
    }
    b.figure(two, "F19", s.BaseCoreOS, 0, kb);

    b.heading("F20");
    if (d) {
        b.figure(two, "F21", f.UsableDiskMB, 0, mb);
        b.figure(two, "F25", f.BlockSize, 0, kb);
        b.figure(two, "F26", f.DiskBlocksMB, 0, "");
        b.figure(two, "F27", f.TotalDiskBlocks, 0, "");
        if (static_cast<ld>(s.ETotalFiles) >= static_cast<ld>(f.AvgFileNumber))
            b.figure(two, "F23", s.ETotalFiles, 0, "");
        else
            b.figure(two, "F24", f.AvgFileNumber, 0, "");
        b.figure(two, "F22", f.AvgFileSize, 0, kb);
    }
    b.figure(two, "F28", f.MediaMem, 2, kb);
    b.figure(two, "F29", f.CacheFATmem, 2, kb);
    b.figure(two, "F30", f.DETtotalMem, 2, kb);
    if (d && editionOf(s.OSFlag).countsDirectory) {
        b.figure(two, "F31", f.DETsuballocMem, 2, kb);
        b.figure(two, "F32", f.DETcompMem, 2, kb);
    }
    b.figure(two, "F33", f.NSTotalMem, 2, kb);
    if (d) {
        b.figureWithLabel(three, texts::report::MacNameSpace, f.NSDETmac, 2, kb);
        b.figureWithLabel(three, texts::report::Os2NameSpace, f.NSDETos2, 2, kb);
        b.figureWithLabel(three, texts::report::NfsNameSpace, f.NSDETnfs, 2, kb);
    }
    b.figure(two, "F34", f.CDTotalMem, 2, kb);
    if (d) {
        b.figure(three, "F35", f.CDDET, 2, kb);
        b.figure(three, "F36", f.CDFAT, 2, kb);
    }
    b.dashRule();

    b.figure(one, "F37", parseInt(s.EProductTotalMem, "EProductTotalMem"), 2, kb);
    if (d) {
        // The check boxes decide, not the figures: a checked box prints even a figure of 0.
        if (p.CBoxKVMacEnable) b.figure(two, "F40", p.MacMem, 0, kb);
        if (p.CBoxQRXenabled) b.figure(two, "F41", p.RouterMem, 0, kb);
        if (p.CBNMS) b.figure(two, "F42", p.AgentsMem, 0, kb);
        if (p.CBnmsAgent) b.fixedAmount("F43", kb);
        if (p.CBtrafAgent) b.fixedAmount("F44", kb);
        if (p.CBKVC) b.figure(two, "F45", p.ConnectMem, 0, kb);
        if (p.CBVideo) b.figure(two, "F46", p.VideoMem, 0, kb);
    }
    b.dashRule();

    const std::int64_t total = b.figure(one, "F38", f.TotalSRVkb, 2, kb);
    b.line(std::string(static_cast<std::size_t>(total), '='));
    b.line("");
    b.line("");
    b.line(std::string(kBanner));
    for (const TextKey& closing : kClosing)
        b.line("    " + b.text(closing));
}

std::vector<std::string> BuildReport(const ReportSnapshot& snapshot, const SettingsReader& settings) {
    ReportLines view;
    BuildReport(snapshot, settings, view);
    return std::move(view.lines);
}

ReportSnapshot reportSnapshot(const CalcInputs& in, const Figures& figures, std::int32_t totalFiles,
                              const ProductsSnapshot& products, bool moreDetails) {
    ReportSnapshot s;
    s.OSFlag = in.osFlag;
    s.BaseCoreOS = in.baseCoreOS;
    s.figures = figures;
    s.EClients = in.clients;
    s.ETotalFiles = totalFiles;
    s.EFilecache = in.fileCachePerClient;
    s.EZlmTotalMem = in.modulesText;
    s.ETdsTotalMem = in.directoryText;
    s.EMrxTotalMem = in.mirroredText;
    s.EProductTotalMem = in.productsText;
    s.products = products;
    s.MoreDetails = moreDetails;
    return s;
}

} // namespace mq
