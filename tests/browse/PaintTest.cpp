// Paints the tree and the list as a user sees them. With CB_SCREENSHOT_DIR
// set, the pictures are written there for a look.
#include "BrowseFixture.h"

#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QSplitter>

using namespace cb;
using browsetest::BrowseTest;

TEST_F(BrowseTest, TreeAndListPaintWithOddNames)
{
    start();
    const qint64 work = addCategory("Work", 0);
    addCategory("Invoices 'Q3' \"draft\"", work);
    addCategory(QString::fromUtf8("\u05e4\u05e8\u05d5\u05d9\u05e7\u05d8 RTL name"), work);
    addCategory(QString(10000, QChar(u'L')), 0);
    addCategory("Two\nlines", 0);
    addClip(work, "Meeting notes for Monday", 1532);
    addClip(work, "Screenshot 2026-12-16", 204800, {}, "Bitmap");
    addClip(work, "Chart", 9120, {}, "Metafile");
    addClip(work, "/home/me/report.pdf", 21, {}, "Drop Files");
    const qint64 web = addClip(work, "Qt documentation", 88, {}, "RTF", "1A");
    store.exec("UPDATE CLIPDATA SET URL='https://doc.qt.io/qt-6/qtreeview.html', Window='Qt 6 - Mozilla Firefox' WHERE ROWID=?", {web});
    addClip(work, QString(10000, QChar(u'w')) + "\n" + QString::fromUtf8("\u0645\u0631\u062d\u0628\u0627"), 10001);
    store.exec("DELETE FROM CATS");
    start();
    tree()->expandAll();
    selectCategory(work);
    list()->selectionModel()->select(clips().index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    QSplitter splitter;
    splitter.addWidget(tree());
    splitter.addWidget(list());
    splitter.resize(1000, 300);
    splitter.setSizes({220, 780});
    splitter.show();
    const QImage treeShot = tree()->grab().toImage();
    const QImage listShot = list()->grab().toImage();
    EXPECT_FALSE(treeShot.isNull());
    EXPECT_FALSE(listShot.isNull());
    EXPECT_EQ(list()->header()->sectionSize(ClipListModel::NameCol), 260);

    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (!out.isEmpty()) {
        QDir().mkpath(out);
        treeShot.save(out + "/browse-tree.png");
        listShot.save(out + "/browse-list.png");
        splitter.grab().save(out + "/browse-panes.png");
    }
    splitter.hide();
    tree()->setParent(window.get());
    list()->setParent(window.get());
}
