#include "widgets/Style.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QIconEngine>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <cmath>

namespace mq::ui {

namespace {

constexpr char kDesignGroupFrames[] = "memquillDesignGroupFrames";

// Group frames as the designed positions expect them: a thin rounded line 6 pixels below the top of
// the group, and the title on that line, 6 pixels in from the left, with 2 pixels of room each side.
constexpr int kFrameTop = 6;
constexpr int kTitleLeft = 6;
constexpr int kTitleRoom = 2;

bool drawsDesignFrame(const QStyleOption* option, const QWidget* widget) {
    const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return box && !(box->subControls & QStyle::SC_GroupBoxCheckBox) && widget &&
           widget->window()->property(kDesignGroupFrames).toBool();
}

// A one-pixel line around `frame` with corners rounded by 2 pixels: straight edges on whole pixels,
// each corner two antialiased eighth circles.
void drawRoundedFrame(QPainter* painter, const QRect& frame, const QColor& color) {
    const int x = frame.left();
    const int y = frame.top();
    const int w = frame.width();
    const int h = frame.height();
    painter->fillRect(x + 2, y, w - 4, 1, color);
    painter->fillRect(x + 2, y + h - 1, w - 4, 1, color);
    painter->fillRect(x, y + 2, 1, h - 4, color);
    painter->fillRect(x + w - 1, y + 2, 1, h - 4, color);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(color, 1, Qt::SolidLine, Qt::FlatCap));
    const struct {
        qreal left, top;
        int from;
    } corners[] = {{x + 0.5, y + 0.5, 90},
                   {x + w - 3.5, y + 0.5, 0},
                   {x + 0.5, y + h - 3.5, 180},
                   {x + w - 3.5, y + h - 3.5, 270}};
    for (const auto& corner : corners)
        for (int eighth = 0; eighth < 2; ++eighth)
            painter->drawArc(QRectF(corner.left, corner.top, 3, 3), (corner.from + 45 * eighth) * 16,
                             45 * 16);
}

// A standard icon of `style` looked up when it is first drawn, not when it is asked for.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which) : style_(style), which_(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon& icon() {
        if (!looked_) {
            icon_ = style_->standardIcon(which_);
            looked_ = true;
        }
        return icon_;
    }

    const QStyle* style_;
    QStyle::StandardPixmap which_;
    QIcon icon_;
    bool looked_ = false;
};

class DesignStyle : public QProxyStyle {
public:
    explicit DesignStyle(QStyle* base) : QProxyStyle(base) {}

    // Every menu bar asks for its extension button's icon when it is built, and looking it up in the
    // icon theme costs more than building the main window; the button shows only when the menus do
    // not fit, which the fixed windows never let happen. So the icon is looked up when first drawn.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton)
            return QIcon(new DeferredStandardIcon(baseStyle(), which));
        return QProxyStyle::standardIcon(which, option, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        if (control != CC_GroupBox || !drawsDesignFrame(option, widget)) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const auto& box = *qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
        const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
        painter->save();
        if (!box.text.isEmpty())
            painter->setClipRegion(QRegion(option->rect) - label.adjusted(-kTitleRoom, 0, kTitleRoom, 0));
        drawRoundedFrame(painter, frame, option->palette.color(QPalette::Mid));
        painter->restore();
        if (!box.text.isEmpty()) {
            QPalette palette = box.palette;
            if (box.textColor.isValid()) palette.setColor(QPalette::WindowText, box.textColor);
            drawItemText(painter, label, Qt::AlignCenter | Qt::TextShowMnemonic, palette,
                         option->state & State_Enabled, box.text, QPalette::WindowText);
        }
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        if (control != CC_GroupBox || !drawsDesignFrame(option, widget))
            return QProxyStyle::subControlRect(control, option, part, widget);
        const QRect whole = option->rect;
        switch (part) {
        case SC_GroupBoxFrame:
            return whole.adjusted(0, kFrameTop, 0, 0);
        case SC_GroupBoxContents:
            return whole.adjusted(1, kFrameTop + 1, -1, -1);
        case SC_GroupBoxLabel: {
            const auto& box = *qstyleoption_cast<const QStyleOptionGroupBox*>(option);
            // As wide as the title with a blank after it: the text is centred in that.
            const QSize size = option->fontMetrics.size(Qt::TextShowMnemonic, box.text + u' ');
            return QRect(whole.left() + kTitleLeft + kTitleRoom, whole.top(), size.width(),
                         option->fontMetrics.height());
        }
        default:
            return QProxyStyle::subControlRect(control, option, part, widget);
        }
    }
};

} // namespace

void applyDesignLook(QApplication& app) {
    if (auto* fusion = QStyleFactory::create("Fusion")) app.setStyle(new DesignStyle(fusion));
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    app.setFont(font);
}

QFont pictureTitleFont(const QFont& font) {
    QFont title = font;
    title.setBold(true);
    if (font.pointSizeF() > 0)
        title.setPointSizeF(font.pointSizeF() * 1.2);
    else
        title.setPixelSize(static_cast<int>(std::lround(font.pixelSize() * 1.2)));
    return title;
}

QFont reportFont(int pixelSize) {
    QString family;
    for (const char* candidate : {"Courier New", "Liberation Mono", "Cousine"}) {
        if (QFontDatabase::hasFamily(candidate)) {
            family = candidate;
            break;
        }
    }
    if (family.isEmpty()) {
        const QFont system = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        family = system.family();
        if (!QFontDatabase::isFixedPitch(family))
            for (const QString& any : QFontDatabase::families())
                if (QFontDatabase::isFixedPitch(any)) {
                    family = any;
                    break;
                }
    }
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPixelSize(pixelSize);
    return font;
}

void useDesignGroupFrames(QWidget* window) {
    window->setProperty(kDesignGroupFrames, true);
}

} // namespace mq::ui
