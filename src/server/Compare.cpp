/*
 * Compares two estimates value by value and lays the result out as text. values() flattens an
 * Estimate into named int, float or string values; compareServers() pairs two such lists by
 * position, shows both sides with show() and computes B - A with difference(), then collects the
 * server options whose inputText() differs. compareLines() turns that into padded columns and
 * compareText() joins the lines. Equality is judged on the shown text, not on the underlying
 * value.
 */
#include "server/Compare.h"

#include "model/Numbers.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <type_traits>
#include <variant>

namespace mq::server {

namespace {

using ld = long double;
using Value = std::variant<std::int32_t, float, std::string>;

std::string padRight(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// A right-aligned cell that keeps one blank before its text however long the text is.
std::string cell(const std::string& s, std::size_t width) {
    return s.size() < width ? std::string(width - s.size(), ' ') + s : " " + s;
}

std::string trimmed(std::string s) {
    // For an all-blank text the search gives npos, and erasing that many characters leaves it
    // empty.
    s.erase(0, s.find_first_not_of(' '));
    return s;
}

std::vector<std::pair<std::string, Value>> values(const Estimate& e) {
    std::vector<std::pair<std::string, Value>> v;
    forEachResultValue(e, [&](std::string_view name, auto value) {
        if constexpr (std::is_same_v<decltype(value), std::string_view>)
            v.emplace_back(std::string(name), std::string(value));
        else
            v.emplace_back(std::string(name), value);
    });
    return v;
}

std::string show(const Value& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) {
        char buffer[32];
        // to_chars writes the shortest text that reads back as the same float, so two different
        // floats never look equal in a row.
        return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, *f).ptr);
    }
    const std::string& s = std::get<std::string>(v);
    return s.empty() ? "\"\"" : trimmed(s);
}

// A decimal text as the result texts hold it ("  -5.00", "82239.77"), or nothing.
std::optional<ld> decimalOf(const std::string& text) {
    const std::string s = trimmed(text);
    // strtold alone would also take "1e5", "0x10" or "inf"; the end check below refuses leftovers,
    // as in "1-2".
    if (s.empty() || s.find_first_not_of("-0123456789.") != std::string::npos) return std::nullopt;
    char* end = nullptr;
    const ld v = std::strtold(s.c_str(), &end);
    return end == s.c_str() + s.size() ? std::optional<ld>(v) : std::nullopt;
}

std::string signedText(std::string text) {
    text = trimmed(std::move(text));
    return text.starts_with('-') || text == "0" || text == "0.00" ? text : "+" + text;
}

// Both values must hold the same type, or std::get throws. Texts are tried as whole numbers first,
// then as decimals, and failing both are just called same or differs.
std::string difference(const Value& a, const Value& b) {
    // Widened to 64 bits first, since 2147483647 minus -1 does not fit in 32.
    if (std::holds_alternative<std::int32_t>(a))
        return signedText(
            std::to_string(std::int64_t{std::get<std::int32_t>(b)} - std::get<std::int32_t>(a)));
    if (std::holds_alternative<float>(a)) {
        // The difference of two 4-byte figures, shown as the figure it would be.
        const float d = static_cast<float>(static_cast<ld>(std::get<float>(b)) - std::get<float>(a));
        return signedText(show(d));
    }
    const std::string& sa = std::get<std::string>(a);
    const std::string& sb = std::get<std::string>(b);
    if (const auto ia = tryParseInt(sa), ib = tryParseInt(sb); ia && ib)
        return signedText(std::to_string(std::int64_t{*ib} - *ia));
    // A's text sets the decimals: "10.50" against "12" gives "+1.50".
    if (const auto da = decimalOf(sa), db = decimalOf(sb); da && db)
        return signedText(figureText(*db - *da, sa.find('.') != std::string::npos ? 2 : 0));
    return sa == sb ? "same" : "differs";
}

// A value option given with its default reads the same as one left out, so it is not listed as a
// difference.
std::string inputText(const Given& given, Opt id) {
    if (given.has(id)) return info(id).kind == Kind::Flag ? "true" : given.value(id);
    return info(id).defaultValue.empty() ? "-" : std::string(info(id).defaultValue);
}

// With width 16 a value of 15 characters gets one blank; one of 16 still gets its blank and makes
// the row one column wider.
constexpr std::size_t kNameWidth = 18, kValueWidth = 16;

} // namespace

Comparison compareServers(const Estimate& a, const Given& givenA, const Estimate& b, const Given& givenB) {
    Comparison c;
    const auto va = values(a), vb = values(b);
    c.figures.reserve(va.size());
    // Pairing by index needs both lists to carry the same names in the same order, and vb to be no
    // shorter than va.
    for (std::size_t i = 0; i < va.size(); ++i) {
        CompareRow row{va[i].first, show(va[i].second), show(vb[i].second),
                       difference(va[i].second, vb[i].second)};
        row.differs = row.a != row.b;
        c.figures.push_back(std::move(row));
    }
    for (std::size_t i = 0; i < kServerOptionCount; ++i) {
        const auto id = static_cast<Opt>(i);
        std::string ia = inputText(givenA, id), ib = inputText(givenB, id);
        if (ia != ib)
            c.inputs.push_back({std::string(info(id).name), std::move(ia), std::move(ib), {}, true});
    }
    return c;
}

std::vector<CompareLine> compareLines(const std::string& fileA, const std::string& fileB,
                                      const Comparison& c) {
    std::vector<CompareLine> lines{{"A: " + fileA}, {"B: " + fileB}, {""}};
    lines.push_back({padRight("figure", kNameWidth) + cell("A", kValueWidth) + cell("B", kValueWidth) +
                     cell("B - A", kValueWidth)});
    for (const CompareRow& row : c.figures)
        lines.push_back({padRight(row.name, kNameWidth) + cell(row.a, kValueWidth) +
                             cell(row.b, kValueWidth) + cell(row.difference, kValueWidth),
                         row.differs});
    lines.push_back({""});
    if (c.inputs.empty()) {
        lines.push_back({"The inputs are the same."});
        return lines;
    }
    lines.push_back({padRight("input", kNameWidth) + cell("A", kValueWidth) + cell("B", kValueWidth)});
    for (const CompareRow& row : c.inputs)
        lines.push_back(
            {padRight(row.name, kNameWidth) + cell(row.a, kValueWidth) + cell(row.b, kValueWidth), true});
    return lines;
}

std::string compareText(const std::string& fileA, const std::string& fileB, const Comparison& c) {
    std::string text;
    for (const CompareLine& line : compareLines(fileA, fileB, c))
        (text += line.text) += '\n';
    return text;
}

} // namespace mq::server
