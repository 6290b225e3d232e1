#pragma once

#include "settings/TextLoader.h"

#include <QString>

#include <exception>

namespace mq::ui {

// The language section for the texts that no window loads: messages, box titles, the names of
// buttons without a text. Start-up hands it over once the settings file is found; until then, and
// for a section that lacks a key, each text is its English.
void setLanguageTexts(const SettingsReader& settings);
void clearLanguageTexts();
QString languageText(const TextKey& key);

// The reason of a failed read or write in the user's language, from its system error number; the
// exception's own text when it carries none.
QString failureReason(const std::exception& error);

// A file error: the action's message (%1 the file, %2 the reason) filled in.
QString fileErrorText(const TextKey& action, const QString& file, const std::exception& error);

} // namespace mq::ui
