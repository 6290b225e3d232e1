#include "server/ServerFile.h"

#include "server/SizingFile.h"
#include "settings/IniFile.h"
#include "settings/SafeFile.h"

namespace mq::server {

namespace {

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
        if (text && dialog) return 2;
    }
    return 1;
}

} // namespace

std::string serverFileText(const Given& given) {
    std::string text = "; A Memquill server: open it in Memquill, or estimate it with\n"
                       ";   memquill-estimate --config FILE\n"
                       "[memquill]\n"
                       "file-version = " +
                       std::to_string(fileVersion(given)) + "\n\n[server]\n";
    for (const OptionInfo& o : kOptionTable) {
        if (!isServerOption(o.id) || !given.has(o.id)) continue;
        ((text += o.name) += " = ") += fileValue(o.id, given.value(o.id));
        text += '\n';
    }
    return text;
}

std::string serverText(const ServerDocument& server) {
    return serverFileText(serverOptions(server));
}

bool hasUnsavedChanges(const ServerDocument& server) {
    if (server.file().empty()) return false;
    try {
        return serverText(server) != server.savedText();
    } catch (const UsageError&) {
        return true;
    }
}

void saveServerFile(const std::filesystem::path& path, ServerDocument& server) {
    std::string text = serverText(server);
    replaceFile(path, text);
    server.setSaved(path, std::move(text));
}

ServerDocument openServerFile(const std::filesystem::path& path) {
    Given given(Source::File);
    readSizingFile(path, given);
    ServerDocument server;
    try {
        server = buildServer(given);
    } catch (const UsageError& e) {
        throw UsageError(locate(e, given, path.string()), e.option);
    }
    // What saving it unchanged would write: a file written by hand counts as unchanged until the
    // server is.
    std::string text;
    try {
        text = serverText(server);
    } catch (const UsageError&) {
    }
    server.setSaved(path, std::move(text));
    return server;
}

} // namespace mq::server
