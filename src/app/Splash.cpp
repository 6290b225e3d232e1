#include "app/Splash.h"

#include "settings/KeyTables.h"
#include "widgets/Controls.h"
#include "widgets/PathLabel.h"
#include "widgets/Pictures.h"
#include "widgets/TextApplier.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QWindow>

using namespace mq::ui;

namespace {
const QColor kSilver(0xc0, 0xc0, 0xc0);
const QColor kGrey(0x80, 0x80, 0x80);

// The gauge: a red bar on grey in a dark border, its percentage in black across the middle once
// the splash shows its texts.
class Gauge : public QProgressBar {
public:
    using QProgressBar::QProgressBar;

    void showPercentage() {
        percentage_ = true;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QRect outer = rect();
        painter.setPen(QColor(0x40, 0x40, 0x40));
        painter.drawRect(outer.adjusted(0, 0, -1, -1));
        const QRect inner = outer.adjusted(1, 1, -1, -1);
        painter.fillRect(inner, QColor(0x80, 0x80, 0x80));
        const int span = maximum() - minimum();
        const int done = span > 0 ? qRound(double(value() - minimum()) * inner.width() / span) : 0;
        if (done > 0)
            painter.fillRect(QRect(inner.left(), inner.top(), done, inner.height()), QColor(0xe0, 0, 0));
        if (!percentage_) return;
        painter.setPen(Qt::black);
        painter.drawText(inner, Qt::AlignCenter | Qt::TextSingleLine, text());
    }

private:
    bool percentage_ = false;
};

// The splash shows two sizes of one face, the larger being the application's font: every size is a
// font of its own to find and load before the first frame, so there are no more than two.
QFont arial(int pixelSize) {
    QFont font("Liberation Sans"); // metric twin of Arial
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}
constexpr int kTextPixels = 11; // the gauge and the label above it, as the application's font
constexpr int kPathPixels = 9;  // the settings path, smaller
} // namespace

TSplashScreen::TSplashScreen(Forms& forms_, AppState& state_, mq::SettingsDirectories directories)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), forms(forms_), state(state_),
      directories_(std::move(directories)) {
    setObjectName("SplashScreen");
    buildWidgets();
}

void TSplashScreen::buildWidgets() {
    setFixedSize(304, 228);

    auto* panel = new QFrame(this);
    panel->setObjectName("StatusPanel");
    panel->setFrameStyle(QFrame::Box | QFrame::Plain);
    panel->setLineWidth(1);
    panel->setAutoFillBackground(true);
    QPalette silver = panel->palette();
    silver.setColor(QPalette::Window, kSilver);
    silver.setColor(QPalette::WindowText, kGrey);
    panel->setPalette(silver);
    place(panel, 0, 0, 304, 228);
    StatusPanel = panel;

    // Inside the panel's border.
    Image1 = new QLabel(panel);
    Image1->setObjectName("Image1");
    Image1->setPixmap(mq::app::splashPicture());
    place(Image1, 2, 1, 300, 225);

    // The texts are measured and drawn only after the first frame (showAndPaint): the first text
    // measured loads the fonts, which takes longer than everything else before that frame.
    Gauge = new ::Gauge(panel);
    Gauge->setObjectName("Gauge");
    Gauge->setRange(0, 100);
    Gauge->setValue(0);
    Gauge->setTextVisible(true);
    Gauge->setAlignment(Qt::AlignCenter);
    Gauge->setFont(arial(kTextPixels));
    place(Gauge, 12, 198, 136, 20);

    Label1 = new QLabel("Loading ...", panel);
    Label1->setObjectName("Label1");
    Label1->move(12, 180);
    Label1->hide();
    Label1->setFont(arial(kTextPixels));
    Label1->setAutoFillBackground(true);
    QPalette onBlack = Label1->palette();
    onBlack.setColor(QPalette::Window, Qt::black);
    onBlack.setColor(QPalette::WindowText, kSilver);
    Label1->setPalette(onBlack);

    // Paths on Linux are long: a path that does not fit up to the panel's edge takes more lines,
    // upwards from the designed one, and a smaller font when it would need more than three.
    auto* path = new PathLabel(panel, "LabelPath", 152, 220, 148);
    path->hide();
    path->setFont(arial(kPathPixels));
    QPalette grey = path->palette();
    grey.setColor(QPalette::WindowText, kGrey);
    path->setPalette(grey);
    LabelPath = path;
}

void TSplashScreen::FormCreate() {
    state.SettingsPath = mq::locateSettings(directories_);
    LabelPath->setPath(QString::fromStdString(state.SettingsPath.string()));
    const mq::SettingsReader reader(state.SettingsPath, state.SettingsCache);
    applyTexts(this, mq::loadTexts(reader, mq::texts::Splash), state.CaptionPrefix);
}

void TSplashScreen::showAndPaint() {
    if (QScreen* display = screen()) move(display->availableGeometry().center() - rect().center());
    show();
    // Wait briefly for the window system to put the window on screen, then paint it. The wait
    // sleeps until the next event (a window manager takes some milliseconds to map the window); the
    // timer ends it after half a second at the latest.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(500);
    while (windowHandle() && !windowHandle()->isExposed() && deadline.isActive())
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    // 1. The picture, the frame and the gauge, which need no font.
    repaint();
    showTexts();
    gaugePainted_.start(); // the gauge was painted with the texts
}

void TSplashScreen::showTexts() {
    // 2. The loading text, the gauge's percentage and the settings path: the first text measured
    // loads the fonts.
    Label1->adjustSize();
    Label1->show();
    static_cast<::Gauge*>(Gauge)->showPercentage();
    LabelPath->show();
    StatusPanel->repaint(QRegion(Label1->geometry()) + Gauge->geometry() + LabelPath->geometry());
}

void TSplashScreen::setGauge(int value) {
    // The bar would repaint itself at once for every new percentage, each time waiting for the
    // window system; it is repainted here instead, at most once a frame.
    Gauge->setUpdatesEnabled(false);
    Gauge->setValue(value);
    Gauge->setUpdatesEnabled(true);
    constexpr qint64 kFrameMs = 16;
    if (isVisible() && (!gaugePainted_.isValid() || gaugePainted_.elapsed() >= kFrameMs)) {
        Gauge->repaint();
        gaugePainted_.start();
    }
    if (gaugeObserver_) gaugeObserver_(value);
}

void TSplashScreen::release() {
    if (forms.SplashScreen == this) forms.SplashScreen = nullptr;
    deleteLater();
}
