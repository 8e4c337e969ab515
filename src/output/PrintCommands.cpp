#include "output/PrintCommands.h"

#include "browse/BrowsePanes.h"
#include "browse/ClipListModel.h"
#include "browse/ClipListView.h"
#include "output/PagePainting.h"
#include "output/PrintDialogs.h"
#include "platform/Prompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "viewer/ClipTextView.h"
#include "viewer/ClipViewer.h"
#include "viewer/PictureView.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPageLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>

namespace cb {

namespace {

QStringList linesOf(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.split(QLatin1Char('\n'));
}

} // namespace

PrintCommands::PrintCommands(ClipStore& store, const Preferences& prefs, Prompter& prompter, BrowsePanes& browse,
                             ClipViewer& viewer, PrintDialogs& dialogs, QObject* parent)
    : QObject(parent), m_store(store), m_prefs(prefs), m_prompter(prompter), m_browse(browse), m_viewer(viewer),
      m_dialogs(dialogs)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        m_screenDpiX = screen->logicalDotsPerInchX();
        m_screenDpiY = screen->logicalDotsPerInchY();
    }
}

PrintCommands::~PrintCommands() = default;

QPrinter& PrintCommands::printer()
{
    // Made at the first print command: a printer asks the print system for
    // its default device, which no start needs.
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // Our own layout places everything from the paper's edge; portrait,
        // one-inch margins until Page Setup says otherwise.
        m_printer->setFullPage(true);
        m_printer->setPageOrientation(QPageLayout::Portrait);
        m_printer->setPageMargins(QMarginsF(1, 1, 1, 1), QPageLayout::Inch);
        m_printer->setDocName(QString::fromLatin1(kPrintDocumentTitle));
    }
    return *m_printer;
}

PrintCommands::Part PrintCommands::visiblePart() const
{
    switch (m_viewer.currentTab()) {
    case ClipViewer::Tab::Comments: return Part::Comments;
    case ClipViewer::Tab::Clip: return m_viewer.isPictureShown() ? Part::Picture : Part::Text;
    case ClipViewer::Tab::WebBrowser: break;
    }
    return Part::None;
}

bool PrintCommands::reportPrinterError(QPrinter& printer)
{
    QString text = QStringLiteral("The printer could not print the document.");
    if (!printer.outputFileName().isEmpty())
        text = QStringLiteral("Cannot create file ") + printer.outputFileName();
    m_prompter.error(text);
    return false;
}

void PrintCommands::paintPart(QPrinter& printer, Part part)
{
    printer.setDocName(QString::fromLatin1(kPrintDocumentTitle));
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        reportPrinterError(printer);
        return;
    }
    switch (part) {
    case Part::Comments:
        paintCommentLines(painter, printer, linesOf(m_viewer.commentsBox()->toPlainText()),
                          commentFontFrom(m_prefs.commentFont, m_prefs.commentSize), printerDpiY(printer));
        break;
    case Part::Text: {
        PageStyle style = PageStyle::standard();
        style.margins = printer.pageLayout().margins(QPageLayout::Inch);
        paintDocumentPages(painter, printer, *m_viewer.textView()->document(), style);
        break;
    }
    case Part::Picture:
        paintPictureAtScreenSize(painter, printer, m_viewer.pictureView()->image(),
                                 QPoint(printerDpiX(printer) / 2, printerDpiY(printer) / 2), m_screenDpiX,
                                 m_screenDpiY);
        break;
    case Part::None:
        break;
    }
    painter.end();
}

void PrintCommands::printIt(bool preview)
{
    const Part part = visiblePart();
    if (part == Part::None)
        return;
    if (part == Part::Text)
        m_viewer.finishTextLoad(); // the whole text, not the part read so far
    QPrinter& printer = this->printer();
    printer.setDocName(QString::fromLatin1(kPrintDocumentTitle));
    if (preview) {
        m_dialogs.preview(printer, [this, part](QPrinter* p) { paintPart(*p, part); });
        return;
    }
    int pages = 1;
    if (part == Part::Text) {
        PageStyle style = PageStyle::standard();
        style.margins = printer.pageLayout().margins(QPageLayout::Inch);
        pages = documentPageCount(printer, *m_viewer.textView()->document(), style);
    }
    printer.setPrintRange(QPrinter::AllPages);
    if (!m_dialogs.choosePrinter(printer, pages))
        return;
    m_dialogs.beforeJob(printer);
    paintPart(printer, part);
}

void PrintCommands::pageSetup()
{
    m_dialogs.pageSetup(printer());
}

bool PrintCommands::printTextJob(const QTextDocument& doc)
{
    QPrinter& printer = this->printer();
    m_dialogs.beforeJob(printer);
    printer.setDocName(QString::fromLatin1(kPrintDocumentTitle));
    QPainter painter;
    if (!painter.begin(&printer))
        return reportPrinterError(printer);
    paintDocumentPages(painter, printer, doc, PageStyle::plain(QMarginsF(1.0, 1.0, 0.75, 1.0)));
    painter.end();
    return true;
}

bool PrintCommands::printPictureJob(const QImage& image, const QStringList& comments)
{
    QPrinter& printer = this->printer();
    m_dialogs.beforeJob(printer);
    printer.setDocName(QString::fromLatin1(kPrintDocumentTitle));
    QPainter painter;
    if (!painter.begin(&printer))
        return reportPrinterError(printer);
    const int dpiX = printerDpiX(printer), dpiY = printerDpiY(printer);
    painter.drawImage(QPoint(dpiX, dpiY), image);
    if (!comments.isEmpty())
        paintCommentLines(painter, printer, comments, commentFontFrom(m_prefs.commentFont, m_prefs.commentSize),
                          dpiY + image.height() + 30);
    painter.end();
    return true;
}

void PrintCommands::printSelectedClips()
{
    QPrinter& printer = this->printer();
    printer.setPrintRange(QPrinter::AllPages);
    if (!m_dialogs.choosePrinter(printer, 0))
        return;
    const bool withComments = m_prompter.message(MsgIcon::Question, QStringLiteral("Confirm"),
                                                 QStringLiteral("Print comments with each clip ?"),
                                                 MsgButtons::YesNo)
                              == MsgResult::Yes;
    m_viewer.selectTab(ClipViewer::Tab::Clip);

    auto* list = static_cast<ClipListView*>(m_browse.clipList());
    const QList<int> rows = list->selectedRowNumbers();
    const ClipListModel& model = *m_browse.clipModel();
    struct Job {
        qint64 id;
        QString type, name;
    };
    QList<Job> jobs;
    for (int row : rows) {
        const ClipListRow r = model.rowAt(row);
        jobs.append({r.id, r.type.trimmed(), r.name});
    }

    QStringList notPrinted;
    const QFont commentFont = commentFontFrom(m_prefs.commentFont, m_prefs.commentSize);
    for (int i = 0; i < jobs.size(); ++i) {
        const Job& job = jobs.at(i);
        emit statusText(1, QStringLiteral("Printing clip %1 of %2").arg(i + 1).arg(jobs.size()));
        const QByteArray content = readClipBlob(m_store, job.id);
        QStringList comments;
        if (withComments) {
            const QString notes =
                m_store.scalar(QStringLiteral("SELECT NOTES FROM CLIPDATA WHERE ROWID=?"), {job.id}).toString();
            comments = linesOf(notes);
        }
        bool ok = true;
        if (job.type == QLatin1String("Bitmap") || job.type == QLatin1String("Metafile")) {
            PictureBuffer picture;
            const bool loaded = job.type == QLatin1String("Metafile") ? picture.loadMetafileContent(content)
                                                                      : picture.loadBitmapContent(content);
            const QImage image = loaded ? picture.image() : QImage();
            if (image.isNull()) {
                // Never print another clip's picture in its place.
                notPrinted << job.name;
                continue;
            }
            ok = printPictureJob(image, comments);
        } else {
            TextBuffer text;
            text.setRich(true);
            text.loadContent(content);
            std::unique_ptr<QTextDocument> doc(text.document().clone());
            if (withComments) {
                QTextCharFormat fmt;
                fmt.setFont(commentFont);
                fmt.setForeground(Qt::black);
                QTextCursor cursor(doc.get());
                cursor.movePosition(QTextCursor::End);
                for (const QString& line : QStringList{QString(), QStringLiteral("Comments:"), QString()} + comments) {
                    cursor.insertBlock(QTextBlockFormat(), fmt);
                    cursor.insertText(line, fmt);
                }
            }
            ok = printTextJob(*doc);
        }
        if (!ok)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    emit statusText(1, QString());
    if (!notPrinted.isEmpty())
        m_prompter.message(MsgIcon::Warning, QStringLiteral("Cuttlebox"),
                           QStringLiteral("These clips were not printed because their pictures cannot be read:\n")
                               + notPrinted.join(QLatin1Char('\n')),
                           MsgButtons::Ok);
}

} // namespace cb
