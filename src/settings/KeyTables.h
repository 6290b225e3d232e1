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

// The memory chart, the growth window and the comparison of two servers.
extern const LoaderTable FormChart;
extern const LoaderTable FormGrowth;
extern const LoaderTable FormCompare;

// Every table, for checks that a language section is complete.
extern const std::array<const LoaderTable*, 16> All;

// A text a window reads itself (a title, a sentence with places %1, %2...), with its built-in
// English for a language section written before the key.
struct TextKey {
    std::string_view key;
    std::string_view english;
};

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
} // namespace compare

} // namespace mq::texts
