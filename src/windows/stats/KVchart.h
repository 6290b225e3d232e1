#pragma once

#include "widgets/FileDialog.h"
#include "windows/Form.h"
#include "windows/stats/BreakdownChart.h"

#include <QWidget>

#include <vector>

class QAction;
class QLabel;
class QPrinter;
class QPushButton;

namespace mq::report {

// The memory chart on screen: painted as it prints, with one item per bar that Tab reaches and a
// screen reader reads as text ("Client file cache: 70000.00 kb, 85.12 %").
class ChartView : public QWidget {
public:
    explicit ChartView(QWidget* parent);

    void setChart(BreakdownChart chart);
    const BreakdownChart& chart() const { return chart_; }
    // The items of the bars, largest first.
    const std::vector<QLabel*>& barItems() const { return items_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeItems();

    BreakdownChart chart_;
    std::vector<QLabel*> items_;
};

// The chart's type on screen, from a window's type.
QFont chartFont(const QFont& windowFont);
// The font of the chart on a printed page: the screen's font in points.
QFont printedFont(const QFont& screen);

} // namespace mq::report

// The memory of the server by component as a bar chart, opened from the statistics window. It is
// copied as text, printed, and exported as a PNG image or an SVG drawing.
class TFormChart : public mq::ui::Form {
public:
    TFormChart(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;

    // Shows the chart and returns when the window is closed.
    void showChart(const mq::report::BreakdownChart& chart);

    void BtnChartCopyClick();
    void BtnChartPrintClick();
    void ExportPNG1Click();
    void ExportSVG1Click();

private:
    void buildControls();
    void connectHandlers();
    // The size the chart is exported at: as on screen, and never smaller than it needs.
    QSize exportSize() const;

    mq::report::ChartView* ChartView;
    QPushButton* BtnChartCopy;
    QPushButton* BtnChartPrint;
    QPushButton* BtnChartPNG;
    QPushButton* BtnChartSVG;
    QPushButton* BtnChartOK;
    QAction* ExportPNG1;
    QAction* ExportSVG1;
    mq::ui::FileType* PngFiles;
    mq::ui::FileType* SvgFiles;
    QString exportFolder; // where the last export went in this run
};
