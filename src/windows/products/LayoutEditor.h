#pragma once

#include "windows/AppState.h"
#include "windows/products/ProductPages.h"

#include <QObject>
#include <QString>

#include <vector>

class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace mq::ui {
class Bevel;
}

namespace mq {

class ShapeBevel;
class UpDown;

// The layout editor of the products window: its strip of controls to the right of x = 328, which
// the window's width shows or cuts off, and its handlers. It adds pages and components to the
// notebook, drags the components it made, and saves the page on display to the layout file. It also
// keeps the list of every product page component, those of the page builder included.
class LayoutEditor : public QObject {
public:
    LayoutEditor(QWidget* window, QTabWidget* tabBook, ui::AppState& state);

    ProductComponents& components() { return components_; }

    // The strip, as designed.
    ui::Bevel* Bevel17;
    QLabel* Label6;
    ui::Bevel* Bevel15;
    QToolButton* BtnLayLabel;
    QToolButton* BtnLayEdit;
    QToolButton* BtnLayCbox;
    QToolButton* BtnLayBevel;
    ShapeBevel* Bevel22;
    QLabel* Label10;
    QLabel* LabSender;
    UpDown* BtnUD;
    QPushButton* BtnChooseOP;
    UpDown* BtnLR;
    QLabel* Label9;
    QLabel* LabTop;
    QLabel* Label8;
    QLabel* LabLeft;
    QLabel* Label11;
    QLabel* LabSource;
    ui::Bevel* Bevel16;
    QToolButton* BtnSaveINI;
    QToolButton* BtnNewTab;

    // Drag state and mode, for the whole run.
    int DragStartX = 0;
    int DragStartY = 0;
    QString DragName;
    int EditMode = 1; // 1 moving, 0 sizing

    // The window's click on the total label.
    void Label1Click();
    // Shows or hides the strip with the window's width: a strip past the window's edge would still
    // be there for the keyboard and for screen readers.
    void showStrip(bool shown);
    void BtnLayLabelClick() { AddLayoutComponent(ComponentKind::Label); }
    void BtnLayEditClick() { AddLayoutComponent(ComponentKind::Edit); }
    void BtnLayCboxClick() { AddLayoutComponent(ComponentKind::CheckBox); }
    void BtnLayBevelClick() { AddLayoutComponent(ComponentKind::Frame); }
    // Adds a component of the kind at (50, 50) of the page on display and returns it.
    QWidget* AddLayoutComponent(ComponentKind kind);
    void GenMouseDown(QWidget* sender, Qt::MouseButton button, int x, int y);
    void GenMouseMove(QWidget* sender, Qt::MouseButtons held, int x, int y);
    void BtnChooseOPClick();
    void BtnUDClick();
    void BtnLRClick();
    void BtnNewTabClick();
    void BtnSaveINIClick();

private:
    void buildStrip();
    void connectHandlers();
    int& counterOf(ComponentKind kind);

    QWidget* window_;
    QTabWidget* tabBook_;
    ui::AppState& state_;
    ProductComponents components_;
    std::vector<QWidget*> strip_; // the strip's controls, children of the window
};

} // namespace mq
