// Search Clips: the Find dialog's controls, the five searches over a real
// store, what the list shows for the hits, and the dialog's own behaviour
// (no hits keeps it open, comments switch the viewer's tab).
#include "browse/BrowseIcons.h"
#include "browse/ClipListModel.h"
#include "output/ClipSearch.h"
#include "output/TfrmFind.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/SchemaUpgrade.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace cb;

namespace {

QByteArray rtfOf(const QString& text)
{
    TextBuffer b;
    b.setRich(true);
    b.setPlainText(text, QFont("Arial", 10));
    return b.saveContent();
}

} // namespace

class FindDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        store.open(dir.filePath("cuttlebox.db3"));
        upgradeDatabase(store);
        textAbc = add("plain", "Text", 2, rtfOf("some ABC here"));
        rtfAbc = add("  abc name  ", "RTF", 3, rtfOf("Lower abc text"), "", "notes with html");
        QImage img(4, 4, QImage::Format_RGB32);
        img.fill(Qt::white);
        PictureBuffer p;
        p.setBitmap(img);
        bitmap = add("ABC picture", "Bitmap", 2, p.toBmp());
        files = add("files", "Drop Files", 2, dropFilesText({"/tmp/abc.txt"}).toUtf8());
        linked = add("a%c linked", "Text", 2, rtfOf("nothing"), "http://example.com/x");
    }
    qint64 add(const QString& name, const QString& type, qint64 cat, const QByteArray& content,
               const QString& url = {}, const QString& notes = {})
    {
        ClipRecord r;
        r.catId = cat;
        r.name = name;
        r.size = content.size();
        r.date = "12/16/2026 10:34:05 AM";
        r.window = "Editor";
        r.type = type;
        r.url = url;
        r.notes = notes;
        return insertClip(store, r, content);
    }
    static QList<qint64> ids(const QList<ClipRecord>& hits)
    {
        QList<qint64> out;
        for (const ClipRecord& r : hits)
            out.append(r.rowId);
        return out;
    }
    TfrmFind::Hooks hooks()
    {
        TfrmFind::Hooks h;
        h.currentCategory = [this] { return currentCat; };
        h.prepareTextSearch = [this] { ++prepared; };
        h.showResults = [this](const QList<ClipRecord>& hits) { shown = hits; ++showCalls; };
        h.status = [this](const QString& t) { status.append(t); };
        h.showComments = [this] { ++commentsShown; };
        return h;
    }

    QTemporaryDir dir;
    ClipStore store;
    ScriptedPrompter prompter;
    qint64 textAbc = 0, rtfAbc = 0, bitmap = 0, files = 0, linked = 0;
    qint64 currentCat = 2;
    int prepared = 0, showCalls = 0, commentsShown = 0;
    QList<ClipRecord> shown;
    QStringList status;
};

TEST_F(FindDialog, SearchesByChoiceAndCategory)
{
    struct Case {
        SearchField field;
        QString text;
        std::optional<qint64> cat;
        QList<qint64> expected;
    };
    const QList<Case> cases = {
        {SearchField::Text, "abc", std::nullopt, {textAbc, rtfAbc, files}}, // case ignored, never the bitmap
        {SearchField::Text, "abc", 2, {textAbc, files}},
        {SearchField::Text, "ABC HERE", std::nullopt, {textAbc}},
        {SearchField::Text, "", std::nullopt, {}},
        {SearchField::Name, "a_c", std::nullopt, {rtfAbc, bitmap, linked}}, // "_" is a wildcard
        {SearchField::Name, "a%c", 2, {bitmap, linked}},                   // so is "%"
        {SearchField::Name, "", 3, {rtfAbc}},
        {SearchField::Window, "edit", 3, {rtfAbc}},
        {SearchField::Url, "example.com", std::nullopt, {linked}},
        {SearchField::Comments, "HTML", std::nullopt, {rtfAbc}},
        {SearchField::Name, "'; DROP TABLE CLIPDATA; --", std::nullopt, {}},
        {SearchField::Name, QString::fromUtf16(u"a\0c", 3), std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ids(searchClips(store, c.field, c.text, c.cat)), c.expected);
    }
    EXPECT_EQ(store.scalar("SELECT count(*) FROM CLIPDATA").toInt(), 5);
}

TEST_F(FindDialog, ControlsAndCaptions)
{
    TfrmFind d(store, prompter, hooks());
    EXPECT_EQ(d.windowTitle(), "Find");
    const QStringList captions = {"Text ", "Name ", "Window", "URL     ", "Comments"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d.searchChoice(SearchField(i))->text(), captions[i]);
    EXPECT_TRUE(d.searchChoice(SearchField::Text)->isChecked());
    EXPECT_EQ(d.currentCategoryChoice()->text(), "Current Category");
    EXPECT_EQ(d.allCategoriesChoice()->text(), "All Categories");
    EXPECT_TRUE(d.currentCategoryChoice()->isChecked());
    EXPECT_EQ(d.btnFind()->text(), "Find Now");
    EXPECT_TRUE(d.btnFind()->isDefault());
    EXPECT_EQ(d.btnCancel()->text(), "Cancel");
    EXPECT_GE(d.width(), 305);
    EXPECT_GE(d.height(), 205);
}

TEST_F(FindDialog, HitsGoToTheListAndCloseTheDialog)
{
    TfrmFind d(store, prompter, hooks());
    d.txtFind()->setText("abc");
    d.allCategoriesChoice()->setChecked(true);
    EXPECT_EQ(d.btnFindClick(), 3);
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(ids(shown), (QList<qint64>{textAbc, rtfAbc, files}));
    EXPECT_EQ(status.last(), "Search Results - 3 items        ");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_TRUE(prompter.shown.isEmpty());
    EXPECT_EQ(commentsShown, 0);
}

TEST_F(FindDialog, NoHitsSaysSoAndStaysOpen)
{
    TfrmFind d(store, prompter, hooks());
    d.show();
    d.txtFind()->setText("no such text");
    EXPECT_EQ(d.btnFindClick(), 0);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown[0].text, "No details match your criteria.");
    EXPECT_EQ(prompter.shown[0].icon, MsgIcon::Information);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(showCalls, 1); // the list was cleared
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(status.last(), "Search Results - 0 items        ");
}

TEST_F(FindDialog, CommentHitsSwitchTheViewerToComments)
{
    TfrmFind d(store, prompter, hooks());
    d.searchChoice(SearchField::Comments)->setChecked(true);
    d.allCategoriesChoice()->setChecked(true);
    d.txtFind()->setText("html");
    EXPECT_EQ(d.btnFindClick(), 1);
    EXPECT_EQ(commentsShown, 1);
    EXPECT_EQ(prepared, 0); // no text search, no index work
}

TEST_F(FindDialog, ResultRowsAreTrimmedWithTheirIcons)
{
    ClipListModel model;
    model.loadSearchResults(searchClips(store, SearchField::Name, "", std::nullopt));
    ASSERT_EQ(model.rowCount(), 5);
    EXPECT_TRUE(model.showsSearchResults());
    auto iconImage = [](const QIcon& i) { return i.pixmap(16, 16).toImage(); };
    struct Case {
        qint64 id;
        ClipIconKind kind;
    };
    for (const Case& c : {Case{textAbc, ClipIconKind::Text}, Case{bitmap, ClipIconKind::Bitmap},
                          Case{files, ClipIconKind::DropFiles}, Case{linked, ClipIconKind::Url}}) {
        const int row = model.rowOfClip(c.id);
        ASSERT_GE(row, 0);
        const QIcon icon = model.data(model.index(row, ClipListModel::NameCol), Qt::DecorationRole).value<QIcon>();
        EXPECT_EQ(iconImage(icon), iconImage(clipIcon(c.kind))) << c.id;
    }
    EXPECT_EQ(model.rowAt(model.rowOfClip(rtfAbc)).name, "abc name");
    // A category load ends the results.
    model.load(store, 2, false);
    EXPECT_FALSE(model.showsSearchResults());
}

// A picture of the dialog for a person to look at (CB_SCREENSHOT_DIR).
TEST_F(FindDialog, Screenshot)
{
    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set CB_SCREENSHOT_DIR to write screenshots";
    QDir().mkpath(out);
    TfrmFind d(store, prompter, hooks());
    d.txtFind()->setText("invoice");
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    EXPECT_TRUE(d.grab().save(QDir(out).filePath("find-clips.png")));
}
