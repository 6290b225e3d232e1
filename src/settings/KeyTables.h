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

// The memory chart, the growth window and the comparison of two servers.
extern const LoaderTable FormChart;
extern const LoaderTable FormGrowth;
extern const LoaderTable FormCompare;
// The measurement of a folder.
extern const LoaderTable FormMeasure;

// Every table, for checks that a language section is complete.
extern const std::array<const LoaderTable*, 18> All;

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
// The open file was changed by someone else since this server was opened or saved: %1 the file.
inline constexpr TextKey ReplaceChangedFile{
    "S16",
    "The file %1 has changed on disk since this server was opened or saved. Replace it with this server?"};
inline constexpr TextKey Replace{"S17", "&Replace"};
inline constexpr TextKey FileChangedOnDisk{"S18",
                                           "The file %1 has changed on disk since this server was opened or "
                                           "saved. Saving will ask before replacing it."};
// The commands on a server as a whole, in the main window and the calculator.
inline constexpr TextKey NewServer{"B15", "&New server"};
inline constexpr TextKey CloseServer{"B16", "&Close server"};
inline constexpr TextKey OpenServer{"B11", "&Open server..."};
inline constexpr TextKey OpenRecent{"B12", "Open &recent"};
inline constexpr TextKey ServerFiles{"B13", "Server files"};
inline constexpr TextKey AllFiles{"B14", "All files"};
inline constexpr TextKey SaveServer{"D29", "&Save server"};
inline constexpr TextKey SaveServerAs{"D30", "Save server &as..."};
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
inline constexpr TextKey LargerThan{"S33", "it is larger than %1"}; // %1 the limit: "1 MiB (1048576 bytes)"
// A Details button's tool tip while its dialog holds another total than the calculator's field.
inline constexpr TextKey DialogHolds{"S34", "The dialog still holds %1 KB from its last use"};
// Why a server file cannot be read as a server: %1 the key, the others the values.
inline constexpr TextKey NoServerSection{"S40", "has no [server] section"};
inline constexpr TextKey NeedsWholeNumber{"S41", "key '%1' needs a whole number, not %2"};
inline constexpr TextKey NotIntegerValue{"S42", "key '%1': %2 is not a valid integer value"};
inline constexpr TextKey OutOfRange{"S43", "key '%1' must lie between %2 and %3, not %4"};
inline constexpr TextKey TrueOrFalse{"S44", "key '%1' is true or false, not %2"};
inline constexpr TextKey UnknownKey{"S45", "unknown key '%1'"};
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

// The chart, growth and comparison windows' own texts.
using mq::TextKey;

namespace chart {
inline constexpr TextKey Caption{"CH1", "Memory by Component"};
inline constexpr TextKey Title{"CH2", "Server memory by component"};
inline constexpr TextKey Total{"CH3", "Total server memory %1 kb, suggested %2 MB"};
inline constexpr TextKey Bar{"CH4", "%1 kb, %2 %"}; // a part's kilobytes and share
inline constexpr TextKey Rounding{"CH5", "Rounding of the total"};
inline constexpr TextKey Command{"CH6", "C&hart..."};
inline constexpr TextKey ExportPng{"CH7", "Export as P&NG..."};
inline constexpr TextKey ExportSvg{"CH8", "Export as S&VG..."};
inline constexpr TextKey PngFiles{"CH9", "PNG images"};
inline constexpr TextKey SvgFiles{"CH10", "SVG drawings"};
// A bar as its tip and Copy write it: %1 the part, %2 its figures.
inline constexpr TextKey NamedValue{"CH11", "%1: %2"};
} // namespace chart

namespace growth {
inline constexpr TextKey Command{"GR1", "&What if..."};
inline constexpr TextKey Caption{"GR2", "What If the Server Grows"};
inline constexpr TextKey Input{"GR3", "Input:"};
inline constexpr TextKey From{"GR4", "From:"};
inline constexpr TextKey To{"GR5", "To:"};
inline constexpr TextKey Step{"GR6", "Step:"};
inline constexpr TextKey InstalledRam{"GR7", "Installed RAM (MB):"};
inline constexpr TextKey Title{"GR8", "Server memory: %1 from %2 to %3"};
inline constexpr TextKey Show{"GR9", "&Show"};
// Each input: its name in the list, and its plural in a sentence ("from 1340 clients").
inline constexpr TextKey Clients{"GR10", "Clients"};
inline constexpr TextKey TotalFiles{"GR11", "Total files"};
inline constexpr TextKey RawCapacity{"GR12", "Raw capacity (MB)"};
inline constexpr TextKey Os2Files{"GR13", "OS/2 name space files"};
inline constexpr TextKey MacFiles{"GR14", "Macintosh name space files"};
inline constexpr TextKey NfsFiles{"GR15", "NFS name space files"};
inline constexpr TextKey GroupwareUsers{"GR16", "Groupware active users"};
inline constexpr TextKey DirectoryUsers{"GR17", "Directory user objects"};
inline constexpr TextKey DirectoryOther{"GR18", "Directory other objects"};
inline constexpr TextKey ClientsWord{"GR20", "clients"};
inline constexpr TextKey TotalFilesWord{"GR21", "total files"};
inline constexpr TextKey RawCapacityWord{"GR22", "MB of raw capacity"};
inline constexpr TextKey Os2FilesWord{"GR23", "OS/2 name space files"};
inline constexpr TextKey MacFilesWord{"GR24", "Macintosh name space files"};
inline constexpr TextKey NfsFilesWord{"GR25", "NFS name space files"};
inline constexpr TextKey GroupwareUsersWord{"GR26", "active groupware users"};
inline constexpr TextKey DirectoryUsersWord{"GR27", "directory user objects"};
inline constexpr TextKey DirectoryOtherWord{"GR28", "other directory objects"};
inline constexpr TextKey Crossing{"GR30", "From %1 %2 this server needs more than %3 MB."};
inline constexpr TextKey NoCrossing{"GR31", "Up to %1 %2 this server needs no more than %3 MB."};
inline constexpr TextKey NoRam{"GR32", "Enter the installed RAM to see where this server outgrows it."};
inline constexpr TextKey MemoryLegend{"GR33", "Server memory (kb)"};
inline constexpr TextKey SuggestedLegend{"GR34", "Suggested (MB)"};
inline constexpr TextKey RamLegend{"GR35", "Installed RAM"};
inline constexpr TextKey TooManyPoints{"GR36", "%1 points are too many: choose a step of at least %2."};
inline constexpr TextKey CannotVary{"GR37", "Cannot vary this server: %1"};
inline constexpr TextKey KbAxis{"GR38", "kb"};
inline constexpr TextKey MbAxis{"GR39", "MB"};
// A field of the growth window checked as it is left: %1 is the field's label.
inline constexpr TextKey NotANumber{"GR40", "The field \"%1\" needs a whole number; \"%2\" is not one."};
inline constexpr TextKey OutOfRange{
    "GR41", "The field \"%1\" takes a number from %2 to %3; %4 is outside that range."};
inline constexpr TextKey FromAboveTo{
    "GR42", "The field \"%1\" cannot be more than the field \"%2\": %3 is more than %4."};
// What the plot paints, for a screen reader.
inline constexpr TextKey AcrossAxis{"GR43", "Horizontal axis: %1 from %2 to %3."};
inline constexpr TextKey UpAxes{"GR44", "Left axis: %1 from %2 to %3. Right axis: %4 from %5 to %6."};
inline constexpr TextKey Legend{"GR45", "Legend: %1."};
inline constexpr TextKey RingedPoint{"GR46", "Ringed point: %1 %2, %3 %4."};
} // namespace growth

namespace compare {
inline constexpr TextKey Command{"CP1", "Co&mpare with server file..."};
inline constexpr TextKey Caption{"CP2", "Compare Servers"};
inline constexpr TextKey ThisServer{"CP3", "this server (not saved)"};
inline constexpr TextKey Figure{"CP4", "Figure"};
inline constexpr TextKey Difference{"CP5", "B - A"};
inline constexpr TextKey Input{"CP6", "Input"};
inline constexpr TextKey Differs{"CP7", "differs"};
inline constexpr TextKey SameInputs{"CP8", "The inputs are the same."};
inline constexpr TextKey DifferingInputs{"CP9", "Inputs that differ"};
inline constexpr TextKey CannotOpen{"CP10", "Cannot compare with the server file: %1"};
inline constexpr TextKey CannotCompare{"CP11", "Cannot compare this server: %1"};
// The comparison in the user's words: the words its rows and values need, and the option that
// shows only the rows that differ.
inline constexpr TextKey Edition{"CP12", "Edition"};
inline constexpr TextKey Yes{"CP13", "yes"};
inline constexpr TextKey No{"CP14", "no"};
inline constexpr TextKey Same{"CP15", "same"};
inline constexpr TextKey Groupware{"CP16", "Groupware"};
inline constexpr TextKey ResultFormat{"CP17", "Result format"};
inline constexpr TextKey ToolVersion{"CP18", "Memquill version"};
inline constexpr TextKey PppLinks{"CP19", "PPP links"};
inline constexpr TextKey ExtraBuffers{"CP20", "Extra receive buffers"};
inline constexpr TextKey OnlyDiffering{"CP21", "Show &only the rows that differ"};
inline constexpr TextKey GroupwareMemory{"CP22", "Groupware memory"};
inline constexpr TextKey ServerA{"CP23", "A: %1"}; // %1 the file
inline constexpr TextKey ServerB{"CP24", "B: %1"};
inline constexpr TextKey FiguresTable{"CP25", "Figures of the two servers"};
} // namespace compare

// The measurement of a folder (windows/measure).
namespace measure {
inline constexpr TextKey Command{"MS1", "Measure a &folder..."};
inline constexpr TextKey Caption{"MS2", "Measure a Folder"};
inline constexpr TextKey Folder{"MS3", "Folder: %1"};
inline constexpr TextKey Counted{"MS4", "%1 files, %2 MB counted"};
inline constexpr TextKey Rate{"MS5", "%1 files per second"};
inline constexpr TextKey Reading{"MS6", "Reading: %1"};
inline constexpr TextKey Use{"MS7", "&Use these"};
inline constexpr TextKey Cancel{"MS8", "Cancel"};
inline constexpr TextKey Close{"MS9", "Close"};
inline constexpr TextKey CapacityFrom{"MS10", "Raw capacity from"};
inline constexpr TextKey FromSize{"MS11", "the file system's size (%1 MB)"};
inline constexpr TextKey FromUsed{"MS12", "the bytes in use (%1 MB)"};
inline constexpr TextKey Figure{"MS13", "Figure"};
inline constexpr TextKey Value{"MS14", "Value"};
inline constexpr TextKey Files{"MS15", "Files"};
inline constexpr TextKey Bytes{"MS16", "Bytes"};
inline constexpr TextKey AverageKb{"MS17", "Average file size (kb)"};
inline constexpr TextKey Folders{"MS18", "Folders"};
inline constexpr TextKey HardLinks{"MS19", "Further hard links (counted once)"};
inline constexpr TextKey Symlinks{"MS20", "Symbolic links (not followed)"};
inline constexpr TextKey Specials{"MS21", "FIFOs, sockets, devices (skipped)"};
inline constexpr TextKey Mounts{"MS22", "Mounted folders (not entered)"};
inline constexpr TextKey CapacityMb{"MS23", "File system size (MB)"};
inline constexpr TextKey FreeMb{"MS24", "File system free (MB)"};
inline constexpr TextKey Blocks{"MS25", "Blocks of %1 kb"};
inline constexpr TextKey SlackKb{"MS26", "Slack with %1 kb blocks (kb)"};
inline constexpr TextKey Unread{"MS27", "Could not be read"};
inline constexpr TextKey RefusedFolder{"MS28", "Folder refused"};
inline constexpr TextKey RefusedFile{"MS29", "File refused"};
inline constexpr TextKey Vanished{"MS30", "Vanished while read"};
inline constexpr TextKey Failed{"MS31", "Failed"};
inline constexpr TextKey TotalFiles{"MS32", "Total Files"};
inline constexpr TextKey RawCapacity{"MS33", "Raw capacity (MB)"};
inline constexpr TextKey Clamped{
    "MS34", "%1: the folder gives %2, outside the field's range %3..%4; %5 was entered."};
inline constexpr TextKey NoAverage{"MS35",
                                   "The folder holds no files: the average file size stays as it is."};
inline constexpr TextKey CannotMeasure{"MS36", "Cannot measure the folder: %1"};
inline constexpr TextKey Seconds{"MS37", "Measured in %1 s"};
inline constexpr TextKey Report{"MS38", "File figures measured in folder '%1' at %2"};
} // namespace measure

} // namespace mq::texts
