#include "output/PagePainting.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

namespace cb {

PageStyle PageStyle::standard()
{
    PageStyle s;
    s.headerFont = QFont(QStringLiteral("Times New Roman"), 10);
    s.headerFont.setBold(true);
    s.footerFont = QFont(QStringLiteral("Times New Roman"), 10);
    s.footerFont.setItalic(true);
    s.pageNumberFont = s.footerFont;
    return s;
}

PageStyle PageStyle::plain(const QMarginsF& margins)
{
    PageStyle s = standard();
    s.margins = margins;
    s.pageNumberText.clear();
    return s;
}

int printerDpiX(const QPrinter& printer) { return printer.logicalDpiX(); }
int printerDpiY(const QPrinter& printer) { return printer.logicalDpiY(); }

QFont commentFontFrom(const QString& family, int pointSize)
{
    QFont f(family.isEmpty() ? QStringLiteral("Arial") : family);
    f.setPointSize(std::max(1, pointSize));
    return f;
}

void paintCommentLines(QPainter& painter, const QPrinter& printer, const QStringList& lines, const QFont& font,
                       int top)
{
    const int dpiX = printerDpiX(printer);
    QFont f(font, &printer);
    painter.setFont(f);
    painter.setPen(Qt::black);
    const int h = QFontMetrics(f, &printer).height();
    const int width = std::max(1, printer.width() - dpiX);
    for (int k = 0; k < lines.size(); ++k)
        painter.drawText(QRect(dpiX, top + k * (h + h / 3), width, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         lines.at(k));
}

namespace {

struct Layout {
    std::unique_ptr<QTextDocument> doc;
    QRectF body; // printer pixels
};

Layout layOut(QPrinter& printer, const QTextDocument& source, const PageStyle& style)
{
    const double dx = printerDpiX(printer), dy = printerDpiY(printer);
    const QRectF page(0, 0, printer.width(), printer.height());
    Layout l;
    l.body = QRectF(style.margins.left() * dx, style.margins.top() * dy,
                    page.width() - (style.margins.left() + style.margins.right()) * dx,
                    page.height() - (style.margins.top() + style.margins.bottom()) * dy);
    if (l.body.width() < dx / 4 || l.body.height() < dy / 4)
        l.body = page; // margins larger than the paper: use the whole sheet
    l.doc.reset(source.clone());
    l.doc->documentLayout()->setPaintDevice(&printer);
    l.doc->setDocumentMargin(0);
    l.doc->setPageSize(l.body.size());
    return l;
}

} // namespace

int documentPageCount(QPrinter& printer, const QTextDocument& doc, const PageStyle& style)
{
    return std::max(1, layOut(printer, doc, style).doc->pageCount());
}

int paintDocumentPages(QPainter& painter, QPrinter& printer, const QTextDocument& source, const PageStyle& style)
{
    Layout l = layOut(printer, source, style);
    const int pages = std::max(1, l.doc->pageCount());
    const double dx = printerDpiX(printer), dy = printerDpiY(printer);
    int from = 1, to = pages;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(pages, printer.toPage() > 0 ? printer.toPage() : pages);
    }
    bool first = true;
    for (int p = from; p <= to; ++p) {
        if (!first)
            printer.newPage();
        first = false;
        painter.save();
        painter.translate(l.body.left(), l.body.top() - (p - 1) * l.body.height());
        const QRectF clip(0, (p - 1) * l.body.height(), l.body.width(), l.body.height());
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        ctx.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(clip);
        l.doc->documentLayout()->draw(&painter, ctx);
        painter.restore();

        painter.save();
        painter.setPen(Qt::black);
        const double pageW = printer.width(), pageH = printer.height();
        if (!style.header.isEmpty()) {
            const QFont f(style.headerFont, &printer);
            painter.setFont(f);
            const int h = QFontMetrics(f, &printer).height();
            painter.drawText(QRectF(0, style.headerMargin * dy, pageW, h), Qt::AlignHCenter | Qt::AlignTop,
                             style.header);
        }
        if (!style.footer.isEmpty()) {
            const QFont f(style.footerFont, &printer);
            painter.setFont(f);
            const int h = QFontMetrics(f, &printer).height();
            painter.drawText(QRectF(0, pageH - style.footerMargin * dy, pageW, h), Qt::AlignHCenter | Qt::AlignTop,
                             style.footer);
        }
        if (!style.pageNumberText.isEmpty()) {
            const QFont f(style.pageNumberFont, &printer);
            painter.setFont(f);
            const int h = QFontMetrics(f, &printer).height();
            QString text = style.pageNumberText;
            text.replace(QLatin1String("%d"), QString::number(p));
            const double right = pageW - style.margins.right() * dx;
            painter.drawText(QRectF(0, pageH - style.footerMargin * dy, right, h), Qt::AlignRight | Qt::AlignTop,
                             text);
        }
        painter.restore();
    }
    return pages;
}

QRect paintPictureAtScreenSize(QPainter& painter, const QPrinter& printer, const QImage& image, QPoint origin,
                               double screenDpiX, double screenDpiY)
{
    if (image.isNull())
        return {};
    const double sx = screenDpiX > 0 ? screenDpiX : 96, sy = screenDpiY > 0 ? screenDpiY : 96;
    const QRect target(origin, QSize(int(image.width() * printerDpiX(printer) / sx + 0.5),
                                     int(image.height() * printerDpiY(printer) / sy + 0.5)));
    painter.drawImage(target, image);
    return target;
}

} // namespace cb
