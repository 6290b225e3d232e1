/*
 * Compares the server on display with a second server file and shows the two side by side in a
 * modal window. compareWithServerFile checks that this server can be estimated, asks for the other
 * file, has the session compare them and hands the result to showComparison. That call turns it
 * into shown_, the user's wording of the comparison, and the grids, Copy, Print and both exports
 * take their rows from there. The check box picks the figures for all of them alike, so what
 * leaves the window matches what it shows. Filling comes before sizing, because the window is
 * measured from the filled grids.
 */
#include "windows/compare/KVcompare.h"

#include "server/Estimate.h"
#include "server/ServerSchema.h"
#include "server/SizingFile.h"
#include "settings/Errors.h"
#include "settings/InputFile.h"
#include "settings/KeyTables.h"
#include "settings/SafeFile.h"
#include "widgets/Access.h"
#include "widgets/Clipboard.h"
#include "widgets/Controls.h"
#include "widgets/EventGuard.h"
#include "widgets/LanguageTexts.h"
#include "widgets/MessageBox.h"
#include "widgets/OpenDialog.h"
#include "widgets/Printing.h"
#include "widgets/Style.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace {

namespace c = mq::texts::compare;

// The report's type: the comparison is columns of figures, as the report is.
constexpr int kPrintPixelSize = 13;

// Differing lines stand out by a mark, bold type and a light fill that prints as a light grey.
const QColor kDiffers(0xFF, 0xF2, 0xB3);

// The number of headers fixes the number of columns for good: fill() later replaces the labels but
// adds no column. With ActionsContextMenu the grid's context menu is made of the actions added to
// it, which buildControls does for the exports.
QTableWidget* makeGrid(QWidget* parent, const char* name, const QStringList& headers) {
    auto* grid = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    grid->setObjectName(name);
    grid->setHorizontalHeaderLabels(headers);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->setWordWrap(false);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    return grid;
}

// Fills a grid: a first column that marks the rows that differ, then the row's texts; only the
// rows that differ when `onlyDiffering`.
void fill(QTableWidget* grid, const QStringList& header, const std::vector<mq::ui::ShownRow>& rows,
          bool difference, bool onlyDiffering, const QString& differs) {
    // This only renames columns that exist, so the header must follow the order of the cells
    // below: mark, name, A, B and, for the figures, B - A.
    grid->setHorizontalHeaderLabels(header);
    // Pointers into `rows`, which must stay unchanged until the widths are worked out below; none
    // of them outlives the call.
    std::vector<const mq::ui::ShownRow*> kept;
    for (const mq::ui::ShownRow& row : rows)
        if (!onlyDiffering || row.differs) kept.push_back(&row);
    // Shrinking the count deletes the surplus rows with their items. In the rows that remain,
    // setItem deletes the old item, so a refill leaves nothing of the previous one.
    grid->setRowCount(static_cast<int>(kept.size()));
    for (int r = 0; r < static_cast<int>(kept.size()); ++r) {
        const mq::ui::ShownRow& row = *kept[static_cast<std::size_t>(r)];
        QStringList cells{row.differs ? mq::ui::differsMark() : QString(), row.name, row.a, row.b};
        // The inputs have no difference column; a fifth cell would have no column to stand in.
        if (difference) cells << row.difference;
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // Mark and name stand on the left, the values and the difference on the right, so that
            // the digits of figures line up.
            item->setTextAlignment(col >= 2 ? (Qt::AlignRight | Qt::AlignVCenter)
                                            : (Qt::AlignLeft | Qt::AlignVCenter));
            if (row.differs) {
                QFont bold = grid->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(kDiffers);
            }
            // A screen reader gets the word for "differs" in the user's language instead of the
            // bare mark, and an empty text for a row that is the same.
            if (col == 0) item->setData(Qt::AccessibleTextRole, row.differs ? differs : QString());
            grid->setItem(r, col, item);
        }
    }
    // Every column as wide as its longest text, in the bold type of the rows that differ.
    grid->resizeColumnsToContents();
    // The widths are measured again in bold for every kept row, whether or not it differs, and a
    // column only grows from what Qt gave it.
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // Room on both sides of the text: with a focus margin of 3 pixels this is 2 * 3 + 12 = 18.
    const int padding = 2 * grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 12;
    for (int col = 0; col < grid->columnCount(); ++col) {
        int width = grid->columnWidth(col);
        for (const mq::ui::ShownRow* row : kept) {
            // Five texts are listed for either grid, but `col` stops at the grid's own column
            // count, so the four-column inputs grid never reads the difference.
            const QStringList cells{row->differs ? mq::ui::differsMark() : QString(), row->name, row->a,
                                    row->b, row->difference};
            width = std::max(width, metrics.horizontalAdvance(cells[col]) + padding);
        }
        grid->setColumnWidth(col, width);
    }
}

// How tall a grid is with all its rows.
int gridHeight(const QTableWidget* grid) {
    // Both frame edges, the header, 4 pixels to spare and the rows: with a frame of 1, a header of
    // 25 and three rows of 24 that is 2 + 25 + 4 + 72 = 103.
    int height = 2 * grid->frameWidth() + grid->horizontalHeader()->height() + 4;
    for (int row = 0; row < grid->rowCount(); ++row)
        height += grid->rowHeight(row);
    return height;
}

// How wide a grid is with all its columns.
int gridWidth(const QTableWidget* grid) {
    // The scroll bar's width is counted even while no bar shows. If the screen is too low for all
    // rows, the bar then takes no room from the columns.
    int width = 2 * grid->frameWidth() + grid->verticalScrollBar()->sizeHint().width();
    for (int col = 0; col < grid->columnCount(); ++col)
        width += grid->columnWidth(col);
    return width;
}

} // namespace

// The controls must exist before connectHandlers, which connects to the pointers that
// buildControls sets. The caption is passed with its length, so it needs no terminating zero.
TFormCompare::TFormCompare(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    setObjectName("FormCompare");
    setWindowTitle(QString::fromUtf8(c::Caption.english.data(), static_cast<int>(c::Caption.english.size())));
    buildControls();
    connectHandlers();
}

// The widgets, actions and file types get this window as parent. The texts set here are English;
// showComparison replaces the grid headers and the three labels with those of the comparison.
void TFormCompare::buildControls() {
    const auto label = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setWordWrap(true);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    const auto button = [this](const char* name, const char* text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    LabelA = label("LabelA");
    LabelB = label("LabelB");
    GridFigures = makeGrid(this, "GridFigures", {"", "Figure", "A", "B", "B - A"});
    LabelInputs = label("LabelInputs");
    LabelInputs->setText("Inputs that differ");
    GridInputs = makeGrid(this, "GridInputs", {"", "Input", "A", "B"});
    CBoxOnlyDiffering = new QCheckBox("Show &only the rows that differ", this);
    CBoxOnlyDiffering->setObjectName("CBoxOnlyDiffering");
    BtnCompareCopy = button("BtnCompareCopy", "Copy");
    BtnComparePrint = button("BtnComparePrint", "Print");
    BtnCompareOK = button("BtnCompareOK", "Ok");
    // Reached with Tab only: a mouse click on the button does not take the focus from where it
    // was.
    BtnCompareOK->setFocusPolicy(Qt::TabFocus);
    setEnterButton(BtnCompareOK);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CBoxOnlyDiffering);
    buttons->addStretch(1);
    buttons->addWidget(BtnCompareCopy);
    buttons->addWidget(BtnComparePrint);
    buttons->addWidget(BtnCompareOK);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(LabelA);
    layout->addWidget(LabelB);
    // The factors 3 and 1 hold only until sizeWindow sets them from the heights of the filled
    // grids.
    layout->addWidget(GridFigures, 3);
    layout->addWidget(LabelInputs);
    layout->addWidget(GridInputs, 1);
    layout->addLayout(buttons);

    ExportText1 = new QAction("Export as &text...", this);
    ExportText1->setObjectName("ExportText1");
    ExportText1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ExportPDF1 = new QAction("Export as &PDF...", this);
    ExportPDF1->setObjectName("ExportPDF1");
    ExportPDF1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // Added to the window, an action's shortcut works wherever the focus is inside it; added to
    // the grids, the action also appears in their context menus.
    for (QAction* action : {ExportText1, ExportPDF1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
        GridFigures->addAction(action);
        GridInputs->addAction(action);
    }
    mq::ui::addButtonKey(BtnComparePrint, QKeySequence(Qt::CTRL | Qt::Key_P));
    TextFiles = new mq::ui::FileType(this, "TextFiles", "Text files", "txt");
    PdfFiles = new mq::ui::FileType(this, "PdfFiles", "PDF files", "pdf");
}

void TFormCompare::connectHandlers() {
    using mq::ui::onClick;
    onClick(BtnCompareCopy, [this] { BtnCompareCopyClick(); });
    onClick(BtnComparePrint, [this] { BtnComparePrintClick(); });
    onClick(BtnCompareOK, [this] { close(); });
    // toggled also fires when the box is changed from code, so the grids follow the box however
    // its state was set.
    connect(CBoxOnlyDiffering, &QCheckBox::toggled, this,
            mq::ui::guarded(this, [this] { CBoxOnlyDifferingClick(); }));
    connect(ExportText1, &QAction::triggered, this, mq::ui::guarded(this, [this] { ExportText1Click(); }));
    connect(ExportPDF1, &QAction::triggered, this, mq::ui::guarded(this, [this] { ExportPDF1Click(); }));
}

void TFormCompare::FormCreate() {
    loadTexts(mq::texts::FormCompare);
}

// The order matters: shown_ and differs_ are what showRows reads, sizeWindow measures the rows it
// filled, and showModal comes last because it returns only once the window is closed. The check
// box is not touched here, so its state applies to the new comparison as well.
void TFormCompare::showComparison(const QString& nameA, const QString& nameB,
                                  const mq::server::Comparison& comparison) {
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    shown_ = mq::ui::shownComparison(nameA, nameB, comparison, settings);
    // Kept as a member because a click on the check box refills the grids later, when this
    // settings reader is gone.
    differs_ = QString::fromStdString(settings.text(c::Differs.key, c::Differs.english));
    LabelA->setText(shown_.serverA);
    LabelB->setText(shown_.serverB);
    LabelInputs->setText(shown_.inputsTitle);
    // The tables are named for a screen reader: the figures, and the inputs by their title.
    GridFigures->setAccessibleName(
        QString::fromStdString(settings.text(c::FiguresTable.key, c::FiguresTable.english)));
    GridInputs->setAccessibleName(shown_.inputsTitle);
    // Without differing inputs the label alone says so; the hidden grid then adds no height in
    // sizeWindow.
    GridInputs->setVisible(!shown_.inputs.empty());
    showRows();
    sizeWindow();
    showModal();
}

void TFormCompare::showRows() {
    const bool only = CBoxOnlyDiffering->isChecked();
    fill(GridFigures, shown_.figureHeader, shown_.figures, true, only, differs_);
    // The check box does not apply to the inputs: every row of shown_.inputs is listed, and
    // without a difference column.
    fill(GridInputs, shown_.inputHeader, shown_.inputs, false, false, differs_);
}

void TFormCompare::sizeWindow() {
    // As wide as the widest grid's columns and the longest line above them, so that no text is cut;
    // as tall as every row needs, as far as the screen allows.
    const QMargins margins = layout()->contentsMargins();
    int width = std::max(gridWidth(GridFigures), gridWidth(GridInputs));
    // These labels wrap, so the layout would accept a narrower window and break them. Measuring
    // the whole text keeps each on one line where the screen is wide enough.
    for (const QLabel* label : {LabelA, LabelB, LabelInputs})
        width = std::max(width, label->fontMetrics().horizontalAdvance(label->text()) + 4);
    width += margins.left() + margins.right() + 4;
    // The hint already holds a default height for each grid, which is swapped for the height with
    // all rows: a hint of 500 with a grid hinted at 192 that needs 400 becomes 500 + 400 - 192 =
    // 708. isHidden is asked rather than isVisible, as before showModal the grids of a window not
    // yet shown would all count as invisible.
    int height = sizeHint().height();
    for (const QTableWidget* grid : {GridFigures, GridInputs})
        if (!grid->isHidden()) height += gridHeight(grid) - grid->sizeHint().height();
    // The grids share the height as their rows do.
    auto* box = static_cast<QVBoxLayout*>(layout());
    // Heights serve directly as stretch factors: grids that need 600 and 150 pixels share the room
    // 4 to 1.
    box->setStretchFactor(GridFigures, std::max(1, gridHeight(GridFigures)));
    box->setStretchFactor(GridInputs, std::max(1, gridHeight(GridInputs)));
    // Without a screen a large rectangle stands in, so the limits below still have numbers to work
    // with.
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 4096, 4096);
    const QSize wanted = sizeHint().expandedTo(QSize(width, height));
    // The width may fill the available screen, the height nine tenths of it: of 1080 pixels at
    // most 972. Rows beyond that are reached by scrolling.
    resize(std::min(wanted.width(), screen.width()), std::min(wanted.height(), screen.height() * 9 / 10));
}

void TFormCompare::CBoxOnlyDifferingClick() {
    showRows();
    // The grids share the height anew: fewer figures leave the inputs the room they need.
    sizeWindow();
}

// Built anew at each call from shown_ and the check box, one line break after every line, the last
// one included.
QString TFormCompare::text() const {
    QString all;
    for (const mq::ui::ShownLine& line : mq::ui::comparisonLines(shown_, CBoxOnlyDiffering->isChecked()))
        all += line.text + '\n';
    return all;
}

void TFormCompare::BtnCompareCopyClick() {
    mq::ui::copyPlainText(text());
}

// `all` holds the texts of `lines` in the same order, so index i means the same line in both.
// fitWidth gets the full list before the first line is written, as the type has to suit the
// longest line, not just the first.
void TFormCompare::printComparison(QPrinter& printer) const {
    const QFont plain = mq::ui::reportFont(kPrintPixelSize);
    const std::vector<mq::ui::ShownLine> lines =
        mq::ui::comparisonLines(shown_, CBoxOnlyDiffering->isChecked());
    QStringList all;
    for (const mq::ui::ShownLine& line : lines)
        all << line.text;
    mq::ui::LinePrinter job(printer);
    job.setFont(plain, Qt::black);
    job.fitWidth(all);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The lines that differ print in bold; a fixed-pitch face keeps the columns in bold too.
        job.setBold(lines[i].differs);
        job.writeLine(all[static_cast<int>(i)]);
    }
    job.close();
}

void TFormCompare::BtnComparePrintClick() {
    mq::ui::printWithDialog(this, [this](QPrinter& printer) { printComparison(printer); });
}

// iconText is the action's text without its mnemonic and dots, here "Export as text". The
// comparison is written as UTF-8. Both exports pass the same exportFolder.
void TFormCompare::ExportText1Click() {
    mq::ui::exportFile(
        this, ExportText1->iconText(), *TextFiles, exportFolder, "comparison.txt",
        [this](const std::filesystem::path& file) { mq::replaceFile(file, text().toStdString()); });
}

// The pages come from printComparison, as for Print, so paper and PDF carry the same lines and
// bold type.
void TFormCompare::ExportPDF1Click() {
    mq::ui::exportFile(this, ExportPDF1->iconText(), *PdfFiles, exportFolder, "comparison.pdf",
                       [this](const std::filesystem::path& file) {
                           mq::ui::printPdfFile(file, windowTitle(),
                                                [this](QPrinter& printer) { printComparison(printer); });
                       });
}

namespace mq::ui {

namespace {

// A command's text as a dialog's title: without its mnemonic and its dots.
QString title(const std::string& command) {
    // "&Compare with ..." becomes "Compare with": trimming comes last because removing the dots
    // can leave a space at the end.
    QString t = QString::fromStdString(command);
    t.remove('&');
    while (t.endsWith('.'))
        t.chop(1);
    return t.trimmed();
}

} // namespace

// Every way out before the last line leaves the comparison window unopened: a refusal after its
// error box, a cancelled dialog without a word.
void compareWithServerFile(QWidget* opener, WindowRegistry& forms, AppState& state) {
    const SettingsReader settings(state.SettingsPath, state.SettingsCache);
    const auto text = [&](const texts::TextKey& key) {
        return QString::fromStdString(settings.text(key.key, key.english));
    };
    const auto refuse = [&](const texts::TextKey& key, const std::string& why) {
        showBox(opener, BoxKind::Error, text(key).arg(QString::fromStdString(why)));
    };
    // The estimate and the options are asked for only to see whether they throw; their results are
    // dropped.
    const server::ServerSession& session = state.Session;
    // This server first: one that cannot be estimated is said before a file is asked for.
    try {
        (void)session.estimate();
        (void)session.options();
    } catch (const server::UsageError& e) {
        return refuse(c::CannotCompare, failureReason(e).toStdString());
    } catch (const ConversionError& e) {
        return refuse(c::CannotCompare, failureReason(e).toStdString());
    }

    // It has no parent because it is a local object that ends with this function.
    FileType serverFiles(nullptr, "ServerFiles", QString::fromStdString(settings.text("B13", "Server files")),
                         "mqs");
    QString chosen;
    // The dialog starts in the session's folder. A false result means that no file was chosen, so
    // there is nothing to report.
    if (!openFileDialog(opener, title(settings.text(c::Command.key, c::Command.english)), serverFiles,
                        QString::fromStdString(settings.text("B14", "All files")), chosen,
                        QFile::decodeName(session.folder().c_str())))
        return;
    const std::string fileB = QFile::encodeName(chosen).toStdString();
    // Declared outside the try block so that it outlives it; each catch returns, so the code below
    // runs only with a finished comparison.
    server::Comparison comparison;
    try {
        comparison = session.compareWith(fileB);
    } catch (const server::UsageError& e) {
        return refuse(c::CannotOpen, failureReason(e).toStdString());
    } catch (const FileReadError& e) {
        // The file by its name and the reason in the language, as the other server-file messages
        // say it.
        return refuse(c::CannotOpen, (chosen + QStringLiteral(": ") + failureReason(e)).toStdString());
    } catch (const ConversionError& e) {
        return refuse(c::CannotOpen, failureReason(e).toStdString());
    }
    const std::filesystem::path& fileA = session.file();
    // An empty path means the server has no file yet, so it gets a descriptive name. decodeName
    // turns the path from the file system's encoding into a QString, the reverse of encodeName
    // above.
    const QString nameA = fileA.empty() ? text(c::ThisServer) : QFile::decodeName(fileA.c_str());
    if (TFormCompare* window = forms.FormCompare) window->showComparison(nameA, chosen, comparison);
}

} // namespace mq::ui
