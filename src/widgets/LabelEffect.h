#pragma once

#include <QColor>
#include <QLabel>

namespace mq::ui {

// A caption label drawn with a drop shadow: the text in the label's colour over a copy of it in the
// shadow colour, moved right and down by the shadow's depth (the groupware page's warning).
class LabelEffect : public QLabel {
public:
    LabelEffect(QWidget* parent, const QString& name, const QString& text);

    void setShadow(const QColor& color, int depth);
    QColor shadowColor() const { return shadowColor_; }
    int shadowDepth() const { return shadowDepth_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor shadowColor_ = Qt::gray;
    int shadowDepth_ = 2;
};

} // namespace mq::ui
