#pragma once

#include "windows/help/HelpForm.h"

// Help on file counts and name spaces, opened beside the calculator (not modal).
class TFormHelpNS : public HelpForm {
public:
    TFormHelpNS(mq::ui::WindowRegistry& forms, mq::ui::AppState& state);
    void FormCreate() override;

protected:
    // Opened from the modal calculator, it must still be usable beside it.
    void FormShow() override;

private:
    mq::ui::Memo* Memo;
};
