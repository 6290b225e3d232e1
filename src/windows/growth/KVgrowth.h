#pragma once

#include "server/Options.h"
#include "widgets/FileDialog.h"
#include "windows/Form.h"
#include "windows/growth/GrowthPlot.h"

#include <QWidget>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPushButton;

namespace mq::ui {
class SpinEdit;
}

namespace mq::growth {

// The plot on screen; its accessible description is the plot's sentence.
class GrowthView : public QWidget {
public:
    explicit GrowthView(QWidget* parent);
    void setPlot(GrowthPlot plot);
    const GrowthPlot& plot() const { return plot_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GrowthPlot plot_;
};

} // namespace mq::growth

// What if the server grows: the server's memory in kb and its suggested size in MB against one of
// its inputs over a range, each point the estimate of the server with that input, and where the
// need crosses the installed RAM, marked and said in words. Printed, and exported as a PNG image or
// an SVG drawing.
class TFormGrowth : public mq::ui::Form {
public:
    TFormGrowth(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;

    // Shows the growth of this server, beginning with its clients, and returns when the window is
    // closed. The installed RAM stays as the user last entered it. Throws UsageError when the
    // server cannot be built (as the estimator refuses its options), ConversionError when a typed
    // sub-total is not a whole number.
    void showFor(const mq::server::Given& server);

    void CBoxInputChange();
    void BtnGrowthShowClick();
    void BtnGrowthPrintClick();
    void ExportPNG1Click();
    void ExportSVG1Click();

    // The sentence under the plot.
    QString crossingText() const;

private:
    void buildControls();
    void connectHandlers();
    // The inputs the server's edition offers, into the list.
    void listInputs();
    // The whole range of the chosen input, with its field's step.
    void resetRange();
    // Estimates every point of the range and draws them.
    void replot();
    QSize exportSize() const;

    mq::server::Given server_;
    QLabel* LabelInput;
    QComboBox* CBoxInput;
    QLabel* LabelFrom;
    mq::ui::SpinEdit* EFrom;
    QLabel* LabelTo;
    mq::ui::SpinEdit* ETo;
    QLabel* LabelStep;
    mq::ui::SpinEdit* EStep;
    QLabel* LabelRam;
    mq::ui::SpinEdit* ERam;
    mq::growth::GrowthView* GrowthView;
    QLabel* LabelCrossing;
    QPushButton* BtnGrowthShow;
    QPushButton* BtnGrowthPrint;
    QPushButton* BtnGrowthPNG;
    QPushButton* BtnGrowthSVG;
    QPushButton* BtnGrowthOK;
    QAction* ExportPNG1;
    QAction* ExportSVG1;
    mq::ui::FileType* PngFiles;
    mq::ui::FileType* SvgFiles;
    QString exportFolder;
};

namespace mq::ui {

// Opens the growth window from `opener` (the calculator) for the server that `server` gives; the
// window is built when first needed, goes when the opener goes, and is kept in the registry. A server
// that no file could hold is said in an error box, and nothing opens.
void showGrowth(QWidget* opener, WindowRegistry& forms, AppState& state,
                const std::function<server::Given()>& server);

} // namespace mq::ui
