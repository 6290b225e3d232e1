#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

class QLabel;
class QPushButton;

// The client file cache dialog: the view of the server's file cache per client, which the
// calculation reads when it runs. Closing it puts a value typed outside the range at its bound.
class TFormFileCache : public mq::ui::Form {
public:
    TFormFileCache(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void BtnFCExitClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void showDocument() override;

private:
    mq::ui::SpinEdit* EFilecache;
    mq::ui::Memo* Memo1;
    QLabel* Label1;
    QPushButton* BtnFCExit;
};
