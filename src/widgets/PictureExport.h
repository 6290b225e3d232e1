#pragma once

#include <QRectF>
#include <QSize>
#include <QString>

#include <filesystem>
#include <functional>

class QAction;
class QPainter;
class QWidget;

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

class FileType;

// The commands of a window that exports its picture: "Export as PNG..." (Ctrl+S) and "Export as
// SVG..." (Ctrl+Shift+S), keys of the window and entries of the context menu of `view`, named
// ExportPNG1 and ExportSVG1 for the text loader; and the two kinds of file, PngFiles and SvgFiles.
struct PictureExports {
    QAction* png;
    QAction* svg;
    FileType* pngFiles;
    FileType* svgFiles;
};
PictureExports addPictureExports(QWidget* window, QWidget* view);

} // namespace mq::ui
