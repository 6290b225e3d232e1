/*
 * Shows the average file size held by the server document and passes edits to it. The change
 * handler sends the field's text to typeAverageFileSize, FormShow refreshes the field from the
 * document, and FormClose calls closeAverageFileSize to end the entry.
 */
#include "windows/sizing/KVfile.h"

#include "model/Configuration.h"
#include "settings/KeyTables.h"
#include "widgets/Layout.h"
#include "widgets/Text.h"

#include <QPushButton>
#include <QTextDocument>

using mq::ui::Rect;

namespace {
namespace design {
// The label, the memo and the button share a right edge, 8 + 241 = 249 and 174 + 75 = 249, which
// is 8 short of the width.
constexpr int Width = 257, Height = 123;
constexpr Rect Label1{8, 8, 241, 16};
constexpr Rect EAvgFilesize{8, 26, 90, 21};
constexpr Rect SpeedButton1{174, 24, 75, 25};
constexpr Rect AvgFilesizeMemo{8, 55, 241, 62};
} // namespace design

const QStringList kBuiltInLines{
    "If the average filesize is given, the tool ",
    "calculates the max number of possible files ",
    "for available disk capacity instead of using ",
    "the total files field on the mainscreen.",
};
} // namespace

TFormAvgFile::TFormAvgFile(mq::ui::WindowRegistry& forms_, mq::ui::AppState& state_, QWidget* parent)
    : Form(forms_, state_, parent) {
    using namespace mq::ui;
    setObjectName("FormAvgFile");
    setWindowTitle("Average Filesize");
    setClientSize(design::Width, design::Height);
    Label1 = makeLabel(this, "Label1", "Average Filezise on server (kb):", design::Label1);
    EAvgFilesize = makeSpinEdit(this, mq::fields::AvgFilesize, design::EAvgFilesize);
    AvgFilesizeMemo = new Memo(this, "AvgFilesizeMemo");
    // Centring is a default of the document, so it covers paragraphs without an alignment of their
    // own. The memo is created empty and gets its lines once this is in place.
    AvgFilesizeMemo->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    AvgFilesizeMemo->setLines(kBuiltInLines);
    place(AvgFilesizeMemo, design::AvgFilesizeMemo);
    AvgFilesizeMemo->setFitLines(true);
    setTextColor(AvgFilesizeMemo, Qt::blue);
    SpeedButton1 = makeNoFocusButton(this, "SpeedButton1", "Ok", design::SpeedButton1);
    setEnterButton(SpeedButton1);
    onClick(SpeedButton1, [this] { SpeedButton1Click(); });
    // The text goes over as typed, unparsed, so the document must cope with an empty or half-typed
    // entry.
    EAvgFilesize->onChange(
        [this] { act([&] { server().typeAverageFileSize(EAvgFilesize->text().toStdString()); }); });
}

void TFormAvgFile::FormCreate() {
    loadTexts(mq::texts::FormAvgFile);
}

void TFormAvgFile::showDocument() {
    mq::ui::showText(EAvgFilesize, server().averageFileSize().text());
}

void TFormAvgFile::FormShow() {
    refresh();
}

void TFormAvgFile::FormClose() {
    act([&] { server().closeAverageFileSize(); });
}

void TFormAvgFile::SpeedButton1Click() {
    close();
}
