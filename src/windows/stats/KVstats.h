#pragma once

#include "widgets/Controls.h"
#include "widgets/FileDialog.h"
#include "windows/Form.h"

#include <filesystem>
#include <functional>
#include <memory>

class QAction;
class QPoint;
class QPrinter;
class QPushButton;
class QToolButton;
class TFormChart;

// The statistics window: the report of the last estimate in a read-only fixed-pitch view, at the
// normal or the detailed level, in plain or bold type, printed, copied or exported to a text or PDF
// file on request; the printout and the PDF end with a page of the memory chart. The exports and
// the chart are commands of the report's context menu and keys (Ctrl+S for text, Ctrl+Shift+S for
// PDF, Ctrl+G for the chart), so the designed row of buttons stays as it is.
class TFormStats : public mq::ui::Form {
public:
    TFormStats(mq::ui::WindowRegistry& forms, mq::ui::AppState& state, QWidget* parent = nullptr);
    ~TFormStats() override;

    void FormCreate() override;

    void BtnMoreDClick();
    void BtnLessDClick();
    void BtnStatsBoldClick();
    void BtnCopyToClipbrdClick();
    void BtnStatsPrintClick();
    void BtnStatsOKClick();
    void ExportText1Click();
    void ExportPDF1Click();
    void Chart1Click();
    void MemoContextPopup(const QPoint& at);
    // The chart window, once it was opened.
    TFormChart* chartWindow() const { return forms.FormChart.built(); }

protected:
    void FormShow() override;

private:
    void buildControls();
    void connectHandlers();
    // Runs the report builder on the state of the last estimate into the view.
    void BuildReport();
    // Prints the lines of the view in its font on `printer`, then the memory chart on a page of its
    // own (none when a sub-total text is not a whole number); throws PrintError when that fails.
    void printReport(QPrinter& printer) const;
    // Asks for the file to export to, offering `suggestedName` in the folder of the last export,
    // then runs `save` on it; a failure is an error box naming the file and why.
    void exportReport(const QAction& command, const mq::ui::FileType& type, const QString& suggestedName,
                      const std::function<void(const std::filesystem::path& file)>& save);

    mq::ui::Bevel* Bevel2;
    mq::ui::Bevel* Bevel3;
    mq::ui::Bevel* Bevel1;
    mq::ui::Memo* Memo;
    QToolButton* BtnMoreD;
    QToolButton* BtnLessD;
    QPushButton* BtnStatsBold;
    QPushButton* BtnCopyToClipbrd;
    QPushButton* BtnStatsPrint;
    QPushButton* BtnStatsOK;
    QAction* ExportText1;
    QAction* ExportPDF1;
    QAction* Chart1;
    mq::ui::FileType* TextFiles;
    mq::ui::FileType* PdfFiles;
    QString exportFolder; // where the last export went in this run
};
