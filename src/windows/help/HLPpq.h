#pragma once

#include "windows/help/HelpForm.h"

// Help on the groupware server page of the products window (modal).
class TFormHLPpq : public HelpForm {
public:
    TFormHLPpq(mq::ui::WindowRegistry& forms, mq::ui::AppState& state);
    void FormCreate() override;

private:
    mq::ui::Memo* Memo1;
};
