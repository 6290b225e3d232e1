/*
 * Sets the application-wide style and font, and gives one window's group boxes a thin rounded
 * frame.
 */
#include "platform/Style.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <QWidget>

namespace mq::ui {

void applyDesignLook(QApplication& app) {
    if (auto* fusion = QStyleFactory::create("Fusion"))
        app.setStyle(fusion);
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels, unlike one in points, does not change with the screen's DPI.
    font.setPixelSize(11);
    app.setFont(font);
}

void useDesignGroupFrames(QWidget* window) {
    window->setStyleSheet("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 6px; }"
                          "QGroupBox::title { subcontrol-origin: margin; left: 6px; padding: 0 2px; }");
}

} // namespace mq::ui
