#include "widgets/Printing.h"

#include "settings/SafeFile.h"
#include "widgets/MessageBox.h"

#include <QAbstractPrintDialog>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPrintDialog>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace mq::ui {

namespace {
PrintResponder& printResponder() {
    static PrintResponder responder;
    return responder;
}

// The designs give screen fonts in pixels at 96 per inch; a printer takes points.
constexpr qreal kDesignPixelsPerInch = 96;

// Widens every margin of the printer's page that is narrower than the ordinary margin. A page too
// small for them keeps its own.
void useOrdinaryMargins(QPrinter& printer) {
    const QMarginsF given = printer.pageLayout().margins(QPageLayout::Millimeter);
    const QMarginsF ordinary(
        std::max(given.left(), kPrintMarginMillimetres), std::max(given.top(), kPrintMarginMillimetres),
        std::max(given.right(), kPrintMarginMillimetres), std::max(given.bottom(), kPrintMarginMillimetres));
    printer.setPageMargins(ordinary, QPageLayout::Millimeter);
}

// Blanks at the end of a line print nothing, so they may stand beyond the margin.
QString withoutTrailingBlanks(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace())
        --end;
    return line.left(end);
}
} // namespace

void setPrintResponder(PrintResponder responder) {
    printResponder() = std::move(responder);
}

bool runPrintDialog(QWidget* parent, QPrinter& printer) {
    useOrdinaryMargins(printer);
    if (printResponder()) return printResponder()(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

LinePrinter::LinePrinter(QPrinter& printer) : printer_(printer) {
    // The dialog may have chosen a printer or page with narrower margins.
    useOrdinaryMargins(printer_);
    if (!painter_.begin(&printer_)) {
        const QString target =
            printer_.outputFileName().isEmpty() ? printer_.printerName() : printer_.outputFileName();
        throw PrintError("I/O error: the print job on \"" + target.toStdString() + "\" could not be opened.");
    }
}

LinePrinter::~LinePrinter() {
    if (painter_.isActive()) painter_.end();
}

void LinePrinter::setFont(const QFont& font, const QColor& color) {
    QFont printed = font;
    if (font.pixelSize() > 0)
        printed.setPointSize(static_cast<int>(std::lround(font.pixelSize() * 72 / kDesignPixelsPerInch)));
    painter_.setFont(printed);
    painter_.setPen(color);
}

void LinePrinter::fitWidth(const QStringList& lines) {
    const qreal available = printer_.pageLayout().paintRectPixels(printer_.resolution()).width();
    QFont font = painter_.font();
    // The width of a font's text follows its size nearly in proportion; a few rounds absorb the rest.
    for (int round = 0; round < 8; ++round) {
        const QFontMetricsF metrics(font, painter_.device());
        qreal widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, metrics.horizontalAdvance(withoutTrailingBlanks(line)));
        if (widest <= available) break;
        font.setPointSizeF(font.pointSizeF() * available / widest * (round == 0 ? 1.0 : 0.98));
    }
    painter_.setFont(font);
}

void LinePrinter::setBold(bool bold) {
    QFont font = painter_.font();
    font.setBold(bold);
    painter_.setFont(font);
}

void LinePrinter::writeLine(const QString& line) {
    const QFontMetricsF metrics(painter_.font(), painter_.device());
    const qreal pageHeight = printer_.pageLayout().paintRectPixels(printer_.resolution()).height();
    // A line that does not fit below the last one goes to a new page; the first line of a page
    // always prints, even on a page lower than one line.
    if (pageStarted_ && top_ + metrics.height() > pageHeight) {
        if (!printer_.newPage()) throw PrintError("I/O error: the printer could not start a new page.");
        top_ = 0;
    }
    painter_.drawText(QPointF(0, top_ + metrics.ascent()), line);
    check("write a line");
    top_ += metrics.lineSpacing();
    pageStarted_ = true;
}

void LinePrinter::paintPage(const std::function<void(QPainter& painter, const QRectF& area)>& picture) {
    if (pageStarted_ && !printer_.newPage())
        throw PrintError("I/O error: the printer could not start a new page.");
    const QRectF area(QPointF(0, 0), printer_.pageLayout().paintRectPixels(printer_.resolution()).size());
    painter_.save();
    picture(painter_, area);
    painter_.restore();
    check("print a picture");
    pageStarted_ = true;
    top_ = area.height(); // a line after it starts a new page
}

void LinePrinter::close() {
    if (!painter_.end() || printer_.printerState() == QPrinter::Error)
        throw PrintError("I/O error: the print job could not be closed.");
}

void LinePrinter::check(const char* step) const {
    if (printer_.printerState() == QPrinter::Error)
        throw PrintError(std::string("I/O error: the printer could not ") + step + ".");
}

void reportPrintError(QWidget* parent, const PrintError& error) {
    showBox(parent, BoxKind::Error, QString::fromStdString(error.what()));
}

void printWithDialog(QWidget* window, const std::function<void(QPrinter& printer)>& print) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(window->windowTitle());
    if (!runPrintDialog(window, printer)) return;
    try {
        print(printer);
    } catch (const PrintError& error) {
        reportPrintError(window, error);
    }
}

QPageSize defaultPageSize() {
    return QPageSize(QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                        : QPageSize::A4);
}

void printPdfFile(const std::filesystem::path& file, const QString& title,
                  const std::function<void(QPrinter& printer)>& print) {
    const auto fail = [&file](const QString& why) {
        throw FileWriteError("Cannot write " + file.string() + ": " + why.toStdString());
    };
    // Beside the file, so that a folder that takes no new file fails before anything is printed.
    QTemporaryFile printed(QFile::decodeName(file.c_str()) + ".print-XXXXXX");
    if (!printed.open()) fail(printed.errorString());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printed.fileName());
    printer.setPageSize(defaultPageSize());
    printer.setDocName(title);
    try {
        print(printer);
    } catch (const PrintError& error) {
        fail(QString::fromStdString(error.what()));
    }
    // The PDF writer does not report a failed write; a document cut short lacks its end.
    QFile document(printed.fileName());
    if (!document.open(QIODevice::ReadOnly)) fail(document.errorString());
    const QByteArray bytes = document.readAll();
    if (document.error() != QFileDevice::NoError) fail(document.errorString());
    if (!bytes.startsWith("%PDF-") || !bytes.trimmed().endsWith("%%EOF"))
        fail("the printed document is incomplete");
    replaceFile(file, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

} // namespace mq::ui
