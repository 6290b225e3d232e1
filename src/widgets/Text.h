#pragma once

#include <QLineEdit>
#include <QString>

#include <string_view>

namespace mq::ui {

// A text of the Qt-free layers (UTF-8) as Qt holds it.
inline QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Shows a model's text in a field, writing it only when it differs: the field's change action runs
// on a real change only.
inline void showText(QLineEdit* field, std::string_view text) {
    const QString shown = qs(text);
    if (field->text() != shown) field->setText(shown);
}

} // namespace mq::ui
