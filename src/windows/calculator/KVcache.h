#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

class QLabel;
class QPushButton;

// The client file cache dialog: the file cache per client that the calculation reads when it runs.
class TFormFileCache : public mq::ui::Form {
public:
    TFormFileCache(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void BtnFCExitClick();

    mq::ui::Memo* Memo1;
    QLabel* Label1;
    mq::ui::SpinEdit* EFilecache;
    QPushButton* BtnFCExit;
};
