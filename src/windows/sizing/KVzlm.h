#pragma once

#include "model/ModulesModel.h"
#include "widgets/Controls.h"
#include "windows/Form.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;

// The loaded modules dialog: the memory of the server modules that are loaded. A view of the server
// document; every close hands its total over. The OPTIVOL row is checked and unchecked by the
// calculator's CD support box only.
class TFormZLM : public mq::ui::Form {
public:
    TFormZLM(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;
    void EotherZLMChange();
    void BtnZLMclearClick();
    void BtnZLMExitClick();

protected:
    void FormShow() override;
    void FormClose() override;
    // The rows, the other modules and the total; the OPTIVOL row for the editions that offer CD
    // support, checked while the calculator's CD support box is.
    void showDocument() override;

private:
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

    std::array<QCheckBox*, 8> rows_{};
};
