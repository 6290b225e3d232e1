#pragma once

#include "windows/help/HelpForm.h"

// Help on the Macintosh services page of the products window (modal).
class TFormHLPmac : public HelpForm {
public:
    TFormHLPmac(mq::ui::WindowRegistry& forms, mq::ui::AppState& state);
    void FormCreate() override;

private:
    mq::ui::Memo* Memo1;
};
