// The capture cycle on the simulated desktop: what becomes a clip, what does
// not, and what the cycle leaves behind.
#include "CaptureFixture.h"

#include "capture/CaptureLimits.h"
#include "capture/CapturePause.h"
#include "store/PictureFormats.h"
#include "store/SettingsTable.h"

#include <QSignalSpy>

using namespace cb;
using namespace cbtest;

TEST_F(CaptureFixture, TextBecomesOneTextClipInTheDefaultCategory)
{
    copyText(QStringLiteral("Hello capture"));
    const auto list = clips();
    ASSERT_EQ(list.size(), 1);
    const ClipRecord& c = list.first();
    EXPECT_EQ(c.type, "Text");
    EXPECT_EQ(c.name, "Hello capture");
    EXPECT_EQ(c.window, "notes.txt - Editor");
    EXPECT_EQ(c.url, "");
    EXPECT_FALSE(c.date.isEmpty());
    const QByteArray content = readClipBlob(store, c.rowId);
    EXPECT_EQ(c.size, content.size());
    EXPECT_TRUE(content.startsWith("{\\rtf"));
    EXPECT_EQ(plainTextOf(c.rowId), "Hello capture");
    EXPECT_EQ(session.lastClipboardText, "Hello capture");
}

TEST_F(CaptureFixture, StoredClipIsAnnounced)
{
    QSignalSpy stored(creator.get(), &ClipCreator::clipStored);
    QSignalSpy handled(cycle.get(), &CaptureCycle::clipboardChangeHandled);
    copyText(QStringLiteral("announce me"));
    ASSERT_EQ(stored.count(), 1);
    const auto rec = stored.first().first().value<ClipRecord>();
    EXPECT_EQ(rec.catId, kDefaultCat);
    EXPECT_GT(rec.rowId, 0);
    ASSERT_EQ(handled.count(), 1);
    EXPECT_EQ(handled.first().first().toString(), "notes.txt - Editor");
}

TEST_F(CaptureFixture, KindsByOffer)
{
    struct Case { const char* what; ClipboardFormats offer; QString type; QString name; };
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Bold {\\b words}\\par}";
    const Case cases[] = {
        {"rtf and text", {{"text/rtf", rtf}, {"UTF8_STRING", "Bold words"}}, "RTF", "Bold words"},
        {"image alone", {{"image/png", pngBytes(64, 48)}}, "Bitmap", "Image 64 x 48"},
        {"image and text", {{"image/png", pngBytes(8, 8)}, {"text/plain", "pic text"}}, "Text", "pic text"},
        {"rtf alone", {{"application/rtf", "{\\rtf1\\ansi only rich\\par}"}}, "RTF", "only rich"},
        {"broken rtf with text", {{"text/rtf", "{\\rt garbage"}, {"UTF8_STRING", "fallback"}}, "Text", "fallback"},
        {"https text gets its url", {{"UTF8_STRING", "https://example.org/x and more"}}, "Text",
         "https://example.org/x and more"},
    };
    for (const Case& c : cases) {
        const qint64 before = clipCount();
        offer(c.offer);
        ASSERT_EQ(clipCount(), before + 1) << c.what;
        const ClipRecord rec = clips().first();
        EXPECT_EQ(rec.type, c.type) << c.what;
        EXPECT_EQ(rec.name, c.name) << c.what;
        EXPECT_EQ(rec.size, readClipBlob(store, rec.rowId).size()) << c.what;
    }
    EXPECT_EQ(clips().first().url, "https://example.org/x");
}

// The usual PNG is kept as offered (compressed) or taken to BMP on the quick
// path, other pictures go through the general decoder; in both modes every
// reader gets the same pixels and the same BMP file back.
TEST_F(CaptureFixture, BitmapContentKeepsThePicturesPixelsInBothModes)
{
    auto encoded = [](const QImage& image, const char* format) {
        QByteArray out;
        QBuffer buf(&out);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, format);
        return out;
    };
    QImage opaque(640, 480, QImage::Format_RGB32);
    QImage translucent(33, 17, QImage::Format_ARGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            opaque.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
            if (x < 33 && y < 17)
                translucent.setPixel(x, y, qRgba(x * 7, y * 15, 90, (x + y) * 5));
        }
    const QImage grey = opaque.convertToFormat(QImage::Format_Grayscale8);
    const struct {
        const char* what;
        QString type;
        QByteArray bytes;
        QImage expected;
        bool keptAsOffered; // compressed: the offered bytes themselves
    } cases[] = {
        {"rgb png", "image/png", encoded(opaque, "PNG"), opaque, true},
        {"png with alpha", "image/png", encoded(translucent, "PNG"), translucent, true},
        {"grey png", "image/png", encoded(grey, "PNG"), grey, false},
        {"bmp", "image/bmp", encoded(opaque, "BMP"), opaque, false},
    };
    for (const auto& c : cases) {
        QByteArray bmpOfEachMode[2];
        for (const bool compressed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (compressed ? ", compressed" : ", as BMP"));
            prefs.compressImages = compressed;
            const qint64 before = clipCount();
            offer({{c.type, c.bytes}});
            ASSERT_EQ(clipCount(), before + 1);
            const ClipRecord rec = clips().first();
            EXPECT_EQ(rec.type, "Bitmap");
            EXPECT_EQ(rec.name, QStringLiteral("Image %1 x %2").arg(c.expected.width()).arg(c.expected.height()));
            const QByteArray content = readClipBlob(store, rec.rowId);
            EXPECT_EQ(rec.size, content.size());
            const auto format = c.expected.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
            if (compressed) {
                EXPECT_TRUE(content.startsWith("\x89PNG\r\n\x1a\n"));
                if (c.keptAsOffered)
                    EXPECT_EQ(content, c.bytes);
            } else {
                EXPECT_TRUE(content.startsWith("BM"));
                EXPECT_EQ(decodeBmp(content).convertToFormat(format), c.expected.convertToFormat(format));
            }
            EXPECT_EQ(imageCache.size(), c.expected.size());
            // What every reader (viewer, paste, Save As, e-mail, print) loads.
            PictureBuffer reader;
            ASSERT_TRUE(reader.loadBitmapContent(content));
            EXPECT_EQ(reader.image().convertToFormat(format), c.expected.convertToFormat(format));
            bmpOfEachMode[compressed] = reader.toBmp();
        }
        EXPECT_EQ(bmpOfEachMode[0], bmpOfEachMode[1]) << c.what;
    }
}

TEST_F(CaptureFixture, NothingCapturedForTheseChanges)
{
    struct Case { const char* what; ClipboardFormats offer; };
    const Case cases[] = {
        {"html only", {{"text/html", "<b>x</b>"}}},
        {"private format", {{"application/x-private", "x"}}},
        {"undecodable picture", {{"image/png", "not a png"}}},
        {"malformed metafile alone", {{"image/x-emf", QByteArray(200, '\x01')}}},
        {"empty text", {{"UTF8_STRING", ""}}},
        {"web links are not files", {{"text/uri-list", "https://example.org/\r\n"}}},
    };
    for (const Case& c : cases) {
        offer(c.offer);
        EXPECT_EQ(clipCount(), 0) << c.what;
    }
    EXPECT_TRUE(prompter.shown.isEmpty());
}

TEST_F(CaptureFixture, FileListBecomesDropFilesWithCrLfLines)
{
    offer({{"x-special/gnome-copied-files", "copy\nfile:///tmp/a.txt\nfile:///tmp/b%20c.txt"},
                                  {"UTF8_STRING", "/tmp/a.txt\n/tmp/b c.txt"}});
    ASSERT_EQ(clips().size(), 1);
    const ClipRecord rec = clips().first();
    EXPECT_EQ(rec.type, "Drop Files");
    EXPECT_EQ(rec.name, "/tmp/a.txt  /tmp/b c.txt  ");
    const QByteArray content = readClipBlob(store, rec.rowId);
    EXPECT_EQ(content, "/tmp/a.txt\r\n/tmp/b c.txt\r\n");
    EXPECT_EQ(rec.size, content.size());

    prefs.ignoreHdrops = true;
    offer({{"text/uri-list", "file:///tmp/other\r\n"}});
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(CaptureFixture, UriListBesideTextIsAFileListOnlyForLocalFiles)
{
    offer({{"text/uri-list", "file:///srv/x\r\n"}, {"text/plain", "/srv/x"}});
    offer({{"text/uri-list", "https://example.org/\r\n"}, {"text/plain", "a link"}});
    const auto list = clips();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).type, "Drop Files");
    EXPECT_EQ(list.at(0).type, "Text");
}

TEST_F(CaptureFixture, SameTextTwiceOneClipSamePictureTwiceTwo)
{
    copyText("twice");
    copyText("twice");
    EXPECT_EQ(clipCount(), 1);
    const QByteArray png = pngBytes(10, 10);
    offer({{"image/png", png}});
    offer({{"image/png", png}});
    EXPECT_EQ(clipCount(), 3);
}

TEST_F(CaptureFixture, CaptureOffStoresNothingAndIsSaved)
{
    QSignalSpy handled(cycle.get(), &CaptureCycle::clipboardChangeHandled);
    cycle->setCaptureOn(false);
    EXPECT_EQ(readSetting(store, "CaptureOff"), "1");
    copyText("not stored");
    EXPECT_EQ(clipCount(), 0);
    // routing still hears of the change, with no window
    ASSERT_EQ(handled.count(), 1);
    EXPECT_EQ(handled.first().first().toString(), "");

    cycle->setCaptureOn(true);
    EXPECT_EQ(readSetting(store, "CaptureOff"), "0");
    copyText("stored");
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(CaptureFixture, PauseStoresAndRoutesNothingUntilResumed)
{
    QSignalSpy handled(cycle.get(), &CaptureCycle::clipboardChangeHandled);
    CapturePause pause;
    cycle->setPause(&pause);
    pause.pause();
    EXPECT_EQ(pause.stateText(), "Capture paused");
    copyText("copied while paused");
    offer({{"image/png", pngBytes(4, 4)}});
    EXPECT_EQ(clipCount(), 0);
    EXPECT_EQ(handled.count(), 0);
    // The pause is no setting: the capture switch stays as it was.
    EXPECT_TRUE(cycle->captureOn());

    pause.resume();
    EXPECT_EQ(pause.stateText(), "");
    copyText("copied after resume");
    ASSERT_EQ(clipCount(), 1);
    EXPECT_EQ(clips().first().name, "copied after resume");
    EXPECT_EQ(handled.count(), 1);

    // A timed pause ends by itself.
    QSignalSpy changed(&pause, &CapturePause::pausedChanged);
    pause.pause(std::chrono::milliseconds(150));
    EXPECT_TRUE(pause.resumesAt().isValid());
    EXPECT_TRUE(pause.stateText().startsWith("Capture paused until "));
    copyText("inside the timed pause");
    EXPECT_EQ(clipCount(), 1);
    ASSERT_TRUE(waitFor([&] { return !pause.isPaused(); }, 5000));
    EXPECT_EQ(changed.count(), 2);
    copyText("after the timed pause");
    EXPECT_EQ(clipCount(), 2);
}

TEST_F(CaptureFixture, OwnWriteNotCapturedAndFlagCleared)
{
    session.ownClipboardWrite = true;
    desktop.setClipboard(textOffer("our own paste"));
    settle();
    EXPECT_EQ(clipCount(), 0);
    EXPECT_FALSE(session.ownClipboardWrite);

    // Flag raised, then another program's change: skipped once, then cleared.
    session.ownClipboardWrite = true;
    copyText("first after flag");
    EXPECT_EQ(clipCount(), 0);
    EXPECT_FALSE(session.ownClipboardWrite);
    copyText("second after flag");
    EXPECT_EQ(clipCount(), 1);

    // Our write without the flag is still ours.
    desktop.setClipboard(textOffer("written without the flag"));
    settle();
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(CaptureFixture, CopiesInsideOurMainWindow)
{
    desktop.focusWindow(mainWindow);
    copyText("inside");
    EXPECT_EQ(clipCount(), 0);

    session.captureFromOwnWindow = true; // screen capture
    offer({{"image/png", pngBytes(4, 4)}});
    EXPECT_EQ(clipCount(), 1);
    EXPECT_FALSE(session.captureFromOwnWindow);

    bool webShowing = true;
    cycle->setWebViewHooks([&] { return webShowing; }, [] { return QStringLiteral("https://web.tab/page"); });
    copyText("from the web tab");
    ASSERT_EQ(clipCount(), 2);
    EXPECT_EQ(clips().first().url, "https://web.tab/page");
    EXPECT_EQ(clips().first().window, "Cuttlebox");

    webShowing = false;
    copyText("not from the web tab");
    EXPECT_EQ(clipCount(), 2);
}

TEST_F(CaptureFixture, SecretHintStoresNothingAndIsNotRouted)
{
    QSignalSpy handled(cycle.get(), &CaptureCycle::clipboardChangeHandled);
    offer({{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
    EXPECT_EQ(clipCount(), 0);
    EXPECT_EQ(handled.count(), 0);
    EXPECT_NE(session.lastClipboardText, "hunter2");
    const QByteArray db = [&] { QFile f(store.path()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_FALSE(db.contains("hunter2"));

    copyText("ordinary");
    EXPECT_EQ(clipCount(), 1);
    EXPECT_EQ(handled.count(), 1);

    // Another hint value is no secret.
    offer({{"UTF8_STRING", "public"}, {"x-kde-passwordManagerHint", "other"}});
    EXPECT_EQ(clipCount(), 2);
}

TEST_F(CaptureFixture, HtmlWithSourceAddress)
{
    const QString url = QStringLiteral("https://example.org/article");
    const QByteArray mozUrl(reinterpret_cast<const char*>(url.utf16()), url.size() * 2);
    offer({{"text/html", "<p>Some <b>article</b> text</p>"},
                                  {"text/x-moz-url-priv", mozUrl},
                                  {"UTF8_STRING", "Some article text"}});
    ASSERT_EQ(clipCount(), 1);
    ClipRecord rec = clips().first();
    EXPECT_EQ(rec.url, url);
    EXPECT_EQ(rec.notes, "<p>Some <b>article</b> text</p>");

    offer({{"text/html", "<i>x</i>"}, {"chromium/x-source-url", "https://chromium.example/"},
                                  {"text/plain", "chromium copy"}});
    rec = clips().first();
    EXPECT_EQ(rec.url, "https://chromium.example/");
    EXPECT_EQ(rec.notes, "<i>x</i>");

    QByteArray header = "Version:0.9\r\nStartHTML:0000000075\r\nSourceURL:https://header.example/\r\n";
    header = header.leftJustified(75, ' ');
    offer({{"HTML Format", header + "<u>h</u>"}, {"UTF8_STRING", "header copy"}});
    rec = clips().first();
    EXPECT_EQ(rec.url, "https://header.example/");
    EXPECT_EQ(rec.notes, "<u>h</u>");
}

TEST_F(CaptureFixture, SizeLimitsAtAndOverTheLimit)
{
    // Measure the stored size of a text, then set the limit to exactly it.
    copyText("measure me");
    const qint64 size = clips().first().size;
    prefs.ignoreText = true;
    prefs.textSize = size;
    copyText("measure mf"); // same stored length
    EXPECT_EQ(clipCount(), 2);
    EXPECT_EQ(clips().first().size, size);
    copyText("measure mgh"); // one byte more
    EXPECT_EQ(clipCount(), 2);
    EXPECT_EQ(sounds.size(), 0);

    // As BMP files, pictures of one size store the same number of bytes.
    prefs.compressImages = false;
    offer({{"image/png", pngBytes(10, 10)}});
    const qint64 imageSize = clips().first().size;
    prefs.ignoreImage = true;
    prefs.imageSize = imageSize;
    offer({{"image/png", pngBytes(10, 10, Qt::green)}});
    EXPECT_EQ(clipCount(), 4);
    offer({{"image/png", pngBytes(10, 11)}});
    EXPECT_EQ(clipCount(), 4);

    // Compressed, the limit applies to the PNG stored.
    prefs.compressImages = true;
    const QByteArray png = pngBytes(30, 30, Qt::blue);
    prefs.imageSize = png.size();
    offer({{"image/png", png}});
    EXPECT_EQ(clipCount(), 5);
    EXPECT_EQ(clips().first().size, png.size());
    prefs.imageSize = png.size() - 1;
    offer({{"image/png", pngBytes(30, 30, Qt::blue)}});
    EXPECT_EQ(clipCount(), 5);
}

TEST_F(CaptureFixture, CopiesBeyondTheFixedLimitsAreCountedWithTheirReason)
{
    QSignalSpy tooLarge(cycle.get(), &CaptureCycle::copyTooLarge);
    const int chars = int(capturelimits::kMaxTextChars);
    auto fileList = [](int files, int pathChars) {
        QByteArray out;
        for (int i = 0; i < files; ++i) {
            const QByteArray n = QByteArray::number(i);
            out += "file:///f/" + QByteArray(pathChars - 3 - n.size(), 'p') + n + "\r\n";
        }
        return out;
    };
    const QByteArray tooManyFiles = fileList(capturelimits::kMaxFilePaths + 1, 10);
    // Each path with its line break: 64 characters.
    const QByteArray longFileList = fileList(chars / 64 + 1, 62);
    struct Case {
        const char* what;
        ClipboardFormats offer;
        const char* reason; // "" for a copy that is stored
    };
    const Case cases[] = {
        {"text", textOffer(QString(chars + 1, QLatin1Char('t'))), "the text has more than 4,194,304 characters"},
        {"rich text with plain text", {{"text/rtf", "{\\rtf1 " + QByteArray(chars + 1, 'r') + "}"}, {"UTF8_STRING", "short"}},
         "the rich text has more than 4,194,304 characters"},
        {"rich text too long to parse", {{"text/rtf", "{\\rtf1 " + QByteArray(capturelimits::kMaxRtfBytes, 'b') + "}"}},
         "the rich text is larger than 16 MB"},
        {"too many files", {{"text/uri-list", tooManyFiles}}, "the file list names more than 100,000 files"},
        {"too many files beside text", {{"text/uri-list", tooManyFiles}, {"UTF8_STRING", "names"}},
         "the file list names more than 100,000 files"},
        {"file list too long", {{"x-special/gnome-copied-files", "copy\n" + longFileList}},
         "the file list has more than 4,194,304 characters"},
        {"picture", {{"image/png", pngHeaderOnly(8000, 6000)}}, "the picture has more than 40,000,000 pixels"},
        {"more bytes than taken at all",
         {{"UTF8_STRING", QByteArray(int(capturelimits::kMaxFormatBytes) + 1, 'x')}}, "it is larger than 64 MB"},
        // At the limits: stored, not counted.
        {"as many files as allowed", {{"text/uri-list", fileList(capturelimits::kMaxFilePaths, 10)}}, ""},
        {"a picture undecodable but not too large", {{"image/png", pngHeaderOnly(3000, 3000)}}, ""},
    };
    quint64 counted = 0;
    for (const Case& c : cases) {
        const qint64 before = clipCount();
        offer(c.offer);
        const bool refused = *c.reason != 0;
        if (refused) {
            EXPECT_EQ(clipCount(), before) << c.what;
            ++counted;
            ASSERT_EQ(tooLarge.count(), int(counted)) << c.what;
            EXPECT_EQ(tooLarge.last().at(0).toULongLong(), counted) << c.what;
            EXPECT_EQ(tooLarge.last().at(1).toString(), QString::fromUtf8(c.reason)) << c.what;
        } else {
            EXPECT_EQ(tooLarge.count(), int(counted)) << c.what;
        }
    }
    EXPECT_EQ(cycle->tooLargeCopies(), counted);
    EXPECT_EQ(clips().first().type, "Drop Files");
    EXPECT_EQ(cycle->lostCopies(), 0u);
}

TEST_F(CaptureFixture, CaptureSoundWhenSwitchedOn)
{
    copyText("quiet");
    EXPECT_TRUE(sounds.isEmpty());
    prefs.playWav = true;
    prefs.wavFile = QStringLiteral("/sounds/clip.wav");
    copyText("loud");
    EXPECT_EQ(sounds, QStringList({"/sounds/clip.wav"}));
}

TEST_F(CaptureFixture, DatabaseErrorShowsTheEngineMessageAndLosesNothing)
{
    copyText("kept");
    store.exec("CREATE TRIGGER failing BEFORE INSERT ON CLIPDATA BEGIN SELECT RAISE(ABORT, 'disk is on fire'); END");
    copyText("refused");
    EXPECT_EQ(clipCount(), 1);
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM BLOBS").toLongLong(), 1);
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_EQ(prompter.shown.first().icon, MsgIcon::Error);
    EXPECT_TRUE(prompter.lastText().contains("disk is on fire")) << prompter.lastText().toStdString();
    EXPECT_FALSE(session.ownClipboardWrite);
    EXPECT_TRUE(tracker->isActive());

    store.exec("DROP TRIGGER failing");
    copyText("refused"); // the same text again is not a repeat: it was never stored
    EXPECT_EQ(clipCount(), 2);
    copyText("next");
    EXPECT_EQ(clipCount(), 3);
}

TEST_F(CaptureFixture, ChangeDuringACycleIsHandledAfterIt)
{
    int depth = 0, maxDepth = 0;
    QObject::connect(cycle.get(), &CaptureCycle::clipCaptured, cycle.get(), [&](qint64) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        if (clipCount() == 1)
            desktop.setExternalClipboard(textOffer("second, set while the first is stored"));
        --depth;
    });
    copyText("first");
    EXPECT_EQ(clipCount(), 2);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_EQ(clips().first().name, "second, set while the first is stored");
}

TEST_F(CaptureFixture, BurstWhileBusyLeavesOneClipPerHeldChange)
{
    // Two changes arrive during one cycle: the later one is what the
    // clipboard holds afterwards, and it is captured once.
    QObject::connect(cycle.get(), &CaptureCycle::clipCaptured, cycle.get(), [&](qint64) {
        if (clipCount() == 1) {
            desktop.setExternalClipboard(textOffer("gone before it could be read"));
            desktop.setExternalClipboard(textOffer("held"));
        }
    });
    copyText("start");
    const auto list = clips();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.first().name, "held");
    EXPECT_EQ(cycle->cyclesRun(), 2u);
}

TEST_F(CaptureFixture, UnresponsiveOwnerIsSkipped)
{
    copyText("x");
    desktop.setExternalClipboard(textOffer("owner hangs"));
    desktop.setClipboardOwnerUnresponsive(true);
    settle();
    EXPECT_EQ(clipCount(), 1);
    EXPECT_TRUE(tracker->isActive());
    copyText("owner answers");
    EXPECT_EQ(clipCount(), 2);
}

TEST_F(CaptureFixture, QueuedNoticesForGoneChangesCostOneCycle)
{
    const QByteArray png = pngBytes(5, 5);
    desktop.setExternalClipboard({{"image/png", png}});
    desktop.setExternalClipboard({{"image/png", png}});
    desktop.setExternalClipboard(textOffer("the one still held"));
    settle();
    EXPECT_EQ(cycle->cyclesRun(), 1u);
    ASSERT_EQ(clipCount(), 1);
    EXPECT_EQ(clips().first().name, "the one still held");
}

TEST_F(CaptureFixture, RepeatedNoticeForTheSameChangeIsDropped)
{
    copyText("once");
    emit desktop.clipboardChanged(desktop.clipboardSequence());
    settle();
    EXPECT_EQ(cycle->cyclesRun(), 1u);
}

TEST_F(CaptureFixture, UntrustedInputStaysBounded)
{
    struct Case { const char* what; ClipboardFormats offer; qint64 clips; };
    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many += "file:///no/such/folder/file-" + QByteArray::number(i) + ".txt\r\n";
    const Case cases[] = {
        {"invalid UTF-8", {{"UTF8_STRING", "ok \xFF\xFE\xC3 end"}}, 1},
        {"NUL bytes", {{"UTF8_STRING", QByteArray("a\0b\0c", 5)}}, 1},
        {"malformed RTF with text", {{"text/rtf", "{\\rtf1 {{{{{{{{\\'zz\\u-99999999999"}, {"UTF8_STRING", "rtf?"}}, 1},
        {"10,000 paths", {{"text/uri-list", many}}, 1},
        {"100 MB text", {{"UTF8_STRING", QByteArray(100 * 1024 * 1024, 'x')}}, 0},
        {"20000 x 20000 picture", {{"image/png", pngHeaderOnly(20000, 20000)}}, 0},
        {"picture with its data missing", {{"image/png", pngHeaderOnly(3000, 3000)}}, 0},
    };
    for (const Case& c : cases) {
        const qint64 before = clipCount();
        offer(c.offer);
        EXPECT_EQ(clipCount(), before + c.clips) << c.what;
    }
    const auto list = clips();
    EXPECT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first().type, "Drop Files");
    EXPECT_EQ(list.first().name.size(), 200);
    EXPECT_EQ(plainTextOf(list.at(list.size() - 2).rowId), "abc");
}
