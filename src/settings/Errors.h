#pragma once

#include <stdexcept>
#include <string>

namespace mq {

// Text that is not a valid whole number; stops the running handler and is shown in an error box.
// The windows name the field the text came from, in the user's language.
class ConversionError : public std::runtime_error {
public:
    explicit ConversionError(const std::string& message, std::string text = {}, std::string field = {})
        : std::runtime_error(message), text(std::move(text)), field(std::move(field)) {}
    std::string text;  // the text that is not a whole number
    std::string field; // the object name of the control that holds it, if one does
};

// A missing settings file or language: the message is shown and the tool ends.
class FatalSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace mq
