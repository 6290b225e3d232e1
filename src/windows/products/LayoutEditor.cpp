#include "windows/products/LayoutEditor.h"

#include "model/ProductRules.h"
#include "settings/IniFile.h"
#include "settings/Settings.h"
#include "widgets/Controls.h"
#include "widgets/EventGuard.h"
#include "widgets/Layout.h"
#include "widgets/MessageBox.h"
#include "windows/products/EditorControls.h"
#include "windows/products/ProcBevel.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

using mq::ui::Rect;

namespace mq {

namespace {

namespace design {
constexpr Rect Bevel17{328, 0, 137, 25};
constexpr Rect Label6{364, 5, 96, 14};
constexpr Rect Bevel15{328, 24, 137, 193};
constexpr Rect BtnLayLabel{336, 32, 25, 25};
constexpr Rect BtnLayEdit{368, 32, 25, 25};
constexpr Rect BtnLayCbox{400, 32, 25, 25};
constexpr Rect BtnLayBevel{336, 64, 25, 25};
constexpr Rect Bevel22{336, 96, 121, 1};
constexpr Rect Label10{336, 104, 62, 14};
constexpr Rect LabSender{400, 104, 62, 14};
constexpr Rect BtnUD{336, 120, 33, 33};
constexpr Rect BtnChooseOP{372, 120, 49, 33};
constexpr Rect BtnLR{424, 120, 33, 33};
constexpr Rect Label9{336, 160, 24, 14};
constexpr Rect LabTop{360, 160, 38, 14};
constexpr Rect Label8{400, 160, 24, 14};
constexpr Rect LabLeft{424, 160, 38, 14};
constexpr Rect Label11{336, 200, 40, 14};
constexpr Rect LabSource{376, 200, 86, 14};
constexpr Rect Bevel16{328, 224, 137, 41};
constexpr Rect BtnSaveINI{336, 232, 25, 25};
constexpr Rect BtnNewTab{368, 232, 25, 25};

// Where a new component goes on the page on display, and the sizes it starts with.
constexpr int NewLeft = 50, NewTop = 50, NewWidth = 50, NewFrameSize = 100;
constexpr int ArrowMin = -20, ArrowMax = 500;
} // namespace design

const QString kSwitchQuestion =
    QStringLiteral("This switches the Layout-Editor on, which is not yet ready. Continue?");

// The class names the editor shows and drags by.
QString className(ComponentKind kind) {
    switch (kind) {
    case ComponentKind::Label:
        return QStringLiteral("TLabel");
    case ComponentKind::Edit:
        return QStringLiteral("TEdit");
    case ComponentKind::CheckBox:
        return QStringLiteral("TCheckBox");
    case ComponentKind::Frame:
        return QStringLiteral("TProcBevel");
    }
    return {};
}

QString componentName(ComponentKind kind, int page, int c) {
    return QStringLiteral("%1_%2_%3").arg(QString::fromUtf8(kindPrefix(kind))).arg(page).arg(c);
}

QLabel* makeFixedLabel(QWidget* parent, const QString& name, const QString& text, const Rect& r) {
    return ui::makeLabel(parent, name, text, r);
}

} // namespace

LayoutEditor::LayoutEditor(QWidget* window, QTabWidget* tabBook, ui::AppState& state)
    : QObject(window), window_(window), tabBook_(tabBook), state_(state) {
    const QList<QWidget*> before = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    buildStrip();
    for (QWidget* w : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!before.contains(w)) strip_.push_back(w);
    connectHandlers();
}

void LayoutEditor::showStrip(bool shown) {
    for (QWidget* w : strip_)
        w->setVisible(shown);
}

void LayoutEditor::buildStrip() {
    QWidget* w = window_;
    Bevel17 = new ui::Bevel(w, "Bevel17", QFrame::Panel, QFrame::Raised);
    ui::place(Bevel17, design::Bevel17);
    Label6 = makeFixedLabel(w, "Label6", "Layout Editor", design::Label6);
    Bevel15 = new ui::Bevel(w, "Bevel15", QFrame::Panel, QFrame::Raised);
    ui::place(Bevel15, design::Bevel15);
    Bevel15->setToolTip("tip");
    auto button = [w](const char* name, EditorPicture picture, const char* hint, const Rect& r) {
        return makeEditorButton(w, name, picture, hint, r.left, r.top, r.width, r.height);
    };
    BtnLayLabel = button("BtnLayLabel", EditorPicture::Label, "Simple Text", design::BtnLayLabel);
    BtnLayEdit = button("BtnLayEdit", EditorPicture::Edit, "Entry Field", design::BtnLayEdit);
    BtnLayCbox = button("BtnLayCbox", EditorPicture::CheckBox, "Selection Checkbox", design::BtnLayCbox);
    BtnLayBevel = button("BtnLayBevel", EditorPicture::Frame, "Frame/Box", design::BtnLayBevel);
    Bevel22 = new ShapeBevel(w, "Bevel22", FrameShape::TopLine);
    ui::place(Bevel22, design::Bevel22);
    Label10 = makeFixedLabel(w, "Label10", "Component:", design::Label10);
    LabSender = makeFixedLabel(w, "LabSender", "LabSender", design::LabSender);
    BtnUD = new UpDown(w, "BtnUD", Qt::Vertical, design::ArrowMin, design::ArrowMax);
    ui::place(BtnUD, design::BtnUD);
    BtnChooseOP = ui::makeButton(w, "BtnChooseOP", "Moving", design::BtnChooseOP);
    BtnChooseOP->setToolTip("Change edit mode for component");
    BtnChooseOP->setFocusPolicy(Qt::NoFocus); // the strip is cut off in the narrow window
    BtnLR = new UpDown(w, "BtnLR", Qt::Horizontal, design::ArrowMin, design::ArrowMax);
    ui::place(BtnLR, design::BtnLR);
    Label9 = makeFixedLabel(w, "Label9", "Top:", design::Label9);
    LabTop = makeFixedLabel(w, "LabTop", "LabTop", design::LabTop);
    Label8 = makeFixedLabel(w, "Label8", "Left:", design::Label8);
    LabLeft = makeFixedLabel(w, "LabLeft", "LabLeft", design::LabLeft);
    Label11 = makeFixedLabel(w, "Label11", "Source:", design::Label11);
    LabSource = makeFixedLabel(w, "LabSource", "LabSource", design::LabSource);
    Bevel16 = new ui::Bevel(w, "Bevel16", QFrame::Panel, QFrame::Sunken);
    ui::place(Bevel16, design::Bevel16);
    BtnSaveINI = button("BtnSaveINI", EditorPicture::Save, "Saves current Tablayout to products.ini",
                        design::BtnSaveINI);
    BtnNewTab = button("BtnNewTab", EditorPicture::NewTab, "Create new tab", design::BtnNewTab);
    // The frames lie behind the controls they hold.
    for (QWidget* frame :
         {static_cast<QWidget*>(Bevel17), static_cast<QWidget*>(Bevel15), static_cast<QWidget*>(Bevel16)})
        frame->lower();
}

void LayoutEditor::connectHandlers() {
    using ui::onClick;
    onClick(BtnLayLabel, [this] { BtnLayLabelClick(); });
    onClick(BtnLayEdit, [this] { BtnLayEditClick(); });
    onClick(BtnLayCbox, [this] { BtnLayCboxClick(); });
    onClick(BtnLayBevel, [this] { BtnLayBevelClick(); });
    onClick(BtnChooseOP, [this] { BtnChooseOPClick(); });
    BtnUD->onClick([this] { BtnUDClick(); });
    BtnLR->onClick([this] { BtnLRClick(); });
    onClick(BtnSaveINI, [this] { BtnSaveINIClick(); });
    onClick(BtnNewTab, [this] { BtnNewTabClick(); });
}

void LayoutEditor::Label1Click() {
    // The setting is read again at every click, so an edit made while the tool runs counts.
    const SettingsReader settings(state_.SettingsPath, state_.SettingsCache);
    if (settings.read(keys::Debug) != "YES") return;
    if (ui::showBox(window_, ui::BoxKind::Confirmation, kSwitchQuestion) != ui::Answer::Yes) return;
    const int width = window_->width() == kProductsNarrowWidth ? kProductsWideWidth : kProductsNarrowWidth;
    window_->setFixedSize(width, window_->height());
    showStrip(width == kProductsWideWidth);
}

int& LayoutEditor::counterOf(ComponentKind kind) {
    switch (kind) {
    case ComponentKind::Label:
        return state_.LabelCount;
    case ComponentKind::Edit:
        return state_.EditCount;
    case ComponentKind::CheckBox:
        return state_.CheckCount;
    case ComponentKind::Frame:
        break;
    }
    return state_.FrameCount;
}

QWidget* LayoutEditor::AddLayoutComponent(ComponentKind kind) {
    // The kind's counter moves on to the next value whose name no control of the window carries
    // yet: a page built from the definition can hold a component of the same name, and two controls
    // of one name would make the layout file and every look-up by name ambiguous.
    const int page = tabBook_->currentIndex();
    int& counter = counterOf(kind);
    int c = counter + 1;
    while (window_->findChild<QObject*>(componentName(kind, page, c)))
        ++c;
    counter = c;
    const QString name = componentName(kind, page, c);

    // The component goes on the page on display, built-in pages included.
    QWidget* parent = tabBook_->currentWidget();
    QWidget* widget = nullptr;
    if (kind == ComponentKind::Frame) {
        auto* frame = new TProcBevel(parent, name);
        ui::place(frame, design::NewLeft, design::NewTop, design::NewFrameSize, design::NewFrameSize);
        frame->show();
        // The frame reports a press and a move to the editor's drag handlers.
        frame->setOnMouseDown([this, frame](Qt::MouseButton button, int x, int y) {
            ui::runGuarded(window_, [&] { GenMouseDown(frame, button, x, y); });
        });
        frame->setOnMouseMove([this, frame](Qt::MouseButtons held, int x, int y) {
            ui::runGuarded(window_, [&] { GenMouseMove(frame, held, x, y); });
        });
        widget = frame;
    } else {
        PageComponent made;
        made.kind = kind;
        made.name = name.toStdString();
        made.text = std::string(kindPrefix(kind)) + std::to_string(c);
        made.left = design::NewLeft;
        made.top = design::NewTop;
        made.width = design::NewWidth;
        widget = createPageComponent(parent, made);
        // Its presses and moves go to the editor's drag handlers.
        onMouseEvents(
            widget,
            [this](QWidget* sender, Qt::MouseButton button, int x, int y) {
                GenMouseDown(sender, button, x, y);
            },
            [this](QWidget* sender, Qt::MouseButtons held, int x, int y) {
                GenMouseMove(sender, held, x, y);
            });
    }
    components_.add(kind, widget);
    return widget;
}

void LayoutEditor::GenMouseDown(QWidget* sender, Qt::MouseButton button, int x, int y) {
    // Only the left button starts a drag, and only on a component of the pages.
    if (button != Qt::LeftButton) return;
    if (components_.kindOf(sender)) {
        DragStartX = x;
        DragStartY = y;
        DragName = sender->objectName();
    }
    // The strip shows where the drag starts and what it moves.
    LabLeft->setText(QString::number(DragStartX));
    LabTop->setText(QString::number(DragStartY));
    LabSender->setText(DragName);
}

void LayoutEditor::GenMouseMove(QWidget* sender, Qt::MouseButtons held, int x, int y) {
    // Only a move with the left button held drags; the strip's arrows follow the pointer.
    if (!held.testFlag(Qt::LeftButton)) return;
    BtnUD->setPosition(y);
    BtnLR->setPosition(x);
    // The point grabbed stays under the pointer; no grid and no bounds.
    const auto kind = components_.kindOf(sender);
    if (kind) sender->move(sender->x() + x - DragStartX, sender->y() + y - DragStartY);
    // The strip names what is under the pointer and where it is.
    LabSender->setText(kind ? className(*kind) : QString::fromLatin1(sender->metaObject()->className()));
    LabLeft->setText(QString::number(BtnLR->position()));
    LabTop->setText(QString::number(BtnUD->position()));
}

void LayoutEditor::BtnChooseOPClick() {
    if (EditMode == 1) {
        EditMode = 0;
        BtnChooseOP->setText("Sizing");
    } else {
        EditMode = 1;
        BtnChooseOP->setText("Moving");
    }
}

void LayoutEditor::BtnUDClick() {
    LabTop->setText(QString::number(BtnUD->position()));
}

void LayoutEditor::BtnLRClick() {
    LabLeft->setText(QString::number(BtnLR->position()));
}

void LayoutEditor::BtnNewTabClick() {
    QString caption;
    if (!ui::inputBox(window_, "Input Box", "Prompt", caption)) return;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet%1").arg(tabBook_->count()));
    tabBook_->setCurrentIndex(tabBook_->addTab(page, caption));
}

void LayoutEditor::BtnSaveINIClick() {
    const SettingsReader settings(state_.SettingsPath, state_.SettingsCache);
    const std::filesystem::path file = layoutFilePath(settings);
    try {
        saveLayout(file, components_.snapshot(tabBook_));
    } catch (const IniWriteError& e) {
        // The previous file stays whole; the user learns which file was not written.
        ui::showBox(window_, ui::BoxKind::Error, QString::fromStdString(e.what()));
    }
}

} // namespace mq
