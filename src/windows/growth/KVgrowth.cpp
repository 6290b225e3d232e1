/*
 * Lets the user vary one input of the server, such as the number of clients, over a range and see
 * the memory need drawn against it. A shown window fills the input list, resets the range fields
 * to the chosen option's bounds and goes to replot(). A field that is left, or Show, passes
 * through checks on the typed text first, and a fault blanks the plot and puts the message in its
 * place. replot() runs the sweep, words the result and hands a finished GrowthPlot to the view.
 * Printing and the picture exports paint that same stored plot again, so they run no estimate of
 * their own.
 */
#include "windows/growth/KVgrowth.h"

#include "model/Calculation.h"
#include "model/Edition.h"
#include "server/Sweep.h"
#include "settings/KeyTables.h"
#include "settings/VisibleText.h"
#include "widgets/Access.h"
#include "widgets/Controls.h"
#include "widgets/EventGuard.h"
#include "widgets/LocalNumbers.h"
#include "widgets/MessageBox.h"
#include "widgets/PictureExport.h"
#include "widgets/Printing.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>

#include <array>
#include <cmath>
#include <optional>

namespace {

using mq::server::Opt;
using mq::texts::TextKey;

// The inputs a user can vary: their options, names, and the step their range starts with. The
// list shows those the edition offers (OptionInfo::offeredBy).
struct GrowthInput {
    // Leads to the bounds in resetRange(), to the edition check in listInputs() and to the sweep
    // in replot().
    Opt key;
    TextKey name;
    TextKey word; // in a sentence: "from 1340 clients"
    // Serves both as the increment of the range fields and as the first value of the step field.
    std::int32_t step;
};

namespace g = mq::texts::growth;
// The list keeps a row's index here as its item data, and resetRange() and replot() index the
// table with it. The size must match the rows: a larger one compiles but leaves empty rows at the
// end that listInputs() would walk too.
const std::array<GrowthInput, 9> kInputs{{
    {Opt::Clients, g::Clients, g::ClientsWord, 1},
    {Opt::TotalFiles, g::TotalFiles, g::TotalFilesWord, 1000},
    {Opt::RawMb, g::RawCapacity, g::RawCapacityWord, 256},
    {Opt::Os2Files, g::Os2Files, g::Os2FilesWord, 1000},
    {Opt::MacFiles, g::MacFiles, g::MacFilesWord, 1000},
    {Opt::NfsFiles, g::NfsFiles, g::NfsFilesWord, 1000},
    {Opt::GroupwareUsers, g::GroupwareUsers, g::GroupwareUsersWord, 1},
    {Opt::TdsUsers, g::DirectoryUsers, g::DirectoryUsersWord, 1000},
    {Opt::TdsOther, g::DirectoryOther, g::DirectoryOtherWord, 1000},
}};

// More points than this take too long to estimate while the user waits.
constexpr std::size_t kMostPoints = 1000000;

// The plot's type: a little larger than the windows' 11 pixels, as the chart's.
constexpr int kPlotPixelSize = 12;

} // namespace

namespace mq::growth {

// The font is set in pixels because the print handler reads pixelSize(), which is -1 for a font
// set in points. The same font measures the least size in minimumSizeHint(), so text and measure
// agree.
GrowthView::GrowthView(QWidget* parent) : QWidget(parent) {
    setObjectName("GrowthView");
    QFont plotFont = font();
    plotFont.setPixelSize(kPlotPixelSize);
    setFont(plotFont);
    // A right click lists the actions added to this widget, without a menu handler of its own.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Takes over the plot and refreshes what depends on it: the accessible texts, the layout and the
// picture. Empty parts are left out of the description, so a plot without facts is described by
// its sentence alone, with no leading space.
void GrowthView::setPlot(GrowthPlot plot) {
    plot_ = std::move(plot);
    setAccessibleName(plot_.title);
    // What the plot paints, then what it says.
    QStringList description;
    for (const QString& part : {plot_.facts, plot_.sentence})
        if (!part.isEmpty()) description << part;
    setAccessibleDescription(description.join(' '));
    // The least size follows from the plot's texts, so the layout has to ask for it again.
    updateGeometry();
    update();
}

// 640 by 380 is a floor: if the texts need 700 by 300, the result is 700 by 380.
QSize GrowthView::sizeHint() const {
    return minimumSizeHint().expandedTo(QSize(640, 380));
}

QSize GrowthView::minimumSizeHint() const {
    return growthPlotSize(plot_, font(), this).toSize();
}

// An empty title is the sign for "draw nothing". A plot with a title but no points, as after too
// many points or a refused sweep, still goes to paintGrowthPlot(), with its vectors empty.
void GrowthView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // A range the window rejected has no plot: no axes of a range the user did not enter.
    if (plot_.title.isEmpty()) return;
    paintGrowthPlot(painter, rect(), plot_, font(), false); // the window says the sentence beside it
}

} // namespace mq::growth

TFormGrowth::TFormGrowth(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    setObjectName("FormGrowth");
    setWindowTitle(QString::fromUtf8(g::Caption.english.data(), static_cast<int>(g::Caption.english.size())));
    // The controls and export actions must exist before connectHandlers() uses their pointers.
    buildControls();
    connectHandlers();
}

void TFormGrowth::buildControls() {
    using mq::ui::SpinEdit;
    const auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    // Qt's default Tab order is the order in which the widgets are created, so moving a line here
    // also moves the keyboard path through the window.
    LabelInput = label("LabelInput", "Input:");
    CBoxInput = new QComboBox(this);
    CBoxInput->setObjectName("CBoxInput");
    LabelFrom = label("LabelFrom", "From:");
    // The bounds of From, To and Step are placeholders until resetRange() sets those of the chosen
    // input. The RAM field is not reset there and keeps the bounds given here.
    EFrom = new SpinEdit(this, "EFrom", 0, 1, 1, "0");
    LabelTo = label("LabelTo", "To:");
    ETo = new SpinEdit(this, "ETo", 0, 1, 1, "1");
    LabelStep = label("LabelStep", "Step:");
    EStep = new SpinEdit(this, "EStep", 1, 1, 1, "1");
    LabelRam = label("LabelRam", "Installed RAM (MB):");
    // 0: not entered. No server has no memory.
    ERam = new SpinEdit(this, "ERam", 0, 2147483647, 16, "0");
    // The labels keep their own width, and the stretch at the end of each row takes the spare
    // space.
    for (QLabel* l : {LabelInput, LabelFrom, LabelTo, LabelStep, LabelRam})
        l->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // With a buddy, the letter after an & in the label's text moves the focus to the field.
    // fieldName() strips that & when a message names the field.
    LabelInput->setBuddy(CBoxInput);
    LabelFrom->setBuddy(EFrom);
    LabelTo->setBuddy(ETo);
    LabelStep->setBuddy(EStep);
    LabelRam->setBuddy(ERam);
    // Room for eight digits in the window's font, plus 24 pixels.
    for (SpinEdit* field : {EFrom, ETo, EStep, ERam})
        field->setMinimumWidth(fontMetrics().horizontalAdvance("99999999") + 24);
    BtnGrowthShow = button("BtnGrowthShow", "&Show");
    setEnterButton(BtnGrowthShow);
    GrowthView = new mq::growth::GrowthView(this);
    GrowthView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    LabelCrossing = label("LabelCrossing", "");
    LabelCrossing->setWordWrap(true);
    // Qt changes the label's focus policy inside this call, so the policy below has to be set
    // after it or Tab would pass the label by.
    LabelCrossing->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    LabelCrossing->setFocusPolicy(Qt::StrongFocus); // a screen reader reaches the sentence with Tab
    BtnGrowthPrint = button("BtnGrowthPrint", "Print");
    BtnGrowthPNG = button("BtnGrowthPNG", "Export as PNG...");
    BtnGrowthSVG = button("BtnGrowthSVG", "Export as SVG...");
    BtnGrowthOK = button("BtnGrowthOK", "Ok");

    auto* range = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{LabelInput, CBoxInput, LabelFrom, EFrom, LabelTo, ETo,
                                                      LabelStep, EStep})
        range->addWidget(w);
    range->addStretch(1);
    auto* ram = new QHBoxLayout;
    ram->addWidget(LabelRam);
    ram->addWidget(ERam);
    ram->addWidget(BtnGrowthShow);
    ram->addStretch(1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnGrowthPrint, BtnGrowthPNG, BtnGrowthSVG})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnGrowthOK);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(range);
    layout->addLayout(ram);
    // The plot is the one row with a stretch factor, so it gets the extra height when the window
    // grows.
    layout->addWidget(GrowthView, 1);
    layout->addWidget(LabelCrossing);
    layout->addLayout(buttons);

    // Needs the view, so it comes after its creation. The buttons above trigger these actions and
    // take their texts in FormCreate().
    const mq::ui::PictureExports exports = mq::ui::addPictureExports(this, GrowthView);
    ExportPNG1 = exports.png;
    ExportSVG1 = exports.svg;
    PngFiles = exports.pngFiles;
    SvgFiles = exports.svgFiles;
    mq::ui::addButtonKey(BtnGrowthPrint, QKeySequence(Qt::CTRL | Qt::Key_P));
}

void TFormGrowth::connectHandlers() {
    using mq::ui::onClick;
    // The activated signal comes from a choice by the user, not from code, so refilling the list
    // in listInputs() does not start a replot halfway.
    connect(CBoxInput, &QComboBox::activated, this, mq::ui::guarded(this, [this] { CBoxInputChange(); }));
    // A field's value counts when the user leaves it, as in every window; a value it does not take
    // is said, not put at the nearest bound.
    for (mq::ui::SpinEdit* field : {EFrom, ETo, EStep, ERam}) {
        field->keepTextOnLeave();
        field->onExit([this, field] { fieldLeft(field); });
    }
    onClick(BtnGrowthShow, [this] { BtnGrowthShowClick(); });
    onClick(BtnGrowthPrint, [this] { BtnGrowthPrintClick(); });
    // The button goes through the action, so a click and the action itself end in the same
    // ExportPNG1Click().
    onClick(BtnGrowthPNG, [this] { ExportPNG1->trigger(); });
    onClick(BtnGrowthSVG, [this] { ExportSVG1->trigger(); });
    onClick(BtnGrowthOK, [this] { close(); });
    connect(ExportPNG1, &QAction::triggered, this, mq::ui::guarded(this, [this] { ExportPNG1Click(); }));
    connect(ExportSVG1, &QAction::triggered, this, mq::ui::guarded(this, [this] { ExportSVG1Click(); }));
}

// The buttons copy the actions' texts after the window's texts are loaded, so the two read alike.
void TFormGrowth::FormCreate() {
    loadTexts(mq::texts::FormGrowth);
    BtnGrowthPNG->setText(ExportPNG1->text());
    BtnGrowthSVG->setText(ExportSVG1->text());
}

// The order matters: resetRange() reads the input that listInputs() selects, replot() reads the
// fields that resetRange() fills, and sizeHint() depends on the texts of the new plot. The range
// starts afresh on each showing, while the input and the RAM are carried over.
void TFormGrowth::showGrowth() {
    listInputs();
    resetRange();
    // The RAM stays as last entered, when the field takes it.
    if (!fieldFault(ERam).isEmpty()) ERam->setValue(0);
    markField(ERam, {});
    replot();
    resize(sizeHint());
    showModal();
}

// The choice is read before clear() wipes it. It is kept as a table index, not as text, so it
// survives a change of the language.
void TFormGrowth::listInputs() {
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    const mq::Edition* edition = mq::findEdition(server().osFlag());
    const QVariant chosen = CBoxInput->currentData();
    CBoxInput->clear();
    for (std::size_t i = 0; i < kInputs.size(); ++i)
        if (edition && mq::server::offered(kInputs[i].key, *edition))
            CBoxInput->addItem(
                QString::fromStdString(settings.text(kInputs[i].name.key, kInputs[i].name.english)),
                static_cast<int>(i));
    // The input chosen last, while the edition offers it; else the clients.
    const int again = CBoxInput->findData(chosen);
    // Index 0 is the first input offered. If the edition is not found, the list is empty, its data
    // converts to 0, and resetRange() and replot() use the first table row.
    CBoxInput->setCurrentIndex(again >= 0 ? again : 0);
}

// The bounds are set before the values, so that new values do not meet the bounds of the previous
// input. The marks go as well, because the text they were given for has been replaced.
void TFormGrowth::resetRange() {
    const GrowthInput& input = kInputs[static_cast<std::size_t>(CBoxInput->currentData().toInt())];
    const mq::server::OptionInfo& o = mq::server::info(input.key);
    EFrom->setRange(o.minimum, o.maximum, input.step);
    ETo->setRange(o.minimum, o.maximum, input.step);
    // The upper bound is held at 1 or more, so an option whose minimum equals its maximum gives 1
    // to 1 and not the reversed 1 to 0.
    EStep->setRange(1, std::max(1, o.maximum - o.minimum), input.step);
    EFrom->setValue(o.minimum);
    ETo->setValue(o.maximum);
    EStep->setValue(input.step);
    for (mq::ui::SpinEdit* field : {EFrom, ETo, EStep})
        markField(field, {});
}

// A mark on the RAM field is left as it is, since another input does not change what that field
// takes.
void TFormGrowth::CBoxInputChange() {
    resetRange();
    replot();
}

void TFormGrowth::BtnGrowthShowClick() {
    if (checkFields()) replot();
}

// Gives the label without its & and trailing colons, for use inside a sentence: "&From:" becomes
// "From". A field other than From, To and Step is taken for the RAM.
QString TFormGrowth::fieldName(const mq::ui::SpinEdit* field) const {
    const QLabel* label = field == EFrom   ? LabelFrom
                          : field == ETo   ? LabelTo
                          : field == EStep ? LabelStep
                                           : LabelRam;
    QString name = label->text().remove('&').trimmed();
    while (name.endsWith(':'))
        name.chop(1);
    return name.trimmed();
}

// Returns an empty string if the field's text is a whole number within its bounds, else the
// message for the user. It judges the text as typed and not value(), so that wrong input is
// reported instead of quietly replaced.
QString TFormGrowth::fieldFault(const mq::ui::SpinEdit* field) const {
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    const auto text = [&](const TextKey& key) {
        return QString::fromStdString(settings.text(key.key, key.english));
    };
    const QLocale locale = mq::ui::LocalNumbers(settings).locale();
    const QString typed = field->text().trimmed();
    static const QRegularExpression wholeNumber("^[+-]?[0-9]+$");
    // Empty text and digits with separators, such as "1,000", fail here. The arguments go into one
    // arg() call, which fills all places in one pass, so a "%1" typed by the user is not taken for
    // a place to fill.
    if (!wholeNumber.match(typed).hasMatch())
        return text(g::NotANumber)
            .arg(fieldName(field), QString::fromStdString(mq::visibleText(field->text().toStdString())));
    // A number too long for 64 bits matches the pattern but leaves fits false, so it is reported
    // as out of range and not as no number.
    bool fits = false;
    const qlonglong value = typed.toLongLong(&fits);
    if (fits && value >= field->minimum() && value <= field->maximum()) return {};
    // The number as typed: one too long for any range too.
    return text(g::OutOfRange)
        .arg(fieldName(field), locale.toString(static_cast<qlonglong>(field->minimum())),
             locale.toString(static_cast<qlonglong>(field->maximum())), typed);
}

// Equal ends are allowed and give a range of a single point. It compares value(), so callers check
// both texts with fieldFault() first where the user is to be told of a fault.
QString TFormGrowth::rangeFault() const {
    if (EFrom->value() <= ETo->value()) return {};
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    const QLocale locale = mq::ui::LocalNumbers(settings).locale();
    return QString::fromStdString(settings.text(g::FromAboveTo.key, g::FromAboveTo.english))
        .arg(fieldName(EFrom), fieldName(ETo), locale.toString(static_cast<qlonglong>(EFrom->value())),
             locale.toString(static_cast<qlonglong>(ETo->value())));
}

// An empty message clears the mark, another one sets it. rejected_ maps a marked field to the text
// it was rejected with, which lets rejectField() tell a repeated fault from a new one.
void TFormGrowth::markField(mq::ui::SpinEdit* field, const QString& message) {
    if (message.isEmpty()) {
        // remove() returns 0 for a field that was not marked, and its style is then left
        // untouched.
        if (!rejected_.remove(field)) return;
        field->setStyleSheet({});
        field->setAccessibleDescription({});
        return;
    }
    rejected_.insert(field, field->text());
    // A red frame and a pale red ground, as well as the message for a screen reader.
    field->setStyleSheet("QLineEdit { border: 2px solid #C00000; background: #FFE8E8; }");
    field->setAccessibleDescription(message);
}

void TFormGrowth::rejectField(mq::ui::SpinEdit* field, const QString& message) {
    // The box and the focus changes below can make a field report that it was left. fieldLeft()
    // returns at once while this is set, which prevents a second message from inside the first.
    // The old value comes back on every way out.
    const QScopedValueRollback busy(checking_, true);
    // Said once for the text as typed: pressing Show again brings the field back without the box.
    const bool said = rejected_.contains(field) && rejected_.value(field) == field->text();
    markField(field, message);
    // No plot and no sentence of a range the user did not enter: the sentence says what is wrong.
    mq::growth::GrowthPlot none;
    // The title stays empty, which makes the view paint plain white, while the sentence still
    // reaches its accessible description.
    none.sentence = message;
    LabelCrossing->setText(message);
    GrowthView->setPlot(std::move(none));
    if (!said) mq::ui::showBox(this, mq::ui::BoxKind::Error, message);
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
}

// Checks the field itself, then the range if both ends are readable, and replots when no field is
// marked. Example: To is left with 100 while From holds 500, so To is marked. Changing From to 200
// leads back to To without a second box, as its text is still 100. Changing From to 50 clears both
// marks and replots.
void TFormGrowth::fieldLeft(mq::ui::SpinEdit* field) {
    if (checking_) return;
    if (const QString fault = fieldFault(field); !fault.isEmpty()) {
        rejectField(field, fault);
        return;
    }
    if ((field == EFrom || field == ETo) && fieldFault(EFrom).isEmpty() && fieldFault(ETo).isEmpty()) {
        // The field marked for the range stays marked (and is not told again) while the range is wrong.
        if (const QString fault = rangeFault(); !fault.isEmpty()) {
            rejectField(rejected_.contains(EFrom) ? EFrom : rejected_.contains(ETo) ? ETo : field, fault);
            return;
        }
        // The range is in order and both texts are good, so a mark on the other end has lost its
        // reason, though that end was not edited.
        markField(field == EFrom ? ETo : EFrom, {});
    }
    markField(field, {});
    // Another field still holds what it does not take: the plot waits for it.
    if (!rejected_.isEmpty()) return;
    replot();
}

// Used by Show, which needs all the fields to be good at once. It stops at the first fault, so the
// user gets one message at a time. The range is compared last, because its two values mean
// something once both texts have passed.
bool TFormGrowth::checkFields() {
    for (mq::ui::SpinEdit* field : {EFrom, ETo, EStep, ERam})
        if (const QString fault = fieldFault(field); !fault.isEmpty()) {
            rejectField(field, fault);
            return false;
        }
    if (const QString fault = rangeFault(); !fault.isEmpty()) {
        // The field already marked for it, else To.
        rejectField(rejected_.contains(EFrom) ? EFrom : ETo, fault);
        return false;
    }
    // Marks can outlast their cause, for instance when the text was corrected without leaving the
    // field, so they are all cleared here.
    for (mq::ui::SpinEdit* field : {EFrom, ETo, EStep, ERam})
        markField(field, {});
    return true;
}

// Builds the plot from the fields and passes it to the view and the label. Each way out sets both,
// so the sentence in the window and the one stored in the plot stay the same.
void TFormGrowth::replot() {
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    const auto text = [&](const TextKey& key) {
        return QString::fromStdString(settings.text(key.key, key.english));
    };
    const GrowthInput& input = kInputs[static_cast<std::size_t>(CBoxInput->currentData().toInt())];
    mq::growth::GrowthPlot plot;
    plot.locale = mq::ui::LocalNumbers(settings).locale();
    // The fields as checked when they were left.
    mq::server::SweepRange range{input.key, EFrom->boundedValue(), ETo->boundedValue(),
                                 EStep->boundedValue()};
    if (range.from > range.to) {
        // The fields' bounds moved under what was typed (another input was picked): no plot of a
        // range the user did not enter; the sentence says what is wrong, without a box.
        plot.sentence = rangeFault();
        // rangeFault() compares value() and the test above boundedValue(), so the first can find
        // no fault where the second does. The message is then made from the bounded numbers, and
        // the plot is not left blank without a reason.
        if (plot.sentence.isEmpty())
            plot.sentence = QString::fromStdString(settings.text(g::FromAboveTo.key, g::FromAboveTo.english))
                                .arg(fieldName(EFrom), fieldName(ETo), plot.locale.toString(range.from),
                                     plot.locale.toString(range.to));
        LabelCrossing->setText(plot.sentence);
        GrowthView->setPlot(std::move(plot));
        return;
    }
    const std::int64_t ram = ERam->boundedValue();
    const QString word = text(input.word);
    plot.input = text(input.name);
    plot.title =
        text(g::Title).arg(plot.input, plot.locale.toString(range.from), plot.locale.toString(range.to));
    plot.kbUnit = text(g::KbAxis);
    plot.mbUnit = text(g::MbAxis);
    plot.memoryLegend = text(g::MemoryLegend);
    plot.suggestedLegend = text(g::SuggestedLegend);
    plot.ramLegend = text(g::RamLegend);
    // Zero stands for a RAM that was not entered, so ramMB stays unset and no crossing is looked
    // for.
    if (ram > 0) plot.ramMB = ram;
    // The limit is tested before the sweep is started, as the wait is what it prevents. The plot
    // keeps its title and texts but gets no points.
    if (range.points() > kMostPoints) {
        // The least step that gives no more points: (TO - FROM) / STEP below kMostPoints.
        const auto least = (std::int64_t{range.to} - range.from) / static_cast<std::int64_t>(kMostPoints) + 1;
        plot.sentence = text(g::TooManyPoints)
                            .arg(plot.locale.toString(static_cast<qulonglong>(range.points())),
                                 plot.locale.toString(static_cast<qlonglong>(least)));
    } else {
        // Every point is the estimate of the server with that input, as the estimator's --sweep
        // makes it; the crossing is the first point whose need is more than the RAM.
        std::optional<mq::server::Sweep> points;
        try {
            points.emplace(state.Session.sweep(range));
        } catch (const mq::server::UsageError& e) {
            plot.sentence = text(g::CannotVary).arg(QString::fromStdString(e.what()));
            LabelCrossing->setText(plot.sentence);
            GrowthView->setPlot(std::move(plot));
            return;
        }
        mq::server::Sweep& sweep = *points;
        plot.x.reserve(sweep.size());
        plot.kb.reserve(sweep.size());
        plot.mb.reserve(sweep.size());
        // value() takes no index, so it is read after estimate(i) in the same round. Keep the two
        // in this order.
        for (std::size_t i = 0; i < sweep.size(); ++i) {
            const mq::server::Estimate& e = sweep.estimate(i);
            plot.x.push_back(sweep.value());
            plot.kb.push_back(e.figures.TotalSRVkb);
            plot.mb.push_back(static_cast<double>(mq::suggestedMB(e.figures.TotalSRVkb)));
            // The test on plot.crossing keeps the first point that needs more; later ones do not
            // overwrite it.
            if (ram > 0 && !plot.crossing && mq::server::needsMoreThan(e, ram)) plot.crossing = i;
        }
        // This is the installed RAM as text for the sentence, not one of the needs in plot.mb.
        const QString mb = plot.locale.toString(static_cast<qlonglong>(ram));
        if (ram == 0)
            plot.sentence = text(g::NoRam);
        else if (plot.crossing)
            plot.sentence =
                text(g::Crossing)
                    .arg(plot.locale.toString(static_cast<qlonglong>(plot.x[*plot.crossing])), word, mb);
        else
            plot.sentence = text(g::NoCrossing)
                                .arg(plot.locale.toString(static_cast<qlonglong>(plot.x.back())), word, mb);
    }
    // Comes last because it describes the finished plot, including its points and its crossing.
    plot.facts = mq::growth::plotFacts(
        plot, {text(g::AcrossAxis), text(g::UpAxes), text(g::Legend), text(g::RingedPoint), word});
    // The label takes the sentence before the next line moves the plot away.
    LabelCrossing->setText(plot.sentence);
    GrowthView->setPlot(std::move(plot));
}

// Whatever the label shows at the moment, so it can also be a message about a wrong field or
// range.
QString TFormGrowth::crossingText() const {
    return LabelCrossing->text();
}

// A view squeezed below its least size is exported at that least size, so that the texts are not
// cut.
QSize TFormGrowth::exportSize() const {
    return GrowthView->size().expandedTo(GrowthView->minimumSizeHint());
}

void TFormGrowth::BtnGrowthPrintClick() {
    mq::ui::printWithDialog(this, [this](QPrinter& printer) {
        mq::ui::LinePrinter job(printer);
        QFont font = GrowthView->font();
        // Converts pixels at 96 to the inch into points at 72 to the inch, so 12 pixels become 9
        // points and the type does not shrink with the printer's finer dots.
        font.setPointSizeF(font.pixelSize() * 72.0 / 96.0);
        job.paintPage([&](QPainter& painter, const QRectF& area) {
            // On the page as on screen: as wide as the page, in the window's proportions.
            const QSizeF shape = exportSize();
            // With a shape of 640 by 380, an area 1000 wide gives a box 593.75 high. If the area
            // is lower than that, its own height is used and the proportions change.
            const QRectF box(
                area.topLeft(),
                QSizeF(area.width(), std::min(area.height(), area.width() * shape.height() / shape.width())));
            // The sentence argument is left at its default of true, since paper has no label
            // beside the plot. The two exports do the same.
            mq::growth::paintGrowthPlot(painter, box, GrowthView->plot(), font);
        });
        job.close();
    });
}

void TFormGrowth::ExportPNG1Click() {
    // iconText() falls back to the action's text without the & and the closing dots, so "Export as
    // PNG..." serves as "Export as PNG".
    mq::ui::exportFile(
        this, ExportPNG1->iconText(), *PngFiles, exportFolder, "growth.png",
        [this](const std::filesystem::path& file) {
            mq::ui::savePng(file, exportSize(), 2, [this](QPainter& painter, const QRectF& area) {
                mq::growth::paintGrowthPlot(painter, area, GrowthView->plot(), GrowthView->font());
            });
        });
}

// The title and sentence are also handed over as text, besides being painted. The callbacks hold
// references to this function's locals, so they must run before it returns.
void TFormGrowth::ExportSVG1Click() {
    const mq::growth::GrowthPlot& plot = GrowthView->plot();
    mq::ui::exportFile(this, ExportSVG1->iconText(), *SvgFiles, exportFolder, "growth.svg",
                       [&](const std::filesystem::path& file) {
                           mq::ui::saveSvg(file, exportSize(), plot.title, plot.sentence,
                                           [&](QPainter& painter, const QRectF& area) {
                                               mq::growth::paintGrowthPlot(painter, area, plot,
                                                                           GrowthView->font());
                                           });
                       });
}

namespace mq::ui {

// Does nothing if the registry holds no such window. The call inside is the window's own method of
// the same name, not this function again.
void showGrowth(WindowRegistry& forms) {
    if (TFormGrowth* window = forms.FormGrowth) window->showGrowth();
}

} // namespace mq::ui
