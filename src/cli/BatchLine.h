#pragma once

#include "server/Options.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mq::cli {
using namespace mq::server; // the server options and files the estimator reads

// Turns the events of a JSON reader for one batch line into the options of one server. The line
// holds one object whose keys are server options: flags take true or false, numbers a whole number
// (or its text), texts a string (or a number), lists a string of comma-separated names or an array
// of names. null is the same as leaving the key out. Each event returns false to stop the reader;
// error() then says why.
class LineCollector {
public:
    explicit LineCollector(Given& given) : given_(given) {}

    bool startObject();
    bool endObject();
    bool key(std::string_view name);
    bool null();
    bool boolean(bool value);
    bool number(std::string_view text); // the number as written in the line
    bool string(std::string_view text);
    bool startArray();
    bool endArray();

    // True once the root object has ended.
    bool done() const { return done_; }
    const std::string& error() const { return error_; }

private:
    bool fail(std::string message);
    bool value(std::string_view text);
    std::string keyText() const;

    Given& given_;
    int depth_ = 0;
    bool done_ = false;
    std::optional<Opt> option_; // the option of the current key
    bool inArray_ = false;
    std::string list_;
    std::string error_;
};

} // namespace mq::cli
