#pragma once

#include "settings/TextLoader.h"

#include <array>

namespace mq::texts {

// One table per window: its probe key, its fatal message and its assignments in loading order.
extern const LoaderTable Splash;
extern const LoaderTable MainForm;
extern const LoaderTable FormFileCache;
extern const LoaderTable FormKV;
extern const LoaderTable FormAvgFile;
extern const LoaderTable FormStats;
extern const LoaderTable FormTDS;
extern const LoaderTable FormMRX;
extern const LoaderTable FormZLM;
extern const LoaderTable FormHLPmac;
extern const LoaderTable FormProd;
extern const LoaderTable FormHelpNS;
extern const LoaderTable FormHLPpq;
// The about box has no probe key: a section without its keys shows the English texts.
extern const LoaderTable AboutBox;

// Every table, for checks that a language section is complete.
extern const std::array<const LoaderTable*, 14> All;

// The language's code for Qt's own translations ("de"); a section without it takes the code its
// name stands for among the shipped ones (GER: de), else Qt's texts stay English.
inline constexpr std::string_view kLocaleKey = "Locale";

// Texts that no control holds: messages, box titles, the names of buttons without a text, and the
// texts that the windows compute. Each has its built-in English.
namespace shared {
inline constexpr TextKey BoxTitle{"S1", "MQUIL Korvane Memory Calculator"};
inline constexpr TextKey Up{"S2", "Up"};     // a spin field's arrows
inline constexpr TextKey Down{"S3", "Down"}; //
inline constexpr TextKey Help{"S4", "Help"}; // a help picture button
inline constexpr TextKey Clear{"S5", "Clear"};
inline constexpr TextKey Ok{"S6", "Ok"};
// A text that is not a whole number; %1 the text, %2 the field's name.
inline constexpr TextKey NotInteger{"S7", "'%1' is not a valid integer value"};
inline constexpr TextKey NotIntegerIn{"S8", "%2: '%1' is not a valid integer value"};
// File errors: %1 the file, %2 the reason.
inline constexpr TextKey OpenServerFailed{"S10", "Cannot open the server file %1: %2"};
inline constexpr TextKey SaveServerFailed{"S11", "Cannot save the server to %1: %2"};
inline constexpr TextKey ExportFailed{"S12", "Cannot export the report to %1: %2"};
inline constexpr TextKey RecentReadFailed{"S13", "Cannot read the list of recent servers %1: %2"};
inline constexpr TextKey RecentWriteFailed{"S14", "Cannot write the list of recent servers %1: %2"};
// Closing, Exit or opening another server while the open one has changes: %1 its file's name.
inline constexpr TextKey UnsavedChanges{"S15", "The server %1 has changes that are not saved. Save them?"};
// The reasons of the failures a user meets, by the system's error number.
inline constexpr TextKey NoSuchFile{"S20", "No such file or directory"};
inline constexpr TextKey NoPermission{"S21", "Permission denied"};
inline constexpr TextKey IsFolder{"S22", "Is a directory"};
inline constexpr TextKey NotFolder{"S23", "Not a directory"};
inline constexpr TextKey DiskFull{"S24", "No space left on device"};
inline constexpr TextKey ReadOnly{"S25", "Read-only file system"};
inline constexpr TextKey NotRegular{"S26", "it is not a regular file"};
inline constexpr TextKey InputOutput{"S27", "Input/output error"};
inline constexpr TextKey QuotaFull{"S28", "Disk quota exceeded"};
inline constexpr TextKey NameTooLong{"S29", "File name too long"};
inline constexpr TextKey TooLarge{"S30", "File too large"};
inline constexpr TextKey ReadOnlyFile{"S31", "the file is read-only"};
inline constexpr TextKey FolderNotWritable{"S32", "the folder %1 cannot be written to"}; // %1 the folder
} // namespace shared

// The calculator's help button.
inline constexpr TextKey CalculatorHelp{"D31", "HELP catalog still not implemented. Sorry"};
// The groupware page's processor suggestion that is more than a processor's name.
inline constexpr TextKey Processor486{"K40", "486, better Pentium-90"};

// The report's own lines: the name spaces' lines, the closing credit, and the units.
namespace report {
inline constexpr TextKey MacNameSpace{"F47", "Macintosh:"};
inline constexpr TextKey Os2NameSpace{"F48", "OS/2:"};
inline constexpr TextKey NfsNameSpace{"F49", "NFS:"};
inline constexpr TextKey Closing1{"F50", "Memquill, a server memory estimator"};
inline constexpr TextKey Closing2{"F51", "The latest version is described in"};
inline constexpr TextKey Closing3{"F52", "the README file of the Memquill project"};
inline constexpr TextKey Kilobytes{"F53", "kb"};
inline constexpr TextKey Megabytes{"F54", "mb"};
} // namespace report

} // namespace mq::texts
