#pragma once

#include <QLabel>
#include <QStringList>

namespace mq::ui {

// A label that shows a file's path whole. A path wider than the label is broken after a "/" (or
// inside a name too long for a line); the last line stays at the designed place and the lines
// above it grow upwards. When more than `maxLines` lines would be needed, the font is made smaller,
// down to `minPixelSize`; below that the lines keep growing upwards.
//
// The path is measured when it is first needed (when the label is shown or painted, or its lines
// are asked for), not when it is set: the first text measured loads the fonts, which a window may
// want to do only after its first frame.
class PathLabel : public QLabel {
public:
    PathLabel(QWidget* parent, const QString& name, int left, int bottom, int width, int maxLines = 3,
              int minPixelSize = 7);

    void setPath(const QString& path);
    // The lines as drawn, and their font; the label is laid out first if it is not yet.
    const QStringList& lines() const;
    const QFont& shownFont() const;

    // `path` broken into lines no wider than `width` in `metrics`: after a "/" where that fits,
    // inside a name where one name alone is too wide.
    static QStringList breakPath(const QString& path, const QFontMetrics& metrics, int width);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Measures the path and places the label; at once while it is visible, else when next needed.
    void layOutLater();
    void layOut();
    void ensureLaidOut() const;

    int left_, bottom_, width_, maxLines_, minPixelSize_;
    bool laidOut_ = false;
    QStringList lines_;
    QFont shownFont_;
};

} // namespace mq::ui
