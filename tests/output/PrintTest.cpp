// Printing to PDF files and reading them back with poppler-utils.
#include "OutputFixture.h"

#include "output/PagePainting.h"
#include "output/PrintCommands.h"
#include "output/PrintDialogs.h"
#include "viewer/ClipTextView.h"
#include "viewer/PictureView.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>

using namespace cb;
using namespace outputtest;

namespace {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString pdfText(const QString& file) { return run("pdftotext", {"-layout", file, "-"}); }

int pdfPages(const QString& file)
{
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// Words with their boxes (points from the top-left), in reading order.
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};
QList<Word> pdfWords(const QString& file)
{
    const QString html = run("pdftotext", {"-bbox", file, "-"});
    QList<Word> out;
    static const QRegularExpression re(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                    m.captured(4).toDouble()});
    }
    return out;
}

// Where the red pixels are on page 1, rendered at the given resolution.
QRect redArea(const QString& file, int dpi)
{
    const QString prefix = file + QStringLiteral(".page");
    run("pdftoppm", {"-r", QString::number(dpi), "-png", "-f", "1", "-l", "1", "-singlefile", file, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    QRect area;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                area = area.united(QRect(x, y, 1, 1));
        }
    return area;
}

// Answers every dialog and gives every print job its own PDF file.
class PdfDialogs : public PrintDialogs {
public:
    explicit PdfDialogs(QString folder) : m_folder(std::move(folder)) {}
    bool choosePrinter(QPrinter& printer, int pageCount) override
    {
        lastPageCount = pageCount;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(resolution);
        return accept;
    }
    void preview(QPrinter& printer, const std::function<void(QPrinter*)>& paint) override
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(resolution);
        printer.setOutputFileName(m_folder + QStringLiteral("/preview.pdf"));
        paint(&printer);
        ++previews;
    }
    bool pageSetup(QPrinter& printer) override
    {
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    }
    void beforeJob(QPrinter& printer) override
    {
        jobs << m_folder + jobFolder + QStringLiteral("/job%1.pdf").arg(jobs.size() + 1);
        printer.setOutputFileName(jobs.last());
    }
    QString previewFile() const { return m_folder + QStringLiteral("/preview.pdf"); }

    bool accept = true;
    int resolution = 600;
    int lastPageCount = -1;
    int previews = 0;
    QStringList jobs;
    QString jobFolder; // below the test's folder

private:
    QString m_folder;
};

} // namespace

class PrintTest : public OutputTest {
protected:
    std::unique_ptr<PdfDialogs> dialogs;
    std::unique_ptr<PrintCommands> print;
    void SetUp() override
    {
        OutputTest::SetUp();
        prefs.commentFont = QStringLiteral("DejaVu Serif");
        prefs.commentSize = 12;
        start();
        dialogs = std::make_unique<PdfDialogs>(dir.path());
        print = std::make_unique<PrintCommands>(store, prefs, prompter, *panes, *viewer, *dialogs);
        print->setScreenDpi(96, 96);
    }
    void setNotes(qint64 id, const QString& notes)
    {
        store.exec(QStringLiteral("UPDATE CLIPDATA SET NOTES=? WHERE ROWID=?"), {notes, id});
    }
    void show(qint64 id)
    {
        reload();
        list()->selectSingleRow(rowOf(id));
        ASSERT_EQ(viewer->shownClipId(), id);
    }
};

TEST_F(PrintTest, SelectedClipsWithoutCommentsAreOneJobEach)
{
    const qint64 a = addText("alpha", "alpha text");
    const qint64 p = addBitmap("pic", {40, 30});
    const qint64 b = addText("beta", "beta text");
    setNotes(a, "note of alpha");
    reload();
    selectRows({rowOf(a), rowOf(p), rowOf(b)});
    prompter.answers.enqueue(MsgResult::No);
    print->printSelectedClips();

    ASSERT_EQ(dialogs->jobs.size(), 3);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, QStringLiteral("Print comments with each clip ?"));
    EXPECT_EQ(prompter.shown[0].buttons, MsgButtons::YesNo);
    // Newest first: beta, pic, alpha.
    EXPECT_TRUE(pdfText(dialogs->jobs[0]).contains("beta text"));
    EXPECT_TRUE(redArea(dialogs->jobs[1], 100).isValid());
    EXPECT_TRUE(pdfText(dialogs->jobs[2]).contains("alpha text"));
    for (const QString& job : dialogs->jobs) {
        EXPECT_FALSE(pdfText(job).contains("Comments:")) << job.toStdString();
        EXPECT_EQ(pdfPages(job), 1);
        EXPECT_TRUE(run("pdfinfo", {job}).contains("Cuttlebox Document"));
    }
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Clip);
}

TEST_F(PrintTest, SelectedClipsWithCommentsEndWithTheCommentsSection)
{
    const qint64 a = addText("alpha", "alpha text");
    setNotes(a, "second note\r\nthird note");
    reload();
    selectRows({rowOf(a)});
    prompter.answers.enqueue(MsgResult::Yes);
    print->printSelectedClips();
    ASSERT_EQ(dialogs->jobs.size(), 1);
    const QString text = pdfText(dialogs->jobs[0]);
    const QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 6) << text.toStdString();
    EXPECT_TRUE(lines[0].contains("alpha text"));
    EXPECT_TRUE(lines[1].trimmed().isEmpty());
    EXPECT_EQ(lines[2].trimmed(), QStringLiteral("Comments:"));
    EXPECT_TRUE(lines[3].trimmed().isEmpty());
    EXPECT_EQ(lines[4].trimmed(), QStringLiteral("second note"));
    EXPECT_EQ(lines[5].trimmed(), QStringLiteral("third note"));
    // The section is in the comment font; the clip's own text is not.
    const QString fonts = run("pdffonts", {dialogs->jobs[0]});
    EXPECT_TRUE(fonts.contains("DejaVuSerif")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("Liberation") || fonts.contains("Arial") || fonts.contains("DejaVuSans"))
        << fonts.toStdString();
}

TEST_F(PrintTest, AClipWhosePictureCannotBeReadIsSkippedAndNamed)
{
    const qint64 good = addBitmap("good pic", {20, 20});
    const qint64 bad = addClip("broken pic", QByteArray(300, '\x7f'), "Bitmap");
    reload();
    selectRows({rowOf(good), rowOf(bad)});
    prompter.answers.enqueue(MsgResult::No);
    print->printSelectedClips();
    EXPECT_EQ(dialogs->jobs.size(), 1);
    ASSERT_EQ(prompter.shown.size(), 2);
    EXPECT_TRUE(prompter.lastText().contains("broken pic"));
}

TEST_F(PrintTest, CancelledPrintDialogPrintsNothing)
{
    const qint64 a = addText("alpha", "alpha text");
    reload();
    selectRows({rowOf(a)});
    dialogs->accept = false;
    print->printSelectedClips();
    show(a);
    print->printIt(false);
    EXPECT_TRUE(dialogs->jobs.isEmpty());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(PrintTest, CommentsPreviewPutsLinesFourThirdsOfAFontHeightApart)
{
    const qint64 a = addText("alpha", "alpha text");
    show(a);
    viewer->selectTab(ClipViewer::Tab::Comments);
    viewer->commentsBox()->setPlainText("lineone\nlinetwo\nlinethree");
    print->printIt(true);
    ASSERT_EQ(dialogs->previews, 1);
    const QList<Word> words = pdfWords(dialogs->previewFile());
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[0].text, QStringLiteral("lineone"));
    EXPECT_NEAR(words[0].xMin, 72.0, 1.5); // one inch from the left
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    const QFont font = commentFontFrom(prefs.commentFont, prefs.commentSize);
    const int h = QFontMetrics(QFont(font, &printer), &printer).height();
    const double step = (h + h / 3) * 72.0 / 600.0;
    EXPECT_NEAR(words[1].yMin - words[0].yMin, step, 0.5);
    EXPECT_NEAR(words[2].yMin - words[0].yMin, 2 * step, 0.5);
    EXPECT_NEAR(words[0].yMin, 72.0, 4.0); // the first line's top at one inch
    EXPECT_FALSE(pdfText(dialogs->previewFile()).contains("alpha text"));
}

TEST_F(PrintTest, PictureKeepsItsScreenSizeFromHalfAnInch)
{
    const qint64 p = addBitmap("pic", {96, 48});
    show(p);
    ASSERT_TRUE(viewer->isPictureShown());
    print->printIt(false);
    ASSERT_EQ(dialogs->jobs.size(), 1);
    // At 100 dpi: from 50 px (half an inch), 100 px (one inch) wide.
    const QRect area = redArea(dialogs->jobs[0], 100);
    EXPECT_NEAR(area.left(), 50, 1);
    EXPECT_NEAR(area.top(), 50, 1);
    EXPECT_NEAR(area.width(), 100, 2);
    EXPECT_NEAR(area.height(), 50, 2);
}

TEST_F(PrintTest, LongTextPrintsNumberedPages)
{
    QStringList lines;
    for (int i = 1; i <= 120; ++i)
        lines << QStringLiteral("line number %1").arg(i);
    const qint64 t = addText("long", lines.join('\n'));
    show(t);
    print->printIt(false);
    ASSERT_EQ(dialogs->jobs.size(), 1);
    const int pages = pdfPages(dialogs->jobs[0]);
    EXPECT_GE(pages, 2);
    EXPECT_EQ(dialogs->lastPageCount, pages); // the print dialog offers 1 .. page count
    const QString text = pdfText(dialogs->jobs[0]);
    EXPECT_TRUE(text.contains("Page 1"));
    EXPECT_TRUE(text.contains("Page 2"));
    EXPECT_TRUE(text.contains("line number 120"));
    // The number sits at the bottom right, inside the right margin.
    for (const Word& w : pdfWords(dialogs->jobs[0]))
        if (w.text == QLatin1String("Page")) {
            EXPECT_GT(w.yMin, 11 * 72 - 72);
            EXPECT_LT(w.xMax, 8.5 * 72 - 72 + 40);
        }
}

TEST_F(PrintTest, WebTabPrintsNothing)
{
    const qint64 a = addText("alpha", "alpha text");
    show(a);
    if (!viewer->webBrowserAvailable())
        GTEST_SKIP() << "no embedded browser here";
    viewer->selectTab(ClipViewer::Tab::WebBrowser);
    print->printIt(false);
    EXPECT_TRUE(dialogs->jobs.isEmpty());
}

TEST_F(PrintTest, PreviewWindowScreenshot)
{
    const qint64 a = addText("alpha", "A clip shown in the print preview.\nSecond line.");
    show(a);
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    QPrintPreviewDialog dialog(&printer);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&](QPrinter* p) {
        QPainter painter(p);
        paintDocumentPages(painter, *p, *viewer->textView()->document(), PageStyle::standard());
    });
    dialog.resize(700, 800);
    dialog.show();
    QCoreApplication::processEvents();
    const QString shots = qEnvironmentVariable("CB_SCREENSHOTS");
    if (!shots.isEmpty())
        dialog.grab().save(shots + QStringLiteral("/print-preview.png"));
    dialog.close();
}

TEST_F(PrintTest, PictureJobWithCommentsWritesThemBelowThePicture)
{
    const qint64 p = addBitmap("pic", {200, 100});
    setNotes(p, "below the picture");
    reload();
    selectRows({rowOf(p)});
    prompter.answers.enqueue(MsgResult::Yes);
    print->printSelectedClips();
    ASSERT_EQ(dialogs->jobs.size(), 1);
    const QRect red = redArea(dialogs->jobs[0], 100);
    EXPECT_NEAR(red.left(), 100, 1); // one inch: the picture at its own pixel size
    QList<Word> words = pdfWords(dialogs->jobs[0]);
    ASSERT_EQ(words.size(), 3);
    EXPECT_EQ(words[0].text, QStringLiteral("below"));
    // Under the picture: 1 inch + 100 printer pixels + 30, in points.
    EXPECT_NEAR(words[0].yMin, 72.0 + (100 + 30) * 72.0 / 600, 4.0);
    EXPECT_FALSE(pdfText(dialogs->jobs[0]).contains("Comments:"));
}

TEST_F(PrintTest, PageSetupIsKeptForTheRun)
{
    const qint64 a = addText("alpha", "alpha text");
    show(a);
    print->pageSetup();
    print->printIt(false);
    print->printIt(false);
    ASSERT_EQ(dialogs->jobs.size(), 2);
    for (const QString& job : dialogs->jobs) {
        const QRegularExpressionMatch m =
            QRegularExpression("Page size:\\s+([\\d.]+) x ([\\d.]+)").match(run("pdfinfo", {job}));
        ASSERT_TRUE(m.hasMatch());
        EXPECT_GT(m.captured(1).toDouble(), m.captured(2).toDouble()) << job.toStdString(); // landscape
    }
}

TEST_F(PrintTest, APrinterThatCannotStartSaysSo)
{
    const qint64 a = addText("alpha", "alpha text");
    show(a);
    dialogs->jobFolder = QStringLiteral("/no/such/folder");
    print->printIt(false);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Error);
    EXPECT_TRUE(prompter.lastText().startsWith("Cannot create file ")) << prompter.lastText().toStdString();
}
