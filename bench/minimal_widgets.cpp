// The second yardstick for the windowed tool's start-up: a Qt Widgets program whose window holds one
// label and one push button, so that it pays for the font and style set-up that any window with
// text pays for. Named like the tool's main window, so that the start-up probe waits for it.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName("MainForm");
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel("Server memory"));
    layout->addWidget(new QPushButton("Calculate"));
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
