/*
 * Builds a help window from a design and a list of lines: first the window itself, then one memo
 * placed over its whole client area.
 */
#include "windows/help/HelpForm.h"

#include "widgets/Controls.h"
#include "widgets/FitText.h"

using namespace mq::ui;

HelpForm::HelpForm(WindowRegistry& forms_, AppState& state_, const Design& design, const QStringList& lines)
    : Form(forms_, state_) {
    setObjectName(design.objectName);
    setWindowTitle(design.caption);
    // Setting the flags outright replaces the default set, so the window gets no maximize button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setClientSize(design.width, design.height);

    memo_ = new Memo(this, design.memoName, lines);
    QPalette blue = memo_->palette();
    blue.setColor(QPalette::Text, Qt::blue);
    memo_->setPalette(blue);
    memo_->document()->setDocumentMargin(2);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    place(memo_, 0, 0, design.width, design.height);
    memo_->setFitRule(fitLinesToWidth);
}
