/*
 * Builds the help text once and hands out the same string afterwards. The raw text holds names in
 * braces wherever the wording depends on the editions; fillIn replaces them with texts made from
 * the edition and option tables, so that a change in those tables reaches the help without editing
 * it. offering lists the editions that have or lack an option, and textsByEdition sums up a text
 * that differs between editions as a list of exceptions and a common value.
 */
#include "cli/Usage.h"

#include "model/Edition.h"
#include "server/OptionTable.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace mq::cli {

namespace {

using server::Opt;

// The help text; each {name} is filled in from the edition table (see usageText).
constexpr std::string_view kUsage = R"(Usage: memquill-estimate --edition N [options]
       memquill-estimate --config FILE [options]
       memquill-estimate --batch FILE|- [--format json|csv]
       memquill-estimate --compare FILE-A FILE-B
       memquill-estimate --sweep KEY=FROM:TO[:STEP] [--sweep KEY=FROM:TO[:STEP]] --edition N|--config FILE [options]
       memquill-estimate --scan DIR [--format json|csv] [--cross-mounts]
       memquill-estimate --scan DIR --edition N|--config FILE [--scan-used] [options]
Estimates the RAM a file server needs, exactly as the calculator's "Calculate" does after the
sizing dialogs and the products window were filled in and closed, and prints the result as one
JSON object, the statistics report (--report), the contributions to the total (--explain) or one
result for each value of an input (--sweep).

The calculator
  --edition N          {numbers}, required
  --raw-mb N           raw capacity in MB, 256..900000; omitted: 0 (what a freshly shown calculator holds)
  --block-kb N         4, 8, 16, 32 or 64; default 4
  --mirror             duplex/mirror
  --compression        {options} only
  --suballocation      {options} only
  --clients N          1..1000, default 1
  --total-files N      100..2000000, default 100
  --file-cache-kb N    0..5000, default 400 (file cache per client)
  --avg-file-kb N      1..1000000, default 12
  --os2-files N        0..9999999; giving it loads the OS/2 name space ("Files:" box set)
  --os2-sub            its "Sub." box ({options}, needs --os2-files)
  --mac-files N, --mac-sub, --nfs-files N, --nfs-sub   the same for Macintosh and NFS
  --cd-files N         0..9999999; giving it or --cd-mb turns CD support on (not for {no-cd})
  --cd-mb N            0..300000

The sub-totals, typed as text into the calculator (each excludes its dialog's options)
  --modules-kb TEXT    modules sub-total text, default "0"
  --products-kb TEXT   products sub-total text, default "0"
  --tds-kb TEXT        directory services text; default {directory-texts}, {directory-else} otherwise
  --mrx-kb TEXT        mirrored-server text; default {mirrored-texts}, else {mirrored-else}

The sizing dialogs (each replaces the default of its sub-total text)
  --tds-users N, --tds-other N   directory services: user and other objects, 0..1000000 each
                       ({directory})
  --mrx-mb N           mirrored server: memory assigned to the I/O engine, 2..256 MB ({mirrored})
  --modules LIST       loaded modules, comma-separated: kitman, queman, watcher, recbase, basekit,
                       routeplan, fardesk (case does not matter; "" for none). OPTIVOL follows CD
                       support as in the window and cannot be listed.
  --modules-other-kb N other modules, 0..100000 kb

The products window (any of its options replaces the default of the products sub-total text)
  --mac-services       Macintosh services page "Enable" (implied by its fields)
  --mac-afp-sessions N, --mac-connections N, --mac-print-servers N, --mac-print-spoolers N,
  --mac-users-printing N, --mac-adsp N, --mac-adsp-busy N     its seven fields, 0..1000 each
  --router             router page "Enable" (implied by the router options)
  --router-protocols LIST   qnp-qtp, tcp-ip, appletalk, frame-relay, x25, ppp, saa, sna, dlsw
                       (or the captions: "TCP/IP", "KV Link/X.25", ...); sna checks saa as the page does
  --router-ppp-links N 0..1000, needs ppp
  --router-medium NAME ethernet (default), tokenring or fddi
  --router-extra-buffers N   0..5000; the field has no event of its own, so it counts only when a
                       protocol or a medium other than ethernet follows it
  --nms, --nms-agent, --trafilon-agent, --connect   the agents page's boxes
  --video-clients N    "Korvane Video" with 0..250 clients
  --groupware          groupware page "Version 5" (implied by its options; {groupware})
  --groupware-users N  active users, 1..1000, default 1
  --groupware-access NAME   client-server (default) or direct-mapped
  --groupware-file-threads N, --groupware-tcp-threads N   0..100 each

What to print
  --report LEVEL       the statistics report instead of the JSON; LEVEL is normal or detailed
  --settings FILE      the settings file with the report labels (with --report); omitted: mquil.ini
                       as the tool finds it
  --explain            what each figure and sub-total adds to the total, in kb and percent, the
                       largest first, and which inputs drive it
  --config FILE|-      a sizing file: section [server] with the options above as keys (without
                       "--"; flags as true or false), at most 1 MiB; "-" reads it from the standard
                       input. Options on the command line win.
  --batch FILE|-       JSON Lines, one object per server with the options above as keys; one
                       result per line, in order; a line that fails gives {"line": N, "error": "..."}.
                       From a pipe or a terminal the answers go out whenever the input pauses.
                       A batch line holds at most 1 MiB (1048576 bytes)
  --format FORMAT      json (default) or csv with a header row, for --batch and --sweep
  --compare A B        two sizing files, one of them "-" for the standard input if need be: every
                       result value side by side with B - A
  --sweep KEY=FROM:TO[:STEP]
                       the server at every value of one input from FROM to TO, STEP apart (1 when
                       left out): one row per value, each the result a single run with --KEY VALUE
                       prints, written as it is made. KEY is a whole-number option of the server
                       (clients, total-files, raw-mb, os2-files, groupware-users, tds-users, ...);
                       its value replaces the one of the --config file. In CSV, "line" is the point
                       Given twice, a grid: one row per pair of values, the first KEY outermost
  --crossing MB        with --sweep: only the row of the first value that needs more than MB
                       megabytes (a server memory above MB x 1024 kb); when no value does, nothing
                       on the output, a note on the error output and exit status 1. With a grid,
                       the frontier: line N for the Nth value of the first KEY, the row of the first
                       value of the second that needs more, or {"error": "no point of ...",
                       "inputs": {...}} (CSV: the error column, the inputs) when none does; exit
                       status 1 only when no value of the first KEY has such a point
  --headroom PCT       with --crossing: a margin of PCT per cent, 0..1000 (default 0): the first
                       value whose server memory x (1 + PCT/100) is more than MB megabytes
  --version            the tool's version
  --help               this text

Measuring a folder
  --scan DIR           walk the folder DIR (a share, or where it is mounted) and print what it holds
                       as one JSON object (--format csv: a header row and a row): the regular files
                       and their bytes (a hard-linked file once), the average file size in kb, the
                       size, free and used bytes of its file system, the disk blocks and the slack of
                       each block size, and what could not be read. Symbolic links are not followed.
                       With a server's options or --config: that server with the measured figures
                       entered as the measure window's "Use these" enters them: --total-files (the
                       files), --avg-file-kb and --raw-mb (the file system's size in MB), each kept
                       within its range with a note on the error output when it lies outside; these
                       three cannot be given beside it. A progress line goes to a terminal only
  --scan-used          with --scan and a server: --raw-mb from the bytes in use on the file system
                       instead of its size
  --one-file-system    with --scan: stay on the folder's file system, entering no mount (the default)
  --cross-mounts       with --scan: walk into the file systems mounted inside the folder too

Exit status: 0 on success; 1 when a sub-total text or "Stats_Spacing" is not a whole number,
when a --batch line failed, or when --crossing found no value; 2 on a usage error (also a bad
sizing file, naming its line and key) or an input (also a --scan folder) that cannot be read or is over its limit; 3 when the settings file or its language is
missing or the settings file cannot be read or holds more than 4 MiB (--report); 4 when the results cannot be written (a full disk, a
closed output); 130 when Ctrl+C (SIGINT) stopped a --scan. A reader that goes away (| head -1)
ends the tool quietly.
)";

// The editions that offer an option, as the builder checks them.
std::string offering(Opt id, bool offers = true) {
    // Passing false for offers turns the list round to the editions without the option, which is
    // what the "not for" remark on CD support needs.
    return editionsWhere([=](const Edition& e) { return server::offered(id, e) == offers; });
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// A text each edition sets at every show: '"V" for editions ...' for each value but the one most
// editions have, which is returned second.
std::pair<std::string, std::string> textsByEdition(std::string_view Edition::*text) {
    // The values in the order of their first edition, with the number of editions of each.
    std::vector<std::pair<std::string_view, std::size_t>> values;
    // Counts how many editions share each value. Editions with the texts "0", "5" and "0" give the
    // entries ("0", 2) and ("5", 1). A sorted map would count as well, but would lose the order of
    // first appearance that the help follows.
    for (const Edition& e : kEditions) {
        // The parameter is a pointer to a member, so e.*text reads whichever of the edition's
        // texts the caller chose; the views are compared by their characters, not by address.
        const auto same =
            std::find_if(values.begin(), values.end(), [&](const auto& v) { return v.first == e.*text; });
        if (same == values.end())
            values.emplace_back(e.*text, 1);
        else
            ++same->second;
    }
    // Among equal counts max_element returns the first, so a tie goes to the value whose edition
    // comes earliest in the table. Reading through the result needs at least one entry, and so a
    // table that is not empty. The view copied here points at the edition's text, not into the
    // list of counts.
    const std::string_view most =
        std::max_element(values.begin(), values.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
    std::string listed;
    for (const auto& entry : values) {
        const std::string_view value = entry.first;
        // The common value is left to the "otherwise" part of the sentence. When all editions
        // share one value, nothing is listed and the first string returned is empty.
        if (value == most) continue;
        if (!listed.empty()) listed += ", ";
        // Asks for the editions again by value, because the entries hold a count and not which
        // editions were counted. In the example of "0", "5" and "0", the listing is "5" in quotes,
        // then " for " and the text editionsWhere makes for the middle edition.
        listed += quoted(value) + " for " + editionsWhere([&](const Edition& e) { return e.*text == value; });
    }
    // The listed values already carry their quotes, so only the common one is quoted here.
    return {listed, quoted(most)};
}

// Each entry pairs a name, braces included, with its text. The closing brace keeps "{directory}"
// from matching inside "{directory-texts}", so the order of the entries does not matter. Other
// braces in the help, such as those of the JSON examples, match no name and stay. A new name in
// the help needs an entry here, or it is printed as it stands.
std::string fillIn() {
    const auto [directoryTexts, directoryElse] = textsByEdition(&Edition::directoryText);
    const auto [mirroredTexts, mirroredElse] = textsByEdition(&Edition::mirroredText);
    // The range of edition numbers comes from the option's own limits: a minimum of 1 and a
    // maximum of 3 would print as "1..3".
    const server::OptionInfo& edition = server::info(Opt::Edition);
    // The size must equal the number of entries. One entry too few leaves a pair with an empty
    // name, which find matches at the same place again and again, so the loop below would not end.
    // Note also that "{options}" is filled from Compression alone but printed beside
    // --suballocation and --os2-sub as well: the help holds for those two as long as the same
    // editions offer them.
    const std::array<std::pair<std::string_view, std::string>, 10> fills{{
        {"{numbers}", std::to_string(edition.minimum) + ".." + std::to_string(edition.maximum)},
        {"{options}", offering(Opt::Compression)},
        {"{no-cd}", offering(Opt::CdFiles, false)},
        {"{directory}", offering(Opt::TdsUsers)},
        {"{mirrored}", offering(Opt::MrxMb)},
        {"{groupware}", offering(Opt::Groupware)},
        {"{directory-texts}", directoryTexts},
        {"{directory-else}", directoryElse},
        {"{mirrored-texts}", mirroredTexts},
        {"{mirrored-else}", mirroredElse},
    }};
    // A copy, since the raw text is constant and the replacements change its length.
    std::string text(kUsage);
    // Goes through all places of a name, as "{options}" stands in the help three times. The search
    // goes on behind the inserted text: a value of 4 characters put in at 100 continues at 104, so
    // a value is not searched for the name it replaced.
    for (const auto& [name, value] : fills)
        for (auto at = text.find(name); at != std::string::npos; at = text.find(name, at + value.size()))
            text.replace(at, name.size(), value);
    return text;
}

} // namespace

const std::string& usageText() {
    // A local static is initialised on the first call, once even when several threads call
    // together. Later calls cost no work, and the reference returned stays valid while the program
    // runs, so callers need no copy.
    static const std::string text = fillIn();
    return text;
}

} // namespace mq::cli
