/*
 * Paints the splash picture, the title picture and the icon from two shared shapes, a memory
 * module and a quill. The first two use fixed coordinates, while the icon is worked out from the
 * rectangle it is given. In each picture the module comes first, so that the quill lies over it.
 * Both shapes leave the painter's pen and brush changed, so whatever is drawn after them must set
 * its own.
 */
#include "widgets/PicturePainting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace mq::app {

namespace {

const QColor kBoard(0x2e, 0x7d, 0x32);
const QColor kBoardDark(0x1b, 0x5e, 0x20);
const QColor kChip(0x21, 0x21, 0x21);
const QColor kGold(0xe0, 0xb0, 0x40);
const QColor kNavy(0x0b, 0x1d, 0x3a);

// A memory module standing upright in `card`: a green board with chips and gold contacts at its foot.
void paintModule(QPainter& p, const QRectF& card, int chips) {
    const qreal w = card.width();
    const qreal h = card.height();
    QLinearGradient board(card.topLeft(), card.topRight());
    board.setColorAt(0, kBoard.lighter(115));
    board.setColorAt(1, kBoardDark);
    // The outline follows the card's width down to a lower limit that keeps it visible in small
    // icons: 0.77 for a width of 46, but 0.5 for 13.
    p.setPen(QPen(kBoardDark.darker(150), std::max<qreal>(0.5, w / 60)));
    p.setBrush(board);
    p.drawRoundedRect(card, w * 0.06, w * 0.06);

    // Gold contacts along the foot.
    const qreal footTop = card.bottom() - h * 0.09;
    const int contacts = 7;
    // The contacts share the middle 80 percent of the width, each filling 60 percent of its pitch:
    // a card 70 wide has a pitch of 8 and contacts 4.8 wide.
    const qreal pitch = w * 0.8 / contacts;
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    for (int i = 0; i < contacts; ++i)
        p.drawRect(QRectF(card.left() + w * 0.1 + i * pitch + pitch * 0.2, footTop, pitch * 0.6, h * 0.07));

    // The chips, stacked in the field above the contacts.
    const qreal fieldTop = card.top() + h * 0.05;
    const qreal fieldHeight = footTop - fieldTop - h * 0.03;
    // `chips` divides here and must be above zero. For a card 100 high with 4 chips, the field is
    // 91 - 5 - 3 = 83 high and a slot 20.75, of which the chip takes 76 percent.
    const qreal slot = fieldHeight / chips;
    for (int i = 0; i < chips; ++i) {
        const QRectF chip(card.left() + w * 0.18, fieldTop + i * slot + slot * 0.12, w * 0.64, slot * 0.76);
        p.setBrush(kChip);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), std::max<qreal>(0.4, w / 100)));
        p.drawRoundedRect(chip, w * 0.02, w * 0.02);
        // The pin-one mark.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x75, 0x75, 0x75));
        const qreal r = std::min(chip.width(), chip.height()) * 0.09;
        // The centre lies two radii in from each edge, which leaves a gap of one radius around the
        // mark's corner.
        p.drawEllipse(QPointF(chip.left() + r * 2, chip.top() + r * 2), r, r);
    }
}

// A quill from its nib at `nib` up to the end of its shaft at `end`; `breadth` is the vane's width.
void paintQuill(QPainter& p, QPointF nib, QPointF end, qreal breadth) {
    const QPointF along = end - nib;
    const qreal length = std::hypot(along.x(), along.y());
    // `nib` and `end` must differ, as the length between them divides here.
    const QPointF unit = along / length;
    const QPointF side(-unit.y(), unit.x());
    // Places a point by its share `t` of the way from nib to end and its distance `offset` to the
    // side. For a quill going straight up 100 from (0, 0), at(0.5, 10) is (10, -50).
    const auto at = [&](qreal t, qreal offset) { return nib + along * t + side * offset; };

    // The vane: a long leaf along the upper part of the shaft, wider on one side.
    QPainterPath vane;
    vane.moveTo(at(0.22, 0));
    vane.cubicTo(at(0.45, breadth * 0.9), at(0.85, breadth * 1.1), at(1.0, breadth * 0.1));
    // Ends where the first curve began, so the leaf is closed for filling.
    vane.cubicTo(at(0.9, -breadth * 0.6), at(0.5, -breadth * 0.55), at(0.22, 0));
    QLinearGradient cream(at(0.3, breadth), at(0.3, -breadth));
    cream.setColorAt(0, QColor(0xff, 0xfb, 0xf0));
    cream.setColorAt(1, QColor(0xd8, 0xcf, 0xb8));
    p.setPen(QPen(QColor(0x9e, 0x93, 0x7a), std::max<qreal>(0.5, breadth / 12)));
    p.setBrush(cream);
    p.drawPath(vane);

    // A few barbs, where the quill is large enough to show them.
    if (length > 40) {
        p.setPen(QPen(QColor(0xb8, 0xad, 0x92), std::max<qreal>(0.4, breadth / 20)));
        for (qreal t = 0.35; t < 0.95; t += 0.1) {
            p.drawLine(at(t, 0), at(t + 0.06, breadth * 0.7));
            p.drawLine(at(t, 0), at(t + 0.05, -breadth * 0.4));
        }
    }

    // The shaft and the nib.
    p.setPen(QPen(QColor(0xf5, 0xf0, 0xe0), std::max<qreal>(0.8, breadth / 7), Qt::SolidLine, Qt::RoundCap));
    // Starts at 0.1, short of the nib's base at 0.12, so the nib painted last covers the joint.
    p.drawLine(at(0.1, 0), end);
    QPainterPath tip;
    tip.moveTo(nib);
    tip.lineTo(at(0.12, breadth * 0.22));
    tip.lineTo(at(0.12, -breadth * 0.22));
    tip.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kGold.darker(130));
    p.drawPath(tip);
}

} // namespace

void paintSplashPicture(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient night(0, 0, 0, 172);
    // The gradient reaches black at 172, where the plain black band begins, so no edge shows
    // between them.
    night.setColorAt(0, kNavy.lighter(140));
    night.setColorAt(1, Qt::black);
    p.fillRect(QRectF(0, 0, 300, 225), Qt::black);
    p.fillRect(QRectF(0, 0, 300, 172), night);

    paintModule(p, QRectF(28, 16, 46, 112), 3);
    paintQuill(p, QPointF(52, 118), QPointF(112, 10), 14);

    QFont title("Liberation Serif");
    // The hint steers Qt to another serif font where the named one is not installed.
    title.setStyleHint(QFont::Serif);
    title.setPixelSize(36);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xf5, 0xf0, 0xe0));
    p.drawText(QRectF(112, 40, 184, 44), Qt::AlignLeft | Qt::AlignVCenter, "Memquill");

    QFont subtitle("Liberation Sans");
    subtitle.setStyleHint(QFont::SansSerif);
    subtitle.setPixelSize(12);
    p.setFont(subtitle);
    p.setPen(QColor(0xc0, 0xc0, 0xc0));
    p.drawText(QRectF(114, 86, 182, 18), Qt::AlignLeft | Qt::AlignVCenter, "Korvane Memory Calculator");

    p.setPen(QPen(kGold, 1));
    p.drawLine(QPointF(114, 110), QPointF(286, 110));
}

void paintTitlePicture(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    // The central column between the edition buttons: x 60 to 140.
    paintModule(p, QRectF(70, 6, 48, 138), 4);
    // The nib falls on the module and the shaft ends beyond its right edge, at 118.
    paintQuill(p, QPointF(84, 128), QPointF(138, 8), 13);
}

void paintIcon(QPainter& p, const QRectF& r) {
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(r.width(), r.height());
    // The largest square centred in `r`: 64 x 48 gives a tile of 48, set in by 8 at the left and
    // right.
    const QRectF tile(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
    QLinearGradient sky(tile.topLeft(), tile.bottomLeft());
    sky.setColorAt(0, kNavy.lighter(160));
    sky.setColorAt(1, kNavy);
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(tile, s * 0.18, s * 0.18);
    // Positions and sizes are shares of the tile, so the layout is the same at any size; only the
    // pens' lower limits do not shrink with it.
    paintModule(p, QRectF(tile.left() + s * 0.2, tile.top() + s * 0.1, s * 0.42, s * 0.8), 3);
    paintQuill(p, QPointF(tile.left() + s * 0.36, tile.top() + s * 0.82),
               QPointF(tile.left() + s * 0.92, tile.top() + s * 0.08), s * 0.13);
}

} // namespace mq::app
