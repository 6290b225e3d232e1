// Pictures painted in code stay sharp on high-density screens: they are painted with the screen's
// pixels, not painted for scale 1 and enlarged.
#include "widgets/DeferredIcon.h"
#include "widgets/PaintedIcon.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

struct Scale {
    const char* name;
    qreal scale;
};
void PrintTo(const Scale& s, std::ostream* os) {
    *os << s.name;
}

// A black bar one logical pixel wide, from x = 8 to 9, on a transparent square of 16.
void paintBar(QPainter& p) {
    p.fillRect(QRect(8, 0, 1, 16), Qt::black);
}

class AtScreenScale : public testing::TestWithParam<Scale> {};

TEST_P(AtScreenScale, APaintedIconHasTheScreensPixelsAndKeepsItsEdgesHard) {
    const qreal scale = GetParam().scale;
    const QPixmap pixmap = mq::ui::paintedIcon(16, paintBar).pixmap(QSize(16, 16), scale);
    EXPECT_EQ(pixmap.devicePixelRatio(), scale);
    EXPECT_EQ(pixmap.size(), (QSizeF(16, 16) * scale).toSize());
    EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(16, 16)) << "shown at its designed size";
    // A picture enlarged from fewer pixels would blur the bar's edges into the columns beside it.
    const QImage image = pixmap.toImage();
    for (int x = 0; x < image.width(); ++x) {
        const qreal left = x / scale, right = (x + 1) / scale;
        if (right <= 8 || left >= 9) {
            EXPECT_EQ(qAlpha(image.pixel(x, 8)), 0) << "column " << x << " lies beside the bar";
        } else if (left >= 8 && right <= 9) {
            EXPECT_EQ(image.pixel(x, 8), qRgba(0, 0, 0, 255)) << "column " << x << " lies in the bar";
        }
    }
}

TEST_P(AtScreenScale, APaintedIconsDisabledPictureIsGreyedAtTheSameScale) {
    const qreal scale = GetParam().scale;
    const QIcon icon = mq::ui::paintedIcon(16, paintBar);
    const QPixmap normal = icon.pixmap(QSize(16, 16), scale, QIcon::Normal);
    const QPixmap disabled = icon.pixmap(QSize(16, 16), scale, QIcon::Disabled);
    EXPECT_EQ(disabled.devicePixelRatio(), scale);
    EXPECT_EQ(disabled.size(), normal.size());
    EXPECT_NE(disabled.toImage(), normal.toImage()) << "the style greys a disabled picture";
}

// A deferred icon hands out what the icon it makes would: the pixmap for the screen's scale, not
// one for the scale applied twice.
TEST_P(AtScreenScale, ADeferredIconGivesThePixmapsOfTheIconItMakes) {
    const qreal scale = GetParam().scale;
    QIcon made;
    for (const auto& [side, colour] :
         {std::pair{16, Qt::red}, {24, Qt::green}, {32, Qt::blue}, {64, Qt::cyan}}) {
        QPixmap pixmap(side, side);
        pixmap.fill(colour);
        made.addPixmap(pixmap);
    }
    const QIcon deferred = mq::ui::deferredIcon([made] { return made; });
    const QPixmap expected = made.pixmap(QSize(16, 16), scale);
    const QPixmap got = deferred.pixmap(QSize(16, 16), scale);
    EXPECT_EQ(got.devicePixelRatio(), expected.devicePixelRatio());
    EXPECT_EQ(got.toImage(), expected.toImage());
}

INSTANTIATE_TEST_SUITE_P(ScreenScales, AtScreenScale,
                         testing::Values(Scale{"One", 1.0}, Scale{"OneAndAHalf", 1.5}, Scale{"Two", 2.0}),
                         [](const testing::TestParamInfo<Scale>& info) {
                             return std::string(info.param.name);
                         });

// At scale 1 a painted icon is exactly its painting on a plain transparent pixmap, as before there
// were screens of other scales.
TEST(PaintedIcon, AtScaleOneIsThePaintingOnAPlainPixmap) {
    const auto paint = [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::darkGreen, 1.6));
        p.drawEllipse(QRectF(2.5, 3.5, 10, 9));
    };
    QPixmap plain(16, 16);
    plain.fill(Qt::transparent);
    {
        QPainter p(&plain);
        paint(p);
    }
    EXPECT_EQ(mq::ui::paintedIcon(16, paint).pixmap(QSize(16, 16), 1.0).toImage(), plain.toImage());
}

} // namespace
