// Writes pictures of the viewer for a person to look at, when
// CB_SCREENSHOT_DIR names a folder; skipped otherwise.
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "viewer/ClipViewer.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace cb;

TEST(ViewerScreenshot, TextAndPictureClips)
{
    const QString out = qEnvironmentVariable("CB_SCREENSHOT_DIR");
    if (out.isEmpty())
        GTEST_SKIP() << "set CB_SCREENSHOT_DIR to write screenshots";
    QDir().mkpath(out);

    QTemporaryDir dir;
    ClipStore store;
    store.open(dir.filePath("cuttlebox.db3"));
    upgradeDatabase(store);
    SessionState session;
    Preferences prefs;
    prefs.imageScale = qEnvironmentVariableIntValue("CB_SCREENSHOT_SCALE");
    ScriptedPrompter prompter;
    ClipViewer viewer(store, session, prefs, prompter);
    viewer.resize(640, 360);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));

    ClipRecord r;
    r.catId = 2;
    r.name = "clip";
    r.date = "12/16/2026 10:00:00";
    r.type = "RTF";
    r.notes = "Checked with \"Jo\" on Monday.\nSee the wiki too.";
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs24 "
        "{\\b Release notes}\\par Version 2.1 fixes {\\i three} bugs. See http://example.com/notes for details."
        "\\par {\\cf1 Red text} and normal text.\\par}";
    const qint64 text = insertClip(store, r, rtf);

    QImage img(900, 600, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 900, 600);
    g.setColorAt(0, Qt::darkBlue);
    g.setColorAt(1, Qt::yellow);
    p.fillRect(img.rect(), g);
    p.setPen(QPen(Qt::white, 8));
    p.drawEllipse(QPoint(450, 300), 200, 200);
    p.end();
    QByteArray bmp;
    QBuffer buf(&bmp);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "BMP");
    r.type = "Bitmap";
    const qint64 pic = insertClip(store, r, bmp);

    viewer.showClip(text);
    QTest::qWait(50);
    EXPECT_TRUE(viewer.grab().save(QDir(out).filePath("viewer-text.png")));
    viewer.showClip(pic);
    QTest::qWait(50);
    EXPECT_TRUE(viewer.grab().save(QDir(out).filePath("viewer-picture.png")));
    viewer.selectTab(ClipViewer::Tab::Comments);
    QTest::qWait(50);
    EXPECT_TRUE(viewer.grab().save(QDir(out).filePath("viewer-comments.png")));
    if (viewer.webBrowserAvailable()) {
        viewer.setDataFolder(dir.path());
        viewer.showStartPage();
        viewer.selectTab(ClipViewer::Tab::WebBrowser);
        QTest::qWait(3000);
        EXPECT_TRUE(viewer.grab().save(QDir(out).filePath("viewer-web.png")));
    }
}
