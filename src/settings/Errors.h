#pragma once

#include <stdexcept>
#include <string>

namespace mq {

// Text that is not a valid whole number; stops the running handler and is shown in an error box.
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A missing settings file or language: the message is shown and the tool ends.
class FatalSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace mq
