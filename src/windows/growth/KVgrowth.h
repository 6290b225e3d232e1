#pragma once

#include "server/Options.h"
#include "widgets/FileDialog.h"
#include "windows/Form.h"
#include "windows/growth/GrowthPlot.h"

#include <QHash>
#include <QWidget>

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

    // Shows the growth of the server on display, beginning with its clients, and returns when the
    // window is closed. The installed RAM stays as the user last entered it. Throws ConversionError
    // when a typed sub-total is not a whole number.
    void showGrowth();

    void CBoxInputChange();
    void BtnGrowthShowClick();
    void BtnGrowthPrintClick();
    void ExportPNG1Click();
    void ExportSVG1Click();

    // The sentence under the plot.
    QString crossingText() const;

private:
    // What is wrong with the text of a field on its own, in the window's language; empty when
    // nothing is.
    QString fieldFault(const mq::ui::SpinEdit* field) const;
    // What is wrong with the range: From above To; empty when nothing is.
    QString rangeFault() const;
    // A field is left: checked, then the plot drawn when every field holds a value it takes.
    void fieldLeft(mq::ui::SpinEdit* field);
    // Says what is wrong, marks the field, empties the plot and gives the field the focus back.
    void rejectField(mq::ui::SpinEdit* field, const QString& message);
    void markField(mq::ui::SpinEdit* field, const QString& message);
    // The fields as typed form a range the user entered: each is checked in turn, the first fault
    // said and its field marked. True when every field holds a value it takes.
    bool checkFields();
    QString fieldName(const mq::ui::SpinEdit* field) const;

    void buildControls();
    void connectHandlers();
    // The inputs the server's edition offers, into the list.
    void listInputs();
    // The whole range of the chosen input, with its field's step.
    void resetRange();
    // Estimates every point of the range and draws them.
    void replot();
    QSize exportSize() const;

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
    // The fields marked as holding what they do not take, each with the text it was rejected for.
    QHash<const mq::ui::SpinEdit*, QString> rejected_;
    bool checking_ = false; // a field's fault is being said: focus changes check nothing
};

namespace mq::ui {

// Opens the growth window for the server on display.
void showGrowth(WindowRegistry& forms);

} // namespace mq::ui
