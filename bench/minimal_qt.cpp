// The yardstick for the windowed tool's start-up: a Qt Widgets program that shows one empty window
// and nothing else. Its window is named like the tool's main window, so that the start-up probe
// (startup_probe.cpp) waits for it in the same way.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setObjectName("MainForm");
    window.resize(640, 480);
    window.show();
    return QApplication::exec();
}
