/*
 * Checks one option value at a time, brings it to a normal form and keeps it in the slot of its
 * option, with a bit mask saying which slots hold a given value. Given::set() branches on the
 * option's kind, and its failures all leave through one helper that throws a UsageError worded by
 * name() and, for quoted values, shortened by excerpt(). Given::overrideWith() then lays one such
 * set over another, removing what would contradict it before copying.
 */
#include "server/Options.h"

#include "model/Numbers.h"
#include "settings/VisibleText.h"

#include <algorithm>
#include <span>

namespace mq::server {

namespace {

std::string inQuotes(std::string_view s) {
    return "'" + excerpt(s) + "'";
}

// On the last item find() returns npos, so substr() takes all that is left. kModuleNames has no
// such name, and set() asks here first so that the message can give the reason.
bool containsOptivol(std::string_view list) {
    while (true) {
        const auto comma = list.find(',');
        if (sameName(list.substr(0, comma), "optivol")) return true;
        if (comma == std::string_view::npos) return false;
        list.remove_prefix(comma + 1);
    }
}

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

constexpr std::string_view kYes[] = {"true", "yes", "on", "1"};
constexpr std::string_view kNo[] = {"false", "no", "off", "0"};

// The empty result means the text is neither word, which set() must tell apart from a plain false.
std::optional<bool> flagValue(std::string_view text) {
    for (std::string_view yes : kYes)
        if (sameName(text, yes)) return true;
    for (std::string_view no : kNo)
        if (sameName(text, no)) return false;
    return std::nullopt;
}

} // namespace

std::string excerpt(std::string_view text) {
    constexpr std::size_t kWhole = 64, kStart = 48;
    // A text of 64 bytes is still whole, one of 65 is cut. If a two-byte character fills bytes 47
    // and 48 of a 70-byte text, the cut steps back from 48 to 47 and the note says 70 bytes, the
    // full length.
    if (text.size() <= kWhole) return visibleText(text);
    std::size_t cut = kStart;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) // a continuation byte
        --cut;
    return visibleText(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string Given::name(Opt id) const {
    const Entry& e = entries_[index(id)];
    // An option that is not held goes by the set's own source: clear() leaves the old source in
    // the entry, so it means nothing without the present bit. After overrideWith() one set can
    // hold entries of both sources.
    const Source source = has(id) ? e.source : source_;
    if (source == Source::CommandLine) return "option " + inQuotes("--" + std::string(info(id).name));
    return "key " + inQuotes(info(id).name);
}

void Given::set(Opt id, std::string_view value, int line) {
    const OptionInfo& o = info(id);
    Entry& e = entries_[index(id)];
    const Source source = line > 0 ? Source::File : source_;
    const bool given = has(id);
    const auto fail = [&](const std::string& what) {
        // The message names the option as this value gives it, and points at its line.
        touched_ |= bit(id);
        // A refused value leaves its line in the entry without setting the present bit, so
        // touched_ must record it for clear() to reset it.
        e.source = source;
        e.line = line;
        throw UsageError(name(id) + " " + what, id);
    };
    // Only a repeat from the same source is refused; a value from another source replaces the one
    // held.
    if (given && e.source == source) fail("is given twice");
    // The normal form goes straight into the entry once the value has passed its checks, so that
    // the entry's room is reused line after line; a list is built up first.
    std::int32_t number = 0;
    switch (o.kind) {
    case Kind::Flag: {
        const auto on = flagValue(value);
        if (!on) fail("is true or false, not " + inQuotes(value));
        // An option that is off is stored as absent, so has() alone tells whether a flag is on.
        if (!*on) {
            erase(id);
            return;
        }
        e.value.assign(std::string_view("true"));
        break;
    }
    case Kind::Number: {
        const auto n = tryParseInt(value);
        if (!n) fail("needs a whole number, not " + inQuotes(value));
        if (*n < o.minimum || *n > o.maximum)
            fail("must lie between " + std::to_string(o.minimum) + " and " + std::to_string(o.maximum) +
                 ", not " + excerpt(value));
        // Stays 0 for the other kinds, and reaches the entry at the end, where number() reads it.
        number = *n;
        // Plain digits are already the normal form, as batch lines mostly give them.
        if (!value.empty() && value.size() <= 10 && value.front() > '0' &&
            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
            e.value.assign(value);
        else
            e.value = std::to_string(*n);
        break;
    }
    case Kind::Text:
        e.value.assign(value);
        break;
    case Kind::Choice: {
        if (id == Opt::Report) {
            // The report levels are matched exactly: no other spelling is accepted.
            if (value != "normal" && value != "detailed")
                fail("must be " + acceptedNames(id) + ", not " + inQuotes(value));
            e.value.assign(value);
            break;
        }
        const auto i = nameIndex(id, value);
        if (!i) fail("must be " + acceptedNames(id) + ", not " + inQuotes(value));
        // Later code looks this text up again and uses the index without testing it, so only a
        // canonical name may be stored.
        e.value.assign(canonicalName(id, *i));
        break;
    }
    case Kind::List: {
        if (id == Opt::Modules && containsOptivol(value))
            fail("cannot list OPTIVOL: it follows CD support ('--cd-mb', '--cd-files') as in the window");
        std::array<bool, std::max(kModuleNames.size(), kProtocolNames.size())> seen{};
        // Any list option other than Modules is matched against the protocols; a further list
        // needs its own case here.
        const std::span<const std::string_view> names =
            id == Opt::Modules ? std::span<const std::string_view>(kModuleNames) : kProtocolNames;
        std::string_view rest = value;
        // A blank list is accepted and stored as an empty text with the option present, whereas a
        // blank item beside a comma is refused.
        bool emptyList = trimBlanks(rest).empty();
        while (!emptyList) {
            const auto comma = rest.find(',');
            const std::string_view item = trimBlanks(rest.substr(0, comma));
            const auto i = nameIndex(id, item);
            if (!i)
                fail(item.empty() ? "has an empty name in " + inQuotes(value)
                                  : "takes " + acceptedNames(id) + ", not " + inQuotes(item));
            if (seen[*i]) fail("names " + std::string(canonicalName(id, *i)) + " twice");
            seen[*i] = true;
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
        // Canonical names in the window's order.
        std::string normal;
        // The input "ppp, TCP/IP" marks places 5 and 1 and comes out as "tcp-ip,ppp", so two
        // spellings of one choice are stored alike.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (seen[i]) {
                if (!normal.empty()) normal += ',';
                normal += names[i];
            }
        e.value = std::move(normal);
        break;
    }
    }
    // Set only after the checks that can throw, so a refused value never becomes present.
    present_ |= bit(id);
    touched_ |= bit(id);
    e.line = line;
    e.source = source;
    e.number = number;
}

void Given::overrideWith(const Given& commandLine) {
    // The removals need a pass of their own: erasing while copying could drop a value just taken
    // from the command line.
    for (const OptionInfo& o : kOptionTable) {
        if (!commandLine.has(o.id)) continue;
        if (o.subTotal != SubTotal::None)
            for (const OptionInfo& other : kOptionTable)
                if (other.subTotal == o.subTotal && other.raw != o.raw) erase(other.id);
    }
    for (const OptionInfo& o : kOptionTable)
        if (commandLine.has(o.id)) {
            // The whole entry is copied, source and line included, so name() still words it as a
            // command line option.
            entries_[index(o.id)] = commandLine.entries_[index(o.id)];
            present_ |= bit(o.id);
            touched_ |= bit(o.id);
        }
}

} // namespace mq::server
