#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

class QLabel;
class QPushButton;

// The average file size dialog: the view of the size the calculation uses to count the files that
// fit. Closing it puts a value typed outside the range at its bound (never 0).
class TFormAvgFile : public mq::ui::Form {
public:
    TFormAvgFile(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void SpeedButton1Click();

protected:
    void FormShow() override;
    void FormClose() override;
    void showDocument() override;

private:
    QLabel* Label1;
    mq::ui::SpinEdit* EAvgFilesize;
    mq::ui::Memo* AvgFilesizeMemo;
    QPushButton* SpeedButton1;
};
