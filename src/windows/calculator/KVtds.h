#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

class QLabel;
class QPushButton;
class QToolButton;

// The directory services dialog: the memory of the directory database for the objects that the
// server holds replicas of. Every close hands its total to the calculator.
class TFormTDS : public mq::ui::Form {
public:
    TFormTDS(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void BtnTDSokClick();
    void BtnClrClick();

    // The two fields, and the state of an opened server file: the fields and the total they give.
    std::int32_t userObjects() const;
    std::int32_t otherObjects() const;
    void setObjects(std::int32_t userObjects, std::int32_t otherObjects);

protected:
    void FormClose() override;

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
