#pragma once

class QString;

namespace mq::ui {

// Puts `text` on the clipboard as plain text only, nothing richer beside it.
void copyPlainText(const QString& text);

} // namespace mq::ui
