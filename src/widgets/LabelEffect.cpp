/*
 * Draws a label's text twice, the shadow copy first and the text over it, and widens the size hint
 * so both copies fit.
 */
#include "widgets/LabelEffect.h"

#include <QPainter>

namespace mq::ui {

LabelEffect::LabelEffect(QWidget* parent, const QString& name, const QString& text) : QLabel(text, parent) {
    setObjectName(name);
}

void LabelEffect::setShadow(const QColor& color, int depth) {
    shadowColor_ = color;
    shadowDepth_ = depth;
    // The size hint depends on the depth, so the layout has to ask for it again.
    updateGeometry();
    update();
}

QSize LabelEffect::sizeHint() const {
    // With depth 2, text measuring 80 by 15 asks for 82 by 17.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, this->text());
    return text + QSize(shadowDepth_, shadowDepth_);
}

void LabelEffect::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    const QRect area = contentsRect().adjusted(0, 0, -shadowDepth_, -shadowDepth_);
    const int flags = static_cast<int>(alignment()) | Qt::TextSingleLine;
    painter.setPen(shadowColor_);
    painter.drawText(area.translated(shadowDepth_, shadowDepth_), flags, text());
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    painter.drawText(area, flags, text());
}

} // namespace mq::ui
