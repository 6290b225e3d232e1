#include "cli/Estimate.h"

#include "cli/FloatText.h"
#include "model/Calculation.h"
#include "model/DirectoryServices.h"
#include "model/Edition.h"
#include "model/MirroredServer.h"
#include "model/Numbers.h"
#include "server/ServerFile.h"
#include "settings/VisibleText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#ifndef MEMQUILL_VERSION
#error "MEMQUILL_VERSION is set by the build from the project's version"
#endif

namespace mq::cli {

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
    out.calc = server.inputs();
    productsOutcome(server.products(), out.products);
    server.calculate();
    const ServerDocument::Calculator& c = server.calculator();
    out.figures = server.figures();
    out.totalFiles = c.totalFiles.value();
    out.texts.totalKB = c.resultKb;
    out.texts.totalMB = c.resultMb;
}

std::optional<Opt> unparsedSubTotal(const CalcInputs& in) {
    if (!tryParseInt(in.modulesText)) return Opt::ModulesKb;
    if (!tryParseInt(in.productsText)) return Opt::ProductsKb;
    if (countsDirectory(in.osFlag) && !tryParseInt(in.directoryText)) return Opt::TdsKb;
    if (countsMirrored(in.osFlag) && !tryParseInt(in.mirroredText)) return Opt::MrxKb;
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

ReportSnapshot reportSnapshot(const Estimate& e, bool details) {
    return mq::reportSnapshot(e.calc, e.figures, e.totalFiles, e.products.snapshot, details);
}

namespace {

// The length of a valid UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8Length(std::string_view s) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(0);
    std::size_t n;
    std::uint32_t code;
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    if (s.size() < n) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (b(i) & 0x3F);
    }
    const bool overlong = (n == 2 && code < 0x80) || (n == 3 && code < 0x800) || (n == 4 && code < 0x10000);
    if (overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return n;
}

// Appends to a text through a small buffer: one room check per piece instead of the string's
// growth logic, which costs more than the pieces themselves at batch rates.
// A key with its punctuation, padded so that it is copied as one fixed-size block.
struct Key {
    char text[32] = {};
    std::size_t size = 0;
    explicit Key(std::string_view s) : size(s.size()) {
        if (size >= sizeof text) std::abort(); // the keys are the option and figure names: never
        s.copy(text, size);
    }
};

class Appender {
public:
    explicit Appender(std::string& out) : out_(out) {}
    ~Appender() { flush(); }
    Appender(const Appender&) = delete;
    Appender& operator=(const Appender&) = delete;

    [[gnu::always_inline]] void put(char c) {
        if (p_ == end_) flush();
        *p_++ = c;
    }
    [[gnu::always_inline]] void put(std::string_view s) {
        if (s.size() > static_cast<std::size_t>(end_ - p_)) return putLong(s);
        if (!s.empty()) std::memcpy(p_, s.data(), s.size()); // an empty view may hold no pointer
        p_ += s.size();
    }
    [[gnu::always_inline]] void put(const Key& key) {
        char* at = room(sizeof key.text);
        std::memcpy(at, key.text, sizeof key.text); // the padding is overwritten by what follows
        p_ = at + key.size;
    }
    // Room for `n` characters (at most 64), to be written at the returned place and then passed on.
    char* room(std::size_t n) {
        if (n > static_cast<std::size_t>(end_ - p_)) flush();
        return p_;
    }
    void advance(char* to) { p_ = to; }
    [[gnu::noinline]] void flush() {
        out_.append(buffer_, static_cast<std::size_t>(p_ - buffer_));
        p_ = buffer_;
    }

private:
    [[gnu::noinline]] void putLong(std::string_view s) {
        flush();
        if (s.size() > sizeof buffer_) {
            out_.append(s);
            return;
        }
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
    }

    std::string& out_;
    char buffer_[4096];
    char* p_ = buffer_;
    char* const end_ = buffer_ + sizeof buffer_;
};

template <class Integer> void putNumber(Integer value, Appender& out) {
    char* at = out.room(24);
    out.advance(std::to_chars(at, at + 24, value).ptr);
}

// The shortest text that reads back as the same 4-byte figure; JSON has no infinities.
void putNumber(float value, Appender& out) {
    if (!std::isfinite(value)) {
        out.put("null");
        return;
    }
    // Most figures are whole numbers, and below 100000 the shortest text of one is its digits:
    // the general shortest-text search costs a few hundred instructions per figure.
    if (value > -100000.0f && value < 100000.0f &&
        value == static_cast<float>(static_cast<std::int32_t>(value)) &&
        !(value == 0 && std::signbit(value))) {
        putNumber(static_cast<std::int32_t>(value), out);
        return;
    }
    char* at = out.room(32);
    if (char* end = writeShortFloat(value, at)) {
        out.advance(end);
        return;
    }
    out.advance(std::to_chars(at, at + 32, value).ptr);
}

// A decimal number as a spreadsheet reads one: a sign, digits with a point, an exponent.
bool isNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == text.size();
}

// A CSV field: quoted when it holds a separator, a quote or a line break. A text that a spreadsheet
// would take for a formula (it starts with "=", "+", "-", "@", a tab or a carriage return and is no
// number) gets a "'" in front, so that it shows as the text it is and runs nothing.
void putCsvField(std::string_view text, Appender& out) {
    const bool formula = !text.empty() &&
                         std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
                         !isNumber(text);
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        if (formula) out.put('\'');
        out.put(text);
        return;
    }
    out.put('"');
    if (formula) out.put('\'');
    for (char c : text) {
        if (c == '"') out.put('"');
        out.put(c);
    }
    out.put('"');
}

void putJsonString(std::string_view text, Appender& out) {
    out.put('"');
    std::size_t plain = 0; // start of the run of bytes copied as they are
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = c >= 0x80 ? utf8Length(text.substr(i)) : 0;
        if (n > 0) {
            i += n;
            continue;
        }
        out.put(text.substr(plain, i - plain));
        switch (c) {
        case '"':
            out.put("\\\"");
            break;
        case '\\':
            out.put("\\\\");
            break;
        case '\n':
            out.put("\\n");
            break;
        case '\t':
            out.put("\\t");
            break;
        case '\r':
            out.put("\\r");
            break;
        default:
            if (c < 0x20) {
                constexpr char hex[] = "0123456789abcdef";
                out.put("\\u00");
                out.put(hex[c >> 4]);
                out.put(hex[c & 15]);
            } else {
                out.put("\xEF\xBF\xBD"); // not UTF-8
            }
        }
        plain = ++i;
    }
    out.put(text.substr(plain));
    out.put('"');
}

template <class F> void forEachInput(const Given& given, F&& f) {
    for (std::size_t i = 0; i < kServerOptionCount; ++i) {
        const auto id = static_cast<Opt>(i);
        const OptionInfo& o = info(id);
        if (given.has(id))
            f(o, std::string_view(given.value(id)));
        else if (!o.defaultValue.empty())
            f(o, o.defaultValue);
    }
}

std::size_t resultColumns() {
    std::size_t columns = 0;
    forEachResultValue(Estimate{}, [&](std::string_view, auto) { ++columns; });
    return columns;
}

} // namespace

void appendJsonString(std::string_view text, std::string& out) {
    Appender a(out);
    putJsonString(text, a);
}

void appendJson(const Estimate& e, const Given& given, std::string& out) {
    // Each key with its punctuation, written in one piece: {"OSFlag": ,"BaseCoreOS": ...
    static const std::vector<Key> keys = [] {
        std::vector<Key> k;
        forEachResultValue(Estimate{}, [&](std::string_view name, auto) {
            k.emplace_back((k.empty() ? "{\"" : ",\"") + std::string(name) + "\":");
        });
        return k;
    }();
    Appender a(out);
    std::size_t key = 0;
    forEachResultValue(e, [&](std::string_view, auto value) {
        a.put(keys[key++]);
        if constexpr (std::is_same_v<decltype(value), std::string_view>)
            putJsonString(value, a);
        else
            putNumber(value, a);
    });
    static const std::vector<Key> inputKeys = [] {
        std::vector<Key> k;
        for (std::size_t i = 0; i < kServerOptionCount; ++i)
            k.emplace_back("\"" + std::string(info(static_cast<Opt>(i)).name) + "\":");
        return k;
    }();
    a.put(",\"inputs\":");
    char separator = '{';
    forEachInput(given, [&](const OptionInfo& o, std::string_view value) {
        a.put(separator);
        separator = ',';
        a.put(inputKeys[static_cast<std::size_t>(o.id)]);
        if (o.kind == Kind::Flag)
            a.put("true");
        else if (o.kind == Kind::Number)
            a.put(value); // normalised decimal digits
        else
            putJsonString(value, a);
    });
    if (separator == '{') a.put('{');
    a.put("}}");
}

void appendCsvHeader(std::string& out) {
    Appender a(out);
    a.put("line,error");
    forEachResultValue(Estimate{}, [&](std::string_view name, auto) {
        a.put(',');
        a.put(name);
    });
    for (std::size_t i = 0; i < kServerOptionCount; ++i) {
        a.put(",inputs.");
        a.put(info(static_cast<Opt>(i)).name);
    }
}

void appendCsvRow(std::size_t line, const Estimate& e, const Given& given, std::string& out) {
    Appender a(out);
    putNumber(static_cast<std::uint64_t>(line), a);
    a.put(',');
    forEachResultValue(e, [&](std::string_view, auto value) {
        a.put(',');
        if constexpr (std::is_same_v<decltype(value), std::string_view>)
            putCsvField(value, a);
        else
            putNumber(value, a);
    });
    std::array<std::string_view, kServerOptionCount> inputs{};
    forEachInput(given, [&](const OptionInfo& o, std::string_view value) {
        inputs[static_cast<std::size_t>(o.id)] = value;
    });
    for (std::string_view value : inputs) {
        a.put(',');
        putCsvField(value, a);
    }
}

void appendCsvError(std::size_t line, std::string_view error, std::string& out) {
    static const std::size_t columns = resultColumns();
    Appender a(out);
    putNumber(static_cast<std::uint64_t>(line), a);
    a.put(',');
    putCsvField(visibleText(error), a);
    for (std::size_t i = 0; i < columns + kServerOptionCount; ++i)
        a.put(',');
}

} // namespace mq::cli
