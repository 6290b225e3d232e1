// Every picture of every window, the splash's too, has as many pixels as the screen gives it, and
// fits the control that shows it. ctest runs this at screen scales 1.5 and 2 as well, where a
// picture painted for scale 1 and enlarged by the screen would show blurred.
#include "app/AppTest.h"

#include "app/About.h"
#include "app/MQUIL.h"
#include "app/Splash.h"
#include "windows/calculator/KVCalc.h"
#include "windows/help/HLPmac.h"
#include "windows/help/HLPns.h"
#include "windows/help/HLPpq.h"
#include "windows/products/KVprod.h"
#include "windows/sizing/KVcache.h"
#include "windows/sizing/KVfile.h"
#include "windows/sizing/KVmrx.h"
#include "windows/sizing/KVtds.h"
#include "windows/sizing/KVzlm.h"
#include "windows/stats/KVstats.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include <string>
#include <vector>

namespace {

using mq::test::AppTest;

std::string sizeText(QSizeF size) {
    return std::to_string(qRound(size.width())) + "x" + std::to_string(qRound(size.height()));
}

// A picture of `pixels` shown over `shown` logical pixels on a screen of `scale`: fewer pixels than
// the screen has there are enlarged, and blur.
void checkSharp(const std::string& what, QSize pixels, QSizeF shown, qreal scale,
                std::vector<std::string>& faults) {
    if (pixels.width() + 0.5 < shown.width() * scale || pixels.height() + 0.5 < shown.height() * scale)
        faults.push_back(what + " has " + sizeText(pixels) + " pixels for " + sizeText(shown * scale) +
                         " on the screen");
}

void checkPictures(QWidget* window, std::vector<std::string>& faults) {
    const qreal scale = window->devicePixelRatio();
    for (auto* label : window->findChildren<QLabel*>()) {
        const QPixmap pixmap = label->pixmap();
        if (pixmap.isNull()) continue;
        const std::string what = window->objectName().toStdString() + "/" + label->objectName().toStdString();
        const QSizeF room = label->contentsRect().size();
        if (label->hasScaledContents()) {
            checkSharp(what, pixmap.size(), room, scale, faults);
            continue;
        }
        const QSizeF shown = pixmap.deviceIndependentSize();
        checkSharp(what, pixmap.size(), shown, scale, faults);
        if (shown.width() > room.width() + 0.5 || shown.height() > room.height() + 0.5)
            faults.push_back(what + " shows " + sizeText(shown) + " in " + sizeText(room) + ", cut off");
    }
    for (auto* button : window->findChildren<QAbstractButton*>()) {
        if (button->icon().isNull()) continue;
        const std::string what =
            window->objectName().toStdString() + "/" + button->objectName().toStdString();
        for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
            const QPixmap pixmap = button->icon().pixmap(button->iconSize(), scale, mode);
            checkSharp(what + (mode == QIcon::Disabled ? " disabled" : ""), pixmap.size(),
                       pixmap.deviceIndependentSize(), scale, faults);
        }
    }
}

class ScreenScale : public AppTest {};

TEST_F(ScreenScale, EveryPictureHasTheScreensPixelsAndFitsItsControl) {
    std::vector<std::string> faults;
    {
        mq::SettingsDirectories dirs;
        dirs.windowsDir = dir.path();
        TSplashScreen splash(forms, state, dirs);
        splash.FormCreate();
        splash.show();
        checkPictures(&splash, faults);
    }
    startUp();
    ASSERT_TRUE(forms.FormKV);
    const std::vector<QWidget*> windows{
        forms.MainForm,   forms.AboutBox,   forms.FormKV,    forms.FormFileCache, forms.FormZLM,
        forms.FormMRX,    forms.FormTDS,    forms.FormStats, forms.FormAvgFile,   forms.FormProd,
        forms.FormHelpNS, forms.FormHLPmac, forms.FormHLPpq};
    for (QWidget* window : windows) {
        window->show();
        checkPictures(window, faults);
        window->hide();
    }
    // The window icon at every size offered to the window system.
    const QIcon icon = QApplication::windowIcon();
    const qreal scale = forms.MainForm->devicePixelRatio();
    for (const QSize size : icon.availableSizes()) {
        const QPixmap pixmap = icon.pixmap(size, scale);
        checkSharp("the window icon at " + sizeText(size), pixmap.size(), QSizeF(size), scale, faults);
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << fault;
}

} // namespace
