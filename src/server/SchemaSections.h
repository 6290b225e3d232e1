#pragma once

// The sections of the server schema, one pair per part of the server, each pair in its own file
// (server/Schema*.cpp): `apply` checks the part's options and enters them into a document in the
// order a user works the window; `describe` gives the options that make a document hold what it
// holds. server/ServerSchema.cpp runs the sections in the order of the windows. Only the schema
// includes this header.

#include "model/Edition.h"
#include "server/ServerSchema.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace mq::server::schema {

// Throws UsageError about the option, named as its source names it.
[[noreturn]] void fail(const Given& given, Opt id, const std::string& what);

// Throws when the option is given and the edition's windows do not offer it
// (OptionInfo::offeredBy); `why` ends the message.
void refuseOffered(const Given& given, Opt id, const Edition& edition, std::string_view why);
inline void checkOffered(const Given& given, Opt id, const Edition& edition, std::string_view why = {}) {
    if (given.has(id) && !offered(id, edition)) refuseOffered(given, id, edition, why);
}

inline bool anyOf(const Given& given, std::initializer_list<Opt> ids) {
    return std::any_of(ids.begin(), ids.end(), [&](Opt id) { return given.has(id); });
}

// Whether any option of a sub-total's dialog is given: the dialog was used.
inline bool dialogGiven(const Given& given, SubTotal subTotal) {
    return (given.present() & subTotalBits(subTotal, false)) != 0;
}

// Takes `name` off the front of a stored list when the list starts with it.
inline bool takeName(std::string_view& list, std::string_view name) {
    const std::size_t n = name.size();
    // The item's end first: most names differ from the item in their length.
    if (list.size() < n || (list.size() > n && list[n] != ',') || list.compare(0, n, name) != 0) return false;
    list.remove_prefix(std::min(list.size(), n + 1));
    return true;
}

// Which of the names a stored list holds. Given::set stores a list as canonical names in the order
// of `Names`, so one pass over it answers for every name. The names are a template argument, so
// that each comparison is made with a name of known length.
template <const auto& Names> std::array<bool, Names.size()> listed(std::string_view list) {
    std::array<bool, Names.size()> found{};
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((found[I] = takeName(list, Names[I])), ...);
    }
    (std::make_index_sequence<Names.size()>{});
    return found;
}

inline void setNumber(Given& g, Opt id, std::int64_t value) {
    g.set(id, std::to_string(value));
}

inline void setFlag(Given& g, Opt id, bool on) {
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

// The calculator: a fresh show of the edition's calculator is filled in.
void applyCalculator(const Given& given, const Edition& edition, ServerDocument& server);
void describeCalculator(const ServerDocument& server, const Edition& edition, Given& g);

// The sizing dialogs and the products window: each is worked and closed, which hands its total to
// the calculator, when one of its options is given. `plain` is the server of the calculator's
// options alone: a dialog is described when it differs from that server's.
void applyModules(const Given& given, ServerDocument& server);
void describeModules(const ServerDocument& server, const ServerDocument& plain, Given& g);

void applyProducts(const Given& given, const Edition& edition, ServerDocument& server);
void describeProducts(const ServerDocument& server, const ServerDocument& plain, const Edition& edition,
                      Given& g);

void applyDirectory(const Given& given, const Edition& edition, ServerDocument& server);
void describeDirectory(const ServerDocument& server, const ServerDocument& plain, const Edition& edition,
                       Given& g);

void applyMirrored(const Given& given, const Edition& edition, ServerDocument& server);
void describeMirrored(const ServerDocument& server, const Edition& edition, Given& g);

} // namespace mq::server::schema
