#pragma once

#include "platform/Form.h"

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
    HelpForm(mq::ui::Forms& forms, mq::ui::AppState& state, const Design& design, const QStringList& lines);

    mq::ui::Memo* memo() const { return memo_; }
    // Loads the window's texts and fits the memo's lines to its width.
    void loadHelpTexts(const mq::LoaderTable& table);

private:
    mq::ui::Memo* memo_;
};
