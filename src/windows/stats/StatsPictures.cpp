/*
 * Paints the button icons of the statistics window with QPainter calls instead of loading image
 * files. A picture's case picks the helpers, which draw in a 16 by 16 square in the order called,
 * so later shapes cover earlier ones. Each helper sets the pen and brush it needs.
 */
#include "windows/stats/StatsPictures.h"

#include "widgets/PaintedIcon.h"

#include <QFont>
#include <QPainter>

namespace mq::report {

namespace {

constexpr int kSize = 16;
const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(0xfa, 0xfa, 0xfa);

// A sheet with `lines` lines of text on it.
void paintSheet(QPainter& p, const QRectF& sheet, int lines) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(sheet);
    for (int i = 0; i < lines; ++i) {
        // Lines are 2 apart from 3 below the top edge: with the top at 0.5, six lines run from 3.5
        // to 13.5, just inside a sheet ending at 14.5.
        const qreal y = sheet.top() + 3 + i * 2;
        p.drawLine(QPointF(sheet.left() + 2, y), QPointF(sheet.right() - 2, y));
    }
}

// A small round badge with a plus or a minus in the lower right corner.
void paintBadge(QPainter& p, const QColor& colour, bool plus) {
    const QRectF badge(8, 8, 8, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(badge);
    p.setPen(QPen(Qt::white, 1.6));
    // Both strokes are centred on 12, the middle of the badge.
    p.drawLine(QPointF(9.8, 12), QPointF(14.2, 12));
    if (plus) p.drawLine(QPointF(12, 9.8), QPointF(12, 14.2));
}

void paintPrinter(QPainter& p) {
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 1.5, 7, 5)); // paper going in
    p.setBrush(QColor(0x90, 0x90, 0x90));
    p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
    // Painted after the body, whose lower part, from 10.5 to 12.5, this sheet must cover.
    p.setBrush(kPaper);
    p.drawRect(QRectF(4.5, 10.5, 7, 4)); // paper coming out
    p.setPen(QColor(0x2e, 0x7d, 0x32));
    p.drawPoint(QPointF(12.5, 8.5));
}

} // namespace

QIcon statsPicture(StatsPicture picture) {
    return mq::ui::paintedIcon(kSize, [picture](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        switch (picture) {
        case StatsPicture::MoreDetails:
            paintSheet(p, QRectF(1.5, 0.5, 10, 14), 6);
            paintBadge(p, QColor(0x2e, 0x7d, 0x32), true);
            break;
        case StatsPicture::LessDetails:
            paintSheet(p, QRectF(1.5, 0.5, 10, 14), 2);
            paintBadge(p, QColor(0xc6, 0x28, 0x28), false);
            break;
        case StatsPicture::Bold: {
            QFont font("Liberation Serif");
            font.setPixelSize(15);
            font.setBold(true);
            p.setFont(font);
            p.setPen(kInk);
            p.drawText(QRectF(0, 0, kSize, kSize), Qt::AlignCenter, "B");
            break;
        }
        case StatsPicture::Copy:
            paintSheet(p, QRectF(0.5, 0.5, 9, 11), 3);
            // The second sheet's opaque fill hides the corner of the first, so it must come last.
            paintSheet(p, QRectF(5.5, 4.5, 9, 11), 3);
            break;
        case StatsPicture::Print:
            paintPrinter(p);
            break;
        }
    });
}

} // namespace mq::report
