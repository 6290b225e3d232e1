/*
 * Makes a QIcon whose pixmaps come from running a paint function on demand. Each request for a
 * pixmap ends in render, which looks among the kept ones for the same size, scale and mode, and
 * otherwise makes a new one and keeps it. The picture and its kept pixmaps are shared by an engine
 * and its clones, so what one copy has rendered serves the others.
 */
#include "widgets/PaintedIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <memory>

namespace mq::ui {

namespace {

class PaintedIconEngine : public QIconEngine {
public:
    struct Picture {
        int side;
        std::function<void(QPainter&)> paint;
        // Styles ask for the same few pixmaps at every repaint: each is painted once.
        struct Kept {
            QSize size;
            qreal scale;
            QIcon::Mode mode;
            QPixmap pixmap;
        };
        // Oldest first: render appends at the end and drops from the front.
        QList<Kept> kept;
    };
    explicit PaintedIconEngine(std::shared_ptr<Picture> picture) : picture_(std::move(picture)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize actual(picture_->side, picture_->side);
        // Shrinks but never enlarges, and stays square: with a side of 32, a request for 24 x 16
        // gives 16 x 16, while 64 x 64 gives 32 x 32.
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(picture_->side, picture_->side)};
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return render(actualSize(size, mode, state), 1.0, mode);
    }
    // `size` counts device pixels: the logical size times `scale`.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (scale <= 0) scale = 1.0;
        // The side is in logical pixels, so the request is converted before the comparison: 48
        // device pixels at scale 2 are 24 logical ones.
        return render(actualSize((QSizeF(size) / scale).toSize(), mode, state), scale, mode);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        const QSize logical = actualSize(rect.size(), mode, state);
        QRect target(QPoint(0, 0), logical);
        target.moveCenter(rect.center());
        painter->drawPixmap(target, render(logical, scale, mode));
    }
    QIconEngine* clone() const override { return new PaintedIconEngine(picture_); }

private:
    QPixmap render(QSize logical, qreal scale, QIcon::Mode mode) {
        for (const Picture::Kept& kept : picture_->kept)
            if (kept.size == logical && kept.scale == scale && kept.mode == mode) return kept.pixmap;
        QPixmap pixmap;
        if (mode == QIcon::Normal) {
            pixmap = QPixmap((QSizeF(logical) * scale).toSize());
            // With the ratio set, the painter below works in logical units although the pixmap
            // holds `scale` times as many pixels each way.
            pixmap.setDevicePixelRatio(scale);
            pixmap.fill(Qt::transparent);
            QPainter painter(&pixmap);
            // Fits the full square that `paint` draws in to a smaller pixmap: side 32 at a logical
            // width of 16 gives the factor 0.5.
            if (logical.width() != picture_->side)
                painter.scale(qreal(logical.width()) / picture_->side,
                              qreal(logical.height()) / picture_->side);
            picture_->paint(painter);
        } else {
            // As Qt makes the other modes of an icon of pixmaps.
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            // The nested call keeps the Normal pixmap too, so one request can add two entries.
            pixmap = QApplication::style()->generatedIconPixmap(mode, render(logical, scale, QIcon::Normal),
                                                                &option);
            pixmap.setDevicePixelRatio(scale);
        }
        constexpr qsizetype kKept = 12;
        // The entry added first goes, however recently it was used, since a lookup does not
        // reorder the list.
        if (picture_->kept.size() >= kKept) picture_->kept.removeFirst();
        picture_->kept.append({logical, scale, mode, pixmap});
        return pixmap;
    }

    std::shared_ptr<Picture> picture_;
};

} // namespace

QIcon paintedIcon(int side, std::function<void(QPainter&)> paint) {
    return QIcon(new PaintedIconEngine(std::make_shared<PaintedIconEngine::Picture>(
        PaintedIconEngine::Picture{side, std::move(paint), {}})));
}

} // namespace mq::ui
