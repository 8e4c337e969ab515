#include "OutputFixture.h"

#include "output/FileCommands.h"
#include "output/ListExport.h"
#include "platform/QtPrompter.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace cb;
using namespace outputtest;

namespace {

// A fixed table: the hard cases of cell texts in one place.
ExportTable sampleTable()
{
    ExportTable t;
    t.captions = {"Name", "Size", "Date", "Window", "Type", "URL", "Hotkey", ""};
    t.widths = {200, 50, 120, 150, 60, 180, 60, 0};
    t.displayOrder = {0, 1, 2, 3, 4, 5, 6, 7};
    t.headerColor = QColor(0xB4, 0xB4, 0xB4);
    t.cellColor = Qt::white;
    auto row = [](QStringList texts) {
        std::vector<ExportCell> cells;
        for (const QString& s : texts)
            cells.push_back({s});
        return cells;
    };
    t.rows.push_back(row({"plain name", "12", "3/4/26 10:11 AM", "Editor", "Text", "", "", "7"}));
    t.rows.push_back(row({QStringLiteral("tab\there \"quoted\""), "5", "3/4/26 10:12 AM",
                          QStringLiteral("line\r\nbreak <b>&</b>"), "RTF", "https://example.com/a?b=1&c=2",
                          "Ctrl+1", "8"}));
    t.rows[1][5].textColor = QColor(0, 0, 255);
    t.rows[1][5].underline = true;
    t.rows.push_back(row({QStringLiteral("<script>alert(1)</script><BR>x"), "0", "3/4/26 10:13 AM",
                          QStringLiteral("nul\u0000here"), "Bitmap", "javascript://%0aalert(1)", "", "9"}));
    t.icons = {8, 10, 10};
    return t;
}

QString golden(const QString& name) { return cbtest::dataDir() + QStringLiteral("/output/") + name; }

void expectGolden(const QByteArray& actual, const QString& name)
{
    if (qEnvironmentVariableIsSet("CB_UPDATE_GOLDEN")) {
        QFile f(golden(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(actual);
    }
    EXPECT_EQ(actual, readAll(golden(name))) << name.toStdString();
}

} // namespace

TEST(ExportFormats, MatchTheirGoldenFilesByteForByte)
{
    const ExportTable t = sampleTable();
    expectGolden(exportListFile(t), QStringLiteral("export.txt"));
    expectGolden(exportDelimited(t), QStringLiteral("export.csv"));
    expectGolden(exportHtml(t), QStringLiteral("export.htm"));
}

TEST(ExportFormats, HtmlNeverCarriesMarkupFromACellOrAnUnsafeLink)
{
    const QString html = QString::fromUtf8(exportHtml(sampleTable()));
    EXPECT_FALSE(html.contains(QLatin1String("<script>")));
    EXPECT_TRUE(html.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_FALSE(html.contains(QLatin1String("HREF=javascript")));
    EXPECT_FALSE(html.contains(QChar(0)));
    EXPECT_TRUE(html.contains(QLatin1String(
        "<font color=\"#0000FF\"><U><A HREF=https://example.com/a?b=1&amp;c=2>example.com/a?b=1&amp;c=2</A></U></font>")));
    // Each line ends in CR LF, and no cell text breaks a line.
    const QStringList lines = html.split(QLatin1String("\r\n"));
    EXPECT_EQ(lines.size(), 1 + 1 + 10 + 3 * 10 + 1 + 1);
    for (const QString& l : lines)
        EXPECT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r'))) << l.toStdString();
}

TEST(ExportFormats, EmptyListGivesOnlyTheListFileHead)
{
    ExportTable t = sampleTable();
    t.rows.clear();
    t.icons.clear();
    EXPECT_TRUE(exportDelimited(t).isEmpty());
    EXPECT_TRUE(exportHtml(t).isEmpty());
    const QString txt = fromUtf16le(exportListFile(t));
    EXPECT_EQ(txt, QStringLiteral("8,0\r\ncw 0,200\r\ncw 1,50\r\ncw 2,120\r\ncw 3,150\r\ncw 4,60\r\ncw 5,180\r\n"
                                  "cw 6,60\r\ncw 7,0\r\n"));
}

TEST(ExportFormats, ListFileCellTextRules)
{
    struct Case { const char16_t* in; const char16_t* out; };
    const Case cases[] = {
        {u"a<BR>b", u"a\t\bb"},
        {u"a<hr>b", u"a\t\bb"},
        {u"<b>bold</b>", u"bold"},
        {u"cr\rlf\n", u"cr\tlf\b"},
        {u"1 < 2", u"1 < 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listFileCellText(QString::fromUtf16(c.in)), QString::fromUtf16(c.out));
}

TEST(ExportFormats, DelimitedFollowsTheDisplayedColumnOrder)
{
    ExportTable t = sampleTable();
    t.displayOrder = {7, 0, 1, 2, 3, 4, 5, 6};
    const QString csv = fromUtf16le(exportDelimited(t));
    EXPECT_TRUE(csv.startsWith(QLatin1String("7\tplain name\t12\t")));
}

TEST(ExportFormats, ExtensionPicksTheFormatWithoutRegardToCase)
{
    EXPECT_EQ(exportFormatFor("a/list.TXT"), ExportFormat::List);
    EXPECT_EQ(exportFormatFor("list.txt"), ExportFormat::List);
    EXPECT_EQ(exportFormatFor("list.Csv"), ExportFormat::Delimited);
    EXPECT_EQ(exportFormatFor("list.htm"), ExportFormat::Html);
    EXPECT_EQ(exportFormatFor("list.HTML"), ExportFormat::Html);
    EXPECT_EQ(exportFormatFor("list.xls"), ExportFormat::None);
    EXPECT_EQ(exportFormatFor("list"), ExportFormat::None);
}

class ExportCommand : public OutputTest {
protected:
    std::unique_ptr<FileCommands> files;
    void SetUp() override
    {
        OutputTest::SetUp();
        start();
        files = std::make_unique<FileCommands>(store, prefs, prompter, *creator, editCache, *panes, *viewer);
    }
    void exportTo(const QString& file)
    {
        prompter.paths.enqueue(file);
        files->exportCategoryList();
    }
};

TEST_F(ExportCommand, ThreeClipsAsCsvTxtAndHtml)
{
    addText(QStringLiteral("first"), "one");
    addText(QStringLiteral("with\ttab"), "two");
    addClip(QStringLiteral("third"), textContent("three"), "Text", QStringLiteral("http://example.com/x"));
    reload();
    ASSERT_EQ(panes->clipModel()->rowCount(), 3);

    exportTo(path("list.csv"));
    const QStringList lines = fromUtf16le(readAll(path("list.csv"))).split(QLatin1String("\r\n"));
    ASSERT_EQ(lines.size(), 4); // three rows and the end after the last CR LF
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_TRUE(lines[0].startsWith(QLatin1String("third\t")));
    EXPECT_EQ(lines[0].split(QLatin1Char('\t')).size(), 8);
    EXPECT_EQ(lines[2].split(QLatin1Char('\t')).size(), 8);
    EXPECT_TRUE(lines[1].startsWith(QLatin1String("\"with\ttab\"\t"))) << lines[1].toStdString();
    // Dates as the list shows them.
    const QString shownDate =
        panes->clipModel()->data(panes->clipModel()->index(0, ClipListModel::DateCol), Qt::DisplayRole).toString();
    EXPECT_EQ(lines[0].split(QLatin1Char('\t'))[2], shownDate);
    EXPECT_NE(shownDate, clipDateText(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12))));
    EXPECT_EQ(readAll(path("list.csv")).left(2), QByteArray("\xFF\xFE"));

    exportTo(path("list.txt"));
    const QString txt = fromUtf16le(readAll(path("list.txt")));
    EXPECT_TRUE(txt.startsWith(QLatin1String("8,3\r\ncw 0,"))) << txt.left(20).toStdString();
    // The linked row shows the URL icon; the ROWID column is hidden, width 0.
    EXPECT_TRUE(txt.contains(QLatin1String("0,0,10,third\r\n")));
    EXPECT_TRUE(txt.contains(QLatin1String("cw 7,0\r\n")));

    exportTo(path("list.HTM"));
    const QString html = QString::fromUtf8(readAll(path("list.HTM")));
    // The code page is declared before the table.
    EXPECT_TRUE(html.startsWith(QLatin1String("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
                                              "<table border=\"1\" cellspacing=\"0\" width=\"100%\">\r\n<tr>\r\n")));
    EXPECT_TRUE(html.contains(QLatin1String("<A HREF=http://example.com/x>example.com/x</A>")));
    EXPECT_TRUE(html.endsWith(QLatin1String("</table><p>\r\n")));

    prefs.disableUrls = true;
    exportTo(path("nolinks.htm"));
    EXPECT_FALSE(QString::fromUtf8(readAll(path("nolinks.htm"))).contains(QLatin1String("<A HREF")));
}

TEST_F(ExportCommand, ListFileNumbersEachRowsIconByTheImageList)
{
    addClip(QStringLiteral("text"), textContent("a"), "Text");
    addClip(QStringLiteral("rich"), textContent("b"), "RTF");
    addClip(QStringLiteral("picture"), textContent("c"), "Bitmap");
    addClip(QStringLiteral("files"), textContent("d"), "Drop Files");
    addClip(QStringLiteral("drawing"), textContent("e"), "Metafile");
    addClip(QStringLiteral("linked picture"), textContent("f"), "Bitmap", QStringLiteral("https://example.com/"));
    reload();
    ASSERT_EQ(panes->clipModel()->rowCount(), 6);
    exportTo(path("icons.txt"));
    const QString txt = fromUtf16le(readAll(path("icons.txt")));
    struct Row { const char* name; const char* icon; };
    const Row rows[] = {{"text", "8"}, {"rich", "8"}, {"picture", "9"}, {"files", "16"}, {"drawing", "17"},
                        {"linked picture", "10"}};
    for (const Row& r : rows) {
        // "0,<row>,<icon>,<name>"
        const QRegularExpression line(QStringLiteral("(^|\n)0,\\d+,(-?\\d+),%1\r\n").arg(QLatin1String(r.name)));
        const QRegularExpressionMatch m = line.match(txt);
        ASSERT_TRUE(m.hasMatch()) << r.name;
        EXPECT_EQ(m.captured(2), QLatin1String(r.icon)) << r.name;
    }
}

TEST_F(ExportCommand, TheSaveDialogAddsTheChosenTypesExtension)
{
    addText(QStringLiteral("first"), "one");
    reload();
    QtPrompter real;
    FileCommands withDialog(store, prefs, real, *creator, editCache, *panes, *viewer);
    struct Case {
        const char* typed;
        const char* type;     // the type chosen in the dialog
        const char* written;  // the file that appears
        const char* startsAs; // its first bytes
    };
    const Case cases[] = {
        {"as-csv", "CSV File (*.csv *.CSV)", "as-csv.csv", "\xFF\xFE" "f"},
        {"as-html", "HTML File (*.htm *.HTM *.html *.HTML)", "as-html.htm", "<meta"},
        {"as-text", "Text File (*.txt *.TXT)", "as-text.txt", "\xFF\xFE" "8"},
        // A name typed with an extension keeps it, whatever the type says.
        {"typed.csv", "Text File (*.txt *.TXT)", "typed.csv", "\xFF\xFE" "f"},
    };
    for (const Case& c : cases) {
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dlg) << c.typed;
            dlg->setDirectory(dir.path());
            // The type chosen as a user does, in the dialog's list of types.
            auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_TRUE(types);
            const int wanted = types->findText(QString::fromLatin1(c.type));
            ASSERT_GE(wanted, 0) << c.type;
            while (types->currentIndex() < wanted)
                QTest::keyClick(types, Qt::Key_Down);
            while (types->currentIndex() > wanted)
                QTest::keyClick(types, Qt::Key_Up);
            dlg->selectFile(QString::fromLatin1(c.typed));
            static_cast<QDialog*>(dlg)->accept(); // as the Save button does
        });
        withDialog.exportCategoryList();
        const QByteArray bytes = readAll(path(c.written));
        EXPECT_TRUE(bytes.startsWith(QByteArray(c.startsAs))) << c.written;
    }
    EXPECT_FALSE(QFileInfo::exists(path("as-csv")));
    EXPECT_EQ(withFilterExtension("/a/list", "CSV File (*.csv *.CSV)"), "/a/list.csv");
    EXPECT_EQ(withFilterExtension("/a.d/list", "All Files (*)"), "/a.d/list");
    EXPECT_EQ(withFilterExtension("/a.d/list.TXT", "CSV File (*.csv *.CSV)"), "/a.d/list.TXT");
}

TEST_F(ExportCommand, EmptyListWritesOnlyTheListFile)
{
    ASSERT_EQ(panes->clipModel()->rowCount(), 0);
    exportTo(path("e.csv"));
    exportTo(path("e.htm"));
    exportTo(path("e.txt"));
    EXPECT_FALSE(QFileInfo::exists(path("e.csv")));
    EXPECT_FALSE(QFileInfo::exists(path("e.htm")));
    const QStringList lines = fromUtf16le(readAll(path("e.txt"))).split(QLatin1String("\r\n"));
    EXPECT_EQ(lines.first(), QStringLiteral("8,0"));
    EXPECT_EQ(lines.size(), 1 + 8 + 1);
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(ExportCommand, UnknownExtensionOrCancelWritesNothingAndSaysNothing)
{
    addText(QStringLiteral("a"), "a");
    reload();
    exportTo(path("list.xls"));
    prompter.paths.enqueue(std::nullopt);
    files->exportCategoryList();
    EXPECT_EQ(QDir(dir.path()).entryList({"list*"}, QDir::Files), QStringList());
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(ExportCommand, UnwritableFileGivesTheMessageAndKeepsTheOldFile)
{
    addText(QStringLiteral("a"), "a");
    reload();
    const QString missing = path("no/such/folder/list.csv");
    exportTo(missing);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.lastText(), QStringLiteral("Cannot create file ") + missing);

    // Over a file that cannot be replaced, the old one stays as it was.
    QDir(dir.path()).mkdir("ro");
    const QString blocked = path("ro/list.csv");
    QDir(dir.path()).mkdir("ro/list.csv"); // a folder where the file would go
    exportTo(blocked);
    EXPECT_EQ(prompter.shown.size(), 2);
    EXPECT_TRUE(QFileInfo(blocked).isDir());
}

TEST_F(ExportCommand, HostileNamesKeepEachFormatsRules)
{
    const QString longName(10000, QLatin1Char('x'));
    const QString listed = longName.left(4096); // as much as the list holds of a cell
    addText(QStringLiteral("q\"uote\r\nline<script>x</script>"), "a");
    addText(longName, "b");
    addClip(QStringLiteral("nul\u0000in"), textContent("c"), "Text", QStringLiteral("javascript://alert(1)"),
            QStringLiteral("win\tdow"));
    reload();

    exportTo(path("h.csv"));
    const QString csv = fromUtf16le(readAll(path("h.csv")));
    // The quoted CR LF is inside one field; the rows are still three.
    EXPECT_TRUE(csv.contains(QLatin1String("\"q\"\"uote\r\nline<script>x</script>\"")));
    EXPECT_TRUE(csv.contains(QLatin1Char('\n') + listed + QLatin1Char('\t')));
    EXPECT_TRUE(csv.contains(QLatin1String("\"win\tdow\"")));

    exportTo(path("h.htm"));
    const QString html = QString::fromUtf8(readAll(path("h.htm")));
    EXPECT_FALSE(html.contains(QLatin1String("<script>")));
    EXPECT_FALSE(html.contains(QLatin1String("HREF=javascript")));
    EXPECT_TRUE(html.contains(QLatin1Char('>') + listed + QLatin1Char('<')));
    EXPECT_EQ(html.count(QLatin1String("<tr>")), 4);

    exportTo(path("h.txt"));
    const QString txt = fromUtf16le(readAll(path("h.txt")));
    EXPECT_TRUE(txt.contains(QStringLiteral("0,0,10,nul\u0000in\r\n")));
    EXPECT_TRUE(txt.contains(QStringLiteral("q\"uote\t\blinex\r\n")));
    EXPECT_TRUE(txt.contains(QLatin1Char(',') + listed + QLatin1Char('\r')));
}
