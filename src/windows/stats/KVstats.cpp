#include "windows/stats/KVstats.h"

#include "model/Breakdown.h"
#include "model/ReportBuilder.h"
#include "server/MeasuredFigures.h"
#include "settings/KeyTables.h"
#include "settings/SafeFile.h"
#include "settings/Settings.h"
#include "widgets/Clipboard.h"
#include "widgets/DeferredIcon.h"
#include "widgets/EventGuard.h"
#include "widgets/FileDialog.h"
#include "widgets/LanguageTexts.h"
#include "widgets/Layout.h"
#include "widgets/MessageBox.h"
#include "widgets/Printing.h"
#include "widgets/Style.h"
#include "windows/stats/KVchart.h"
#include "windows/stats/StatsPictures.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <memory>
#include <optional>
#include <string>

using mq::report::StatsPicture;
using mq::ui::FileType;
using mq::ui::Rect;

namespace {

namespace design {
constexpr int Width = 502, Height = 317;
constexpr Rect Bevel2{4, 8, 493, 257};
constexpr Rect Bevel3{4, 272, 397, 40};
constexpr Rect Bevel1{416, 272, 81, 40};
constexpr Rect Memo{10, 14, 482, 245};
constexpr Rect BtnMoreD{16, 280, 49, 24};
constexpr Rect BtnLessD{72, 280, 49, 24};
constexpr Rect BtnStatsBold{128, 280, 73, 24};
constexpr Rect BtnCopyToClipbrd{240, 280, 73, 25};
constexpr Rect BtnStatsPrint{320, 280, 73, 24};
constexpr Rect BtnStatsOK{424, 280, 65, 24};
// "Courier New", 13 pixels high (10 point on the designed screen).
constexpr int MemoPixelSize = 13;
} // namespace design

QToolButton* makeDetailButton(QWidget* parent, const QString& name, StatsPicture picture, const QString& hint,
                              const Rect& r) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // Tab reaches it; a click leaves the focus where it is.
    button->setFocusPolicy(Qt::TabFocus);
    button->setIcon(mq::ui::deferredIcon([picture] { return mq::report::statsPicture(picture); }));
    button->setToolTip(hint);
    mq::ui::place(button, r);
    return button;
}

QPushButton* makePictureTextButton(QWidget* parent, const QString& name, const QString& text,
                                   StatsPicture picture, const Rect& r) {
    QPushButton* button = mq::ui::makeButton(parent, name, text, r);
    button->setIcon(mq::ui::deferredIcon([picture] { return mq::report::statsPicture(picture); }));
    return button;
}

// The view as the report builder's output: emptied, then line by line, so that the lines built
// before a failure stay on screen.
class MemoReport : public mq::ReportView {
public:
    explicit MemoReport(mq::ui::Memo& memo) : memo_(memo) {}
    void clear() override { memo_.clearLines(); }
    void append(std::string line) override { memo_.addLine(QString::fromStdString(line)); }

private:
    mq::ui::Memo& memo_;
};

} // namespace

TFormStats::TFormStats(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    setObjectName("FormStats");
    setWindowTitle("Server Statistics");
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setClientSize(design::Width, design::Height);
    buildControls();
    connectHandlers();
}

TFormStats::~TFormStats() = default;

void TFormStats::buildControls() {
    using namespace mq::ui;
    // The frames first, so that they lie under the controls they surround.
    Bevel2 = new Bevel(this, "Bevel2");
    place(Bevel2, design::Bevel2);
    Bevel3 = new Bevel(this, "Bevel3");
    place(Bevel3, design::Bevel3);
    Bevel1 = new Bevel(this, "Bevel1");
    place(Bevel1, design::Bevel1);

    Memo = new mq::ui::Memo(this, "Memo");
    place(Memo, design::Memo);
    Memo->setFont(mq::ui::reportFont(design::MemoPixelSize));
    setTextColor(Memo, Qt::black);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Columns stay aligned: a line wider than the view scrolls instead of wrapping.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);

    BtnMoreD =
        makeDetailButton(this, "BtnMoreD", StatsPicture::MoreDetails, "More details", design::BtnMoreD);
    BtnLessD =
        makeDetailButton(this, "BtnLessD", StatsPicture::LessDetails, "Reduce details", design::BtnLessD);
    BtnMoreD->setEnabled(!state.MoreDetails);
    BtnLessD->setEnabled(state.MoreDetails);
    BtnStatsBold =
        makePictureTextButton(this, "BtnStatsBold", "Style", StatsPicture::Bold, design::BtnStatsBold);
    BtnCopyToClipbrd =
        makePictureTextButton(this, "BtnCopyToClipbrd", "Copy", StatsPicture::Copy, design::BtnCopyToClipbrd);
    BtnStatsPrint =
        makePictureTextButton(this, "BtnStatsPrint", "Print", StatsPicture::Print, design::BtnStatsPrint);
    BtnStatsOK = makeNoFocusButton(this, "BtnStatsOK", "Ok", design::BtnStatsOK);
    setEnterButton(BtnStatsOK);

    // The exports take no room among the designed controls: the report's context menu and keys.
    ExportText1 = new QAction("Export as &text...", this);
    ExportText1->setObjectName("ExportText1");
    ExportText1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ExportPDF1 = new QAction("Export as &PDF...", this);
    ExportPDF1->setObjectName("ExportPDF1");
    ExportPDF1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Chart1 = new QAction("C&hart...", this);
    Chart1->setObjectName("Chart1");
    Chart1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    for (QAction* action : {ExportText1, ExportPDF1, Chart1}) {
        action->setShortcutVisibleInContextMenu(true);
        addAction(action);
    }
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    TextFiles = new FileType(this, "TextFiles", "Text files", "txt");
    PdfFiles = new FileType(this, "PdfFiles", "PDF files", "pdf");
}

void TFormStats::connectHandlers() {
    using mq::ui::onClick;
    onClick(BtnMoreD, [this] { BtnMoreDClick(); });
    onClick(BtnLessD, [this] { BtnLessDClick(); });
    onClick(BtnStatsBold, [this] { BtnStatsBoldClick(); });
    onClick(BtnCopyToClipbrd, [this] { BtnCopyToClipbrdClick(); });
    onClick(BtnStatsPrint, [this] { BtnStatsPrintClick(); });
    onClick(BtnStatsOK, [this] { BtnStatsOKClick(); });
    using mq::ui::guarded;
    connect(ExportText1, &QAction::triggered, this, guarded(this, [this] { ExportText1Click(); }));
    connect(ExportPDF1, &QAction::triggered, this, guarded(this, [this] { ExportPDF1Click(); }));
    connect(Chart1, &QAction::triggered, this, guarded(this, [this] { Chart1Click(); }));
    connect(Memo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { mq::ui::runGuarded(this, [this, at] { MemoContextPopup(at); }); });
}

void TFormStats::FormCreate() {
    loadTexts(mq::texts::FormStats);
}

void TFormStats::FormShow() {
    BuildReport();
}

void TFormStats::BuildReport() {
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    MemoReport view(*Memo);
    mq::BuildReport(mq::server::reportSnapshot(server(), state.MoreDetails), settings, view);
    // Where the file figures came from, when a folder was measured for them.
    if (const auto source = mq::server::measuredSource(server().calculator().measuredFrom)) {
        const auto& line = mq::texts::measure::Report;
        view.append("");
        view.append(QString::fromStdString(settings.text(line.key, line.english))
                        .arg(QString::fromStdString(source->first), QString::fromStdString(source->second))
                        .toStdString());
    }
}

// A detail button turns itself off; the focus that was on it goes to the other one, not on to
// "Style", where the next Enter would switch the type.
void TFormStats::BtnMoreDClick() {
    state.MoreDetails = true;
    BtnLessD->setEnabled(true);
    if (BtnMoreD->hasFocus()) BtnLessD->setFocus(Qt::OtherFocusReason);
    BtnMoreD->setEnabled(false);
    BuildReport();
}

void TFormStats::BtnLessDClick() {
    state.MoreDetails = false;
    BtnMoreD->setEnabled(true);
    if (BtnLessD->hasFocus()) BtnMoreD->setFocus(Qt::OtherFocusReason);
    BtnLessD->setEnabled(false);
    BuildReport();
}

void TFormStats::BtnStatsBoldClick() {
    QFont font = Memo->font();
    const bool styled = font.bold() || font.italic() || font.underline() || font.strikeOut();
    font.setBold(!styled);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    Memo->setFont(font);
}

void TFormStats::BtnCopyToClipbrdClick() {
    Memo->selectAll();
    mq::ui::copyPlainText(Memo->textCursor().selection().toPlainText());
    QTextCursor cursor = Memo->textCursor();
    cursor.movePosition(QTextCursor::Start);
    Memo->setTextCursor(cursor);
}

void TFormStats::printReport(QPrinter& printer) const {
    // The chart needs every sub-total as a number. A report cut short by one that is not (the show
    // said so) prints as far as it goes, without the chart.
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    const mq::ReportSnapshot snapshot = mq::server::reportSnapshot(server(), state.MoreDetails);
    std::optional<mq::report::BreakdownChart> chart;
    if (mq::breakdownParses(snapshot)) chart = mq::report::breakdownChart(snapshot, settings);
    // In the view's type, smaller when the widest line would not fit the page.
    mq::ui::LinePrinter job(printer);
    job.setFont(Memo->font(), Memo->palette().color(QPalette::Text));
    job.fitWidth(Memo->lines());
    for (const QString& line : Memo->lines())
        job.writeLine(line);
    if (chart) {
        const QFont chartFont = mq::report::printedFont(mq::report::chartFont(font()));
        job.paintPage([&](QPainter& painter, const QRectF& area) {
            mq::report::paintChartOnPage(painter, area, *chart, chartFont);
        });
    }
    job.close();
}

void TFormStats::BtnStatsPrintClick() {
    mq::ui::printWithDialog(this, [this](QPrinter& printer) { printReport(printer); });
}

void TFormStats::BtnStatsOKClick() {
    close();
}

void TFormStats::ExportText1Click() {
    exportReport(*ExportText1, *TextFiles, "report.txt", [this](const std::filesystem::path& file) {
        // The lines as the view shows them, as Copy puts them on the clipboard, each ended.
        std::string text;
        for (const QString& line : Memo->lines())
            text += line.toStdString() + '\n';
        mq::replaceFile(file, text);
    });
}

void TFormStats::ExportPDF1Click() {
    exportReport(*ExportPDF1, *PdfFiles, "report.pdf", [this](const std::filesystem::path& file) {
        mq::ui::printPdfFile(file, windowTitle(), [this](QPrinter& printer) { printReport(printer); });
    });
}

void TFormStats::exportReport(const QAction& command, const mq::ui::FileType& type,
                              const QString& suggestedName,
                              const std::function<void(const std::filesystem::path& file)>& save) {
    const QString folder = exportFolder.isEmpty() ? QDir::homePath() : exportFolder;
    QString chosen;
    // The command's text without its mnemonic and dots is the dialog's title.
    if (!mq::ui::saveFileDialog(this, command.iconText(), type, QDir(folder).filePath(suggestedName), chosen))
        return;
    exportFolder = QFileInfo(chosen).absolutePath();
    try {
        save(std::filesystem::path(QFile::encodeName(chosen).toStdString()));
    } catch (const mq::FileWriteError& error) {
        mq::ui::showBox(this, mq::ui::BoxKind::Error,
                        mq::ui::fileErrorText(mq::texts::shared::ExportFailed, chosen, error));
    }
}

void TFormStats::Chart1Click() {
    const mq::SettingsReader settings(state.SettingsPath, state.SettingsCache);
    const mq::report::BreakdownChart chart =
        mq::report::breakdownChart(mq::server::reportSnapshot(server(), state.MoreDetails), settings);
    if (TFormChart* window = forms.FormChart) window->showChart(chart);
}

void TFormStats::MemoContextPopup(const QPoint& at) {
    // The view's own commands (copy a selection, select all), then the exports.
    const std::unique_ptr<QMenu> menu(Memo->createStandardContextMenu(at));
    menu->setObjectName("PopupMenuReport");
    menu->addSeparator();
    menu->addAction(ExportText1);
    menu->addAction(ExportPDF1);
    menu->addSeparator();
    menu->addAction(Chart1);
    // The view's own commands show their keys too, as every command of a context menu does.
    for (QAction* action : menu->actions())
        action->setShortcutVisibleInContextMenu(true);
    menu->exec(Memo->viewport()->mapToGlobal(at));
}
