#pragma once

#include <QLabel>

namespace mq::ui {

// A one-line label that keeps its whole text but, when the text is wider than the label, draws it
// shortened in the middle ("/home/…/mquil.ini"), so nothing is cut off at the window's edge.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(QWidget* parent, const QString& name, int left, int top, int width, int height);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace mq::ui
