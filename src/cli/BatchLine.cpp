/*
 * Passes the keys and values of one JSON object to given_ as text. key() selects the option and
 * the value event after it fills that option, so events must arrive in document order. Array items
 * gather in list_ until endArray() hands them over as one value.
 */
#include "cli/BatchLine.h"

namespace mq::cli {

// The first message is kept, since it names the original cause.
bool LineCollector::fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
}

bool LineCollector::startObject() {
    if (depth_ != 0 || done_)
        return fail(depth_ == 0 ? "a batch line holds one JSON object" : keyText() + " takes no object");
    depth_ = 1;
    return true;
}

bool LineCollector::endObject() {
    depth_ = 0;
    done_ = true;
    return true;
}

bool LineCollector::key(std::string_view name) {
    option_ = findOption(name);
    if (!option_) return fail("unknown key '" + excerpt(name) + "'");
    if (!isServerOption(*option_)) return fail("key '" + excerpt(name) + "' is not a server input");
    return true;
}

// The current key as the line gives it: a key is found only by its exact name.
std::string LineCollector::keyText() const {
    return "key '" + std::string(info(*option_).name) + "'";
}

// Inside an array the text is only joined to the list: "a" and then "b" give "a,b".
bool LineCollector::value(std::string_view text) {
    if (depth_ != 1) return fail("a batch line holds one JSON object");
    if (inArray_) {
        if (!list_.empty()) list_ += ',';
        list_ += text;
        return true;
    }
    try {
        given_.set(*option_, text);
    } catch (const UsageError& e) {
        return fail(e.what());
    }
    return true;
}

bool LineCollector::null() {
    // The depth is tested first, here and below, because outside the object no key has set
    // option_, and keyText() would read an empty optional.
    if (depth_ != 1 || inArray_)
        return fail(depth_ != 1 ? "a batch line holds one JSON object" : keyText() + " lists a null");
    return true;
}

bool LineCollector::boolean(bool value) {
    if (depth_ == 1 && !inArray_ && info(*option_).kind != Kind::Flag)
        return fail(given_.name(*option_) + " takes a value, not " + (value ? "true" : "false"));
    return this->value(value ? "true" : "false");
}

bool LineCollector::number(std::string_view text) {
    if (depth_ == 1 && info(*option_).kind == Kind::Flag)
        return fail(given_.name(*option_) + " is true or false, not " + excerpt(text));
    return value(text);
}

bool LineCollector::string(std::string_view text) {
    return value(text);
}

bool LineCollector::startArray() {
    if (depth_ != 1) return fail("a batch line holds one JSON object");
    if (inArray_ || info(*option_).kind != Kind::List)
        return fail(given_.name(*option_) + " takes a single value, not a list");
    inArray_ = true;
    list_.clear();
    return true;
}

bool LineCollector::endArray() {
    // The flag is cleared first, so value() stores the joined list instead of appending it to
    // itself.
    inArray_ = false;
    return value(list_);
}

} // namespace mq::cli
