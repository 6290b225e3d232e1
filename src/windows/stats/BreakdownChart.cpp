/*
 * Turns a report snapshot into a bar chart and paints it with any QPainter, on screen, on paper or
 * into a file. breakdownChart() makes the texts and figures, layOutChart() places them in an area
 * using the sizes from measure(), and paintChart() draws that layout, with paintPartBox() filling
 * each bar. Distances come from the font's metrics on the target device, so the chart grows with
 * its type. chartSize() uses the same measurements to tell how much room the layout needs, and
 * paintChartOnPage() uses it to shrink the chart to a page.
 */
#include "windows/stats/BreakdownChart.h"

#include "model/Calculation.h"
#include "model/Numbers.h"
#include "settings/KeyTables.h"
#include "widgets/LocalNumbers.h"
#include "widgets/Style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace mq::report {

namespace {

// The report's label of each part, with its built-in English; the rounding has a key of its own.
constexpr std::array<texts::TextKey, kMemoryPartCount> kPartLabels{{
    {"F19", "Core OS base memory:"},
    {"F28", "Media memory:"},
    {"F30", "Directory entry tables (DET):"},
    {"F29", "FAT cache:"},
    {"F16", "Client file cache:"},
    {"F12", "Loaded ZLMs:"},
    {"F37", "Installed products:"},
    {"F34", "CD volumes:"},
    {"F33", "Namespaces:"},
    {"F13", "Tessaly Directory Services:"},
    {"F14", "Mirrax:"},
    texts::chart::Rounding,
}};

QString text(const SettingsReader& settings, const texts::TextKey& key) {
    return QString::fromStdString(settings.text(key.key, key.english));
}

// A report label as a name: without the colon that ends it in the report.
QString partLabel(const SettingsReader& settings, MemoryPart part) {
    // The table is indexed by the enum's value, so its order must match that of MemoryPart.
    // Trimming comes first so that a blank after the colon does not hide it, and again at the end
    // for a blank before it: "Mirrax : " becomes "Mirrax".
    QString label = text(settings, kPartLabels[static_cast<std::size_t>(part)]).trimmed();
    while (label.endsWith(':'))
        label.chop(1);
    return label.trimmed();
}

// How far apart a bar's hatching lines are.
qreal hatchSpacing(const QFontMetricsF& metrics) {
    return metrics.height() * 0.4;
}

// A figure that rounds to zero reads as zero, without a sign: "-0.00" is "0.00".
QString unsignedZero(const std::string& figure) {
    QString text = QString::fromStdString(figure);
    // "-0.00" has no digit from 1 to 9 and loses its sign, while "-0.01" keeps it.
    if (text.startsWith('-') && text.indexOf(QRegularExpression("[1-9]")) < 0) text.remove(0, 1);
    return text;
}

// The label and value widths are the widest of all bars, which makes the labels and the figures
// line up in columns.
struct Measures {
    qreal margin, gap, rowHeight, barHeight, labelWidth = 0, valueWidth = 0, leastBar, titleHeight,
                                             lineHeight, titleWidth, totalWidth;
    qreal leastHatched = 0; // the least width of a bar that shows its hatching
};

// The metrics are taken for the device that is painted on, as the same font can measure
// differently on a screen and on a printer.
Measures measure(const BreakdownChart& chart, const QFont& font, const QPaintDevice* device) {
    const QFontMetricsF metrics(font, const_cast<QPaintDevice*>(device));
    const QFontMetricsF titleMetrics(mq::ui::pictureTitleFont(font), const_cast<QPaintDevice*>(device));
    Measures m{};
    m.lineHeight = metrics.height();
    m.margin = metrics.height() * 0.75;
    m.gap = metrics.averageCharWidth() * 1.5;
    m.rowHeight = metrics.height() * 1.6;
    m.barHeight = metrics.height() * 1.1;
    m.leastBar = metrics.averageCharWidth() * 20;
    // This comes to one line height, 0.4 * 2.5: with a height of 15 the hatching lines are 6 apart
    // and the narrowest hatched bar is 15 wide.
    m.leastHatched = hatchSpacing(metrics) * 2.5;
    m.titleHeight = titleMetrics.height();
    m.titleWidth = titleMetrics.horizontalAdvance(chart.title);
    m.totalWidth = metrics.horizontalAdvance(chart.total);
    for (const ChartBar& bar : chart.bars) {
        m.labelWidth = std::max(m.labelWidth, metrics.horizontalAdvance(bar.label));
        m.valueWidth = std::max(m.valueWidth, metrics.horizontalAdvance(bar.value));
    }
    return m;
}

// The weights add up to 1, so white gives 1 and black gives 0; green counts most, and pure green
// gives 0.7152.
qreal luminance(const QColor& c) {
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

// The part of the line from `a` to `b` inside `box`, cut by the box's edges (Liang-Barsky); false
// when none of it is. The hatching is cut by hand, not by a clip, so that every backend (an SVG
// drawing too) keeps it inside its bar.
bool cutToBox(QPointF& a, QPointF& b, const QRectF& box) {
    // Points on the line are a + t * (dx, dy) with t from 0 to 1, and each edge allows those with
    // p * t <= q. For a line from (0, 0) to (10, 10) and a box from (2, 0) to (6, 10), the left
    // edge gives t0 = 0.2 and the right edge t1 = 0.6, so (2, 2) to (6, 6) remains.
    const qreal dx = b.x() - a.x(), dy = b.y() - a.y();
    qreal t0 = 0, t1 = 1;
    const std::array<std::pair<qreal, qreal>, 4> edges{{{-dx, a.x() - box.left()},
                                                        {dx, box.right() - a.x()},
                                                        {-dy, a.y() - box.top()},
                                                        {dy, box.bottom() - a.y()}}};
    for (const auto& [p, q] : edges) {
        // The line runs parallel to this edge: it lies wholly outside when q is negative,
        // otherwise the edge cuts nothing. This also keeps the division below from a zero divisor.
        if (p == 0) {
            if (q < 0) return false;
            continue;
        }
        const qreal t = q / p;
        // With p below 0 the line enters through this edge and the start moves up; otherwise it
        // leaves and the end moves down. Once the start has passed the end, nothing is left.
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    // The old start is kept because both new ends are reckoned from it.
    const QPointF from = a;
    a = from + QPointF(dx, dy) * t0;
    b = from + QPointF(dx, dy) * t1;
    return true;
}

// Draws with the painter's current pen, so the caller sets colour and width first. The spacing
// must be above 0, or the loops below would not advance.
void hatchLines(QPainter& painter, const QRectF& box, Hatch hatch, qreal spacing) {
    const auto segment = [&](QPointF a, QPointF b) {
        // The ends are copies, so cutting them leaves the caller's points alone. A line that only
        // touches a corner shrinks to one point and is not drawn.
        if (cutToBox(a, b, box) && a != b) painter.drawLine(a, b);
    };
    // Lines across the box, `spacing` apart: rising or falling diagonals, rows or columns.
    const auto lines = [&](qreal dx, qreal dy) {
        // Only the sign of dy matters for diagonals: 1 rises from the bottom edge, -1 falls from
        // the top edge. Rows and columns start half a spacing inside the box.
        if (dx == 0) {
            for (qreal x = box.left() + spacing / 2; x < box.right(); x += spacing)
                segment(QPointF(x, box.top()), QPointF(x, box.bottom()));
        } else if (dy == 0) {
            for (qreal y = box.top() + spacing / 2; y < box.bottom(); y += spacing)
                segment(QPointF(box.left(), y), QPointF(box.right(), y));
        } else {
            // Each diagonal runs at 45 degrees, and width plus height is long enough to cross the
            // whole box. The starts begin one box height to the left, so that lines entering
            // through the left side are drawn too. A step of 1.4 along the edge, about the square
            // root of 2, puts the lines roughly one spacing apart when measured across them.
            const qreal reach = box.width() + box.height();
            const qreal from = dy > 0 ? box.bottom() : box.top();
            for (qreal t = -box.height(); t <= box.width(); t += spacing * 1.4)
                segment(QPointF(box.left() + t, from), QPointF(box.left() + t + reach, from - dy * reach));
        }
    };
    // Marks on a grid `step` apart whose middles lie `inset` inside the box, so that none is cut.
    const auto grid = [&](qreal step, qreal inset, const std::function<void(QPointF, int, int)>& mark) {
        int row = 0;
        // A box lower or narrower than twice the inset gets no mark at all. Skipped rows and
        // columns are still counted.
        for (qreal y = box.top() + step / 2; y <= box.bottom() - inset; y += step, ++row) {
            if (y < box.top() + inset) continue;
            int column = 0;
            for (qreal x = box.left() + step / 2; x <= box.right() - inset; x += step, ++column)
                if (x >= box.left() + inset) mark(QPointF(x, y), row, column);
        }
    };
    // The colour is read before the cases below change the pen, as the dots are filled with it
    // while the pen is off.
    const QColor ink = painter.pen().color();
    switch (hatch) {
    case Hatch::None:
        break;
    case Hatch::Up:
        lines(1, 1);
        break;
    case Hatch::Down:
        lines(1, -1);
        break;
    case Hatch::Horizontal:
        lines(1, 0);
        break;
    case Hatch::Vertical:
        lines(0, 1);
        break;
    case Hatch::Cross:
        lines(1, 0);
        lines(0, 1);
        break;
    case Hatch::DiagonalCross:
        lines(1, 1);
        lines(1, -1);
        break;
    case Hatch::Dots: {
        // A dot is half a spacing wide, which leaves an equal gap to the next. Without a pen it is
        // no larger than its radius, so that radius suffices as the inset.
        const qreal r = spacing / 4;
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        grid(spacing, r, [&](QPointF at, int, int) { painter.drawEllipse(at, r, r); });
        painter.restore();
        break;
    }
    case Hatch::Rings: {
        // The pen's width is added to the inset because the outline reaches beyond the radius.
        // Rings are 0.8 of a spacing wide on a step of 1.3, so they do not touch.
        const qreal r = spacing / 2.5;
        painter.save();
        painter.setBrush(Qt::NoBrush);
        grid(spacing * 1.3, r + painter.pen().widthF(),
             [&](QPointF at, int, int) { painter.drawEllipse(at, r, r); });
        painter.restore();
        break;
    }
    case Hatch::Checker: {
        const qreal side = spacing * 0.8;
        // Odd rows start one square further right, which gives the alternation. Squares that pass
        // the right or bottom edge are cut to the box.
        for (qreal y = box.top(), row = 0; y < box.bottom(); y += side, ++row)
            for (qreal x = box.left() + (static_cast<int>(row) % 2) * side; x < box.right(); x += 2 * side)
                painter.fillRect(QRectF(x, y, side, side).intersected(box), ink);
        break;
    }
    case Hatch::Zigzag: {
        const qreal half = spacing / 2;
        // Each band swings a third of a spacing above and below its middle: with a spacing of 6,
        // by 2 each way in steps of 3. The loop runs half a spacing past the bottom so that the
        // peaks of a band centred just below still show; segment() cuts off the rest.
        for (qreal y = box.top() + half; y < box.bottom() + half; y += spacing)
            for (qreal x = box.left(), n = 0; x < box.right(); x += half, ++n)
                segment(QPointF(x, y + (static_cast<int>(n) % 2 ? -half / 1.5 : half / 1.5)),
                        QPointF(x + half, y + (static_cast<int>(n) % 2 ? half / 1.5 : -half / 1.5)));
        break;
    }
    case Hatch::Brick: {
        // A brick is twice as long as its course is high, and odd courses are shifted by half a
        // brick so that the joints do not line up.
        const qreal course = spacing * 0.9, brick = spacing * 1.8;
        int row = 0;
        for (qreal y = box.top(); y < box.bottom(); y += course, ++row) {
            // The first course has no line of its own at the top, where paintPartBox() draws the
            // outline.
            if (y > box.top()) segment(QPointF(box.left(), y), QPointF(box.right(), y));
            for (qreal x = box.left() + (row % 2) * brick / 2; x < box.right(); x += brick)
                segment(QPointF(x, y), QPointF(x, y + course));
        }
        break;
    }
    }
}

} // namespace

BreakdownChart breakdownChart(const ReportSnapshot& snapshot, const SettingsReader& settings) {
    BreakdownChart chart;
    const float total = snapshot.figures.TotalSRVkb;
    chart.title = text(settings, texts::chart::Title);
    // The figures as the language writes them ("120.000,00" in German).
    const ui::LocalNumbers numbers(settings);
    chart.total = text(settings, texts::chart::Total)
                      .arg(numbers.number(figureTextOfFloat(total, 2)), numbers.whole(suggestedMB(total)));
    const QString value = text(settings, texts::chart::Bar);
    const QString named = text(settings, texts::chart::NamedValue);
    // The bars keep the order in which memoryShares() returns the parts.
    for (const MemoryShare& share : memoryShares(memoryBreakdown(snapshot), total)) {
        // The number decides the bar's length; the texts beside it are only for reading.
        ChartBar bar{share.part,
                     share.kb,
                     partLabel(settings, share.part),
                     value.arg(numbers.number(unsignedZero(share.kbText).toStdString()),
                               numbers.number(unsignedZero(share.percentText).toStdString())),
                     {}};
        // Both texts go in with one arg call, so a percent sign inside the label or the figures is
        // not taken for a placeholder.
        bar.line = named.arg(bar.label, bar.value);
        chart.bars.push_back(std::move(bar));
    }
    return chart;
}

ChartLayout layOutChart(const BreakdownChart& chart, const QFont& font, const QPaintDevice* device,
                        const QRectF& area) {
    const Measures m = measure(chart, font, device);
    ChartLayout layout;
    const qreal left = area.left() + m.margin, right = area.right() - m.margin;
    qreal top = area.top() + m.margin;
    layout.title = QRectF(left, top, right - left, m.titleHeight);
    top += m.titleHeight + m.lineHeight * 0.2;
    layout.total = QRectF(left, top, right - left, m.lineHeight);
    top += m.lineHeight * 1.4;
    layout.labelRight = left + m.labelWidth;
    const qreal barLeft = layout.labelRight + m.gap;
    // The figures stand against the right margin unless that leaves too little room for the bars.
    // With bars starting at 120, a gap of 10, a least bar of 140 and figures 100 wide, a right
    // edge of 400 puts them at 300; a right edge of 350 puts them at 270, and they run 20 past it.
    // An area of at least chartSize() avoids that.
    layout.valueLeft = std::max(right - m.valueWidth, barLeft + m.leastBar + m.gap);
    const qreal barWidth = layout.valueLeft - m.gap - barLeft;
    // Both limits start at 0, so the axis is inside the bar area even when all parts have the same
    // sign.
    long double low = 0, high = 0;
    for (const ChartBar& bar : chart.bars) {
        low = std::min(low, bar.kb);
        high = std::max(high, bar.kb);
    }
    // Without any part above or below 0 the range would be empty and the scale a division by zero.
    if (high == low) high = low + 1;
    // A part too small to show its hatching at scale is drawn as wide as its pattern needs: its
    // figures say how small it is. Room for that is kept left of the axis when a part is below 0.
    const qreal least = std::min(m.leastHatched, barWidth / 2);
    // Half the bar width is the cap on the least length, so the reserve cannot use up a narrow
    // area.
    const qreal reserve = low < 0 ? least : 0;
    // With 200 for the bars, a reserve of 15 and parts from -10 to 90, the scale is 185 / 100 =
    // 1.85. The axis then stands at 15 + 18.5 = 33.5, and the largest bar, 166.5 long, ends
    // exactly at 200.
    const qreal scale = (barWidth - reserve) / static_cast<qreal>(high - low);
    layout.zero = barLeft + reserve - static_cast<qreal>(low) * scale;
    for (const ChartBar& bar : chart.bars) {
        const QRectF row(left, top, right - left, m.rowHeight);
        layout.rows.push_back(row);
        qreal length = static_cast<qreal>(bar.kb) * scale;
        // Widening keeps the sign, so a small negative part still lies left of the axis. A part of
        // exactly 0 is left without length.
        if (bar.kb != 0 && std::fabs(length) < least) length = std::copysign(least, length);
        const qreal barTop = top + (m.rowHeight - m.barHeight) / 2;
        // A negative length starts left of the axis; the rectangle's own width is never below 0,
        // which paintChart() relies on when it looks for empty bars.
        layout.bars.push_back(QRectF(QPointF(std::min(layout.zero, layout.zero + length), barTop),
                                     QSizeF(std::fabs(length), m.barHeight)));
        top += m.rowHeight;
    }
    return layout;
}

QSizeF chartSize(const BreakdownChart& chart, const QFont& font, const QPaintDevice* device) {
    const Measures m = measure(chart, font, device);
    const qreal rows = m.labelWidth + m.gap + m.leastBar + m.gap + m.valueWidth;
    const qreal width = 2 * m.margin + std::max({rows, m.titleWidth, m.totalWidth});
    // The 1.6 line heights are the 0.2 and 1.4 that layOutChart() adds below the title and for the
    // total's line; a change there has to be made here as well.
    const qreal height = 2 * m.margin + m.titleHeight + m.lineHeight * 1.6 +
                         m.rowHeight * static_cast<qreal>(chart.bars.size());
    // Rounded up, so that a fraction of a pixel does not cut the last text.
    return {std::ceil(width), std::ceil(height)};
}

PartLook partLook(MemoryPart part) {
    // The colours of the Okabe-Ito palette, and a hatching of each part's own, so that a
    // black-and-white print tells every part apart by its pattern, not by its shade alone.
    const QColor blue(0x00, 0x72, 0xB2), orange(0xE6, 0x9F, 0x00), green(0x00, 0x9E, 0x73),
        vermillion(0xD5, 0x5E, 0x00), sky(0x56, 0xB4, 0xE9), purple(0xCC, 0x79, 0xA7),
        yellow(0xF0, 0xE4, 0x42), grey(0x99, 0x99, 0x99);
    // Blue and yellow each serve two parts, which the hatching tells apart: plain against Checker,
    // and Zigzag against Cross. A new part needs a pattern that no other case uses.
    switch (part) {
    case MemoryPart::BaseCoreOS:
        return {blue, Hatch::None};
    case MemoryPart::FileCacheMem:
        return {sky, Hatch::Dots};
    case MemoryPart::MediaMem:
        return {orange, Hatch::Up};
    case MemoryPart::NSTotalMem:
        return {blue, Hatch::Checker};
    case MemoryPart::DETtotalMem:
        return {green, Hatch::Down};
    case MemoryPart::Rounding:
        return {Qt::white, Hatch::Rings};
    case MemoryPart::CacheFATmem:
        return {vermillion, Hatch::Horizontal};
    case MemoryPart::Directory:
        return {yellow, Hatch::Zigzag};
    case MemoryPart::Modules:
        return {purple, Hatch::Vertical};
    case MemoryPart::Mirrored:
        return {Qt::black, Hatch::Brick};
    case MemoryPart::Products:
        return {yellow, Hatch::Cross};
    case MemoryPart::CDTotalMem:
        return {grey, Hatch::DiagonalCross};
    }
    // Reached only for a value that none of the cases names.
    return {grey, Hatch::None};
}

qreal greyLevel(const QColor& colour) {
    return luminance(colour);
}

void paintPartBox(QPainter& painter, const QRectF& box, const PartLook& look, qreal spacing) {
    painter.save();
    painter.fillRect(box, look.fill);
    if (look.hatch != Hatch::None) {
        // The lines contrast with the fill: blue has a luminance of about 0.37 and gets white
        // lines, orange about 0.64 and gets black ones.
        QPen pen(luminance(look.fill) < 0.45 ? Qt::white : Qt::black);
        pen.setWidthF(std::max<qreal>(1, spacing / 6));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        hatchLines(painter, box, look.hatch, spacing);
    }
    // The outline comes last so that it covers the ends of the hatching lines.
    QPen outline(QColor(0x33, 0x33, 0x33));
    outline.setWidthF(std::max<qreal>(1, spacing / 8));
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.restore();
}

void paintChart(QPainter& painter, const QRectF& area, const BreakdownChart& chart, const QFont& font) {
    // The layout is worked out afresh from the painter's own device, so the caller has nothing to
    // keep in step.
    const ChartLayout layout = layOutChart(chart, font, painter.device(), area);
    const QFontMetricsF metrics(font, painter.device());
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(mq::ui::pictureTitleFont(font));
    painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter, chart.title);
    painter.setFont(font);
    painter.drawText(layout.total, Qt::AlignLeft | Qt::AlignVCenter, chart.total);
    const qreal spacing = hatchSpacing(metrics);
    // The rows and bars of the layout have the same indexes as the chart's bars.
    for (std::size_t i = 0; i < chart.bars.size(); ++i) {
        const ChartBar& bar = chart.bars[i];
        const QRectF& row = layout.rows[i];
        painter.setPen(Qt::black);
        painter.drawText(QRectF(row.left(), row.top(), layout.labelRight - row.left(), row.height()),
                         Qt::AlignRight | Qt::AlignVCenter, bar.label);
        painter.drawText(QRectF(layout.valueLeft, row.top(), row.right() - layout.valueLeft, row.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, bar.value);
        // An empty part keeps its row and its figures, without a bar.
        if (layout.bars[i].width() > 0) paintPartBox(painter, layout.bars[i], partLook(bar.part), spacing);
    }
    // A chart without bars has no first or last row to draw the axis between. The axis is drawn
    // after the bars so that it stays visible over their outlines.
    if (!layout.rows.empty()) {
        QPen axis(Qt::black);
        axis.setWidthF(std::max<qreal>(1, metrics.height() / 12));
        painter.setPen(axis);
        painter.drawLine(QPointF(layout.zero, layout.rows.front().top()),
                         QPointF(layout.zero, layout.rows.back().bottom()));
    }
    painter.restore();
}

} // namespace mq::report

namespace mq::report {

void paintChartOnPage(QPainter& painter, const QRectF& area, const BreakdownChart& chart, const QFont& font) {
    const QSizeF needed = chartSize(chart, font, painter.device());
    // The chart is only ever made smaller. If it needs 800 by 400 and the area is 400 by 600, the
    // scale is min(1, 0.5, 1.5) = 0.5.
    const qreal scale = std::min({1.0, area.width() / needed.width(), area.height() / needed.height()});
    painter.save();
    // Moved before scaling, so that the offset counts in the page's units and not in the reduced
    // ones.
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    // The room is given in units before scaling: in the example above it is 800 by 400, which
    // covers 400 by 200 on the page.
    const QSizeF room(area.width() / scale, needed.height());
    paintChart(painter, QRectF(QPointF(0, 0), room), chart, font);
    painter.restore();
}

} // namespace mq::report
