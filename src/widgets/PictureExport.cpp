#include "widgets/PictureExport.h"

#include "settings/SafeFile.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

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
    QImage image(size * scale, QImage::Format_RGB32);
    if (image.isNull()) fail(file, "the image is too large");
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    {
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
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setResolution(96); // the designs' pixels
    svg.setTitle(title);
    svg.setDescription(description);
    QPainter painter;
    if (!painter.begin(&svg)) fail(file, "the drawing cannot be made");
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(size)), Qt::white);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    if (!painter.end() || !bytes.trimmed().endsWith("</svg>")) fail(file, "the drawing is incomplete");
    replaceWith(file, bytes);
}

} // namespace mq::ui
