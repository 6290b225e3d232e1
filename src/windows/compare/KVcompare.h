#pragma once

#include "server/Compare.h"
#include "widgets/FileDialog.h"
#include "windows/Form.h"
#include "windows/compare/CompareView.h"

#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QPrinter;
class QPushButton;
class QTableWidget;

// Two servers side by side: every figure of their estimates with the difference B - A, the lines
// that differ marked, then the inputs that differ; the content the estimator's --compare prints,
// in the user's words: the report's labels, the calculator's and the dialogs' labels, the values
// and numbers as the language writes them. "Show only the rows that differ" hides the figures that
// are the same. Copied, printed and exported as text or PDF as the window shows it.
class TFormCompare : public mq::ui::Form {
public:
    TFormCompare(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);

    void FormCreate() override;

    // Shows the comparison of A and B, named as given, and returns when the window is closed.
    void showComparison(const QString& nameA, const QString& nameB, const mq::server::Comparison& comparison);

    // The comparison as text, as the window shows it, its columns aligned.
    QString text() const;

    void BtnCompareCopyClick();
    void BtnComparePrintClick();
    void ExportText1Click();
    void ExportPDF1Click();
    void CBoxOnlyDifferingClick();

private:
    void buildControls();
    void connectHandlers();
    // Prints the lines, those that differ in bold; throws PrintError.
    void printComparison(QPrinter& printer) const;
    // Fills the grids with the rows the option shows and sizes the window for their texts.
    void showRows();
    // Sizes the window for the texts and rows of the grids, within the screen.
    void sizeWindow();

    QLabel* LabelA;
    QLabel* LabelB;
    QTableWidget* GridFigures;
    QLabel* LabelInputs;
    QTableWidget* GridInputs;
    QCheckBox* CBoxOnlyDiffering;
    QPushButton* BtnCompareCopy;
    QPushButton* BtnComparePrint;
    QPushButton* BtnCompareOK;
    QAction* ExportText1;
    QAction* ExportPDF1;
    mq::ui::FileType* TextFiles;
    mq::ui::FileType* PdfFiles;
    mq::ui::ShownComparison shown_;
    QString differs_;
    QString exportFolder;
};

namespace mq::ui {

// Asks, from `opener` (the calculator), for another server file and compares the server on display
// (named by its file, or as not yet saved) with it. A file that cannot be read or built, or a server
// that cannot be estimated, is said in an error box naming the file and why.
void compareWithServerFile(QWidget* opener, WindowRegistry& forms, AppState& state);

} // namespace mq::ui
