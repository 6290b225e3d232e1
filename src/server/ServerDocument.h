#pragma once

#include "model/Configuration.h"
#include "model/ModulesModel.h"
#include "model/ProductsModel.h"
#include "model/ReportBuilder.h"
#include "model/SpinField.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq {
struct Edition;
}

namespace mq::server {

// The calculator's whole-number fields.
enum class Field : std::uint8_t {
    RawCapacity,
    Clients,
    TotalFiles,
    Os2Files,
    MacFiles,
    NfsFiles,
    CdFiles,
    CdCapacity,
};
inline constexpr std::size_t kFieldCount = 8;

// The three name spaces, in the calculator's rows from the top.
enum class NameSpace : std::uint8_t { Os2, Mac, Nfs };

// The four sub-totals that the sizing dialogs hand to the calculator.
enum class Total : std::uint8_t { Modules, Products, Directory, Mirrored };

// One server: the edition, the calculator's inputs, the state of every sizing dialog and product
// page, and the figures of the last calculation. The session that runs it keeps its file.
//
// The application owns one; the windows are views of it. Each method is a user action in the words
// of the windows, and runs the rules in the order the windows run them: an action that changes a
// control runs that control's own rule at once, as a changed box or field does on screen. The
// estimator builds one from its options the way a user enters a server.
class ServerDocument {
public:
    // The calculator's controls, in words.
    struct NameSpaceRow {
        bool loaded = false;        // its "Files:" box
        SpinField files;            // its file count
        bool suballocation = false; // its "Sub." box
        bool operator==(const NameSpaceRow&) const = default;
    };
    struct Calculator {
        Calculator();
        SpinField rawCapacity;
        int blockSize = 0; // index of "4k", "8k", "16k", "32k", "64k"
        bool mirror = false;
        bool compression = false;
        bool suballocation = false;
        bool cdSupport = false;
        SpinField clients;
        SpinField totalFiles;
        std::array<NameSpaceRow, 3> nameSpaces; // in NameSpace order
        SpinField cdFiles;
        SpinField cdCapacity;
        // The sub-total texts, in Total order.
        std::array<std::string, 4> totals;
        std::string resultKb = "0";
        std::string resultMb = "0";
        bool statisticsEnabled = false;
        // Where the file figures came from when a folder was measured ("measured from folder 'PATH'
        // at TIME", server/MeasuredFigures.h); empty otherwise. A server file holds it as a comment.
        std::string measuredFrom;
        bool operator==(const Calculator&) const = default;
    };
    struct DirectoryDialog {
        DirectoryDialog();
        SpinField userObjects;
        SpinField otherObjects;
        std::string total; // changes on "Ok" and clear only
        bool operator==(const DirectoryDialog&) const = default;
    };
    struct MirroredDialog {
        MirroredDialog();
        SpinField assignedMb;
        std::string totalKb;      // handed to the calculator
        std::string startAddress; // the same memory in bytes
        // The memory was set: typed by the user or given by a file. A dialog never set starts from
        // the edition's default at every show, and what it holds then is no input of the server.
        bool set = false;
        bool operator==(const MirroredDialog& other) const {
            return set == other.set && (!set || (assignedMb == other.assignedMb && totalKb == other.totalKb &&
                                                 startAddress == other.startAddress));
        }
    };

    // As the windows are when the tool starts: the design values, no edition.
    ServerDocument();
    ServerDocument(const ServerDocument&) = default;
    ServerDocument(ServerDocument&&) = default;
    ServerDocument& operator=(ServerDocument&&) = default;
    // A copy that skips the dialogs that neither document has changed since it was made: a batch makes its
    // document fresh again for every line by assigning a shown one.
    ServerDocument& operator=(const ServerDocument& other);

    // The main window's edition button: stores the edition, which takes effect at the next show.
    void selectEdition(std::int32_t osFlag, std::int32_t baseCoreOS);
    // Every show of the calculator resets its inputs for the edition.
    void showCalculator();

    // The calculator.
    void typeField(Field field, std::string_view text);
    // The same for a caller that has read the text already: `value` is what the field reads it as.
    void typeField(Field field, std::string_view text, std::int32_t value);
    void selectBlockSize(int index);
    void checkMirror(bool checked);
    void checkCompression(bool checked);
    void checkSuballocation(bool checked);
    void checkCdSupport(bool checked); // checks or unchecks OPTIVOL in the modules dialog
    void checkNameSpace(NameSpace ns, bool checked);
    void checkNameSpaceSub(NameSpace ns, bool checked);
    void clearNameSpaces();
    void clearCd();
    void typeTotal(Total total, std::string_view text);
    void typeResultKb(std::string_view text) { calc_.resultKb.assign(text); }
    void setMeasuredFrom(std::string_view comment) { calc_.measuredFrom.assign(comment); }
    void typeResultMb(std::string_view text) { calc_.resultMb.assign(text); }
    // "Calculate". A sub-total text that is not a whole number throws ConversionError at its step;
    // what was stored before stays, and the two result texts keep theirs.
    void calculate() { calculate(inputs()); }
    // The same with `in`, which holds inputs() as they are now (a caller that has read them).
    void calculate(const CalcInputs& in);

    // The file cache and average file size dialogs. Closing one puts a value typed outside its
    // range at the nearest bound, the value the calculation uses.
    void typeFileCache(std::string_view text);
    void closeFileCache();
    void typeAverageFileSize(std::string_view text);
    void closeAverageFileSize();

    // The loaded modules dialog.
    void checkModule(std::size_t row, bool checked); // rows 1..7 in kStandardModules order
    void typeOtherModules(std::string_view text);
    void clearModules();
    void closeModules(); // hands the total to the calculator

    // The products window: its actions run on products() with the edition of the moment. The
    // model is made on first use, so that a server that never opens the window (most of a batch)
    // neither builds nor copies one.
    ProductsModel& products();
    void closeProducts(); // hands the total to the calculator

    // The directory services dialog.
    void typeUserObjects(std::string_view text);
    void typeOtherObjects(std::string_view text);
    void okDirectory();
    void clearDirectory();
    void closeDirectory(); // hands the total to the calculator

    // The mirrored-server dialog: a show starts from the edition's default until the memory is set
    // (typed, or given by a file); then it shows the memory set. A show of the calculator, which
    // puts the sub-total back to the edition's text, makes the memory unset again.
    void showMirrored();
    void typeAssignedMemory(std::string_view text);
    void okMirrored();
    void closeMirrored(); // hands the total to the calculator

    // What the views show.
    std::int32_t osFlag() const { return osFlag_; }
    std::int32_t baseCoreOS() const { return baseCoreOS_; }
    // The edition's row; one that shows nothing hidden for an edition outside 1..6.
    const Edition& edition() const;
    const Calculator& calculator() const { return calc_; }
    const SpinField& fileCache() const { return fileCache_; }
    const SpinField& averageFileSize() const { return averageFileSize_; }
    const ModulesModel& modules() const { return modules_; }
    const ProductsModel& products() const; // a fresh window's model until first used
    const DirectoryDialog& directory() const { return directory_; }
    const MirroredDialog& mirrored() const { return mirrored_; }
    const Figures& figures() const { return figures_; }
    const SpinField& field(Field field) const;

    // The configuration as "Calculate" reads it now.
    CalcInputs inputs() const;
    // The same, written over `in` (whose texts keep their room).
    void readInputs(CalcInputs& in) const;

private:
    // The parts that may differ from those of a document just made; the calculator, the figures
    // and the edition are not counted, as nearly every server changes them. Each action that can
    // change a part marks it (tests/cli/BatchAloneTest.cpp fails on a missing mark that a batch
    // line reaches).
    enum Part : std::uint8_t {
        kFileCache = 1,
        kAverageFileSize = 2,
        kModules = 4,
        kProducts = 8,
        kDirectory = 16,
        kMirrored = 32,
    };

    SpinField& field(Field field);
    NameSpaceRow& row(NameSpace ns) { return calc_.nameSpaces[static_cast<std::size_t>(ns)]; }
    void nameSpaceCleared(NameSpace ns);
    void deriveMirrored();

    std::int32_t osFlag_ = 0;
    std::int32_t baseCoreOS_ = 0;
    Calculator calc_;
    SpinField fileCache_;
    SpinField averageFileSize_;
    ModulesModel modules_;
    std::optional<ProductsModel> products_;
    DirectoryDialog directory_;
    MirroredDialog mirrored_;
    Figures figures_;
    std::uint8_t changed_ = 0; // Part bits
};

// What the statistics report shows of the server: the calculator's inputs, the figures of the last
// calculation, the file cache per client and the products window.
ReportSnapshot reportSnapshot(const ServerDocument& server, bool moreDetails);

} // namespace mq::server
