#include "platform/Style.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace mq::ui {

void applyDesignLook(QApplication& app) {
    if (auto* fusion = QStyleFactory::create("Fusion"))
        app.setStyle(fusion);
    QFont font("Liberation Sans");
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    app.setFont(font);
}

} // namespace mq::ui
