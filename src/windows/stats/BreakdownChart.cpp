#include "windows/stats/BreakdownChart.h"

#include "model/Calculation.h"
#include "model/Numbers.h"
#include "settings/KeyTables.h"
#include "widgets/LocalNumbers.h"
#include "widgets/Style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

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
    QString label = text(settings, kPartLabels[static_cast<std::size_t>(part)]).trimmed();
    while (label.endsWith(':'))
        label.chop(1);
    return label.trimmed();
}

struct Measures {
    qreal margin, gap, rowHeight, barHeight, labelWidth = 0, valueWidth = 0, leastBar, titleHeight,
                                             lineHeight, titleWidth, totalWidth;
};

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
    m.titleHeight = titleMetrics.height();
    m.titleWidth = titleMetrics.horizontalAdvance(chart.title);
    m.totalWidth = metrics.horizontalAdvance(chart.total);
    for (const ChartBar& bar : chart.bars) {
        m.labelWidth = std::max(m.labelWidth, metrics.horizontalAdvance(bar.label));
        m.valueWidth = std::max(m.valueWidth, metrics.horizontalAdvance(bar.value));
    }
    return m;
}

qreal luminance(const QColor& c) {
    return 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
}

void hatchLines(QPainter& painter, const QRectF& box, Hatch hatch, qreal spacing) {
    // Lines across the box, `spacing` apart: rising or falling diagonals, rows or columns.
    const auto lines = [&](qreal dx, qreal dy) {
        if (dx == 0) {
            for (qreal x = box.left() + spacing / 2; x < box.right(); x += spacing)
                painter.drawLine(QPointF(x, box.top()), QPointF(x, box.bottom()));
        } else if (dy == 0) {
            for (qreal y = box.top() + spacing / 2; y < box.bottom(); y += spacing)
                painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
        } else {
            const qreal reach = box.width() + box.height();
            const qreal from = dy > 0 ? box.bottom() : box.top();
            for (qreal t = -box.height(); t <= box.width(); t += spacing * 1.4)
                painter.drawLine(QPointF(box.left() + t, from),
                                 QPointF(box.left() + t + reach, from - dy * reach));
        }
    };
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
    for (const MemoryShare& share : memoryShares(memoryBreakdown(snapshot), total)) {
        ChartBar bar{share.part,
                     share.kb,
                     partLabel(settings, share.part),
                     value.arg(numbers.number(share.kbText), numbers.number(share.percentText)),
                     {}};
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
    layout.valueLeft = std::max(right - m.valueWidth, barLeft + m.leastBar + m.gap);
    const qreal barWidth = layout.valueLeft - m.gap - barLeft;
    long double low = 0, high = 0;
    for (const ChartBar& bar : chart.bars) {
        low = std::min(low, bar.kb);
        high = std::max(high, bar.kb);
    }
    if (high == low) high = low + 1;
    const qreal scale = barWidth / static_cast<qreal>(high - low);
    layout.zero = barLeft - static_cast<qreal>(low) * scale;
    for (const ChartBar& bar : chart.bars) {
        const QRectF row(left, top, right - left, m.rowHeight);
        layout.rows.push_back(row);
        const qreal length = static_cast<qreal>(bar.kb) * scale;
        const qreal barTop = top + (m.rowHeight - m.barHeight) / 2;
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
    const qreal height = 2 * m.margin + m.titleHeight + m.lineHeight * 1.6 +
                         m.rowHeight * static_cast<qreal>(chart.bars.size());
    return {std::ceil(width), std::ceil(height)};
}

PartLook partLook(MemoryPart part) {
    // The colours of the Okabe-Ito palette. Two parts with the same hatching differ clearly in
    // lightness, so that a black-and-white print tells every part apart.
    const QColor blue(0x00, 0x72, 0xB2), orange(0xE6, 0x9F, 0x00), green(0x00, 0x9E, 0x73),
        vermillion(0xD5, 0x5E, 0x00), sky(0x56, 0xB4, 0xE9), purple(0xCC, 0x79, 0xA7),
        yellow(0xF0, 0xE4, 0x42), grey(0x99, 0x99, 0x99);
    switch (part) {
    case MemoryPart::BaseCoreOS:
        return {blue, Hatch::None};
    case MemoryPart::FileCacheMem:
        return {sky, Hatch::None};
    case MemoryPart::MediaMem:
        return {orange, Hatch::Up};
    case MemoryPart::NSTotalMem:
        return {blue, Hatch::Up};
    case MemoryPart::DETtotalMem:
        return {green, Hatch::Down};
    case MemoryPart::Rounding:
        return {Qt::white, Hatch::Down};
    case MemoryPart::CacheFATmem:
        return {vermillion, Hatch::Horizontal};
    case MemoryPart::Directory:
        return {yellow, Hatch::Horizontal};
    case MemoryPart::Modules:
        return {purple, Hatch::Vertical};
    case MemoryPart::Mirrored:
        return {Qt::black, Hatch::Vertical};
    case MemoryPart::Products:
        return {yellow, Hatch::Cross};
    case MemoryPart::CDTotalMem:
        return {grey, Hatch::DiagonalCross};
    }
    return {grey, Hatch::None};
}

qreal greyLevel(const QColor& colour) {
    return luminance(colour);
}

void paintPartBox(QPainter& painter, const QRectF& box, const PartLook& look, qreal spacing) {
    painter.save();
    painter.fillRect(box, look.fill);
    if (look.hatch != Hatch::None) {
        painter.setClipRect(box, Qt::IntersectClip);
        QPen pen(luminance(look.fill) < 0.45 ? Qt::white : Qt::black);
        pen.setWidthF(std::max<qreal>(1, spacing / 6));
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        hatchLines(painter, box, look.hatch, spacing);
        painter.setClipping(false);
    }
    QPen outline(QColor(0x33, 0x33, 0x33));
    outline.setWidthF(std::max<qreal>(1, spacing / 8));
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
    painter.restore();
}

void paintChart(QPainter& painter, const QRectF& area, const BreakdownChart& chart, const QFont& font) {
    const ChartLayout layout = layOutChart(chart, font, painter.device(), area);
    const QFontMetricsF metrics(font, painter.device());
    painter.save();
    painter.setPen(Qt::black);
    painter.setFont(mq::ui::pictureTitleFont(font));
    painter.drawText(layout.title, Qt::AlignLeft | Qt::AlignVCenter, chart.title);
    painter.setFont(font);
    painter.drawText(layout.total, Qt::AlignLeft | Qt::AlignVCenter, chart.total);
    const qreal spacing = metrics.height() * 0.4;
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
    const qreal scale = std::min({1.0, area.width() / needed.width(), area.height() / needed.height()});
    painter.save();
    painter.translate(area.topLeft());
    painter.scale(scale, scale);
    const QSizeF room(area.width() / scale, needed.height());
    paintChart(painter, QRectF(QPointF(0, 0), room), chart, font);
    painter.restore();
}

} // namespace mq::report
