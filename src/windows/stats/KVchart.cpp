/*
 * Shows the memory chart in a window and lets the user copy, print or export it. ChartView owns
 * the chart data, paints it, and lays a transparent child label over each row for the keyboard,
 * tips and screen readers. TFormChart puts the view above a row of buttons, and its commands read
 * the chart back from the view. Printing and exporting paint the data again for their own target
 * instead of copying the screen. showChart() has to fill the view before the window is sized and
 * shown.
 */
#include "windows/stats/KVchart.h"

#include "settings/KeyTables.h"
#include "widgets/Access.h"
#include "widgets/Clipboard.h"
#include "widgets/Controls.h"
#include "widgets/EventGuard.h"
#include "widgets/PictureExport.h"
#include "widgets/Printing.h"

#include <QAction>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStyleOptionFocusRect>

#include <cmath>
#include <memory>

namespace mq::report {

namespace {

// The chart's type: a little larger than the windows' 11 pixels, for a picture read at a glance.
constexpr int kChartPixelSize = 12;

// A bar as a screen reader and the keyboard meet it: its text, and a focus frame around its row.
class BarItem : public QLabel {
public:
    explicit BarItem(QWidget* parent) : QLabel(parent) {
        // Strong focus lets a bar be reached with the Tab key and with a click.
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    // The label's own painting is left out on purpose: the chart beneath already shows the texts,
    // and only the focus frame is added.
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus()) return;
        QPainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    void focusInEvent(QFocusEvent* event) override {
        QLabel::focusInEvent(event);
        // The frame depends on the focus, so the label is repainted when it gains or loses it.
        update();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLabel::focusOutEvent(event);
        update();
    }
};

} // namespace

ChartView::ChartView(QWidget* parent) : QWidget(parent) {
    setObjectName("ChartView");
    setFont(chartFont(font()));
    // Right-clicking offers the actions that have been added to this widget.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Replaces the chart and rebuilds the labels, one for each bar. The labels are placed last, as
// that needs both the new chart and the full list.
void ChartView::setChart(BreakdownChart chart) {
    chart_ = std::move(chart);
    for (QLabel* item : items_)
        delete item;
    items_.clear();
    setAccessibleName(chart_.title);
    setAccessibleDescription(chart_.total);
    for (std::size_t i = 0; i < chart_.bars.size(); ++i) {
        auto* item = new BarItem(this);
        item->setObjectName(QString("ChartBar%1").arg(i + 1));
        // Named by its part and described by its figures, so that a screen reader says each once;
        // the tip shows both.
        item->setAccessibleName(chart_.bars[i].label);
        item->setAccessibleDescription(chart_.bars[i].value);
        item->setToolTip(chart_.bars[i].text());
        // A child added to a window that is already visible stays hidden until it is shown
        // explicitly.
        item->show();
        items_.push_back(item);
    }
    placeItems();
    // The size hints come from the chart, so the surrounding layout has to ask for them again.
    updateGeometry();
    update();
}

QSize ChartView::sizeHint() const {
    const QSize least = minimumSizeHint();
    // The preferred width is at least 560 pixels, and more when the texts need it.
    return {std::max(least.width(), 560), least.height()};
}

QSize ChartView::minimumSizeHint() const {
    return chartSize(chart_, font(), this).toSize();
}

void ChartView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // paintChart() leaves the background alone, so it is filled here first.
    painter.fillRect(rect(), Qt::white);
    paintChart(painter, rect(), chart_, font());
}

void ChartView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeItems();
}

// Uses the same font, device and area as paintEvent(), so that each focus frame and tip lies on
// the row that is painted. Aligning widens a fractional row to whole pixels around it.
void ChartView::placeItems() {
    const ChartLayout layout = layOutChart(chart_, font(), this, rect());
    for (std::size_t i = 0; i < items_.size() && i < layout.rows.size(); ++i)
        items_[i]->setGeometry(layout.rows[i].toAlignedRect());
}

QFont chartFont(const QFont& windowFont) {
    QFont font = windowFont;
    font.setPixelSize(kChartPixelSize);
    return font;
}

QFont printedFont(const QFont& screen) {
    QFont printed = screen;
    // Pixels are turned into points at 96 to the inch: 12 pixels become 9 points, which keep their
    // physical size on a printer of any resolution. A font already set in points reports a pixel
    // size of -1 and is left as it is.
    if (screen.pixelSize() > 0) printed.setPointSizeF(screen.pixelSize() * 72.0 / 96.0);
    return printed;
}

} // namespace mq::report

TFormChart::TFormChart(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    setObjectName("FormChart");
    setWindowTitle(QString::fromUtf8(mq::texts::chart::Caption.english.data(),
                                     static_cast<int>(mq::texts::chart::Caption.english.size())));
    // The controls and export actions must exist before the handlers are connected to them.
    buildControls();
    connectHandlers();
}

void TFormChart::buildControls() {
    // A window of later versions has no designed place for its controls: layouts keep every text
    // whole in every language and at every scale.
    ChartView = new mq::report::ChartView(this);
    ChartView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    BtnChartCopy = button("BtnChartCopy", "Copy");
    BtnChartPrint = button("BtnChartPrint", "Print");
    BtnChartPNG = button("BtnChartPNG", "Export as PNG...");
    BtnChartSVG = button("BtnChartSVG", "Export as SVG...");
    BtnChartOK = button("BtnChartOK", "Ok");
    // Tab reaches the button, but a click does not move the focus to it.
    BtnChartOK->setFocusPolicy(Qt::TabFocus);
    setEnterButton(BtnChartOK);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnChartCopy, BtnChartPrint, BtnChartPNG, BtnChartSVG})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BtnChartOK);
    auto* layout = new QVBoxLayout(this);
    // The stretch factor gives the chart all the spare height, while the buttons keep theirs.
    layout->addWidget(ChartView, 1);
    layout->addLayout(buttons);

    const mq::ui::PictureExports exports = mq::ui::addPictureExports(this, ChartView);
    ExportPNG1 = exports.png;
    ExportSVG1 = exports.svg;
    PngFiles = exports.pngFiles;
    SvgFiles = exports.svgFiles;
    mq::ui::addButtonKey(BtnChartCopy, QKeySequence(Qt::CTRL | Qt::Key_C));
    mq::ui::addButtonKey(BtnChartPrint, QKeySequence(Qt::CTRL | Qt::Key_P));
}

void TFormChart::connectHandlers() {
    using mq::ui::onClick;
    onClick(BtnChartCopy, [this] { BtnChartCopyClick(); });
    onClick(BtnChartPrint, [this] { BtnChartPrintClick(); });
    // The button triggers the action instead of calling the export itself, so both ways run
    // through the one guarded handler below.
    onClick(BtnChartPNG, [this] { ExportPNG1->trigger(); });
    onClick(BtnChartSVG, [this] { ExportSVG1->trigger(); });
    onClick(BtnChartOK, [this] { close(); });
    connect(ExportPNG1, &QAction::triggered, this, mq::ui::guarded(this, [this] { ExportPNG1Click(); }));
    connect(ExportSVG1, &QAction::triggered, this, mq::ui::guarded(this, [this] { ExportSVG1Click(); }));
}

void TFormChart::FormCreate() {
    loadTexts(mq::texts::FormChart);
    // The export buttons carry their commands' texts.
    BtnChartPNG->setText(ExportPNG1->text());
    BtnChartSVG->setText(ExportSVG1->text());
}

void TFormChart::showChart(const mq::report::BreakdownChart& chart) {
    ChartView->setChart(chart);
    // The size follows from the chart's hints, so this comes after setChart() and before the
    // window appears.
    adjustSize();
    showModal();
}

// Copies the title, the total and then one line for each bar, using the text that its tip shows.
void TFormChart::BtnChartCopyClick() {
    const mq::report::BreakdownChart& chart = ChartView->chart();
    QString text = chart.title + '\n' + chart.total + '\n';
    for (const mq::report::ChartBar& bar : chart.bars)
        text += bar.text() + '\n';
    mq::ui::copyPlainText(text);
}

void TFormChart::BtnChartPrintClick() {
    mq::ui::printWithDialog(this, [this](QPrinter& printer) {
        mq::ui::LinePrinter job(printer);
        // The view's font is set in pixels, which would come out tiny at a printer's resolution,
        // so it is converted to points.
        const QFont font = mq::report::printedFont(ChartView->font());
        job.paintPage([&](QPainter& painter, const QRectF& area) {
            mq::report::paintChartOnPage(painter, area, ChartView->chart(), font);
        });
        job.close();
    });
}

// Takes the larger of each dimension: a view of 560 by 300 with a minimum of 600 by 250 is
// exported at 600 by 300, so no text is cut in the file.
QSize TFormChart::exportSize() const {
    return ChartView->size().expandedTo(ChartView->minimumSizeHint());
}

void TFormChart::ExportPNG1Click() {
    mq::ui::exportFile(
        this, ExportPNG1->iconText(), *PngFiles, exportFolder, "chart.png",
        [this](const std::filesystem::path& file) {
            mq::ui::savePng(file, exportSize(), 2, [this](QPainter& painter, const QRectF& area) {
                mq::report::paintChart(painter, area, ChartView->chart(), ChartView->font());
            });
        });
}

void TFormChart::ExportSVG1Click() {
    const mq::report::BreakdownChart& chart = ChartView->chart();
    // The description repeats the figures as text, the total first and then a line for each bar,
    // so they can be read without the drawing.
    QString description = chart.total;
    for (const mq::report::ChartBar& bar : chart.bars)
        description += '\n' + bar.text();
    mq::ui::exportFile(this, ExportSVG1->iconText(), *SvgFiles, exportFolder, "chart.svg",
                       [&](const std::filesystem::path& file) {
                           // The lambdas hold the chart and the description by reference, so they
                           // are valid only while this method runs.
                           mq::ui::saveSvg(file, exportSize(), chart.title, description,
                                           [&](QPainter& painter, const QRectF& area) {
                                               mq::report::paintChart(painter, area, chart,
                                                                      ChartView->font());
                                           });
                       });
}
