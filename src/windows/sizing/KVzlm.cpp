/*
 * Builds the dialog of module check boxes from the kStandardModules table and shows the document's
 * state in it. A toggle, a typed figure or the clear button changes the document inside act(), and
 * showDocument() brings the controls into line with the document's Controls. The check boxes live
 * in rows_, indexed like the table, and the total is only displayed.
 */
#include "windows/sizing/KVzlm.h"
#include "widgets/Text.h"

#include "model/Edition.h"
#include "model/ModuleRules.h"
#include "settings/KeyTables.h"
#include "widgets/ControlEvents.h"
#include "widgets/Layout.h"
#include "widgets/Style.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using mq::ui::Rect;

using mq::ui::qs;

namespace {
namespace design {
constexpr int Width = 254, Height = 175;
constexpr Rect GroupStdZLM{8, 4, 113, 165};
constexpr int RowLeft = 8, RowTop = 16, RowWidth = 100, RowHeight = 17;
constexpr Rect Bevel1{8, 137, 97, 3}; // the line above OPTIVOL
constexpr int OptivolTop = 143;
constexpr Rect GroupMiscZLM{128, 4, 118, 47};
constexpr Rect EotherZLM{8, 18, 102, 21};
constexpr Rect Label2{128, 60, 118, 16};
constexpr Rect ETotalmem{128, 77, 118, 21};
constexpr Rect BtnZLMclear{128, 142, 27, 27};
constexpr Rect BtnZLMExit{171, 143, 75, 25};
} // namespace design

} // namespace

TFormZLM::TFormZLM(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    using namespace mq::ui;
    setObjectName("FormZLM");
    setWindowTitle("Loaded ZLMs");
    setClientSize(design::Width, design::Height);
    useDesignGroupFrames(this);
    GroupStdZLM = makeGroup(this, "GroupStdZLM", "Standard modules", design::GroupStdZLM);
    // rows_ has eight slots, so the table must not hold more rows than that.
    for (std::size_t i = 0; i < mq::kStandardModules.size(); ++i) {
        const mq::ModuleRow& module = mq::kStandardModules[i];
        // Rows stand 17 pixels apart: row 6 starts at 16 + 6 * 17 = 118 and ends at 135, just
        // above the bevel at 137. The OPTIVOL row leaves this sequence and takes its own place
        // below the bevel.
        const int top = i == mq::kOptivolIndex ? design::OptivolTop
                                               : design::RowTop + static_cast<int>(i) * design::RowHeight;
        rows_[i] = makeCheckBox(GroupStdZLM, qs(module.checkBox), qs(module.caption),
                                Rect{design::RowLeft, top, design::RowWidth, design::RowHeight});
        rows_[i]->setEnabled(module.userOperable);
        // The index is captured by value because the handler runs long after the loop has ended.
        onToggle(rows_[i], [this, i] { act([&] { server().checkModule(i, rows_[i]->isChecked()); }); });
    }
    // These names are second pointers to the boxes in rows_, matched by position, so a change in
    // the table's order must be repeated here.
    CBkitman = rows_[0];
    CBqueman = rows_[1];
    CBwatcher = rows_[2];
    CBrecbase = rows_[3];
    CBbasekit = rows_[4];
    CBrouteplan = rows_[5];
    CBfardesk = rows_[6];
    CBoptivol = rows_[mq::kOptivolIndex];
    Bevel1 = new Bevel(GroupStdZLM, "Bevel1", QFrame::HLine, QFrame::Sunken);
    place(Bevel1, design::Bevel1);

    GroupMiscZLM = makeGroup(this, "GroupMiscZLM", "Other modules:", design::GroupMiscZLM);
    EotherZLM = makeSpinEdit(GroupMiscZLM, mq::kOtherModulesField, design::EotherZLM);
    Label2 = makeLabel(this, "Label2", "Total memory (kb):", design::Label2);
    ETotalmem = makeEdit(this, "ETotalmem", "0", design::ETotalmem);
    ETotalmem->setReadOnly(true);
    setTextColor(ETotalmem, Qt::blue);
    BtnZLMclear = makePictureButton(this, "BtnZLMclear", Picture::Clear, design::BtnZLMclear);
    BtnZLMExit = makeNoFocusButton(this, "BtnZLMExit", "Ok", design::BtnZLMExit);
    setEnterButton(BtnZLMExit);

    EotherZLM->onChange([this] { EotherZLMChange(); });
    onClick(BtnZLMclear, [this] { BtnZLMclearClick(); });
    onClick(BtnZLMExit, [this] { BtnZLMExitClick(); });
}

void TFormZLM::FormCreate() {
    loadTexts(mq::texts::FormZLM);
}

void TFormZLM::showDocument() {
    const mq::ModulesModel::Controls& c = server().modules().controls();
    // Only a box that differs from the document is set, so a refresh without changes leaves the
    // boxes alone.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->isChecked() != c.rows[i]) rows_[i]->setChecked(c.rows[i]);
    // Hiding the row does not uncheck it: its state is still set by the loop above.
    CBoptivol->setVisible(server().edition().showsCD);
    mq::ui::showText(EotherZLM, c.EotherZLM.text());
    mq::ui::showText(ETotalmem, c.ETotalmem);
}

void TFormZLM::FormShow() {
    refresh();
}

void TFormZLM::EotherZLMChange() {
    act([&] { server().typeOtherModules(EotherZLM->text().toStdString()); });
}

void TFormZLM::BtnZLMclearClick() {
    act([&] { server().clearModules(); });
}

// Ok does no more than close the window; the document is told in FormClose().
void TFormZLM::BtnZLMExitClick() {
    close();
}

void TFormZLM::FormClose() {
    act([&] { server().closeModules(); });
}
