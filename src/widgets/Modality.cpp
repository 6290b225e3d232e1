#include "widgets/Modality.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace mq::ui {

void belongToActiveModal(QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == window) return;
    window->winId(); // the window system's window exists from here on
    window->windowHandle()->setTransientParent(modal ? modal->windowHandle() : nullptr);
}

} // namespace mq::ui
