/*
 * Holds the state of one server as a set of input fields, dialog states and computed figures, and
 * changes it through one method per user action. Dialog values reach the calculation in two steps:
 * a dialog keeps its own total, and its close method copies that text into the calculator's
 * totals, where readInputs picks it up. calculate then fills the figures in the order disk,
 * memory, total. Methods that alter a dialog also set its bit in changed_, which copy assignment
 * relies on to skip untouched parts. The calculator and the figures need no bit because they are
 * copied every time.
 */
#include "server/ServerDocument.h"

#include "model/Calculation.h"
#include "model/DirectoryServices.h"
#include "model/Edition.h"
#include "model/MirroredServer.h"

namespace mq::server {

namespace {

// The enum value is the position in calc_.totals, so the order of Total and the order of the four
// texts in the Calculator constructor must stay the same.
constexpr std::size_t index(Total total) {
    return static_cast<std::size_t>(total);
}

} // namespace

// The three name space rows are built in the order OS/2, Mac, NFS because row() finds one by
// casting NameSpace to an index. A different order here would put the Mac count in another row.
ServerDocument::Calculator::Calculator()
    : rawCapacity(fields::RawDisk), clients(fields::Clients),
      totalFiles(fields::TotalFiles), nameSpaces{NameSpaceRow{false, SpinField(fields::OS2Files), false},
                                                 NameSpaceRow{false, SpinField(fields::MacFiles), false},
                                                 NameSpaceRow{false, SpinField(fields::NFSFiles), false}},
      cdFiles(fields::CDTotalFiles),
      cdCapacity(fields::CDCapacity), totals{std::string(subtotals::ModulesAtCreation),
                                             std::string(subtotals::ProductsAtCreation),
                                             std::string(subtotals::DirectoryAtCreation),
                                             std::string(subtotals::MirroredAtCreation)} {}

ServerDocument::DirectoryDialog::DirectoryDialog()
    : userObjects(kUserObjectsField), otherObjects(kOtherObjectsField), total(kEmptyDirectoryTotal) {}

// The two texts are derived from the field's starting value, so the dialog is consistent before
// its first show. The set flag stays false, as nobody has entered a memory yet.
ServerDocument::MirroredDialog::MirroredDialog() : assignedMb(kAssignedMemoryField) {
    MrxTexts texts = mrxTexts(assignedMb.value());
    totalKb = std::move(texts.totalKb);
    startAddress = std::move(texts.startAddress);
}

ServerDocument::ServerDocument() : fileCache_(fields::FileCache), averageFileSize_(fields::AvgFilesize) {}

ServerDocument& ServerDocument::operator=(const ServerDocument& other) {
    if (this == &other) return *this;
    osFlag_ = other.osFlag_;
    baseCoreOS_ = other.baseCoreOS_;
    calc_ = other.calc_;
    figures_ = other.figures_;
    // A part that neither document has changed is as a new document has it in both.
    const std::uint8_t either = changed_ | other.changed_;
    // With modules changed here (4) and the directory changed in the other (16), either is 20:
    // those two parts are copied and the remaining four are left alone. Testing only the other
    // document's bits would leave this one's old modules in place.
    if (either & kFileCache) fileCache_ = other.fileCache_;
    if (either & kAverageFileSize) averageFileSize_ = other.averageFileSize_;
    if (either & kModules) modules_ = other.modules_;
    if (either & kProducts) products_ = other.products_;
    if (either & kDirectory) directory_ = other.directory_;
    if (either & kMirrored) mirrored_ = other.mirrored_;
    // Takes the other's bits, not the union: after the copies this document differs from a new one
    // only where the other does.
    changed_ = other.changed_;
    return *this;
}

const Edition& ServerDocument::edition() const {
    return editionOf(osFlag_);
}

void ServerDocument::selectEdition(std::int32_t osFlag, std::int32_t baseCoreOS) {
    osFlag_ = osFlag;
    baseCoreOS_ = baseCoreOS;
    // Needs no change bit, since a model that exists was made by products(), which set it, or was
    // copied along with the bit. Without a model there is nothing to tell: products() applies the
    // edition when it makes one.
    if (products_)
        products_->setEdition(osFlag); // the router and groupware rules read the edition of the moment
}

// Puts back the mirrored and directory sub-totals only. The modules and products texts keep what
// they held, and so do the dialogs behind them.
void ServerDocument::showCalculator() {
    const Edition& edition = this->edition();
    calc_.measuredFrom.clear();
    calc_.rawCapacity.setText(fields::RawDisk.shownText);
    calc_.blockSize = 0;
    // Clearing CD support runs its off-action.
    checkCdSupport(false);
    calc_.compression = false;
    calc_.suballocation = false;
    calc_.mirror = false;
    calc_.clients.setText(fields::Clients.shownText);
    calc_.totalFiles.setText(fields::TotalFiles.shownText);
    calc_.totals[index(Total::Mirrored)] = edition.mirroredText;
    // No change bit is needed here: set can be true only after typeAssignedMemory, which has
    // marked the dialog already.
    mirrored_.set = false;
    calc_.totals[index(Total::Directory)] = edition.directoryText;
    // Must come after checkCdSupport(false), which writes "0" into both CD fields when the box was
    // on and would overwrite the starting texts.
    calc_.cdCapacity.setText(fields::CDCapacity.shownText);
    calc_.cdFiles.setText(fields::CDTotalFiles.shownText);
    calc_.resultKb = "0";
    calc_.resultMb = "0";
    clearNameSpaces();
    calc_.statisticsEnabled = false;
}

SpinField& ServerDocument::field(Field field) {
    switch (field) {
    case Field::RawCapacity:
        return calc_.rawCapacity;
    case Field::Clients:
        return calc_.clients;
    case Field::TotalFiles:
        return calc_.totalFiles;
    case Field::Os2Files:
        return row(NameSpace::Os2).files;
    case Field::MacFiles:
        return row(NameSpace::Mac).files;
    case Field::NfsFiles:
        return row(NameSpace::Nfs).files;
    case Field::CdFiles:
        return calc_.cdFiles;
    case Field::CdCapacity:
        break;
    }
    // CdCapacity breaks out of the switch to land here, so every path returns a field.
    return calc_.cdCapacity;
}

// The other overload only picks a member and writes nothing, so the lookup is shared and the
// result is handed out as const again.
const SpinField& ServerDocument::field(Field field) const {
    return const_cast<ServerDocument*>(this)->field(field);
}

void ServerDocument::typeField(Field field, std::string_view text) {
    this->field(field).setText(text);
}

void ServerDocument::typeField(Field field, std::string_view text, std::int32_t value) {
    this->field(field).setText(text, value);
}

void ServerDocument::selectBlockSize(int index) {
    calc_.blockSize = index;
}

void ServerDocument::checkMirror(bool checked) {
    calc_.mirror = checked;
}

void ServerDocument::checkCompression(bool checked) {
    calc_.compression = checked;
}

void ServerDocument::checkSuballocation(bool checked) {
    calc_.suballocation = checked;
}

void ServerDocument::checkCdSupport(bool checked) {
    // An unchanged box does nothing, so showing a new document's calculator does not mark the
    // modules as changed, and the CD fields are cleared only on a real switch from on to off.
    if (calc_.cdSupport == checked) return;
    calc_.cdSupport = checked;
    changed_ |= kModules;
    modules_.checkRow(kOptivolIndex, checked);
    if (!checked) clearCd();
}

void ServerDocument::checkNameSpace(NameSpace ns, bool checked) {
    NameSpaceRow& r = row(ns);
    if (r.loaded == checked) return;
    r.loaded = checked;
    // Unloading clears the figures but leaves the row's file count and its "Sub." box as they
    // were; clearNameSpaces resets those too.
    if (!checked) nameSpaceCleared(ns);
}

// A name space that is no longer loaded adds nothing from now on, not only from the next calculation.
void ServerDocument::nameSpaceCleared(NameSpace ns) {
    // The table follows the order of NameSpace: Mac is 1 and picks NSDETmac. The shared total goes
    // to 0 as well, even when another name space is still loaded.
    float Figures::*const figure[] = {&Figures::NSDETos2, &Figures::NSDETmac, &Figures::NSDETnfs};
    figures_.*figure[static_cast<std::size_t>(ns)] = 0;
    figures_.NSTotalMem = 0;
}

void ServerDocument::checkNameSpaceSub(NameSpace ns, bool checked) {
    row(ns).suballocation = checked;
}

void ServerDocument::clearNameSpaces() {
    checkNameSpace(NameSpace::Mac, false);
    checkNameSpace(NameSpace::Nfs, false);
    checkNameSpace(NameSpace::Os2, false);
    for (NameSpaceRow& r : calc_.nameSpaces)
        r.files.setValue(0);
    for (NameSpaceRow& r : calc_.nameSpaces)
        r.suballocation = false;
    // checkNameSpace returns early for a row that was not loaded, so the figures are zeroed here
    // whatever the boxes were.
    figures_.NSDETmac = 0;
    figures_.NSDETos2 = 0;
    figures_.NSDETnfs = 0;
    figures_.NSTotalMem = 0;
}

void ServerDocument::clearCd() {
    calc_.cdCapacity.setText("0");
    calc_.cdFiles.setText("0");
}

// The text is taken unchecked; one that is not a whole number shows up only when calculate reaches
// calcTotal.
void ServerDocument::typeTotal(Total total, std::string_view text) {
    calc_.totals[index(total)].assign(text);
}

CalcInputs ServerDocument::inputs() const {
    CalcInputs in;
    readInputs(in);
    return in;
}

void ServerDocument::readInputs(CalcInputs& in) const {
    in.osFlag = osFlag_;
    in.baseCoreOS = baseCoreOS_;
    in.rawDiskMB = calc_.rawCapacity.value();
    in.blockIndex = calc_.blockSize;
    in.duplexMirror = calc_.mirror;
    in.compression = calc_.compression;
    in.suballocation = calc_.suballocation;
    in.cdSupport = calc_.cdSupport;
    in.clients = calc_.clients.value();
    in.totalFiles = calc_.totalFiles.value();
    // Pairs each input with the row at the same position, so this list must keep the order of
    // NameSpace.
    NameSpaceInput* const spaces[] = {&in.os2, &in.mac, &in.nfs};
    for (std::size_t i = 0; i < calc_.nameSpaces.size(); ++i) {
        const NameSpaceRow& r = calc_.nameSpaces[i];
        *spaces[i] = {r.loaded, r.suballocation, r.files.value()};
    }
    in.cdTotalFiles = calc_.cdFiles.value();
    in.cdCapacityMB = calc_.cdCapacity.value();
    // The bounded value is read because the dialog may not have been closed yet, so the field can
    // still hold a number outside its range.
    in.fileCachePerClient = fileCache_.boundedValue();
    in.avgFileSize = averageFileSize_.boundedValue();
    in.modulesText = calc_.totals[index(Total::Modules)];
    in.productsText = calc_.totals[index(Total::Products)];
    in.directoryText = calc_.totals[index(Total::Directory)];
    in.mirroredText = calc_.totals[index(Total::Mirrored)];
}

void ServerDocument::calculate(const CalcInputs& in) {
    calc_.statisticsEnabled = true;
    calcDisk(in, figures_);
    // The raised count depends on the figures calcDisk has just stored. It goes into the field and
    // not into `in`, which is why calcMemory below takes the count from the field.
    if (const auto raised = raisedTotalFiles(calc_.totalFiles.value(), figures_))
        calc_.totalFiles.setValue(*raised);
    calcMemory(in, calc_.totalFiles.value(), figures_);
    // A sub-total that is not a whole number stops here; the result texts keep their texts.
    ResultTexts texts = calcTotal(in, figures_);
    calc_.resultKb = std::move(texts.totalKB);
    calc_.resultMb = std::move(texts.totalMB);
}

namespace {
// A dialog's field as the calculation reads it: a value typed outside the range is put at the
// nearest bound when the dialog closes.
void bound(SpinField& field) {
    const std::int32_t value = field.value();
    // Writes only when the value is out of range: in a range of 1 to 100, 250 becomes 100, while
    // 50 leaves the field untouched.
    if (field.boundedValue() != value) field.setValue(value);
}
} // namespace

void ServerDocument::typeFileCache(std::string_view text) {
    changed_ |= kFileCache;
    fileCache_.setText(text);
}

void ServerDocument::closeFileCache() {
    changed_ |= kFileCache;
    bound(fileCache_);
}

void ServerDocument::typeAverageFileSize(std::string_view text) {
    changed_ |= kAverageFileSize;
    averageFileSize_.setText(text);
}

void ServerDocument::closeAverageFileSize() {
    changed_ |= kAverageFileSize;
    bound(averageFileSize_);
}

void ServerDocument::checkModule(std::size_t row, bool checked) {
    changed_ |= kModules;
    // The OPTIVOL row is ignored here because it belongs to checkCdSupport. The mark set above is
    // then needless, which costs one extra copy at most.
    if (row < kOptivolIndex) modules_.checkRow(row, checked);
}

void ServerDocument::typeOtherModules(std::string_view text) {
    changed_ |= kModules;
    modules_.typeOtherModules(text);
}

void ServerDocument::clearModules() {
    changed_ |= kModules;
    modules_.clear(calc_.cdSupport); // OPTIVOL follows the CD support box
}

void ServerDocument::closeModules() {
    // Until this runs, changes in the dialog do not reach the calculation. Only calc_ changes, so
    // no bit is set.
    calc_.totals[index(Total::Modules)] = modules_.controls().ETotalmem;
}

namespace {
// The model a products window shows when it opens for the first time, with the edition of the
// moment (0 before one is selected).
const ProductsModel& freshProducts(std::int32_t osFlag) {
    // Built once, on the first call, with one model per edition number from 0 to kEditions.size();
    // later calls only look up.
    static const auto fresh = [] {
        std::array<ProductsModel, kEditions.size() + 1> models;
        for (std::size_t edition = 0; edition < models.size(); ++edition)
            models[edition].setEdition(static_cast<std::int32_t>(edition));
        return models;
    }();
    // A negative flag turns into a huge unsigned number, so the one comparison below sends it to
    // model 0 along with flags that are too large.
    const auto index = static_cast<std::size_t>(osFlag);
    return fresh[index < fresh.size() ? index : 0];
}
} // namespace

ProductsModel& ServerDocument::products() {
    // Marked on access, because the caller gets a reference it can change later without this class
    // noticing. Code that only reads should go through the const overload.
    changed_ |= kProducts;
    // The edition is set again after the copy because a flag outside the table received the model
    // of edition 0.
    if (!products_) products_.emplace(freshProducts(osFlag_)).setEdition(osFlag_); // a copy costs less
    return *products_;
}

const ProductsModel& ServerDocument::products() const {
    // A window not yet used shows the fresh model, so that it compares equal to one opened and left
    // as it was.
    return products_ ? *products_ : freshProducts(osFlag_);
}

void ServerDocument::closeProducts() {
    // This is the non-const products(), so closing a window that was not used creates its model
    // and marks it.
    calc_.totals[index(Total::Products)] = products().controls().EProdTotalmem;
}

void ServerDocument::typeUserObjects(std::string_view text) {
    changed_ |= kDirectory;
    directory_.userObjects.setText(text);
}

void ServerDocument::typeOtherObjects(std::string_view text) {
    changed_ |= kDirectory;
    directory_.otherObjects.setText(text);
}

void ServerDocument::okDirectory() {
    changed_ |= kDirectory;
    // The total follows the two counts only here. Counts typed after the last "Ok" are not in the
    // text that closeDirectory hands over.
    directory_.total = tdsTotalText(directory_.userObjects.value(), directory_.otherObjects.value());
}

void ServerDocument::clearDirectory() {
    changed_ |= kDirectory;
    directory_.userObjects.setValue(0);
    directory_.otherObjects.setValue(0);
    directory_.total = kEmptyDirectoryTotal;
}

void ServerDocument::closeDirectory() {
    calc_.totals[index(Total::Directory)] = directory_.total;
}

void ServerDocument::deriveMirrored() {
    MrxTexts texts = mrxTexts(mirrored_.assignedMb.value());
    mirrored_.totalKb = std::move(texts.totalKb);
    mirrored_.startAddress = std::move(texts.startAddress);
}

void ServerDocument::showMirrored() {
    // A memory that was set survives further shows; otherwise the edition's default replaces
    // whatever the field held.
    if (mirrored_.set) return;
    changed_ |= kMirrored;
    mirrored_.assignedMb.setValue(edition().mirroredDefaultMb);
    deriveMirrored();
}

void ServerDocument::typeAssignedMemory(std::string_view text) {
    changed_ |= kMirrored;
    // Set even when setText returns false and the derived texts stay as they are, so the next show
    // will not bring back the default.
    mirrored_.set = true;
    if (mirrored_.assignedMb.setText(text)) deriveMirrored();
}

// Leaves the set flag alone: confirming the default does not count as entering it.
void ServerDocument::okMirrored() {
    changed_ |= kMirrored;
    deriveMirrored();
}

void ServerDocument::closeMirrored() {
    calc_.totals[index(Total::Mirrored)] = mirrored_.totalKb;
}

ReportSnapshot reportSnapshot(const ServerDocument& server, bool moreDetails) {
    // Read afresh, so the total includes a count that calculate raised. The figures still date
    // from the last calculation, and inputs changed since then appear beside them.
    const CalcInputs in = server.inputs();
    return mq::reportSnapshot(in, server.figures(), in.totalFiles, productsSnapshot(server.products()),
                              moreDetails);
}

} // namespace mq::server
