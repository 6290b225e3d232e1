/*
 * Writes a server as the text of its file and builds a server back from such a file. Going out,
 * the document is reduced to options, and the server options given become key lines under
 * [server]. Coming in, the file is read once, parsed into options and built, and an error from the
 * build is placed in the file where it can be. The folder the figures were measured from is no
 * option, so it travels as a comment ahead of the first section.
 */
#include "server/ServerFile.h"

#include "server/SizingFile.h"
#include "settings/IniFile.h"
#include "settings/InputFile.h"
#include "settings/SafeFile.h"
#include "settings/VisibleText.h"

#include <algorithm>

namespace mq::server {

namespace {

// The writer puts "; " before the stored text, so measuredFrom has to begin with the rest of this
// prefix to be found again on reading.
constexpr std::string_view kMeasuredPrefix = "; measured from folder '";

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

// The lowest file version that holds the options: 2 when a sub-total's text stands beside its
// dialog's keys, else 1.
int fileVersion(const Given& given) {
    for (const SubTotal subTotal :
         {SubTotal::Modules, SubTotal::Products, SubTotal::Directory, SubTotal::Mirrored}) {
        bool text = false, dialog = false;
        for (const OptionInfo& o : kOptionTable)
            if (o.subTotal == subTotal && given.has(o.id)) (o.raw ? text : dialog) = true;
        // Both flags start again for each sub-total: a modules text beside products keys still
        // gives 1, a modules text beside modules keys gives 2.
        if (text && dialog) return 2;
    }
    return 1;
}

} // namespace

std::string serverFileText(const Given& given, std::string_view comment) {
    std::string text = "; A Memquill server: open it in Memquill, or estimate it with\n"
                       ";   memquill-estimate --config FILE\n";
    if (!comment.empty()) text += "; " + visibleText(comment) + "\n";
    text += "[memquill]\n"
            "file-version = " +
            std::to_string(fileVersion(given)) + "\n\n[server]\n";
    for (const OptionInfo& o : kOptionTable) {
        // Reading refuses a key that is not a server input, so writing one would make a file that
        // cannot be opened.
        if (!isServerOption(o.id) || !given.has(o.id)) continue;
        ((text += o.name) += " = ") += fileValue(o.id, given.value(o.id));
        text += '\n';
    }
    return text;
}

std::string serverText(const ServerDocument& server) {
    return serverFileText(serverOptions(server), server.calculator().measuredFrom);
}

ServerDocument readServerFile(const std::filesystem::path& path, std::string* content) {
    // Source::File lets buildServer take a sub-total's text beside its dialog's keys, which it
    // refuses from other sources.
    Given given(Source::File);
    InputFile file(path, InputFile::Kind::Regular, "the sizing file '" + path.string() + "'");
    const std::string text = readAll(file, kMaxSizingFile);
    readSizingText(text, path.string(), given);
    if (content) *content = text;
    try {
        ServerDocument server = buildServer(given);
        // The comment that says where the file figures came from, if the file holds one before its
        // first section.
        for (std::size_t at = 0; at < text.size() && text[at] != '[';) {
            // Without a last "\n" find gives npos, which min turns into the text's size; at then
            // passes the end and the loop stops.
            const std::size_t end = std::min(text.find('\n', at), text.size());
            std::string_view line(text.data() + at, end - at);
            if (line.ends_with('\r')) line.remove_suffix(1);
            if (line.starts_with(kMeasuredPrefix))
                server.setMeasuredFrom(
                    visibleText(line.substr(2, std::min<std::size_t>(line.size() - 2, 2048))));
            at = end + 1;
        }
        return server;
    } catch (const UsageError& e) {
        throw UsageError(locate(e, given, path.string()), e.option);
    }
}

} // namespace mq::server
