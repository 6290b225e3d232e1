/*
 * Maps short language keys to the places in the program's windows that show their text, as
 * constant data with no logic of its own. One Assignment array per window lists rows of a key, a
 * kind of target, a target name and, in some rows, an English text. A LoaderTable ties such an
 * array to a window name, the key that probes the language and the message for a missing language,
 * and All gathers the tables. Keys are not unique: one key may feed several targets or windows,
 * and several keys may fill one target, so a changed key must be followed through all the arrays.
 */
#include "settings/KeyTables.h"

namespace mq::texts {

namespace {
using K = TargetKind;
constexpr auto C = K::WindowCaption;
constexpr auto T = K::Text;
// Rows of this kind repeat one target name under different keys, one key for each line of the
// memo: C1 to C9 all go to Memo1. Within each array these rows stand in the order of their keys.
constexpr auto M = K::MemoLine;
// A target may have a row of this kind beside its Text row, under another key: BtnDetails takes
// its text from D16 and its tip from D34.
constexpr auto Tip = K::ToolTip;
// The target name carries an index from 0 after a colon: "RBtnPostora:0" is "Disabled" and
// "RBtnPostora:1" is "Version 5". Reordering the entries of such a control means renumbering its
// rows here.
constexpr auto Item = K::Item;

// Every dialog's "Ok" button.
constexpr std::string_view kOk = "Ok";

// A1 does double work: it is this label's text and also the probe key of Splash, MainForm and
// FormFileCache, so renaming it touches those three tables too.
constexpr Assignment kSplash[] = {{"A1", T, "Label1"}};

// The first five rows have no English text; the rows after them do. Those later rows (B11 to B16,
// D29 and D30) stand again in kCalculator with the same keys, targets and texts, so the two arrays
// must change together. The letters marked by "&" (N, O, r, S, a, C) all differ, which keeps the
// shortcuts of these commands distinct.
constexpr Assignment kMainForm[] = {
    {"B1", T, "File1"},
    {"B2", T, "Help1"},
    {"B10", T, "Exit1"},
    {"B20", T, "About1"},
    {"B21", T, "Music"},
    {"B15", T, "NewServer1", "&New server"},
    {"B11", T, "OpenServer1", "&Open server..."},
    {"B12", T, "OpenRecent1", "Open &recent"},
    {"D29", T, "SaveServer1", "&Save server"},
    {"D30", T, "SaveServerAs1", "Save server &as..."},
    {"B16", T, "CloseServer1", "&Close server"},
    {"B13", T, "ServerFiles", "Server files"},
    {"B14", T, "AllFiles", "All files"},
};

// S6 is the common key of the "Ok" buttons: each array that uses it pairs it with its own button
// name and with kOk, so one translation serves them all.
constexpr Assignment kFileCache[] = {
    {"C1", M, "Memo1"}, {"C2", M, "Memo1"},   {"C3", M, "Memo1"}, {"C4", M, "Memo1"},
    {"C5", M, "Memo1"}, {"C6", M, "Memo1"},   {"C7", M, "Memo1"}, {"C8", M, "Memo1"},
    {"C9", M, "Memo1"}, {"C10", T, "Label1"}, {"C11", C, ""},     {"S6", T, "BtnFCExit", kOk},
};

// One key often feeds several targets: D9 goes to three name-space boxes, D11 to four buttons and
// D5 to both Label6 and Label8. A translation must suit each of them, and a look-up that stopped
// at a key's first row would miss the others. The growth, compare and measure commands take key
// and English text from one constant, so the two cannot drift apart. D28 is the one CaptionPrefix
// row in these arrays.
constexpr Assignment kCalculator[] = {
    {"D1", T, "GroupDisk"},
    {"D2", T, "Label1"},
    {"D3", T, "GroupClient"},
    {"D4", T, "Label7"},
    {"D5", T, "Label6"},
    {"D6", T, "BtnFilecache"},
    {"D7", T, "BtnFilesize"},
    {"D8", T, "GroupNS"},
    {"D9", T, "CBoxNSOS"},
    {"D9", T, "CBoxNSMac"},
    {"D9", T, "CBoxNSNFS"},
    {"D10", T, "GroupZLM"},
    {"D11", T, "BtnZLMs"},
    {"D11", T, "BtnProducts"},
    {"D11", T, "BtnTDS"},
    {"D11", T, "BtnMRX"},
    {"D12", T, "GroupProducts"},
    {"D13", T, "GroupSrvMem"},
    {"D14", T, "Label4"},
    {"D15", T, "Label5"},
    {"D16", T, "BtnDetails"},
    {"D17", T, "BtnCalc"},
    {"D5", T, "Label8"},
    {"D18", T, "Label11"},
    {"D19", T, "BtnExitCalc"},
    {"D20", T, "BtnHelp"},
    {"D21", T, "CBoxDuplexMirror"},
    {"D22", T, "CBoxCompression"},
    {"D23", T, "CBoxSuballocation"},
    {"D24", T, "RGBlocksize"},
    {"D25", T, "GroupTDS"},
    {"D26", T, "GroupMRX"},
    {"D27", T, "CBoxSaOS"},
    {"D27", T, "CBoxSaMAC"},
    {"D27", T, "CBoxSaNFS"},
    {"B15", T, "NewServer1", "&New server"},
    {"B11", T, "OpenServer1", "&Open server..."},
    {"B12", T, "OpenRecent1", "Open &recent"},
    {"D29", T, "SaveServer1", "&Save server"},
    {"D30", T, "SaveServerAs1", "Save server &as..."},
    {"B16", T, "CloseServer1", "&Close server"},
    {"B13", T, "ServerFiles", "Server files"},
    {"B14", T, "AllFiles", "All files"},
    {"D32", Tip, "BtnNSClear", "Clear all Namespace values"},
    {"D33", Tip, "BtnCDClear", "Clear all CD values"},
    {"D34", Tip, "BtnDetails", "Summarize all calculations"},
    // The name-space boxes' texts are short in some languages; their tips say them in full.
    {"D35", Tip, "CBoxNSOS", "Files of this name space"},
    {"D35", Tip, "CBoxNSMac", "Files of this name space"},
    {"D35", Tip, "CBoxNSNFS", "Files of this name space"},
    {"D36", Tip, "CBoxSaOS", "Suballocation"},
    {"D36", Tip, "CBoxSaMAC", "Suballocation"},
    {"D36", Tip, "CBoxSaNFS", "Suballocation"},
    {growth::Command.key, T, "Growth1", growth::Command.english},
    {compare::Command.key, T, "Compare1", compare::Command.english},
    {measure::Command.key, T, "Measure1", measure::Command.english},
    {"D28", K::CaptionPrefix, ""},
};

// The number of a key says nothing about its kind: E1 is a label, E2 to E6 are memo lines and E7
// is the caption.
constexpr Assignment kAvgFile[] = {
    {"E1", T, "Label1"},          {"E7", C, ""},
    {"E2", M, "AvgFilesizeMemo"}, {"E3", M, "AvgFilesizeMemo"},
    {"E4", M, "AvgFilesizeMemo"}, {"E5", M, "AvgFilesizeMemo"},
    {"E6", M, "AvgFilesizeMemo"}, {"S6", T, "SpeedButton1", kOk},
};

// Other windows borrow these keys: kCompare uses F3 to F8, kChart uses F3 and F4, and kGrowth uses
// F4. A new wording for one of them shows up there as well.
constexpr Assignment kStats[] = {
    {"F1", C, ""},
    {"F2", T, "BtnStatsBold"},
    {"F3", T, "BtnCopyToClipbrd"},
    {"F4", T, "BtnStatsPrint"},
    {"F5", T, "ExportText1", "Export as &text..."},
    {"F6", T, "ExportPDF1", "Export as &PDF..."},
    {"F7", T, "TextFiles", "Text files"},
    {"F8", T, "PdfFiles", "PDF files"},
    {"F60", Tip, "BtnMoreD", "More details"},
    {"F61", Tip, "BtnLessD", "Reduce details"},
    {"S6", T, "BtnStatsOK", kOk},
    {chart::Command.key, T, "Chart1", chart::Command.english},
};

// The PNG and SVG rows come from chart constants that kGrowth uses too, so an edit of one constant
// reaches both windows.
constexpr Assignment kChart[] = {
    {chart::Caption.key, C, "", chart::Caption.english},
    {"F3", T, "BtnChartCopy"},
    {"F4", T, "BtnChartPrint"},
    {chart::ExportPng.key, T, "ExportPNG1", chart::ExportPng.english},
    {chart::ExportSvg.key, T, "ExportSVG1", chart::ExportSvg.english},
    {chart::PngFiles.key, T, "PngFiles", chart::PngFiles.english},
    {chart::SvgFiles.key, T, "SvgFiles", chart::SvgFiles.english},
    {"S6", T, "BtnChartOK", kOk},
};

// F4 is the one row here without an English text; the others take theirs from the growth and chart
// constants or from kOk.
constexpr Assignment kGrowth[] = {
    {growth::Caption.key, C, "", growth::Caption.english},
    {growth::Input.key, T, "LabelInput", growth::Input.english},
    {growth::From.key, T, "LabelFrom", growth::From.english},
    {growth::To.key, T, "LabelTo", growth::To.english},
    {growth::Step.key, T, "LabelStep", growth::Step.english},
    {growth::InstalledRam.key, T, "LabelRam", growth::InstalledRam.english},
    {growth::Show.key, T, "BtnGrowthShow", growth::Show.english},
    {"F4", T, "BtnGrowthPrint"},
    {chart::ExportPng.key, T, "ExportPNG1", chart::ExportPng.english},
    {chart::ExportSvg.key, T, "ExportSVG1", chart::ExportSvg.english},
    {chart::PngFiles.key, T, "PngFiles", chart::PngFiles.english},
    {chart::SvgFiles.key, T, "SvgFiles", chart::SvgFiles.english},
    {"S6", T, "BtnGrowthOK", kOk},
};

// The export rows keep the keys and target names of kStats (F5 for ExportText1, F8 for PdfFiles),
// but their English texts stand only there.
constexpr Assignment kCompare[] = {
    {compare::Caption.key, C, "", compare::Caption.english},
    {compare::DifferingInputs.key, T, "LabelInputs", compare::DifferingInputs.english},
    {"F3", T, "BtnCompareCopy"},
    {"F4", T, "BtnComparePrint"},
    {"F5", T, "ExportText1"},
    {"F6", T, "ExportPDF1"},
    {"F7", T, "TextFiles"},
    {"F8", T, "PdfFiles"},
    {"S6", T, "BtnCompareOK", kOk},
    {compare::OnlyDiffering.key, T, "CBoxOnlyDiffering", compare::OnlyDiffering.english},
};

constexpr Assignment kMeasure[] = {
    {measure::Caption.key, C, "", measure::Caption.english},
    {measure::Use.key, T, "BtnMeasureUse", measure::Use.english},
    {measure::CapacityFrom.key, T, "GroupCapacity", measure::CapacityFrom.english},
};

// Key and label numbers do not run together: G2 belongs to Label2 but G4 to Label1, so match the
// rows by name, not by position.
constexpr Assignment kTDS[] = {
    {"G1", C, ""}, {"G2", T, "Label2"}, {"G3", T, "Label3"}, {"G4", T, "Label1"}, {"S6", T, "BtnTDSok", kOk},
};

// The "=" that ends the English text of H5 is part of the label. An INI line keeps such a sign,
// because the key ends at the first "=" and later ones stay in the value: "H5=Block=" gives
// "Block=".
constexpr Assignment kMRX[] = {
    {"H1", C, ""},
    {"H2", T, "Label1"},
    {"H3", T, "Label3"},
    {"H4", T, "GBoxMRX", "IOEngine"},
    {"H5", T, "Label2", "Set New Start Address For Unclaimed Memory Block="},
    {"S6", T, "BtnMRXok", kOk},
};

constexpr Assignment kZLM[] = {
    {"I1", C, ""},       {"I2", T, "GroupStdZLM"},     {"I3", T, "GroupMiscZLM"},
    {"I4", T, "Label2"}, {"S6", T, "BtnZLMExit", kOk},
};

constexpr Assignment kHLPmac[] = {
    {"J1", C, ""},      {"J2", M, "Memo1"},  {"J3", M, "Memo1"},  {"J4", M, "Memo1"},
    {"J5", M, "Memo1"}, {"J6", M, "Memo1"},  {"J7", M, "Memo1"},  {"J8", M, "Memo1"},
    {"J9", M, "Memo1"}, {"J10", M, "Memo1"}, {"J11", M, "Memo1"},
};

// One control can need several keys: RBtnAccessMode takes K23 for its own text and K24 and K25 for
// its items 0 and 1, and WarningLabel takes K32 for its text and K39 for its tip. The figures in
// the tips, such as "1-1000" in K34, are plain text and do not follow a limit changed elsewhere.
constexpr Assignment kProd[] = {
    {"K1", C, ""},
    {"K2", T, "Label1"},
    {"K3", T, "CBoxKVMacEnable"},
    {"K3", T, "CBoxQRXenabled"},
    {"K4", T, "LabelMac8"},
    {"K5", Item, "TabBook:0", "KV for Mac"},
    {"K6", Item, "TabBook:2", "Agents"},
    {"K7", T, "LabelMac1", "Active AFP sessions:"},
    {"K8", T, "LabelMac2", "Mac Connections:"},
    {"K9", T, "LabelMac3", "ORPEX Print Server:"},
    {"K10", T, "LabelMac4", "ORPEX Print Spooler:"},
    {"K11", T, "LabelMac5", "User Concurrently Printing:"},
    {"K12", T, "LabelMac6", "ADSP Connections:"},
    {"K13", T, "LabelMac7", "Busy ADSP Connections:"},
    {"K14", T, "Protocols", "Protocols"},
    {"K15", T, "RGbuffersize", "Packet Receive Buffer Size"},
    {"K16", T, "LabelTotBuffers", "Total PckRcvBuf:"},
    {"K17", T, "CBNMS", "Network Management System"},
    {"K18", T, "CBnmsAgent", "NMS Agent"},
    {"K19", T, "CBtrafAgent", "Trafilon Agent"},
    {"K20", T, "Label7", "Clients:"},
    {"K21", Item, "RBtnPostora:0", "Disabled"},
    {"K22", Item, "RBtnPostora:1", "Version 5"},
    {"K23", T, "RBtnAccessMode", "Access Mode"},
    {"K24", Item, "RBtnAccessMode:0", "Client/Server"},
    {"K25", Item, "RBtnAccessMode:1", "Direct Mapped"},
    {"K26", T, "EUserLabel", "Active Users"},
    {"K27", T, "Threads", "Threads"},
    {"K28", T, "MLabel", "Message File:"},
    {"K29", T, "TCPLabel", "TCP-Handler:"},
    {"K30", T, "ProcLabel", "Suggested Processortype:"},
    {"K31", T, "RamLabel", "Estimated Requirement (kb):"},
    {"K32", T, "WarningLabel", "Preliminary Calculation"},
    {"K33", Tip, "BtnProdClear", "Clear displayed tab-values"},
    {"K34", Tip, "EUser", "Concurrent Active Users (1-1000)"},
    {"K35", Tip, "EFileThreads", "~12 Threads for 1000 user"},
    {"K36", Tip, "ETcpThreads", "~30 Threads for 1000 user"},
    {"K37", Tip, "EditProcTyp", "Dependent on  User and Access Mode"},
    {"K38", Tip, "EditRAM", "Includes Seekdex, Stack and Core Requirements"},
    {"K39", Tip, "WarningLabel", "This calculation is not exact yet!"},
    {"S6", T, "BtnProdExit", kOk},
};

// The target is "Memo" here but "Memo1" in kHLPmac and kHLPpq, so rows copied between these arrays
// need their target name changed.
constexpr Assignment kHelpNS[] = {
    {"L1", C, ""},      {"L2", M, "Memo"},  {"L3", M, "Memo"},  {"L4", M, "Memo"}, {"L5", M, "Memo"},
    {"L6", M, "Memo"},  {"L7", M, "Memo"},  {"L8", M, "Memo"},  {"L9", M, "Memo"}, {"L10", M, "Memo"},
    {"L11", M, "Memo"}, {"L12", M, "Memo"}, {"L13", M, "Memo"},
};

constexpr Assignment kHLPpq[] = {
    {"M1", C, ""},      {"M2", M, "Memo1"},  {"M3", M, "Memo1"},  {"M4", M, "Memo1"},
    {"M5", M, "Memo1"}, {"M6", M, "Memo1"},  {"M7", M, "Memo1"},  {"M8", M, "Memo1"},
    {"M9", M, "Memo1"}, {"M10", M, "Memo1"}, {"M11", M, "Memo1"},
};
// Every row has an English text. The button has its own key N6 and its own "OK", so changes to S6
// or kOk do not reach it.
constexpr Assignment kAbout[] = {
    {"N1", C, "", "About \"Memquill\""},
    {"N2", M, "Memo", "The utility estimates the memory usage"},
    {"N3", M, "Memo", "requirements of any Tessaly Korvane server."},
    {"N4", M, "Memo", "Comments and suggestions: see the issue tracker."},
    {"N5", M, "Memo", "Latest version: see the project's README."},
    {"N6", T, "BtnOkay", "OK"},
};
} // namespace

// The message is plain English in the table itself, because without a language there is no
// translated text to take it from.
const LoaderTable Splash{"SplashScreen", "A1", "Missing language in MQUIL.INI file!", kSplash};
// A probe key need not be a row of the window's own array: kMainForm has no A1, which is the key
// of kSplash.
const LoaderTable MainForm{"MainForm", "A1", "2: Missing language in MQUIL.INI file!", kMainForm};
const LoaderTable FormFileCache{"FormFileCache", "A1", "KVcache: Missing language in MQUIL.INI file!",
                                kFileCache};
const LoaderTable FormKV{"FormKV", "D1", "KVcalc: Missing language in MQUIL.INI file!", kCalculator};
const LoaderTable FormAvgFile{"FormAvgFile", "E1", "KVcalc: Missing language in MQUIL.INI file!", kAvgFile};
const LoaderTable FormStats{"FormStats", "F1", "KVstats: Missing language in MQUIL.INI file!", kStats};
const LoaderTable FormTDS{"FormTDS", "G1", "KVtds: Missing language in MQUIL.INI file!", kTDS};
const LoaderTable FormMRX{"FormMRX", "H1", "KVmrx: Missing language in MQUIL.INI file!", kMRX};
const LoaderTable FormZLM{"FormZLM", "I1", "KVzlm: Missing language in MQUIL.INI file!", kZLM};
const LoaderTable FormHLPmac{"FormHLPmac", "J1", "HLPmac: Missing language in MQUIL.INI file!", kHLPmac};
const LoaderTable FormProd{"FormProd", "K1", "KVprod: Missing language in MQUIL.INI file!", kProd};
const LoaderTable FormHelpNS{"FormHelpNS", "L1", "HLPns: Missing language in MQUIL.INI file!", kHelpNS};
const LoaderTable FormHLPpq{"FormHLPpq", "M1", "HLPpq: Missing language in MQUIL.INI file!", kHLPpq};
const LoaderTable AboutBox{"AboutBox", "", "", kAbout};

// The windows of later versions probe the language with their opener's key.
const LoaderTable FormChart{"FormChart", "F1", "KVstats: Missing language in MQUIL.INI file!", kChart};
// The command that opens this window, growth::Command, is a row of kCalculator, so the probe key
// and the message are those of FormKV. FormCompare and FormMeasure follow the same rule, while
// FormChart, whose command is in kStats, uses F1.
const LoaderTable FormGrowth{"FormGrowth", "D1", "KVcalc: Missing language in MQUIL.INI file!", kGrowth};
const LoaderTable FormCompare{"FormCompare", "D1", "KVcalc: Missing language in MQUIL.INI file!", kCompare};
const LoaderTable FormMeasure{"FormMeasure", "D1", "KVcalc: Missing language in MQUIL.INI file!", kMeasure};

// The count is written by hand and must match the list. A pointer too many does not compile, but
// one too few leaves a null pointer at the end, which a walk over the tables would dereference. A
// new window needs its rows, its LoaderTable, an entry here and a count raised by one.
const std::array<const LoaderTable*, 18> All{
    &Splash,    &MainForm, &FormFileCache, &FormKV,     &FormAvgFile, &FormStats,
    &FormTDS,   &FormMRX,  &FormZLM,       &FormHLPmac, &FormProd,    &FormHelpNS,
    &FormHLPpq, &AboutBox, &FormChart,     &FormGrowth, &FormCompare, &FormMeasure,
};

} // namespace mq::texts
