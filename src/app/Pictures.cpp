#include "app/Pictures.h"

#include "app/PicturePainting.h"
#include "app/RenderedPictures.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>

#include <algorithm>
#include <iterator>

namespace mq::app {

namespace {

QPixmap unpack(const RenderedPicture& picture, qreal scale) {
    QPixmap pixmap;
    if (picture.size == 0 || !pixmap.loadFromData(picture.data, static_cast<uint>(picture.size), "PNG")) return {};
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

// The picture painted while building for the screen's scale, or painted now for other scales.
QPixmap picture(const RenderedPicture (&rendered)[2], QSize size, void (*paint)(QPainter&)) {
    const qreal scale = qApp ? qApp->devicePixelRatio() : 1.0;
    if (scale == 1.0 || scale == 2.0) {
        QPixmap pixmap = unpack(rendered[scale == 1.0 ? 0 : 1], scale);
        if (!pixmap.isNull()) return pixmap;
    }
    QPixmap pixmap(size * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter);
    return pixmap;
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
        QPixmap pixmap;
        const auto* built = std::find(std::begin(kIconSizes), std::end(kIconSizes), size.width());
        if (size.width() == size.height() && built != std::end(kIconSizes))
            pixmap = unpack(kRenderedIcon[built - std::begin(kIconSizes)], 1.0);
        if (pixmap.isNull()) {
            pixmap = QPixmap(size);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        if (kept_.size() < kKeptSizes) kept_.append(pixmap);
        return pixmap;
    }

private:
    static constexpr qsizetype kKeptSizes = 8;
    QList<QPixmap> kept_;
};

} // namespace

QPixmap splashPicture() {
    return picture(kRenderedSplash, kSplashSize, paintSplashPicture);
}

QPixmap titlePicture() {
    return picture(kRenderedTitle, kTitleSize, paintTitlePicture);
}

QIcon windowIcon() {
    return QIcon(new IconEngine);
}

} // namespace mq::app
