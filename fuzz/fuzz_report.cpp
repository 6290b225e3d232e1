// The report builder on a language section built from the input (random labels, a random
// "Stats_Spacing", sometimes a missing key) and a configuration taken from the input's bytes.

#include "FuzzCheck.h"

#include "model/Numbers.h"
#include "model/ReportBuilder.h"
#include "settings/Errors.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A value that stays on its INI line.
std::string oneLineValue(FuzzedDataProvider& in, std::size_t maxLength) {
    std::string value = in.ConsumeRandomLengthString(maxLength);
    // A line break in the value would end its line early and let the rest be read as a key or
    // section of its own. A blank in its place keeps the length.
    for (char& c : value)
        if (c == '\n' || c == '\r') c = ' ';
    return value;
}

// Two of the four draws fall to the default, so about half the figures are plain sizes from 0 to
// 10 million. Case 1 adds whole numbers, some of them negative.
float figure(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return in.ConsumeFloatingPoint<float>(); // anything, infinities and NaN included
    case 1:
        return static_cast<float>(in.ConsumeIntegralInRange(-100000, 10000000));
    default:
        return in.ConsumeFloatingPointInRange<float>(0.0f, 1e7f);
    }
}

// The snapshot holds these totals as text, so the builder is given whole numbers as well as up to
// 16 arbitrary characters that need not parse.
std::string subTotal(FuzzedDataProvider& in) {
    return in.ConsumeBool() ? std::to_string(in.ConsumeIntegral<std::int32_t>())
                            : in.ConsumeRandomLengthString(16);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);

    std::string ini =
        "[MQUIL]\nLanguage=" + (in.ConsumeBool() ? std::string("ENGLISH") : oneLineValue(in, 8)) + "\n";
    ini += "[" + std::string(in.ConsumeBool() ? "ENG" : "eng") + "]\n";
    // The title label is missing about one time in sixteen. It is also missing once the input is
    // used up, because the draw then gives the lowest value of its range, 0.
    if (in.ConsumeIntegralInRange(0, 15) != 0) ini += "F1=Server Statistics\n";
    switch (in.ConsumeIntegralInRange(0, 3)) {
    case 0:
        break; // the default spacing
    case 1:
        ini += "Stats_Spacing=" + std::to_string(in.ConsumeIntegral<std::int32_t>()) + "\n";
        break;
    case 2:
        ini += "Stats_Spacing=" + std::to_string(in.ConsumeIntegralInRange(-10, 2000)) + "\n";
        break;
    default:
        ini += "Stats_Spacing=" + oneLineValue(in, 12) + "\n";
        break;
    }
    // Each of the 37 labels is dropped about one time in eight, so a long input usually lacks four
    // or five of them.
    for (int n = 10; n <= 46; ++n)
        if (in.ConsumeIntegralInRange(0, 7) != 0)
            ini += "F" + std::to_string(n) + "=" + oneLineValue(in, 64) + "\n";

    mq::ReportSnapshot s;
    s.OSFlag = in.ConsumeIntegralInRange(0, 7);
    s.BaseCoreOS = in.ConsumeIntegral<std::int32_t>();
    // The table holds pointers to members, so a figure added to it is filled here without a change
    // to this loop.
    for (const mq::FigureField& field : mq::kFigureFields)
        s.figures.*field.member = figure(in);
    s.EClients = in.ConsumeIntegral<std::int32_t>();
    s.ETotalFiles = in.ConsumeIntegral<std::int32_t>();
    s.EFilecache = in.ConsumeIntegral<std::int32_t>();
    s.EZlmTotalMem = subTotal(in);
    s.ETdsTotalMem = subTotal(in);
    s.EMrxTotalMem = subTotal(in);
    s.EProductTotalMem = subTotal(in);
    mq::ProductsSnapshot& p = s.products;
    for (bool* box : {&p.CBoxKVMacEnable, &p.CBoxQRXenabled, &p.CBNMS, &p.CBnmsAgent, &p.CBtrafAgent,
                      &p.CBKVC, &p.CBVideo})
        *box = in.ConsumeBool();
    for (float* value : {&p.MacMem, &p.RouterMem, &p.AgentsMem, &p.ConnectMem, &p.VideoMem})
        *value = figure(in);
    s.MoreDetails = in.ConsumeBool();

    const mq::SettingsReader settings(mq::IniFile::fromText(ini));
    mq::ReportLines view;
    const std::string before = "\nbefore"; // no label holds a line break
    // The view starts with a line the builder cannot write itself, which lets the checks below
    // tell an untouched view from an emptied one.
    view.lines = {before};
    try {
        mq::BuildReport(s, settings, view);
    } catch (const mq::FatalSettingsError&) {
        FUZZ_CHECK(view.lines == std::vector<std::string>{before}); // left as it was
        return 0;
    } catch (const mq::ConversionError&) {
        // A failed conversion may leave part of a report behind, so only the first line is
        // checked, not the length.
        FUZZ_CHECK(view.lines.empty() || view.lines.front() != before); // emptied first
        return 0;
    }
    FUZZ_CHECK(view.lines.size() >= 20);
    FUZZ_CHECK(view.lines.back() == "    the README file of the Memquill project");
    // No line is wider than the label column, the widest label and the widest figure allow.
    for (const std::string& line : view.lines)
        FUZZ_CHECK(line.size() <= static_cast<std::size_t>(mq::kMaxLabelColumn) + 4 * 64 + 32);
    // The figure is padded to 10 characters without decimals and to 13 with two, and a longer text
    // is kept whole. At 0 decimals "1234" must come back as 10 characters ending in it, and an
    // 11-character text as 11.
    for (int decimals : {0, 2}) {
        const long double value = s.figures.TotalSRVkb;
        const std::string figure = mq::ReportFigure(decimals, value);
        const std::string text = mq::figureText(value, decimals);
        FUZZ_CHECK(figure.size() == std::max<std::size_t>(decimals == 0 ? 10 : 13, text.size()));
        FUZZ_CHECK(figure.ends_with(text));
    }
    return 0;
}
