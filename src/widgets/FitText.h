#pragma once

namespace mq::ui {

class Memo;

// Makes a memo's font smaller, down to 9 pixels, just enough for its longest line to fit the memo
// without wrapping, so that a text made for the designed size shows line by line as written; a line
// that is still too long wraps. Give it to the memo as its fitting rule (Memo::setFitRule), so that
// it runs again whenever the lines change.
void fitLinesToWidth(Memo* memo);

} // namespace mq::ui
