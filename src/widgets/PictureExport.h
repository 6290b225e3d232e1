#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

#include <filesystem>
#include <functional>

class QPainter;

namespace mq::ui {

// A picture drawn by a function into an area of any paint device: a window, a printed page, an
// image or a drawing. It measures its texts on the painter's device.
using Painting = std::function<void(QPainter& painter, const QRectF& area)>;

// Writes the picture as a PNG image of `size` (in the pixels of the designs) with `scale` image
// pixels for each, on white. The file is replaced whole (see settings/SafeFile.h); a failure throws
// mq::FileWriteError naming the file and the reason, and leaves the previous file as it was.
void savePng(const std::filesystem::path& file, QSize size, qreal scale, const Painting& paint);

// Writes the picture as an SVG drawing of `size`, with a title and a description, replaced whole
// as above.
void saveSvg(const std::filesystem::path& file, QSize size, const QString& title, const QString& description,
             const Painting& paint);

} // namespace mq::ui
