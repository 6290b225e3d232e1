#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

class QGroupBox;
class QLabel;
class QPushButton;

// The mirrored-server dialog: the memory assigned to the I/O engine, shown in kilobytes (the
// sub-total it hands to the calculator on every close) and in bytes.
class TFormMRX : public mq::ui::Form {
public:
    TFormMRX(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void EmrxIOmemChange();
    void BtnMRXokClick();

    // The memory assigned to the engine, in megabytes, as the field holds it.
    std::int32_t assignedMB() const;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void deriveTexts();

    QGroupBox* GBoxMRX;
    QLabel* Label1;
    mq::ui::SpinEdit* EmrxIOmem;
    QLabel* Label2;
    mq::ui::Edit* IOStartAdr;
    QLabel* Label3;
    mq::ui::Edit* ETotalMRXmem;
    QPushButton* BtnMRXok;
};
