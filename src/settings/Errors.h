#pragma once

#include "settings/VisibleText.h"

#include <stdexcept>
#include <string>
#include <string_view>

namespace mq {

// Text that is not a valid whole number; stops the running handler and is shown in an error box.
// The windows name the field the text came from, in the user's language.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& message, std::string_view text = {}, std::string field = {})
        : std::runtime_error(message), text(visibleText(text)), field(std::move(field)) {}
    // The text that is not a whole number, as every message quotes it: its bytes shown visibly, so
    // that a control byte from a file or the clipboard reaches no box and no terminal raw.
    std::string text;
    std::string field; // the object name of the control that holds it, if one does
};

// A missing settings file or language: the message is shown and the tool ends.
class FatalSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace mq
