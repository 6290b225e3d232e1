#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

#include <cstdint>

class QLabel;
class QPushButton;

// The average file size dialog: the size the calculation uses to count the files that fit.
class TFormAvgFile : public mq::ui::Form {
public:
    TFormAvgFile(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void SpeedButton1Click();

    // The average file size in kilobytes, as leaving the field will bound it (never 0): the dialog
    // hands over no total, so a value still being typed counts as entered.
    std::int32_t averageFileSize() const;
    void setAverageFileSize(std::int32_t kb);

private:
    QLabel* Label1;
    mq::ui::SpinEdit* EAvgFilesize;
    mq::ui::Memo* AvgFilesizeMemo;
    QPushButton* SpeedButton1;
};
