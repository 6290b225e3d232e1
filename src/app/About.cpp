#include "app/About.h"

#include "app/MQUIL.h"
#include "settings/KeyTables.h"
#include "widgets/Controls.h"
#include "widgets/Pictures.h"

#include <QLabel>
#include <QPushButton>
#include <QTextOption>

using namespace mq::ui;

namespace {
QLabel* boldLabel(QWidget* parent, const QString& name, const QString& text, int left, int top) {
    QLabel* label = makeLabel(parent, name, text, left, top);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->adjustSize();
    return label;
}
} // namespace

QString TAboutBox::versionText() {
    return QStringLiteral("v%1.%2 (%3)").arg(VersionMajor, VersionMinor, VersionDate);
}

// The box stays above the main window, as a window that belongs to it, and not above every window:
// a calculator opened while the box is up covers it instead of sitting under a box that its
// modality keeps from being closed or moved.
TAboutBox::TAboutBox(Forms& forms_, AppState& state_) : Form(forms_, state_, forms_.MainForm) {
    setObjectName("AboutBox");
    setWindowTitle("About \"Memquill\"");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    buildWidgets();
}

void TAboutBox::buildWidgets() {
    setClientSize(297, 221);

    // A raised panel inside a lowered frame.
    auto* outer = new Bevel(this, "Panel1", QFrame::Panel, QFrame::Sunken);
    place(outer, 8, 8, 281, 177);
    Panel1 = outer;
    auto* inner = new Bevel(outer, "Panel1Inner", QFrame::Panel, QFrame::Raised);
    place(inner, 1, 1, 279, 175);

    ProgramIcon = new QLabel(outer);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setPixmap(mq::app::windowIcon().pixmap(QSize(33, 34)));
    ProgramIcon->setScaledContents(true);
    place(ProgramIcon, 7, 7, 33, 34);

    ProductName = boldLabel(outer, "ProductName", "MQUIL.EXE", 64, 8);
    Version = boldLabel(outer, "Version", "v0.0", 64, 24);

    Memo = new mq::ui::Memo(outer, "Memo");
    Memo->setFrameShape(QFrame::NoFrame);
    Memo->viewport()->setAutoFillBackground(false);
    Memo->setAutoFillBackground(false);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QTextOption centred(Qt::AlignHCenter);
    centred.setWrapMode(QTextOption::WordWrap);
    Memo->document()->setDefaultTextOption(centred);
    place(Memo, 8, 72, 265, 97);

    BtnOkay = makeButton(this, "BtnOkay", "OK", 72, 192, 75, 25);
    BtnOkay->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    setEnterButton(BtnOkay);
    onClick(BtnOkay, [this] { BtnOkayClick(); });
}

void TAboutBox::FormCreate() {
    Version->setText(versionText());
    Version->adjustSize();
    // The box's texts are the language's where it has them, else the English ones.
    loadTexts(mq::texts::AboutBox);
}

void TAboutBox::BtnOkayClick() {
    close();
}
