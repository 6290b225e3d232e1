#pragma once

#include "app/Forms.h"
#include "settings/Settings.h"
#include "windows/AppState.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>

class QLabel;
class QProgressBar;

namespace mq::ui {
class PathLabel;
}

// The start-up window: the picture, the progress gauge, the "Loading" text and the settings path.
// It is created first, finds the settings file, and is released once the main window is made.
class TSplashScreen : public QWidget {
public:
    TSplashScreen(mq::ui::Forms& forms, mq::ui::AppState& state, mq::SettingsDirectories directories);

    // Finds the settings file and tests its language; a missing file or language is fatal
    // (FatalSettingsError).
    void FormCreate();

    // Shows the window and paints it at once, no event loop running yet: first its picture, frame and
    // gauge, which need no font, then in the next frame its texts (the loading text, the gauge's
    // percentage and the settings path).
    void showAndPaint();
    // Sets the gauge and paints it at once, at most once a frame (a sixtieth of a second): painting
    // every step would cost more than the steps themselves, and no eye sees the difference. A value
    // that is not painted at once is painted by the next event loop.
    void setGauge(int value);
    // Told every value the gauge is set to.
    void setGaugeObserver(std::function<void(int)> observer) { gaugeObserver_ = std::move(observer); }
    // Takes the splash out of the registry; it goes as soon as an event loop runs.
    void release();

private:
    void buildWidgets();
    void showTexts();

    QWidget* StatusPanel;
    QLabel* Image1;
    QProgressBar* Gauge;
    QLabel* Label1;
    mq::ui::PathLabel* LabelPath;

    mq::ui::Forms& forms;
    mq::ui::AppState& state;
    mq::SettingsDirectories directories_;
    std::function<void(int)> gaugeObserver_;
    QElapsedTimer gaugePainted_;
};
