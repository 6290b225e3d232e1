#pragma once

#include "server/FolderMeasure.h"
#include "windows/Form.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableWidget;

// The measurement of a folder that holds a share: while the folder is walked (off the GUI thread)
// the files and bytes counted so far, the rate and the folder being read, with Cancel; then every
// figure of the measurement and "Use these", which types Total Files, the average file size and the
// raw capacity into the server, each kept within its field's range with a message that says so.
class TFormMeasure : public mq::ui::Form {
public:
    TFormMeasure(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);
    ~TFormMeasure() override;

    void FormCreate() override;

    // Measures the folder (its path as the system names it) and shows the window; returns when the
    // window is closed.
    void measure(const std::string& folder);

    void BtnMeasureUseClick();
    void BtnMeasureCancelClick();

    // For tests: called on the walking thread after each folder's entries are read (a test slows the
    // walk down here to see its progress).
    std::function<void(const std::string& folder)> afterListing;

protected:
    bool FormCloseQuery() override;

private:
    void buildControls();
    QString text(const mq::TextKey& key) const;
    void showProgress(const mq::server::MeasureProgress& progress);
    void showResult();
    // Stops the walk, if one runs, and waits for its thread (milliseconds).
    void stopWalk();

    QLabel* LabelFolder;
    QLabel* LabelCounted;
    QLabel* LabelRate;
    QLabel* LabelReading;
    QTableWidget* GridFigures;
    QGroupBox* GroupCapacity;
    QRadioButton* RBtnFromSize;
    QRadioButton* RBtnFromUsed;
    QPushButton* BtnMeasureUse;
    QPushButton* BtnMeasureCancel;

    std::string folder_;
    std::int64_t startedAt_ = 0; // seconds since the epoch
    std::thread walker_;
    std::atomic<bool> cancel_{false};
    std::optional<mq::server::FolderMeasure> result_;
    bool walking_ = false;
};

namespace mq::ui {

// "Measure a folder..." of the calculator: asks for a folder and measures it.
void measureFolderCommand(QWidget* opener, WindowRegistry& forms, AppState& state);

} // namespace mq::ui
