/*
 * Draws the label's text itself at each paint, fitting it to the current contents width, so a
 * resize changes the shortening while text() stays whole.
 */
#include "platform/ElidedLabel.h"

#include "platform/Controls.h"

#include <QPainter>

namespace mq::ui {

ElidedLabel::ElidedLabel(QWidget* parent, const QString& name, int left, int top, int width, int height)
    : QLabel(parent) {
    setObjectName(name);
    place(this, left, top, width, height);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = contentsRect();
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(area, alignment(), fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
}

} // namespace mq::ui
