#pragma once

#include "windows/Form.h"

#include <QStringList>

namespace mq::ui {
class Memo;
}

// What the three help windows share: a fixed window without buttons (the close box closes it)
// and one read-only memo in blue that covers it.
class HelpForm : public mq::ui::Form {
protected:
    struct Design {
        const char* objectName;
        const char* caption;
        int width;
        int height;
        const char* memoName;
    };
    HelpForm(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, const Design& design,
             const QStringList& lines);

    // Its font is fitted to its lines' width whenever they change (on screen) or it is shown.
    mq::ui::Memo* memo() const { return memo_; }

private:
    mq::ui::Memo* memo_;
};
