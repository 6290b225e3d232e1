#include "app/Startup.h"
#include "widgets/Style.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    mq::ui::applyDesignLook(app);

    mq::ui::Forms forms;
    mq::ui::AppState state;
    mq::app::startUp(forms, state,
                     mq::settingsDirectories([](const char* name) { return std::getenv(name); }));
    const int status = mq::app::runEventLoop(forms);
    mq::app::destroyWindows(forms);
    return status;
}
