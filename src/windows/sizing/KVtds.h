#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

class QLabel;
class QPushButton;
class QToolButton;

// The directory services dialog: the memory of the directory database for the objects that the
// server holds replicas of. A view of the server document; every close hands its total over.
class TFormTDS : public mq::ui::Form {
public:
    TFormTDS(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void BtnTDSokClick();
    void BtnClrClick();

protected:
    void FormShow() override;
    void FormClose() override;
    void showDocument() override;

private:
    QLabel* Label2;
    mq::ui::SpinEdit* EuserObj;
    QLabel* Label3;
    mq::ui::SpinEdit* EotherObj;
    QLabel* Label1;
    mq::ui::Edit* ETotalTDSmem;
    QToolButton* BtnClr;
    QPushButton* BtnTDSok;
};
