/*
 * Compares the splash, the title picture and the window icon kept in the program with the same
 * pictures painted afresh by the painting functions. Both sides are brought to one image format
 * and then compared pixel by pixel, so a stored picture that no longer matches its painting code
 * fails.
 */
#include "widgets/Pictures.h"
#include "widgets/PicturePainting.h"
#include "widgets/RenderedPictures.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>

namespace {

QImage paintedNow(QSize size, const std::function<void(QPainter&)>& paint) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill, places left unpainted would differ by
    // chance.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

// QImage counts images of different formats as unequal even when they look alike, so the pixmap
// takes the format paintedNow uses.
QImage comparable(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The pictures kept in the program are the ones its painting steps draw: a change to a picture
// reaches the program with the next build.
TEST(Pictures, TheBuiltPicturesAreWhatThePaintingStepsDraw) {
    using namespace mq::app;
    ASSERT_EQ(kRenderedSplash.width, kSplashSize.width()) << "the splash was painted while building";
    ASSERT_EQ(kRenderedTitle.height, kTitleSize.height()) << "the title picture was painted while building";
    EXPECT_EQ(comparable(splashPicture()), paintedNow(kSplashSize, paintSplashPicture));
    EXPECT_EQ(comparable(titlePicture()), paintedNow(kTitleSize, paintTitlePicture));
    const QIcon icon = windowIcon();
    for (std::size_t i = 0; i < kIconSizes.size(); ++i) {
        const int side = kIconSizes[i];
        SCOPED_TRACE(side);
        // kRenderedIcon and kIconSizes are matched by index, so both must keep the same order.
        ASSERT_EQ(kRenderedIcon[i].width, side);
        EXPECT_EQ(
            comparable(icon.pixmap(QSize(side, side))),
            paintedNow(QSize(side, side), [side](QPainter& p) { paintIcon(p, QRectF(0, 0, side, side)); }));
    }
    EXPECT_EQ(comparable(icon.pixmap(QSize(40, 40))),
              paintedNow(QSize(40, 40), [](QPainter& p) { paintIcon(p, QRectF(0, 0, 40, 40)); }))
        << "other sizes are painted when asked for";
}

} // namespace
