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

    // The calculator's CD support box shows the OPTIVOL row for the editions that offer CD
    // support, and checks it (the row's click runs) while it is checked.
    void showOptivol(bool shown);
    void setCdSupport(bool checked);

    // The dialog's controls and sums without its widgets.
    const mq::ModulesModel& model() const { return model_; }
    // Puts the dialog in the state of an opened server file.
    void loadModel(const mq::ModulesModel& model);

protected:
    void FormClose() override;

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

    // Runs an action on the model, then shows the model's controls.
    template <class Action> void act(Action action);
    void showModel();

    std::array<QCheckBox*, 8> rows_{};
    mq::ModulesModel model_;
    bool showingModel_ = false;
};
