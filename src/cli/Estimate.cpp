#include "cli/Estimate.h"

#include "cli/FloatText.h"
#include "model/Calculation.h"
#include "model/DirectoryServices.h"
#include "model/Edition.h"
#include "model/MirroredServer.h"
#include "model/Numbers.h"
#include "server/ServerFile.h"
#include "settings/VisibleText.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

namespace mq::cli {

namespace {

// The length of a valid UTF-8 sequence at the start of `s`, or 0.
std::size_t utf8Length(std::string_view s) {
    if (static_cast<unsigned char>(s[0]) < 0x80) return 1;
    std::uint32_t code;
    return utf8Sequence(s, code);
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
// The text of a 4-byte figure at `at`, which has room for 32 characters; returns its end.
char* writeNumber(float value, char* at) {
    if (!std::isfinite(value)) {
        std::memcpy(at, "null", 4);
        return at + 4;
    }
    // Most figures are whole numbers, whose shortest text are their digits (or, from a million on,
    // the scientific text when it is shorter): the general shortest-text search costs a few hundred
    // instructions per figure.
    if (value >= -16777216.0f && value <= 16777216.0f &&
        value == static_cast<float>(static_cast<std::int32_t>(value)) &&
        !(value == 0 && std::signbit(value))) {
        const auto whole = static_cast<std::int32_t>(value);
        if (whole > -100000 && whole < 100000) return std::to_chars(at, at + 32, whole).ptr;
        return writeWholeFloat(whole, at);
    }
    if (char* end = writeShortFloat(value, at)) return end;
    return std::to_chars(at, at + 32, value).ptr;
}

void putNumber(float value, Appender& out) {
    char* at = out.room(32);
    out.advance(writeNumber(value, at));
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

void appendCsvText(std::string_view text, std::string& out) {
    Appender a(out);
    putCsvField(text, a);
}

namespace {

// Each result key with its punctuation, written in one piece: {"OSFlag": ,"BaseCoreOS": ...
const std::vector<Key>& jsonKeys() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> k;
        forEachResultValue(Estimate{}, [&](std::string_view name, auto) {
            k.emplace_back((k.empty() ? "{\"" : ",\"") + std::string(name) + "\":");
        });
        return k;
    }();
    return keys;
}

// Each input key with its punctuation: "edition":
const std::vector<Key>& jsonInputKeys() {
    static const std::vector<Key> keys = [] {
        std::vector<Key> k;
        for (std::size_t i = 0; i < kServerOptionCount; ++i)
            k.emplace_back("\"" + std::string(info(static_cast<Opt>(i)).name) + "\":");
        return k;
    }();
    return keys;
}

template <class Value> void putJsonValue(Value value, Appender& a) {
    if constexpr (std::is_same_v<Value, std::string_view>)
        putJsonString(value, a);
    else
        putNumber(value, a);
}

template <class Value> void putCsvValue(Value value, Appender& a) {
    if constexpr (std::is_same_v<Value, std::string_view>)
        putCsvField(value, a);
    else
        putNumber(value, a);
}

template <class Value> void appendJsonValue(Value value, std::string& out) {
    Appender a(out);
    putJsonValue(value, a);
}

template <class Value> void appendCsvValue(Value value, std::string& out) {
    Appender a(out);
    putCsvValue(value, a);
}

void putJsonInput(const OptionInfo& o, std::string_view value, Appender& a) {
    a.put(jsonInputKeys()[static_cast<std::size_t>(o.id)]);
    if (o.kind == Kind::Flag)
        a.put("true");
    else if (o.kind == Kind::Number)
        a.put(value); // normalised decimal digits
    else
        putJsonString(value, a);
}

} // namespace

void appendJson(const Estimate& e, const Given& given, std::string& out) {
    const std::vector<Key>& keys = jsonKeys();
    Appender a(out);
    std::size_t key = 0;
    forEachResultValue(e, [&](std::string_view, auto value) {
        a.put(keys[key++]);
        putJsonValue(value, a);
    });
    a.put(",\"inputs\":");
    char separator = '{';
    forEachInput(given, [&](const OptionInfo& o, std::string_view value) {
        a.put(separator);
        separator = ',';
        putJsonInput(o, value, a);
    });
    if (separator == '{') a.put('{');
    a.put("}}");
}

// A row is fixed text with holes: one for each value the calculation writes, one for each swept
// input and, in CSV, one for the line. Each hole holds the text of its value in the row last written.
struct SweepRows::Hole {
    std::size_t at = 0;       // where it starts in row_
    std::size_t previous = 0; // the length of its text in row_ when the text changed its length
    std::string text;
};

namespace {

constexpr std::size_t kFigureCount = kFigureFields.size();
static_assert(sizeof(Figures) == kFigureCount * sizeof(float), "the figures are floats only");

std::size_t figureIndex(float Figures::*member) {
    static const Figures f{};
    return static_cast<std::size_t>(reinterpret_cast<const char*>(&(f.*member)) -
                                    reinterpret_cast<const char*>(&f)) /
           sizeof(float);
}

// A text of digits with at most a point and a leading minus (the result texts as the calculation
// writes them): JSON needs no escaping for it, and CSV none when it does not start with a minus.
bool plainNumber(std::string_view text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-')) return false;
    return true;
}

} // namespace

SweepRows::SweepRows(Format format) : format_(format) {}
SweepRows::~SweepRows() = default;

void SweepRows::prepare(const Estimate& e, const Sweep& sweep) {
    const bool json = format_ == Format::Json;
    figureHole_.fill(-1);
    std::string text;
    const auto hole = [&](std::int32_t& place) {
        place = static_cast<std::int32_t>(holes_.size());
        texts_.emplace_back(std::move(text));
        text.clear();
        holes_.emplace_back();
        holes_.back().text.reserve(64);
        if (holes_.size() > 64) std::abort(); // one bit per hole in moved_: the row has about 26
    };
    const auto inputOf = [&](Opt id) -> std::int32_t* {
        for (std::size_t i = 0; i < sweep.inputs(); ++i)
            if (sweep.range(i).key == id) return &inputHole_[i];
        return nullptr;
    };
    if (!json) {
        hole(lineHole_);
        text += ','; // no error
    }
    std::size_t index = 0;
    forEachResultValue(e, [&](std::string_view name, auto value) {
        if (json) {
            text += index == 0 ? "{\"" : ",\"";
            (text += name) += "\":";
        } else {
            text += ',';
        }
        ++index;
        for (const FigureField& field : kFigureFields)
            if (field.name == name) return hole(figureHole_[figureIndex(field.member)]);
        if (name == "ETotalFiles") return hole(totalFilesHole_);
        if (name == "ETotalMemKB") return hole(kbHole_);
        if (name == "ETotalMemMB") return hole(mbHole_);
        // The rest of the result comes from what the calculation reads.
        if (json)
            appendJsonValue(value, text);
        else
            appendCsvValue(value, text);
    });
    const Given& given = sweep.given();
    if (json) {
        text += ",\"inputs\":";
        char separator = '{';
        forEachInput(given, [&](const OptionInfo& o, std::string_view value) {
            text += separator;
            separator = ',';
            if (std::int32_t* place = inputOf(o.id)) {
                (text += '"') += o.name;
                text += "\":";
                return hole(*place);
            }
            Appender a(text);
            putJsonInput(o, value, a);
        });
        if (separator == '{') text += '{';
        text += "}}";
    } else {
        std::array<std::string_view, kServerOptionCount> inputs{};
        forEachInput(given, [&](const OptionInfo& o, std::string_view value) {
            inputs[static_cast<std::size_t>(o.id)] = value;
        });
        for (std::size_t i = 0; i < kServerOptionCount; ++i) {
            text += ',';
            if (std::int32_t* place = inputOf(static_cast<Opt>(i))) {
                hole(*place);
                continue;
            }
            Appender a(text);
            putCsvField(inputs[i], a);
        }
    }
    texts_.emplace_back(std::move(text));
}

// Writes the hole's new text into the row in place when it keeps its length; otherwise marks the
// hole, and the row is laid out again once its holes are all written.
void SweepRows::write(Hole& hole, std::string_view text, std::size_t index) {
    if (laidOut_ && text.size() == hole.text.size()) {
        std::memcpy(row_.data() + hole.at, text.data(), text.size());
        std::memcpy(hole.text.data(), text.data(), text.size());
        return;
    }
    hole.previous = hole.text.size();
    hole.text.assign(text);
    moved_ |= std::uint64_t{1} << index;
}

void SweepRows::append(std::size_t line, const Estimate& e, const Sweep& sweep, std::string& out) {
    const bool json = format_ == Format::Json;
    const bool first = holes_.empty();
    if (first) prepare(e, sweep);
    char buffer[32];
    // The figures that changed, found by comparing their bits.
    std::array<std::uint32_t, kFigureCount> bits;
    std::memcpy(bits.data(), &e.figures, sizeof bits);
    for (std::size_t i = 0; i < kFigureCount; ++i) {
        if (!first && bits[i] == figureBits_[i]) continue;
        figureBits_[i] = bits[i];
        if (figureHole_[i] < 0) continue;
        float value;
        std::memcpy(&value, &bits[i], sizeof value);
        const auto n = static_cast<std::size_t>(writeNumber(value, buffer) - buffer);
        const auto h = static_cast<std::size_t>(figureHole_[i]);
        write(holes_[h], {buffer, n}, h);
    }
    const auto number = [&](std::int32_t place, auto value) {
        const auto h = static_cast<std::size_t>(place);
        write(holes_[h],
              {buffer, static_cast<std::size_t>(std::to_chars(buffer, buffer + 24, value).ptr - buffer)}, h);
    };
    if (first || e.totalFiles != totalFiles_) {
        totalFiles_ = e.totalFiles;
        number(totalFilesHole_, e.totalFiles);
    }
    for (std::size_t i = 0; i < sweep.inputs(); ++i)
        if (first || sweep.value(i) != inputs_[i]) {
            inputs_[i] = sweep.value(i);
            number(inputHole_[i], inputs_[i]); // a number option's normal form is its decimal digits
        }
    if (lineHole_ >= 0) number(lineHole_, static_cast<std::uint64_t>(line));
    // The two result texts: digits, written as they are; anything else quoted as a row quotes it.
    const auto result = [&](std::int32_t place, const std::string& text, std::string& last) {
        if (!first && text == last) return;
        last = text;
        std::string quoted;
        if (json && plainNumber(text)) {
            ((quoted += '"') += text) += '"';
        } else if (!json && plainNumber(text) && (text.empty() || text.front() != '-')) {
            quoted = text;
        } else {
            Appender a(quoted);
            if (json)
                putJsonString(text, a);
            else
                putCsvField(text, a);
        }
        const auto h = static_cast<std::size_t>(place);
        write(holes_[h], quoted, h);
    };
    result(kbHole_, e.texts.totalKB, totalKB_);
    result(mbHole_, e.texts.totalMB, totalMB_);
    if (first) {
        for (std::size_t i = 0; i < holes_.size(); ++i) {
            row_ += texts_[i];
            holes_[i].at = row_.size();
            row_ += holes_[i].text;
        }
        row_ += texts_.back();
        laidOut_ = true;
        moved_ = 0;
    } else if (moved_ != 0) {
        // The row again from the last one: the pieces between the moved holes are copied as they
        // are, and each hole after the first moved one shifts by what the moved ones grew.
        std::ptrdiff_t growth = 0;
        for (std::uint64_t m = moved_; m != 0; m &= m - 1) {
            const Hole& h = holes_[static_cast<std::size_t>(std::countr_zero(m))];
            growth += static_cast<std::ptrdiff_t>(h.text.size()) - static_cast<std::ptrdiff_t>(h.previous);
        }
        next_.resize(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(row_.size()) + growth));
        char* to = next_.data();
        const char* last = row_.data();
        std::size_t from = 0;
        for (std::uint64_t m = moved_; m != 0; m &= m - 1) {
            const Hole& h = holes_[static_cast<std::size_t>(std::countr_zero(m))];
            std::memcpy(to, last + from, h.at - from);
            to += h.at - from;
            std::memcpy(to, h.text.data(), h.text.size());
            to += h.text.size();
            from = h.at + h.previous;
        }
        std::memcpy(to, last + from, row_.size() - from);
        std::ptrdiff_t shift = 0;
        for (std::size_t i = static_cast<std::size_t>(std::countr_zero(moved_)); i < holes_.size(); ++i) {
            Hole& h = holes_[i];
            h.at = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(h.at) + shift);
            if ((moved_ >> i) & 1)
                shift += static_cast<std::ptrdiff_t>(h.text.size()) - static_cast<std::ptrdiff_t>(h.previous);
        }
        row_.swap(next_);
        moved_ = 0;
    }
    out.append(row_);
}

void appendJsonNoResult(std::string_view message, const Given& given, Opt leftOut, std::string& out) {
    Appender a(out);
    a.put("{\"error\":");
    putJsonString(visibleText(message), a);
    a.put(",\"inputs\":");
    char separator = '{';
    forEachInput(given, [&](const OptionInfo& o, std::string_view value) {
        if (o.id == leftOut) return;
        a.put(separator);
        separator = ',';
        putJsonInput(o, value, a);
    });
    if (separator == '{') a.put('{');
    a.put("}}");
}

void appendCsvNoResult(std::size_t line, std::string_view message, const Given& given, Opt leftOut,
                       std::string& out) {
    static const std::size_t columns = resultColumns();
    Appender a(out);
    putNumber(static_cast<std::uint64_t>(line), a);
    a.put(',');
    putCsvField(visibleText(message), a);
    for (std::size_t i = 0; i < columns; ++i)
        a.put(',');
    std::array<std::string_view, kServerOptionCount> inputs{};
    forEachInput(given, [&](const OptionInfo& o, std::string_view value) {
        if (o.id != leftOut) inputs[static_cast<std::size_t>(o.id)] = value;
    });
    for (std::string_view value : inputs) {
        a.put(',');
        putCsvField(value, a);
    }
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
