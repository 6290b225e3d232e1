#include "app/Startup.h"
#include "server/RecentFiles.h"
#include "widgets/Style.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Qt has taken its own options out of argv: what is left is at most a server file to open.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        std::fputs("usage: memquill [SERVER-FILE]\n", stderr);
        return 2;
    }
    const std::filesystem::path serverFile = argc == 2 ? argv[1] : "";
    mq::ui::applyDesignLook(app);

    const auto getenv = [](const char* name) { return std::getenv(name); };
    mq::ui::Forms forms;
    mq::ui::AppState state;
    state.Session.recent() = mq::server::RecentFiles(mq::server::recentFilesStore(getenv));
    mq::app::startUp(forms, state, mq::settingsDirectories(getenv));
    const int status = mq::app::runEventLoop(forms, serverFile);
    mq::app::destroyWindows(forms);
    return status;
}
