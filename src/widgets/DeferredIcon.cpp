#include "widgets/DeferredIcon.h"

#include <QIconEngine>
#include <QPainter>

#include <memory>
#include <optional>

namespace mq::ui {

namespace {

class DeferredIconEngine : public QIconEngine {
public:
    struct Made {
        std::function<QIcon()> make;
        std::optional<QIcon> icon;
    };
    explicit DeferredIconEngine(std::shared_ptr<Made> made) : made_(std::move(made)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    // An engine is asked for device pixels: `size` at scale 1 here, whatever the screen's scale.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, 1.0, mode, state);
    }
    // `size` counts device pixels, the logical size times `scale`; the icon is asked for the logical.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        if (scale <= 0) scale = 1.0;
        return icon().pixmap((QSizeF(size) / scale).toSize(), scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredIconEngine(made_); }

private:
    const QIcon& icon() {
        if (!made_->icon) made_->icon = made_->make();
        return *made_->icon;
    }

    std::shared_ptr<Made> made_;
};

} // namespace

QIcon deferredIcon(std::function<QIcon()> make) {
    return QIcon(new DeferredIconEngine(
        std::make_shared<DeferredIconEngine::Made>(DeferredIconEngine::Made{std::move(make), std::nullopt})));
}

} // namespace mq::ui
