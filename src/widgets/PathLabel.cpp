/*
 * Draws a path in one or more lines that grow upwards from a fixed bottom edge, in a smaller font
 * when there are too many. A new path or a font change clears laidOut_; layOut sets it again and
 * fills lines_ and shownFont_. Painting and the getters go through ensureLaidOut first, so they do
 * not read lines measured for an older text or font.
 */
#include "widgets/PathLabel.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

namespace mq::ui {

PathLabel::PathLabel(QWidget* parent, const QString& name, int left, int bottom, int width, int maxLines,
                     int minPixelSize)
    : QLabel(parent), left_(left), bottom_(bottom), width_(width), maxLines_(maxLines),
      minPixelSize_(minPixelSize) {
    setObjectName(name);
}

void PathLabel::setPath(const QString& path) {
    setText(path);
    layOutLater();
}

const QStringList& PathLabel::lines() const {
    ensureLaidOut();
    return lines_;
}

const QFont& PathLabel::shownFont() const {
    ensureLaidOut();
    return shownFont_;
}

QStringList PathLabel::breakPath(const QString& path, const QFontMetrics& metrics, int width) {
    QStringList lines;
    QString line;
    // Pieces end after each "/": a line takes whole pieces while they fit.
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i)
        if (path[i] == QLatin1Char('/')) {
            pieces << path.mid(start, i + 1 - start);
            start = i + 1;
        }
    if (start < path.size()) pieces << path.mid(start);
    for (const QString& piece : pieces) {
        // With room for 8 characters of equal width, "/srv/data/a.txt" becomes "/srv/", "data/"
        // and "a.txt": "/srv/data/" would need 10.
        if (metrics.horizontalAdvance(line + piece) <= width) {
            line += piece;
            continue;
        }
        if (!line.isEmpty()) lines << line;
        line.clear();
        // A name wider than a line is broken where the line is full.
        for (const QChar c : piece) {
            // A character wider than the whole line still gets a line to itself; without the
            // isEmpty test an empty line would be added before it. What is left in `line` can be
            // joined by the next piece.
            if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > width) {
                lines << line;
                line.clear();
            }
            line += c;
        }
    }
    // An empty path gives one empty line, so the result has at least one entry.
    if (!line.isEmpty() || lines.isEmpty()) lines << line;
    return lines;
}

void PathLabel::layOutLater() {
    laidOut_ = false;
    if (isVisible()) layOut();
}

void PathLabel::ensureLaidOut() const {
    // Laying out places the label, which a caller that only reads its lines may ask for first.
    if (!laidOut_) const_cast<PathLabel*>(this)->layOut();
}

void PathLabel::layOut() {
    // Set before the label is moved, so that a request for the lines during setGeometry does not
    // start a second layout.
    laidOut_ = true;
    QFont shown = font();
    // A font sized in points reports a pixel size of -1; QFontInfo gives the pixels it resolves
    // to.
    int pixelSize = shown.pixelSize() > 0 ? shown.pixelSize() : QFontInfo(shown).pixelSize();
    for (;;) {
        shown.setPixelSize(pixelSize);
        lines_ = breakPath(text(), QFontMetrics(shown), width_);
        // Stops at the first size that fits, or at the smallest allowed: from 12 with a minimum of
        // 7, at most six sizes are measured.
        if (lines_.size() <= maxLines_ || pixelSize <= minPixelSize_) break;
        --pixelSize;
    }
    const QFontMetrics metrics(shown);
    const int height = int(lines_.size()) * metrics.lineSpacing();
    shownFont_ = shown;
    // With a bottom of 100 and three lines of 15 pixels, the label's top is at 55.
    setGeometry(left_, bottom_ - height, width_, height);
    update();
}

void PathLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) layOutLater();
}

void PathLabel::showEvent(QShowEvent* event) {
    ensureLaidOut(); // placed before it is painted
    QLabel::showEvent(event);
}

void PathLabel::paintEvent(QPaintEvent*) {
    ensureLaidOut();
    QPainter painter(this);
    painter.setFont(shownFont_);
    painter.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics(shownFont_);
    int top = 0;
    for (const QString& line : lines_) {
        painter.drawText(QRect(0, top, width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                         line);
        top += metrics.lineSpacing();
    }
}

} // namespace mq::ui
