#pragma once

#include <QLabel>
#include <QStringList>

namespace mq::ui {

// A label that shows a file's path whole. A path wider than the label is broken after a "/" (or
// inside a name too long for a line); the last line stays at the designed place and the lines
// above it grow upwards. When more than `maxLines` lines would be needed, the font is made smaller,
// down to `minPixelSize`; below that the lines keep growing upwards.
class PathLabel : public QLabel {
public:
    PathLabel(QWidget* parent, const QString& name, int left, int bottom, int width, int maxLines = 3,
              int minPixelSize = 7);

    void setPath(const QString& path);
    // The lines as drawn.
    const QStringList& lines() const { return lines_; }
    const QFont& shownFont() const { return shownFont_; }

    // `path` broken into lines no wider than `width` in `metrics`: after a "/" where that fits,
    // inside a name where one name alone is too wide.
    static QStringList breakPath(const QString& path, const QFontMetrics& metrics, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void layOut();

    int left_, bottom_, width_, maxLines_, minPixelSize_;
    QStringList lines_;
    QFont shownFont_;
};

} // namespace mq::ui
