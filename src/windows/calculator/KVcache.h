#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

#include <cstdint>

class QLabel;
class QPushButton;

// The client file cache dialog: the file cache per client that the calculation reads when it runs.
class TFormFileCache : public mq::ui::Form {
public:
    TFormFileCache(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void BtnFCExitClick();

    // The file cache per client in kilobytes, as leaving the field will bound it: the dialog hands
    // over no total, so a value still being typed counts as entered.
    std::int32_t fileCachePerClient() const;
    void setFileCachePerClient(std::int32_t kb);

protected:
    void FormShow() override;

private:
    mq::ui::SpinEdit* EFilecache;
    mq::ui::Memo* Memo1;
    QLabel* Label1;
    QPushButton* BtnFCExit;
};
