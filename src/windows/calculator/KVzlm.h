#pragma once

#include "widgets/Controls.h"
#include "windows/Form.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

// The loaded modules dialog: the memory of the server modules that are loaded. Every close hands
// its total to the calculator. The OPTIVOL row is checked and unchecked by the calculator's CD
// support box only.
class TFormZLM : public mq::ui::Form {
public:
    TFormZLM(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void EotherZLMChange();
    void BtnZLMclearClick();
    void BtnZLMExitClick();

    // OPTIVOL is offered only by the editions that show CD support.
    void showOptivol(bool shown);
    // The calculator's CD support box: checks or unchecks OPTIVOL, which runs the row's click.
    void setCdSupport(bool checked);

    // The sum of the sizes of the checked standard rows.
    std::int32_t StdZlmMem = 0;

    QGroupBox* GroupStdZLM;
    QCheckBox* CBkitman;
    QCheckBox* CBqueman;
    QCheckBox* CBwatcher;
    QCheckBox* CBrecbase;
    QCheckBox* CBbasekit;
    QCheckBox* CBrouteplan;
    QCheckBox* CBfardesk;
    mq::ui::Bevel* Bevel1;
    QCheckBox* CBoptivol;
    QGroupBox* GroupMiscZLM;
    mq::ui::SpinEdit* EotherZLM;
    QLabel* Label2;
    mq::ui::Edit* ETotalmem;
    QToolButton* BtnZLMclear;
    QPushButton* BtnZLMExit;

protected:
    void FormClose() override;

private:
    // A row's click (CBkitmanClick .. CBoptivolClick): add or subtract its size, rewrite the total.
    void rowClick(std::size_t row);
    void rewriteTotal();

    std::array<QCheckBox*, 8> rows_{};
};
