/*
 * Turns a drawing function into a PNG or SVG file and gives a window the actions for it. Both
 * savers encode into memory first and hand the finished bytes to replaceFile, so a failed encoding
 * throws before the target file is touched. The same function and logical area serve both formats,
 * each on a white ground.
 */
#include "widgets/PictureExport.h"

#include "settings/SafeFile.h"
#include "widgets/FileDialog.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <QWidget>

#include <string_view>

namespace mq::ui {

namespace {

[[noreturn]] void fail(const std::filesystem::path& file, const char* why) {
    throw FileWriteError("Cannot write " + file.string() + ": " + why);
}

void replaceWith(const std::filesystem::path& file, const QByteArray& bytes) {
    replaceFile(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace

void savePng(const std::filesystem::path& file, QSize size, qreal scale, const Painting& paint) {
    // A size of 400 x 300 at scale 2 makes 800 x 600 image pixels; the ratio set below lets
    // `paint` go on drawing in an area of 400 x 300.
    QImage image(size * scale, QImage::Format_RGB32);
    if (image.isNull()) fail(file, "the image is too large");
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    {
        // The enclosing block ends the painter before the image is read for encoding.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        fail(file, "the image cannot be encoded");
    replaceWith(file, bytes);
}

void saveSvg(const std::filesystem::path& file, QSize size, const QString& title, const QString& description,
             const Painting& paint) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) fail(file, "the drawing cannot be made");
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    // The view box equals the size, so one unit of the drawing is one pixel of it.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96); // the designs' pixels
    svg.setTitle(title);
    svg.setDescription(description);
    QPainter painter;
    if (!painter.begin(&svg)) fail(file, "the drawing cannot be made");
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), Qt::white);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // QSvgGenerator writes the document out when painting ends, so `bytes` is looked at only after
    // end(). The closing tag shows that the text was written to its finish.
    if (!painter.end() || !bytes.trimmed().endsWith("</svg>")) fail(file, "the drawing is incomplete");
    replaceWith(file, bytes);
}

PictureExports addPictureExports(QWidget* window, QWidget* view) {
    const auto command = [&](const char* name, const QString& text, const QKeySequence& key) {
        // The window is the action's parent and deletes it; the view only lists it.
        auto* action = new QAction(text, window);
        action->setObjectName(name);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        window->addAction(action);
        view->addAction(action);
        return action;
    };
    return {command("ExportPNG1", "Export as P&NG...", QKeySequence(Qt::CTRL | Qt::Key_S)),
            command("ExportSVG1", "Export as S&VG...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)),
            new FileType(window, "PngFiles", "PNG images", "png"),
            new FileType(window, "SvgFiles", "SVG drawings", "svg")};
}

} // namespace mq::ui
