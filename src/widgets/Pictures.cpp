#include "widgets/Pictures.h"

#include "widgets/PicturePainting.h"
#include "widgets/RenderedPictures.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

#include <functional>

namespace mq::app {

namespace {

// The pixmap shows the built pixels where they are, without a copy: looking for an opaque picture
// would scan every pixel and then copy them into an opaque format, which paints no differently.
QPixmap unpack(const RenderedPicture& picture) {
    const QImage image(picture.pixels, picture.width, picture.height, picture.width * 4,
                       QImage::Format_ARGB32_Premultiplied);
    return QPixmap::fromImage(image, Qt::NoOpaqueDetection);
}

// A picture of `size` logical pixels at screen `scale`: the one painted while building when it is
// that picture, otherwise painted now.
QPixmap picture(const RenderedPicture* built, QSize size, qreal scale,
                const std::function<void(QPainter&)>& paint) {
    if (built && scale == 1.0 && built->width == size.width() && built->height == size.height())
        return unpack(*built);
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint(painter);
    }
    return pixmap;
}

qreal screenScale() {
    return qApp ? qApp->devicePixelRatio() : 1.0;
}

// The icon at whatever size it is asked for, once per size: unpacked for the sizes painted while
// building, painted now for others. The window system is offered the built sizes, since every shown
// window hands it each one.
class IconEngine : public QIconEngine {
public:
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : kIconSizes)
            sizes.append(QSize(side, side));
        return sizes;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        paintIcon(*painter, rect);
        painter->restore();
    }
    QIconEngine* clone() const override { return new IconEngine(*this); }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        for (const QPixmap& kept : kept_)
            if (kept.size() == size) return kept;
        const RenderedPicture* built = nullptr;
        for (const RenderedPicture& icon : kRenderedIcon)
            if (icon.width == size.width() && icon.height == size.height()) built = &icon;
        const QPixmap pixmap = picture(built, size, 1.0, [&](QPainter& painter) {
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        });
        if (kept_.size() < kKeptSizes) kept_.append(pixmap);
        return pixmap;
    }

private:
    static constexpr qsizetype kKeptSizes = 8;
    QList<QPixmap> kept_;
};

} // namespace

QPixmap splashPicture() {
    return picture(&kRenderedSplash, kSplashSize, screenScale(), paintSplashPicture);
}

QPixmap titlePicture() {
    return picture(&kRenderedTitle, kTitleSize, screenScale(), paintTitlePicture);
}

QIcon windowIcon() {
    return QIcon(new IconEngine);
}

} // namespace mq::app
