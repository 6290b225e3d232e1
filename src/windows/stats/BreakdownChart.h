#pragma once

#include "model/Breakdown.h"
#include "model/ReportBuilder.h"
#include "settings/Settings.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

class QPainter;
class QPaintDevice;

namespace mq::report {

// One bar of the memory chart: a part of the total with its kilobytes and share as text.
struct ChartBar {
    MemoryPart part;
    long double kb;
    QString label; // "Client file cache"
    QString value; // "70000.00 kb, 85.12 %"
    QString line;  // both as the language joins them: "Client file cache: 70000.00 kb, 85.12 %"
    // What its tip shows, and what Copy puts on the clipboard for it.
    QString text() const { return line.isEmpty() ? label + ": " + value : line; }
};

// The chart of the memory by component: the parts of the total, largest first, as the estimator's
// --explain lists them.
struct BreakdownChart {
    QString title;
    QString total; // "Total server memory 82239.77 kb, suggested 80 MB"
    std::vector<ChartBar> bars;
};

// The chart of the state the statistics report shows, labelled in the language of `settings`: the
// parts take the report's labels. Throws ConversionError for a sub-total text that is not a whole
// number, as the report does.
BreakdownChart breakdownChart(const ReportSnapshot& snapshot, const SettingsReader& settings);

// Where each part of the chart goes in an area.
struct ChartLayout {
    QRectF title;
    QRectF total;
    std::vector<QRectF> rows; // each bar's row: label, bar and figures
    std::vector<QRectF> bars; // the bar alone; no width for an empty part
    qreal labelRight = 0;     // the labels end here
    qreal zero = 0;           // the axis of 0 kb
    qreal valueLeft = 0;      // the figures start here
};

// The chart laid out in `area` with `font`, measured on `device`.
ChartLayout layOutChart(const BreakdownChart& chart, const QFont& font, const QPaintDevice* device,
                        const QRectF& area);
// The least size that shows every text whole and bars of at least twenty characters.
QSizeF chartSize(const BreakdownChart& chart, const QFont& font, const QPaintDevice* device);

// Paints the chart into `area` (the background is the caller's).
void paintChart(QPainter& painter, const QRectF& area, const BreakdownChart& chart, const QFont& font);
// The same on a printed page: at the top of `area`, made smaller when it needs more room than the
// area has, so that nothing stands outside the page's margins.
void paintChartOnPage(QPainter& painter, const QRectF& area, const BreakdownChart& chart, const QFont& font);

// How a part is filled: a colour of a palette that colour-blind readers tell apart, and a hatching
// of its own, so that the parts differ in a black-and-white print too.
enum class Hatch {
    None,
    Up,
    Down,
    Horizontal,
    Vertical,
    Cross,
    DiagonalCross,
    Dots,
    Rings,
    Checker,
    Zigzag,
    Brick
};
struct PartLook {
    QColor fill;
    Hatch hatch;
};
PartLook partLook(MemoryPart part);
// How light a colour prints in black and white, from 0 (black) to 1 (white).
qreal greyLevel(const QColor& colour);
// Fills `box` with the look, its hatching spaced `spacing` apart and kept inside the box, and
// outlines it.
void paintPartBox(QPainter& painter, const QRectF& box, const PartLook& look, qreal spacing);

} // namespace mq::report
