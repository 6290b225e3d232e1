#include "widgets/Style.h"

#include <gtest/gtest.h>

#include <QApplication>

// Window tests need one application object for the whole run, in the offscreen platform.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    mq::ui::applyDesignLook(app);
    return RUN_ALL_TESTS();
}
