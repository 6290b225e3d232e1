#pragma once

#include "model/Configuration.h"
#include "model/Numbers.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace mq {

// A spin field as the rules see it: the text it holds and whether it is enabled itself. Reading
// parses strictly and gives the minimum when that fails; setting a value from code clamps it to
// the range. A setter returns whether the text really changed, which is when the field's change
// action runs.
class SpinField {
public:
    explicit SpinField(const FieldSpec& range, bool enabled = true)
        : range_(&range), text_(range.designText), value_(spinRead(text_, range.minimum)), enabled_(enabled) {
    }

    const FieldSpec& range() const { return *range_; }
    const std::string& text() const { return text_; }
    std::int32_t value() const { return value_; }
    // The value within the range, as the field holds it once the focus has left it.
    std::int32_t boundedValue() const { return clampToRange(value(), range_->minimum, range_->maximum); }
    bool enabled() const { return enabled_; }

    bool setText(std::string_view text) {
        if (text == text_) return false;
        text_.assign(text);
        value_ = spinRead(text_, range_->minimum);
        return true;
    }
    // The same for a caller that has read the text already: `value` is what the spin rule reads
    // it as.
    bool setText(std::string_view text, std::int32_t value) {
        if (text == text_) return false;
        text_.assign(text);
        value_ = value;
        return true;
    }
    bool setValue(std::int64_t value) {
        return setText(std::to_string(clampToRange(value, range_->minimum, range_->maximum)));
    }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    // The same field holding the same text, enabled alike.
    bool operator==(const SpinField& other) const {
        return range_ == other.range_ && text_ == other.text_ && enabled_ == other.enabled_;
    }

private:
    const FieldSpec* range_;
    std::string text_;
    std::int32_t value_; // the text read by the spin rule, which the rules read again and again
    bool enabled_;
};

} // namespace mq
