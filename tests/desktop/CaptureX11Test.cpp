// Capture on the real X server: another program (xclip or our offer helper)
// takes the clipboard while a window of known title has the focus, and the
// clip lands in a real database file.
#include "BuiltPrograms.h"
#include "PlatformX11World.h"
#include "TestSupport.h"

#include "CaptureParts.h"
#include "capture/CapturePause.h"
#include "store/ClipDate.h"
#include "paste/ClipPaster.h"
#include "store/ClipRows.h"
#include "store/ContentBuffers.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace cbtest {
namespace {

const QString kTitle = QStringLiteral("Capture Target – Notes");

class CaptureX11 : public ::testing::Test, protected CaptureParts {
protected:
    void SetUp() override
    {
        world = std::make_unique<X11World>();
        if (!world->x11.isAvailable())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(dir.isValid());
        openStore();
        target = world->openTarget(kTitle);
        ASSERT_NE(target, 0u);
        startCycle(world->x11);
    }

    void TearDown() override
    {
        cycle.reset();
        for (QProcess* p : std::as_const(offers)) {
            if (p->state() != QProcess::NotRunning) {
                p->kill(); // by its own PID
                p->waitForFinished(2000);
            }
            delete p;
        }
        offers.clear();
    }

    qint64 clipCount() const { return store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")).toLongLong(); }
    QList<cb::ClipRecord> clips() const { return cb::clipsInCategory(store, kDefaultCat); }

    // Runs fn, then waits for the capture cycle it causes to finish.
    bool changeAndWait(const std::function<bool()>& fn)
    {
        const quint64 before = cycle->cyclesRun();
        if (!fn())
            return false;
        return waitFor([&] { return cycle->cyclesRun() > before && !cycle->isRunning(); }, 8000);
    }
    bool xclip(const QString& type, const QByteArray& data)
    {
        return changeAndWait([&] { return world->offerExternally(type, data); });
    }
    // Several targets at once, from our helper program.
    bool offer(const QList<QPair<QString, QByteArray>>& formats)
    {
        return changeAndWait([&] {
            QStringList args;
            for (const auto& f : formats) {
                const QString file = dir.filePath(QStringLiteral("offer%1").arg(++files));
                QFile out(file);
                if (!out.open(QIODevice::WriteOnly))
                    return false;
                out.write(f.second);
                out.close();
                args << f.first << file;
            }
            auto* p = new QProcess;
            offers.append(p);
            p->start(cb::test::offerAppProgram(), args);
            QByteArray said;
            return waitFor([&] {
                said += p->readAllStandardOutput();
                return said.contains("READY") || p->state() == QProcess::NotRunning;
            }) && said.contains("READY");
        });
    }

    std::unique_ptr<X11World> world;
    cb::WindowId target = 0;
    QList<QProcess*> offers;
    int files = 0;
};

QByteArray png(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

TEST_F(CaptureX11, TextFromXclipBecomesOneTextClip)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    ASSERT_TRUE(xclip(QStringLiteral("UTF8_STRING"), "Grüße from xclip"));
    const auto list = clips();
    ASSERT_EQ(list.size(), 1);
    const cb::ClipRecord& c = list.first();
    EXPECT_EQ(c.type, "Text");
    EXPECT_EQ(c.catId, kDefaultCat);
    EXPECT_EQ(c.name, QString::fromUtf8("Grüße from xclip"));
    EXPECT_EQ(c.window, kTitle);
    EXPECT_EQ(c.size, cb::readClipBlob(store, c.rowId).size());
    const QDateTime when = cb::parseClipDate(c.date);
    ASSERT_TRUE(when.isValid()) << c.date.toStdString();
    EXPECT_GE(when, before);
    EXPECT_LE(when, QDateTime::currentDateTime().addSecs(2));
}

TEST_F(CaptureX11, SameTextTwiceGivesOneClip)
{
    ASSERT_TRUE(xclip(QStringLiteral("UTF8_STRING"), "twice"));
    ASSERT_TRUE(xclip(QStringLiteral("UTF8_STRING"), "twice"));
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(CaptureX11, RichTextWithPlainTextBecomesOneRtfClip)
{
    ASSERT_TRUE(offer({{"text/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Some {\\b bold} text\\par}"},
                       {"text/plain", "Some bold text"}}));
    const auto list = clips();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().type, "RTF");
    EXPECT_EQ(list.first().name, "Some bold text");
    EXPECT_TRUE(cb::readClipBlob(store, list.first().rowId).startsWith("{\\rtf"));
}

TEST_F(CaptureX11, ImageAloneBecomesABitmap)
{
    prefs.compressImages = false;
    ASSERT_TRUE(xclip(QStringLiteral("image/png"), png(320, 200)));
    const auto list = clips();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().type, "Bitmap");
    EXPECT_EQ(list.first().name, "Image 320 x 200");
    EXPECT_TRUE(cb::readClipBlob(store, list.first().rowId).startsWith("BM"));

    // Compressed (the default): the PNG the owner offered, byte for byte.
    prefs.compressImages = true;
    const QByteArray offered = png(321, 200);
    ASSERT_TRUE(xclip(QStringLiteral("image/png"), offered));
    ASSERT_EQ(clipCount(), 2);
    EXPECT_EQ(clips().first().type, "Bitmap");
    EXPECT_EQ(cb::readClipBlob(store, clips().first().rowId), offered);
}

// A photo-like picture (noise over gradients, with and without alpha) copied
// by another program, stored either way, then put back on the clipboard and
// read by another program: the same pixels in every offered form.
TEST_F(CaptureX11, PictureSurvivesCaptureStoreAndPastePixelForPixel)
{
    QImage opaque(240, 160, QImage::Format_RGB32);
    QImage translucent(97, 61, QImage::Format_ARGB32);
    quint32 seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % 48);
    };
    for (int y = 0; y < opaque.height(); ++y)
        for (int x = 0; x < opaque.width(); ++x)
            opaque.setPixel(x, y, qRgb(qMin(255, x + noise()), qMin(255, y + noise()), (x * y + noise()) % 256));
    for (int y = 0; y < translucent.height(); ++y)
        for (int x = 0; x < translucent.width(); ++x)
            translucent.setPixel(x, y, qRgba(x * 2 + noise(), y * 4, 200 - noise(), (x * 3 + y) % 256));
    auto encoded = [](const QImage& image) {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "PNG");
        return out;
    };
    cb::ClipPaster paster(world->x11, store, session, prefs, editCache, imageCache);
    for (const QImage& picture : {opaque, translucent}) {
        const auto format = picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        const QImage expected = picture.convertToFormat(format);
        for (const bool compressed : {true, false}) {
            SCOPED_TRACE(std::string(picture.hasAlphaChannel() ? "alpha" : "opaque") +
                         (compressed ? ", compressed" : ", as BMP"));
            prefs.compressImages = compressed;
            cycle->setCaptureOn(true);
            const qint64 before = clipCount();
            const QByteArray offered = encoded(picture);
            ASSERT_TRUE(xclip(QStringLiteral("image/png"), offered));
            ASSERT_EQ(clipCount(), before + 1);
            const cb::ClipRecord rec = clips().first();
            const QByteArray stored = cb::readClipBlob(store, rec.rowId);
            if (compressed)
                EXPECT_EQ(stored, offered);
            else
                EXPECT_TRUE(stored.startsWith("BM"));

            // Paste it back: our own clipboard change is not captured again.
            cycle->setCaptureOn(false);
            ASSERT_TRUE(paster.putOnClipboard(rec.rowId));
            for (const char* type : {"image/png", "image/bmp"}) {
                const std::optional<QByteArray> read = world->readExternally(QString::fromLatin1(type));
                ASSERT_TRUE(read.has_value()) << type;
                QImage back;
                ASSERT_TRUE(back.loadFromData(*read, type == std::string("image/png") ? "PNG" : "BMP")) << type;
                EXPECT_EQ(back.convertToFormat(format), expected) << type;
            }
        }
    }
}

// A large copy is sent in pieces (xclip, GTK and Qt do so above about 1 MB
// here). xclip answers every target it is asked for, also the text asked for
// on spec before its targets are known, then serves nobody until that
// transfer is taken to its end, and takes any deletion on the reader's window
// for the call for its next piece. Each copy arrives whole, up to the picture
// of a 3840 x 2160 screen (25 MB as uncompressed PNG), and the owner serves
// others afterwards.
TEST_F(CaptureX11, LargeCopiesSentInPiecesArriveWhole)
{
    auto picture = [](int w, int h) {
        QImage image(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = qRgb(x % 256, y % 256, (x ^ y) % 256);
        }
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "PNG", 100); // no compression: every byte goes over
        return out;
    };
    QByteArray text;
    for (int i = 0; text.size() < 2500000; ++i)
        text += "line " + QByteArray::number(i) + " of a long text copied in pieces\n";
    struct Case {
        const char* what;
        QString type;
        QByteArray bytes;
        QString name;
    };
    const Case cases[] = {
        {"3 MB picture", "image/png", picture(1024, 1024), "Image 1024 x 1024"},
        {"25 MB picture", "image/png", picture(3840, 2160), "Image 3840 x 2160"},
        {"2.5 MB text", "UTF8_STRING", text, QString::fromLatin1(text.left(200))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_GT(c.bytes.size(), 2 * 1000 * 1000);
        const qint64 before = clipCount();
        const quint64 lostBefore = cycle->lostCopies();
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(world->offerExternally(c.type, c.bytes));
        ASSERT_TRUE(waitFor([&] { return clipCount() > before || cycle->lostCopies() > lostBefore; }, 30000));
        std::printf("%s, %lld bytes: stored after %lld ms\n", c.what, qint64(c.bytes.size()), took.elapsed());
        EXPECT_EQ(cycle->lostCopies(), lostBefore);
        ASSERT_EQ(clipCount(), before + 1);
        const cb::ClipRecord rec = clips().first();
        EXPECT_EQ(rec.name, c.name);
        const QByteArray stored = cb::readClipBlob(store, rec.rowId);
        if (c.type == "image/png") {
            EXPECT_EQ(rec.type, "Bitmap");
            EXPECT_TRUE(stored == c.bytes);
        } else {
            EXPECT_EQ(rec.type, "Text");
            cb::TextBuffer content;
            ASSERT_TRUE(content.loadContent(stored));
            const QString plain = content.plainText();
            EXPECT_EQ(plain.size(), QString::fromLatin1(c.bytes).size());
            EXPECT_TRUE(plain == QString::fromLatin1(c.bytes));
        }
        // The owner was not left waiting in the middle of a transfer.
        const std::optional<QByteArray> again = world->readExternally(c.type);
        ASSERT_TRUE(again.has_value());
        EXPECT_TRUE(*again == c.bytes);
    }
}

TEST_F(CaptureX11, FileListBecomesDropFilesUnlessIgnored)
{
    ASSERT_TRUE(xclip(QStringLiteral("text/uri-list"), "file:///tmp/one.txt\r\nfile:///tmp/two%20words.txt\r\n"));
    ASSERT_EQ(clipCount(), 1);
    const cb::ClipRecord rec = clips().first();
    EXPECT_EQ(rec.type, "Drop Files");
    EXPECT_EQ(cb::readClipBlob(store, rec.rowId), "/tmp/one.txt\r\n/tmp/two words.txt\r\n");

    prefs.ignoreHdrops = true;
    ASSERT_TRUE(xclip(QStringLiteral("text/uri-list"), "file:///tmp/three.txt\r\n"));
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(CaptureX11, CaptureOffStoresNothing)
{
    cycle->setCaptureOn(false);
    ASSERT_TRUE(xclip(QStringLiteral("UTF8_STRING"), "while off"));
    EXPECT_EQ(clipCount(), 0);
    cycle->setCaptureOn(true);
    ASSERT_TRUE(xclip(QStringLiteral("UTF8_STRING"), "while on"));
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(CaptureX11, OwnWriteNotCapturedAndFlagClearAfter)
{
    ASSERT_TRUE(changeAndWait([&] {
        session.ownClipboardWrite = true;
        return world->x11.setClipboard({{QStringLiteral("text/plain"), "our own"}});
    }));
    EXPECT_EQ(clipCount(), 0);
    EXPECT_FALSE(session.ownClipboardWrite);
    ASSERT_TRUE(xclip(QStringLiteral("UTF8_STRING"), "theirs"));
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(CaptureX11, HtmlWithSourceAddressGivesUrlAndNotes)
{
    ASSERT_TRUE(offer({{"text/html", "<p>Quoted <i>paragraph</i></p>"},
                       {"chromium/x-source-url", "https://news.example/story"},
                       {"text/plain", "Quoted paragraph"}}));
    ASSERT_EQ(clipCount(), 1);
    const cb::ClipRecord rec = clips().first();
    EXPECT_EQ(rec.url, "https://news.example/story");
    EXPECT_EQ(rec.notes, "<p>Quoted <i>paragraph</i></p>");
}

TEST_F(CaptureX11, SecretHintStoresNothingNextCopyCaptured)
{
    ASSERT_TRUE(offer({{"text/plain", "correct horse battery"}, {"x-kde-passwordManagerHint", "secret"}}));
    EXPECT_EQ(clipCount(), 0);
    QFile db(store.path());
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_FALSE(db.readAll().contains("correct horse"));
    ASSERT_TRUE(xclip(QStringLiteral("UTF8_STRING"), "plain copy"));
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(CaptureX11, PauseStoresNothingAndResumeStoresAgain)
{
    cb::CapturePause pause;
    cycle->setPause(&pause);
    pause.pause();
    ASSERT_TRUE(xclip(QStringLiteral("UTF8_STRING"), "copied while paused"));
    ASSERT_TRUE(offer({{"image/png", png(8, 8)}}));
    EXPECT_EQ(clipCount(), 0);
    pause.resume();
    ASSERT_TRUE(xclip(QStringLiteral("UTF8_STRING"), "copied after resume"));
    ASSERT_EQ(clipCount(), 1);
    EXPECT_EQ(clips().first().name, "copied after resume");
}

} // namespace
} // namespace cbtest
