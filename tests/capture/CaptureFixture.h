#pragma once
// A capture cycle on the simulated desktop over a real database file.
#include "capture/SourceWindowTracker.h"
#include "platform/sim/SimDesktop.h"
#include "store/ClipRows.h"

#include "CaptureParts.h"
#include "PngTestImages.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace cbtest {

// A PNG that announces w × h pixels and carries one tiny data chunk.
inline QByteArray pngHeaderOnly(quint32 w, quint32 h)
{
    return pngtest::signature() + pngtest::ihdr(w, h, 8, 2) +
           pngtest::chunk("IDAT", QByteArray("\x78\x9c\x03\x00\x00\x00\x00\x01", 8)) + pngtest::chunk("IEND", {});
}

inline QByteArray pngBytes(int w, int h, QColor color = Qt::red)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

inline cb::ClipboardFormats textOffer(const QString& text)
{
    return {{QStringLiteral("UTF8_STRING"), text.toUtf8()}};
}

class CaptureFixture : public ::testing::Test, protected CaptureParts {
protected:
    ~CaptureFixture() override { cycle.reset(); } // before the desktop it listens to

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        openStore();
        session.currentCategoryId = kDefaultCat;
        mainWindow = desktop.addWindow(QStringLiteral("Cuttlebox"), QStringLiteral("cuttlebox"));
        session.mainWindow = mainWindow;
        editor = desktop.addWindow(QStringLiteral("notes.txt - Editor"), QStringLiteral("editor"),
                                   QStringLiteral("/usr/bin/editor"));
        desktop.focusWindow(editor);
        tracker = std::make_unique<cb::SourceWindowTracker>(desktop, prefs, session);
        startCycle(desktop, tracker.get());
        cycle->setSoundPlayer([this](const QString& f) { sounds << f; });
    }

    QList<cb::ClipRecord> clips(qint64 cat = kDefaultCat) const { return cb::clipsInCategory(store, cat); }
    qint64 clipCount() const
    {
        return store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")).toLongLong();
    }
    QString plainTextOf(qint64 clipId) const
    {
        cb::TextBuffer b;
        b.loadContent(cb::readClipBlob(store, clipId));
        return b.plainText();
    }
    // Lets the capture cycle the last change scheduled run to its end.
    void settle() { EXPECT_TRUE(waitFor([this] { return cycle->isIdle(); })); }
    // Another program takes the clipboard; the cycle runs.
    void offer(const cb::ClipboardFormats& formats)
    {
        desktop.setExternalClipboard(formats);
        settle();
    }
    void copyText(const QString& text) { offer(textOffer(text)); }

    cb::SimDesktop desktop;
    std::unique_ptr<cb::SourceWindowTracker> tracker;
    cb::WindowId mainWindow = 0;
    cb::WindowId editor = 0;
    QStringList sounds;
};

} // namespace cbtest
