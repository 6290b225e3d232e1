#pragma once

#include "settings/TextLoader.h"

#include <QString>

#include <vector>

class QWidget;

namespace mq::ui {

// Puts loaded texts on the window's controls, found by their object names: labels, buttons, check
// boxes, group titles, menus and menu items take a caption, and a save dialog's file type its name;
// a memo is cleared before its first line and gets one line per text; the caption prefix goes into
// `captionPrefix`.
void applyTexts(QWidget* window, const std::vector<TextAssignment>& texts, QString& captionPrefix);

} // namespace mq::ui
