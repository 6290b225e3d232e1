#pragma once

#include <QPageSize>
#include <QPainter>

#include <filesystem>
#include <functional>
#include <stdexcept>

class QColor;
class QFont;
class QPrinter;
class QString;
class QWidget;

namespace mq::ui {

// Every side of a printed page keeps at least this margin, in millimetres: the printer's own page
// layout is used, with any narrower margin widened to it.
inline constexpr qreal kPrintMarginMillimetres = 15;

// The print dialog, with printing to a file offered; the printer starts with the ordinary margins.
// Returns false when the user cancels. Without a responder the real Qt dialog is shown; a test sets
// one that sets the printer up (a PDF file, a page size) and returns true, or returns false to cancel.
using PrintResponder = std::function<bool(QPrinter& printer)>;
void setPrintResponder(PrintResponder responder);
bool runPrintDialog(QWidget* parent, QPrinter& printer);

// The print job could not be opened, written or closed.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Line printing on the printer chosen in the dialog: every line written is one printed line, from
// the top of the printable area down, and a line that does not fit on the page starts the next page.
// Each step throws PrintError when it fails; what was written before stays printed.
class LinePrinter {
public:
    // Opens the job, on the printer's page with margins of at least kPrintMarginMillimetres.
    explicit LinePrinter(QPrinter& printer);
    // Ends a job left open by an error, keeping what was printed.
    ~LinePrinter();
    LinePrinter(const LinePrinter&) = delete;
    LinePrinter& operator=(const LinePrinter&) = delete;

    // The font of the lines that follow: face, size, style and colour. A font sized in screen pixels,
    // as the windows are designed, prints at the same size in whole points (96 pixels to the inch).
    void setFont(const QFont& font, const QColor& color);
    // Makes the font smaller, when needed, until the widest of `lines` fits between the margins, so
    // that no character is lost off the edge; a fixed-pitch font keeps its columns aligned.
    void fitWidth(const QStringList& lines);
    // The lines that follow in bold or plain type, at the size the font has now.
    void setBold(bool bold);
    void writeLine(const QString& line);
    // Paints a picture on a page of its own, in the page's printable area; the next line starts a
    // new page after it.
    void paintPage(const std::function<void(QPainter& painter, const QRectF& area)>& picture);
    // Ends the document.
    void close();

private:
    void check(const char* step) const;

    QPrinter& printer_;
    QPainter painter_;
    qreal top_ = 0;
    bool pageStarted_ = false;
};

// The platform's report of a failed print job: an error box with the reason.
void reportPrintError(QWidget* parent, const PrintError& error);

// A window's Print command: the print dialog, with the window's title as the document's name, then
// `print` on the printer chosen. Nothing is printed when the dialog is cancelled; a failed job is
// said in an error box over the window.
void printWithDialog(QWidget* window, const std::function<void(QPrinter& printer)>& print);

// The page of a document printed without the print dialog: A4 upright, or Letter where the
// locale measures in US units; the margins are the ordinary ones of every print job.
QPageSize defaultPageSize();

// Prints a document into the PDF file `file` without the print dialog, on the default page: `print`
// writes the pages on the printer it is given and throws PrintError when that fails. The pages go
// into a temporary file beside `file`, which takes the file's place through the atomic write (see
// settings/SafeFile.h) only when printing has succeeded. A failure throws mq::FileWriteError naming
// `file` and the reason, and leaves the previous file byte for byte.
void printPdfFile(const std::filesystem::path& file, const QString& title,
                  const std::function<void(QPrinter& printer)>& print);

} // namespace mq::ui
