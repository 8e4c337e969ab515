#pragma once
// Laying clips out on printer pages: comment lines, a rich-text document
// over numbered pages, and pictures. Works on any QPrinter, including PDF
// output, so the layout runs in tests without a printer.
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QString>
#include <QStringList>

class QPainter;
class QPrinter;
class QTextDocument;

namespace cb {

inline constexpr char kPrintDocumentTitle[] = "Cuttlebox Document";

// The paginator's settings (inches and fonts).
struct PageStyle {
    QMarginsF margins{1.0, 1.0, 1.0, 1.0}; // left, top, right, bottom
    QString header, footer;                // centred; empty: none
    QFont headerFont, footerFont, pageNumberFont;
    double headerMargin = 0.5, footerMargin = 0.75;
    QString pageNumberText = QStringLiteral("Page %d"); // bottom right; empty: none

    // Times New Roman bold header, italic footer and page number.
    static PageStyle standard();
    // A plain page without header, footer or numbers.
    static PageStyle plain(const QMarginsF& margins);
};

// The printer's resolution as the layout uses it.
int printerDpiX(const QPrinter& printer);
int printerDpiY(const QPrinter& printer);

// Lines 4/3 of the font height apart, the first one inch from the top and
// left edges (x = dpiX, y = top + k * (h + h/3)).
void paintCommentLines(QPainter& painter, const QPrinter& printer, const QStringList& lines, const QFont& font,
                       int top);

// The document over as many pages as it needs (within the printer's page
// range, when one is set); returns the number of pages the document takes.
// The painter must be active on the printer, which is in full-page mode.
int paintDocumentPages(QPainter& painter, QPrinter& printer, const QTextDocument& doc, const PageStyle& style);
int documentPageCount(QPrinter& printer, const QTextDocument& doc, const PageStyle& style);

// The picture at its physical on-screen size, its top-left corner at origin
// (printer pixels). screenDpi: the screen's pixels per inch.
QRect paintPictureAtScreenSize(QPainter& painter, const QPrinter& printer, const QImage& image, QPoint origin,
                               double screenDpiX, double screenDpiY);

// A comment font as the settings name it (size in points, at least 1).
QFont commentFontFrom(const QString& family, int pointSize);

} // namespace cb
