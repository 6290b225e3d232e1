/*
 * Replaces the application clipboard's content with a string through Qt's text-only setter.
 */
#include "widgets/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QString>

namespace mq::ui {

void copyPlainText(const QString& text) {
    QGuiApplication::clipboard()->setText(text);
}

} // namespace mq::ui
