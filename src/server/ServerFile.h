#pragma once

#include "model/Configuration.h"
#include "model/ModulesModel.h"
#include "model/ProductsModel.h"
#include "server/Options.h"

#include <cstdint>
#include <filesystem>
#include <string>

namespace mq::server {

// The version of the server file this tool writes and the newest it reads. A file states it in
// "[memquill] file-version"; a file without it (one written by hand) is version 1.
inline constexpr int kServerFileVersion = 1;

// What the windows hold of one server when it is saved.
struct ServerState {
    CalcInputs calc; // the calculator's fields as "Calculate" would read them now
    const ModulesModel* modules = nullptr;
    const ProductsModel* products = nullptr;
    DirectoryDialogInputs directory; // the directory services dialog's two fields
    std::int32_t mirroredMB = 0;     // the mirrored-server dialog's field
};

// The options that describe the state. Each sub-total is saved the way its field got its text: the
// dialog's inputs when the field holds the total of the dialog as it stands, nothing when it holds
// the edition's default, and the text itself otherwise. The options are then built into a server
// again and calculated: a sub-total whose dialog would not give the same text is saved as its text,
// so that the file gives the same figures as the windows. Throws UsageError when the calculator
// holds something no file can give (a value outside its field's range).
Given serverOptions(const ServerState& state);

// The text of a server file: a heading comment, the file version and the options in table order.
// Throws UsageError for a text value that a file cannot hold (a line break, over 1023 bytes).
std::string serverFileText(const Given& given);

// Writes the file atomically (a failed save leaves the previous file whole); throws FileWriteError.
void saveServerFile(const std::filesystem::path& path, const Given& given);

// Reads a server file and builds the server as the estimator does. Throws UsageError with "FILE:LINE: "
// in front (a file that is not a server file, an unknown key, a value out of range, a newer file
// version) or FileReadError.
ServerRequest openServerFile(const std::filesystem::path& path);

// The sub-total texts of the dialogs that were used, as they hand them over when they close.
void resolveSubTotals(const ServerRequest& request, CalcInputs& in);

} // namespace mq::server
