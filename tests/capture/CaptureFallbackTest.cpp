// The capture cycle's fallbacks: a metafile drawn or replaced by the picture
// beside it, rich text without plain text, rich text over its ceiling, and a
// password hint that cannot be read.
#include "CaptureFixture.h"
#include "EmfTestImages.h"

#include "capture/CaptureLimits.h"

using namespace cb;
using namespace cbtest;

TEST_F(CaptureFixture, FallbacksOfTheCaptureCycle)
{
    const QByteArray emf = emftest::rectangleEmf();
    QByteArray undrawable = emf;
    undrawable.chop(20); // no end-of-file record: never handed to the converter
    const QByteArray png = pngBytes(30, 20, Qt::green);
    const QByteArray bigRtf = "{\\rtf1\\ansi " + QByteArray(capturelimits::kMaxRtfBytes, 'r') + "\\par}";
    struct Case {
        const char* what;
        ClipboardFormats offer;
        const char* type;   // "" : nothing stored
        const char* name;
    };
    const Case cases[] = {
        {"a drawable metafile", {{"image/x-emf", emf}}, "Metafile", nullptr},
        {"an undrawable metafile beside a picture", {{"image/x-emf", undrawable}, {"image/png", png}}, "Bitmap",
         "Image 30 x 20"},
        {"an undrawable metafile alone", {{"image/x-emf", undrawable}}, "", nullptr},
        {"rich text without plain text, beside a picture",
         {{"text/rtf", "{\\rtf1\\ansi wrapped picture\\par}"}, {"image/png", png}}, "Bitmap", "Image 30 x 20"},
        {"rich text without plain text, beside a metafile",
         {{"text/rtf", "{\\rtf1\\ansi drawing\\par}"}, {"image/x-emf", emf}}, "Metafile", nullptr},
        {"rich text over its ceiling beside plain text", {{"text/rtf", bigRtf}, {"UTF8_STRING", "the plain words"}},
         "Text", "the plain words"},
        {"rich text over its ceiling alone", {{"text/rtf", bigRtf}}, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = clipCount();
        offer(c.offer);
        if (!*c.type) {
            EXPECT_EQ(clipCount(), before);
            continue;
        }
        ASSERT_EQ(clipCount(), before + 1);
        const ClipRecord rec = clips().first();
        EXPECT_EQ(rec.type, QString::fromLatin1(c.type));
        if (c.name)
            EXPECT_EQ(rec.name, QString::fromLatin1(c.name));
        const QByteArray stored = readClipBlob(store, rec.rowId);
        EXPECT_EQ(rec.size, stored.size());
        if (rec.type == "Metafile") {
            EXPECT_TRUE(stored == emf);
            PictureBuffer back;
            EXPECT_TRUE(back.loadMetafileContent(stored));
        } else if (rec.type == "Bitmap") {
            PictureBuffer back;
            ASSERT_TRUE(back.loadBitmapContent(stored));
            EXPECT_EQ(back.size(), QSize(30, 20));
        } else {
            EXPECT_EQ(plainTextOf(rec.rowId), QString::fromLatin1(c.name));
        }
    }
}

TEST_F(CaptureFixture, AHintThatCannotBeReadCountsAsSecret)
{
    // The owner lists the hint but does not deliver it: better miss a clip
    // than store a password.
    desktop.setUnreadableTarget(QStringLiteral("x-kde-passwordManagerHint"));
    offer({{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
    EXPECT_EQ(clipCount(), 0);
    EXPECT_NE(session.lastClipboardText, "hunter2");
    // Without the hint, the same owner's text is stored.
    offer({{"UTF8_STRING", "ordinary words"}});
    EXPECT_EQ(clipCount(), 1);
    desktop.setUnreadableTarget(QString());
}
