#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

class QGroupBox;
class QLabel;
class QPushButton;

// The mirrored-server dialog: the memory assigned to the I/O engine, shown in kilobytes (the
// sub-total it hands over on every close) and in bytes. A view of the server document.
class TFormMRX : public mq::ui::Form {
public:
    TFormMRX(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void EmrxIOmemChange();
    void BtnMRXokClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void showDocument() override;

private:
    QGroupBox* GBoxMRX;
    QLabel* Label1;
    mq::ui::SpinEdit* EmrxIOmem;
    QLabel* Label2;
    mq::ui::Edit* IOStartAdr;
    QLabel* Label3;
    mq::ui::Edit* ETotalMRXmem;
    QPushButton* BtnMRXok;
};
