/*
 * Draws memory need against an input as a chart, and describes the same chart in words. frame()
 * measures the texts and divides the area into title, legend, plot and sentence; at() then maps a
 * value to a point, and line() turns a series into a polyline. Heights are in kb throughout: MB
 * values are multiplied by 1024 first, so both vertical axes share one scale. plotFacts takes its
 * range and ticks from the same helpers as the drawing, so the words agree with the picture.
 */
#include "windows/growth/GrowthPlot.h"

#include "widgets/Style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace mq::growth {

namespace {

const QColor kMemoryColour(0x00, 0x72, 0xB2);    // blue
const QColor kSuggestedColour(0xE6, 0x9F, 0x00); // orange
const QColor kCrossingColour(0xD5, 0x5E, 0x00);  // vermillion

// Rounds to the nearest whole number, halves away from zero, and writes it as the locale does:
// 1234.6 is "1,235" in US English.
QString number(const QLocale& locale, double value) {
    return locale.toString(static_cast<qlonglong>(std::llround(value)));
}

// The rectangles are in the painter's coordinates. yHigh and kbTicks are in kb, mbTicks in MB, and
// the vertical axis starts at 0. The initial ranges are not empty, so at() can divide by them.
struct Frame {
    QRectF title, legend, plot, inputLabel, sentence;
    std::vector<double> xTicks, kbTicks, mbTicks;
    double xLow = 0, xHigh = 1, yHigh = 1;
    qreal legendItemWidth = 0;
    bool legendStacked = false;
    qreal lineHeight = 0;
};

// The top of the vertical axis in kb, with 5 % of air above the highest value: a largest value of
// 8 MB gives 8192 * 1.05 = 8601.6. Without any value above zero it is 1024, as a height of 0 would
// make at() divide by zero.
double highestNeed(const GrowthPlot& plot) {
    double high = 0;
    for (double v : plot.kb)
        high = std::max(high, v);
    for (double v : plot.mb)
        high = std::max(high, v * 1024);
    if (plot.ramMB) high = std::max(high, static_cast<double>(*plot.ramMB) * 1024);
    return high > 0 ? high * 1.05 : 1024;
}

// The order is that of the pens in paintGrowthPlot, which pairs text and pen by index; the RAM
// entry must stay last because it can be absent.
std::vector<QString> legendTexts(const GrowthPlot& plot) {
    std::vector<QString> texts{plot.memoryLegend, plot.suggestedLegend};
    if (plot.ramMB) texts.push_back(plot.ramLegend);
    return texts;
}

// Title and legend are laid from the top down, sentence and input label from the bottom up, and
// the plot gets what is left. The device is passed to the metrics so that texts are measured at
// the resolution they are drawn in, on screen or on paper.
Frame frame(const GrowthPlot& plot, const QFont& font, const QPaintDevice* device, const QRectF& area,
            bool withSentence) {
    auto* paintDevice = const_cast<QPaintDevice*>(device);
    const QFontMetricsF metrics(font, paintDevice), titleMetrics(mq::ui::pictureTitleFont(font), paintDevice);
    Frame f;
    f.lineHeight = metrics.height();
    const qreal margin = metrics.height() * 0.75, gap = metrics.averageCharWidth();
    const qreal sample = metrics.averageCharWidth() * 5;
    // The first and last x are taken as the limits, so x must be in ascending order. Without
    // points the range stays 0 to 1.
    if (!plot.x.empty()) {
        f.xLow = plot.x.front();
        f.xHigh = plot.x.back();
    }
    // A single point has no range of its own: x = 5 alone gets an axis from 5 to 6.
    if (f.xHigh <= f.xLow) f.xHigh = f.xLow + 1;
    f.yHigh = highestNeed(plot);
    f.xTicks = axisTicks(f.xLow, f.xHigh, 6);
    f.kbTicks = axisTicks(0, f.yHigh, 6);
    // The MB axis gets round numbers of its own. With yHigh = 8601.6 the kb ticks go 0, 2000 up to
    // 8000 and the MB ticks 0, 2 up to 8; the 8 MB label sits at 8192 kb, a little above 8000.
    f.mbTicks = axisTicks(0, f.yHigh / 1024, 6);
    qreal kbWidth = 0, mbWidth = 0;
    for (double t : f.kbTicks)
        kbWidth = std::max(kbWidth, metrics.horizontalAdvance(number(plot.locale, t)));
    // The unit's name stands above its column of numbers and may be wider than all of them.
    kbWidth = std::max(kbWidth, metrics.horizontalAdvance(plot.kbUnit));
    for (double t : f.mbTicks)
        mbWidth = std::max(mbWidth, metrics.horizontalAdvance(number(plot.locale, t)));
    mbWidth = std::max(mbWidth, metrics.horizontalAdvance(plot.mbUnit));
    const qreal left = area.left() + margin, right = area.right() - margin;
    qreal top = area.top() + margin;
    f.title = QRectF(left, top, right - left, titleMetrics.height());
    top += titleMetrics.height() + metrics.height() * 0.3;
    qreal legendWidth = 0;
    for (const QString& text : legendTexts(plot)) {
        // An entry is a sample five characters wide, a gap, the text and two gaps: with characters
        // of 8 and a text of 100 that is 40 + 8 + 100 + 16 = 164. If the sum of all entries
        // exceeds the width, they are put one below the other.
        f.legendItemWidth =
            std::max(f.legendItemWidth, sample + gap + metrics.horizontalAdvance(text) + 2 * gap);
        legendWidth += sample + gap + metrics.horizontalAdvance(text) + 2 * gap;
    }
    f.legendStacked = legendWidth > right - left;
    const qreal legendHeight = metrics.height() * (f.legendStacked ? legendTexts(plot).size() : 1);
    f.legend = QRectF(left, top, right - left, legendHeight);
    top += legendHeight + metrics.height() * 0.6;
    // The sentence under the plot, in as many lines as it needs.
    const QRectF sentenceBox =
        metrics.boundingRect(QRectF(left, 0, right - left, 1e6), Qt::TextWordWrap, plot.sentence);
    // Without a sentence nothing is kept free for it, and the plot grows into that room.
    const qreal sentenceHeight =
        plot.sentence.isEmpty() || !withSentence ? 0 : sentenceBox.height() + metrics.height() * 0.5;
    const qreal bottom = area.bottom() - margin - sentenceHeight;
    f.sentence = QRectF(left, bottom + metrics.height() * 0.5, right - left, sentenceBox.height());
    f.inputLabel = QRectF(left, bottom - metrics.height(), right - left, metrics.height());
    // The 2.4 lines hold the tick numbers, from 0.3 to 1.3 lines below the plot, and the input
    // label, from 1.4 to 2.4.
    const qreal plotBottom = bottom - metrics.height() * 2.4;
    // The plot starts 0.6 + 0.6 = 1.2 lines below the legend, which leaves room for the unit names
    // that are drawn from 1.1 lines above it.
    f.plot = QRectF(QPointF(left + kbWidth + gap, top + metrics.height() * 0.6),
                    QPointF(right - mbWidth - gap, plotBottom));
    return f;
}

// Pixels count downwards, so the height is taken off the bottom edge. In a plot from pixel 100 to
// 500 with x from 0 to 10, x = 2.5 lies at 100 + 0.25 * 400 = 200. frame() sees to it that neither
// range is zero.
QPointF at(const Frame& f, double x, double kb) {
    const qreal px = f.plot.left() + (x - f.xLow) / (f.xHigh - f.xLow) * f.plot.width();
    const qreal py = f.plot.bottom() - kb / f.yHigh * f.plot.height();
    return {px, py};
}

// The points as drawn: at most a few for each column of the plot's width, keeping each column's
// first, lowest, highest and last value, so that a million points draw as fast as a thousand.
QPolygonF line(const Frame& f, const std::vector<double>& x, const std::vector<double>& y, double yScale) {
    QPolygonF points;
    // If one series is longer, its surplus values are left out.
    const std::size_t n = std::min(x.size(), y.size());
    // Thinning starts above four points per pixel of width, the most that a column gives
    // afterwards: in a plot 500 wide, from 2001 points on.
    const bool thin = n > static_cast<std::size_t>(f.plot.width() * 4);
    // -1 means that no column has been started, so the first flush adds nothing.
    long column = -1;
    double first = 0, low = 0, high = 0, last = 0, columnX = 0;
    // Ends a column with four points at one x: values 5, 3, 9, 7 give 5, 3, 9, 7, and 5, 9, 3, 7
    // give 5, 3, 9, 7 too. The stroke covers the same heights and joins its neighbours at the
    // right values.
    const auto flush = [&] {
        if (column < 0) return;
        for (double v : {first, low, high, last})
            points << at(f, columnX, v * yScale);
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (!thin) {
            points << at(f, x[i], y[i] * yScale);
            continue;
        }
        const long c = std::lround(at(f, x[i], 0).x());
        // A new column begins when the rounded pixel changes. This relies on ascending x;
        // otherwise a column would be opened more than once.
        if (c != column) {
            flush();
            column = c;
            first = low = high = y[i];
            columnX = x[i];
        }
        low = std::min(low, y[i]);
        high = std::max(high, y[i]);
        last = y[i];
    }
    // No later point closes the last column, so it is done here.
    if (thin) flush();
    return points;
}

// Flat caps end a line exactly at its last point; a square one would carry the wide band half its
// width further.
QPen pen(const QColor& colour, qreal width, Qt::PenStyle style) {
    QPen p(colour, width, style, Qt::FlatCap, Qt::MiterJoin);
    return p;
}

} // namespace

// Steps are 1, 2, 5 or 10 times a power of ten, the smallest that is not below the even share. For
// 0 to 100 and a count of 6 the share is 16.7 and the step 20, which gives 0, 20, 40, 60, 80, 100.
// The count is a guide, not an exact number of ticks.
std::vector<double> axisTicks(double low, double high, int count) {
    // Written as a negation so that a limit that is not a number ends here too.
    if (!(high > low) || count < 1) return {low};
    const double raw = (high - low) / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (double factor : {1.0, 2.0, 5.0, 10.0})
        if (factor * power >= raw) {
            step = factor * power;
            break;
        }
    // A range from 0 to 3 would get steps of 0.5, which number() would round to repeated labels;
    // with 1 it gets 0, 1, 2, 3.
    step = std::max(step, 1.0); // whole numbers only
    std::vector<double> ticks;
    // Starts at the first multiple of the step inside the range: from 7 with a step of 5 at 10.
    // The small allowance keeps a last tick that rounding puts just above `high`. A range that
    // holds no multiple gives an empty list.
    for (double t = std::ceil(low / step) * step; t <= high + step * 1e-9; t += step)
        ticks.push_back(t);
    return ticks;
}

QString plotFacts(const GrowthPlot& plot, const FactTexts& texts) {
    if (plot.x.empty()) return {};
    const double high = highestNeed(plot);
    // Both ranges start at 0 and end above it, so each list holds at least the tick 0 and front()
    // and back() have a value.
    const std::vector<double> kbTicks = axisTicks(0, high, 6), mbTicks = axisTicks(0, high / 1024, 6);
    QStringList facts;
    // All values go into one arg call, which replaces the places in a single pass; a "%1" inside
    // the input's name is left as it is.
    facts << texts.across.arg(plot.input, number(plot.locale, plot.x.front()),
                              number(plot.locale, plot.x.back()));
    facts << texts.up.arg(plot.kbUnit, number(plot.locale, kbTicks.front()),
                          number(plot.locale, kbTicks.back()), plot.mbUnit,
                          number(plot.locale, mbTicks.front()), number(plot.locale, mbTicks.back()));
    QStringList legends;
    for (const QString& text : legendTexts(plot))
        legends << text;
    facts << texts.legend.arg(legends.join(", "));
    // The crossing is an index into the points. One beyond x is ignored, but kb is read at the
    // same index and must reach that far.
    if (plot.crossing && *plot.crossing < plot.x.size())
        facts << texts.ringed.arg(number(plot.locale, plot.x[*plot.crossing]), texts.word,
                                  plot.locale.toString(plot.kb[*plot.crossing], 'f', 2), plot.kbUnit);
    return facts.join(' ');
}

// The eight characters beside a legend text are the sample, the gap and the two gaps of frame().
// Only the widest entry counts, since the legend can be stacked, and the 1.5 line heights are the
// two side margins of 0.75. The sentence has no influence, as it wraps to the width given.
QSizeF growthPlotSize(const GrowthPlot& plot, const QFont& font, const QPaintDevice* device) {
    const QFontMetricsF metrics(font, const_cast<QPaintDevice*>(device));
    const QFontMetricsF titleMetrics(mq::ui::pictureTitleFont(font), const_cast<QPaintDevice*>(device));
    qreal width = std::max(titleMetrics.horizontalAdvance(plot.title), metrics.horizontalAdvance(plot.input));
    qreal legend = 0;
    for (const QString& text : legendTexts(plot))
        legend = std::max(legend, metrics.averageCharWidth() * 8 + metrics.horizontalAdvance(text));
    width = std::max({width, legend, metrics.averageCharWidth() * 60});
    const qreal height = metrics.height() * 22;
    return {std::ceil(width + metrics.height() * 1.5), std::ceil(height)};
}

// What is drawn later covers what came before: grid, RAM line, suggested sizes, memory line, then
// the ring and its number. The caller's pen, font and clip come back with restore().
void paintGrowthPlot(QPainter& painter, const QRectF& area, const GrowthPlot& plot, const QFont& font,
                     bool sentence) {
    const Frame f = frame(plot, font, painter.device(), area, sentence);
    const QFontMetricsF metrics(font, painter.device());
    // Line widths grow with the font: a line height of 16 gives a unit of 2, and it never falls
    // below 1.
    const qreal unit = std::max<qreal>(1, metrics.height() / 8); // a line's width
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::black);
    painter.setFont(mq::ui::pictureTitleFont(font));
    painter.drawText(f.title, Qt::AlignLeft | Qt::AlignVCenter, plot.title);
    painter.setFont(font);

    // The legend: a sample of each line and its name.
    const qreal sample = metrics.averageCharWidth() * 5, gap = metrics.averageCharWidth();
    const std::vector<QString> legends = legendTexts(plot);
    // The orange of the palette, lightened: the dark memory line stays readable on it.
    const QColor suggestedBand = kSuggestedColour.lighter(150);
    // In the order of legendTexts. The curves below use the same pens by index, so a sample in the
    // legend looks like its line.
    const QPen pens[] = {pen(kMemoryColour, 1.5 * unit, Qt::SolidLine),
                         pen(suggestedBand, 6 * unit, Qt::SolidLine),
                         pen(Qt::black, 1.5 * unit, Qt::DashDotLine)};
    qreal x = f.legend.left(), y = f.legend.top();
    for (std::size_t i = 0; i < legends.size(); ++i) {
        const qreal middle = y + metrics.height() / 2;
        painter.setPen(pens[i]);
        painter.drawLine(QPointF(x, middle), QPointF(x + sample, middle));
        painter.setPen(Qt::black);
        const qreal textWidth = metrics.horizontalAdvance(legends[i]);
        painter.drawText(QRectF(x + sample + gap, y, textWidth + gap, metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, legends[i]);
        if (f.legendStacked)
            y += metrics.height();
        else
            x += sample + gap + textWidth + 2 * gap;
    }

    // Grid and axes: kb on the left, MB on the right, the input below.
    QPen grid(QColor(0xC8, 0xC8, 0xC8), unit / 2, Qt::DotLine);
    // Only the kb ticks get lines across the plot; the MB ticks fall at other heights and get
    // numbers alone.
    for (double t : f.kbTicks) {
        const QPointF p = at(f, f.xLow, t);
        painter.setPen(grid);
        painter.drawLine(QPointF(f.plot.left(), p.y()), QPointF(f.plot.right(), p.y()));
        painter.setPen(Qt::black);
        painter.drawText(QRectF(area.left(), p.y() - metrics.height() / 2, f.plot.left() - gap - area.left(),
                                metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, number(plot.locale, t));
    }
    for (double t : f.mbTicks) {
        const QPointF p = at(f, f.xLow, t * 1024);
        painter.drawText(QRectF(f.plot.right() + gap, p.y() - metrics.height() / 2,
                                area.right() - f.plot.right(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, number(plot.locale, t));
    }
    for (double t : f.xTicks) {
        const QPointF p = at(f, t, 0);
        painter.drawLine(p, p + QPointF(0, metrics.height() * 0.25));
        const qreal width = metrics.horizontalAdvance(number(plot.locale, t)) + gap;
        painter.drawText(
            QRectF(p.x() - width / 2, f.plot.bottom() + metrics.height() * 0.3, width, metrics.height()),
            Qt::AlignCenter, number(plot.locale, t));
    }
    painter.drawText(QRectF(area.left(), f.plot.top() - metrics.height() * 1.1, f.plot.left() - area.left(),
                            metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, plot.kbUnit);
    painter.drawText(QRectF(f.plot.right() + gap, f.plot.top() - metrics.height() * 1.1,
                            area.right() - f.plot.right(), metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, plot.mbUnit);
    painter.drawText(f.inputLabel, Qt::AlignHCenter | Qt::AlignVCenter, plot.input);
    painter.setPen(QPen(Qt::black, unit));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(f.plot);

    // The clip is one line unit wider than the plot, so a curve running along the edge keeps its
    // full width.
    painter.setClipRect(f.plot.adjusted(-unit, -unit, unit, unit));
    if (plot.ramMB) {
        painter.setPen(pens[2]);
        const qreal ram = at(f, f.xLow, static_cast<double>(*plot.ramMB) * 1024).y();
        painter.drawLine(QPointF(f.plot.left(), ram), QPointF(f.plot.right(), ram));
    }
    // The suggested size holds from one point to the next: a step line.
    QPolygonF steps;
    // The MB values are scaled to kb here, so the steps and the memory line can be compared by
    // height.
    const QPolygonF suggested = line(f, plot.x, plot.mb, 1024);
    for (int i = 0; i < suggested.size(); ++i) {
        // Adds the corner at the new x and the old height: (10, 4) and (20, 8) become (10, 4),
        // (20, 4), (20, 8).
        if (i > 0) steps << QPointF(suggested[i].x(), suggested[i - 1].y());
        steps << suggested[i];
    }
    painter.setPen(pens[1]);
    painter.drawPolyline(steps);
    painter.setPen(pens[0]);
    painter.drawPolyline(line(f, plot.x, plot.kb, 1));
    // The ring and its number may reach over the plot's edge and would be cut otherwise.
    painter.setClipping(false);

    if (plot.crossing && *plot.crossing < plot.x.size()) {
        const double cx = plot.x[*plot.crossing];
        // Taken from the data itself, not from the thinned line, so the ring is centred on the
        // exact point.
        const QPointF point = at(f, cx, plot.kb[*plot.crossing]);
        painter.setPen(QPen(Qt::black, unit, Qt::DotLine));
        painter.drawLine(point, QPointF(point.x(), f.plot.bottom()));
        painter.setPen(QPen(Qt::black, unit * 1.5));
        painter.setBrush(kCrossingColour);
        const qreal r = metrics.height() * 0.35;
        painter.drawEllipse(point, r, r);
        painter.setBrush(Qt::NoBrush);
        const QString value = number(plot.locale, cx);
        const qreal width = metrics.horizontalAdvance(value) + gap;
        // Beside the ring, on the side with room.
        const bool leftSide = point.x() + r + width > f.plot.right();
        // Near the top edge the box is held at the plot's top instead of rising into the unit
        // names and the legend.
        const QRectF box(leftSide ? point.x() - r - gap - width : point.x() + r + gap,
                         std::max(f.plot.top(), point.y() - r - metrics.height()), width, metrics.height());
        // The white ground keeps the number readable over the grid and curves already drawn.
        painter.fillRect(box, Qt::white);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignCenter, value);
    }
    if (sentence && !plot.sentence.isEmpty())
        painter.drawText(f.sentence, Qt::AlignLeft | Qt::TextWordWrap, plot.sentence);
    painter.restore();
}

} // namespace mq::growth
