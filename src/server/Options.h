#pragma once

#include "server/OptionTable.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace mq::server {

// The option store: the options given for one server, each checked and brought to its normal form
// as it is set (the table of options and its look-up are in server/OptionTable.h).

// A usage error: bad options, bad values, options that do not go together. `option`, when set, is
// the option the message is about, so that a sizing file can name the line it came from.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message, std::optional<Opt> option = std::nullopt)
        : std::runtime_error(message), option(option) {}
    std::optional<Opt> option;
};

// A value as messages quote it: whole when short, else its start (never part of a UTF-8 character)
// and its length, so that a message stays short whatever the input; its bytes shown visibly
// (settings/VisibleText.h), so that it is safe to print.
std::string excerpt(std::string_view text);

// Where a set of options came from: how they are named in messages.
enum class Source : std::uint8_t {
    CommandLine, // option '--clients'
    File,        // key 'clients' (the message gets the file and the line in front)
    Batch,       // key 'clients'
};

// The options given for one server (and the tool options, on the command line): each value is
// checked and normalised when it is set (numbers as decimal text, names as their canonical names).
class Given {
public:
    explicit Given(Source source = Source::CommandLine) : source_(source) {}

    bool has(Opt id) const { return (present_ & bit(id)) != 0; }
    // One bit per option, by its place in Opt.
    std::uint64_t present() const { return present_; }
    const std::string& value(Opt id) const { return entries_[index(id)].value; }
    std::int32_t number(Opt id, std::int32_t fallback) const {
        return has(id) ? entries_[index(id)].number : fallback;
    }
    // The line of a sizing file the option came from; 0 for the command line.
    int line(Opt id) const { return entries_[index(id)].line; }
    Source source() const { return source_; }

    // Checks and stores one value (flags take "true"); `line` is the sizing file's line or 0.
    // Throws UsageError naming the option, also when it was already given from the same source.
    void set(Opt id, std::string_view value, int line = 0);
    void erase(Opt id) {
        entries_[index(id)] = Entry{};
        present_ &= ~bit(id);
    }
    // Forgets every option; the values keep their room for the next batch line.
    void clear() {
        for (std::uint64_t touched = touched_; touched != 0; touched &= touched - 1) {
            Entry& e = entries_[static_cast<std::size_t>(std::countr_zero(touched))];
            e.line = 0;
            e.value.clear();
        }
        present_ = touched_ = 0;
    }

    // "option '--x'" or "key 'x'" as this set's source names it.
    std::string name(Opt id) const;

    // The command line over a sizing file: the command line's values replace the file's, and a
    // sub-total given on the command line (as its text or by its dialog) drops the file's other way
    // of giving that sub-total.
    void overrideWith(const Given& commandLine);

private:
    struct Entry {
        int line = 0;
        Source source = Source::CommandLine;
        std::int32_t number = 0; // the value of a number option
        std::string value;
    };
    static std::size_t index(Opt id) { return static_cast<std::size_t>(id); }
    static std::uint64_t bit(Opt id) { return std::uint64_t{1} << index(id); }
    static_assert(kOptionCount <= 64, "one bit per option");
    Source source_;
    std::uint64_t present_ = 0;
    std::uint64_t touched_ = 0; // entries written since the last clear()
    std::array<Entry, kOptionCount> entries_{};
};

} // namespace mq::server
