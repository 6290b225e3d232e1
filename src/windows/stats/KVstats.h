#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

class QPushButton;
class QToolButton;

// The statistics window: the report of the last estimate in a read-only fixed-pitch view, at the
// normal or the detailed level, in plain or bold type, printed or copied on request.
class TFormStats : public mq::ui::Form {
public:
    TFormStats(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;

    void BtnMoreDClick();
    void BtnLessDClick();
    void BtnStatsBoldClick();
    void BtnCopyToClipbrdClick();
    void BtnStatsPrintClick();
    void BtnStatsOKClick();

protected:
    void FormShow() override;

private:
    void buildControls();
    void connectHandlers();
    // Runs the report builder on the state of the last estimate into the view.
    void BuildReport();

    mq::ui::Bevel* Bevel2;
    mq::ui::Bevel* Bevel3;
    mq::ui::Bevel* Bevel1;
    mq::ui::Memo* Memo;
    QToolButton* BtnMoreD;
    QToolButton* BtnLessD;
    QPushButton* BtnStatsBold;
    QPushButton* BtnCopyToClipbrd;
    QPushButton* BtnStatsPrint;
    QPushButton* BtnStatsOK;
};
