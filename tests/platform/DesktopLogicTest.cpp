// Logic on top of the Desktop interface, and backends' edge cases that need
// no display.
#include "TestSupport.h"
#include "platform/ClipboardText.h"
#include "platform/SoundPlayer.h"
#include "platform/WindowSearch.h"
#include "platform/sim/SimDesktop.h"
#include "platform/x11/X11Desktop.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cb;

TEST(WindowSearch, FindsOnlyVisibleWindowsFrontFirst)
{
    SimDesktop sim;
    const WindowId back = sim.addWindow(QStringLiteral("Editor"));
    const WindowId front = sim.addWindow(QStringLiteral("Editor"));
    const WindowId hidden = sim.addWindow(QStringLiteral("Hidden"));
    sim.setVisible(hidden, false);
    EXPECT_EQ(HandleFromTitle(sim, QStringLiteral("Editor")), front);
    sim.focusWindow(back);
    EXPECT_EQ(HandleFromTitle(sim, QStringLiteral("Editor")), back);
    EXPECT_EQ(HandleFromTitle(sim, QStringLiteral("Hidden")), 0u);
    // A long title is compared whole: its first 254 characters are no match.
    const QString longTitle(300, QLatin1Char('x'));
    const WindowId longOne = sim.addWindow(longTitle);
    EXPECT_EQ(HandleFromTitle(sim, longTitle), longOne);
    EXPECT_EQ(HandleFromTitle(sim, longTitle.left(254)), 0u);
}

TEST(WindowSearch, MakeWindowActiveReportsTheCaretAndFailure)
{
    SimDesktop sim;
    const WindowId a = sim.addWindow(QStringLiteral("A"));
    const WindowId b = sim.addWindow(QStringLiteral("B"));
    sim.focusWindow(a);
    sim.setCaret(QPoint(42, 17));
    QPoint caret;
    EXPECT_TRUE(MakeWindowActive(sim, b, &caret));
    EXPECT_EQ(caret, QPoint(42, 17));
    EXPECT_EQ(sim.foregroundWindow(), b);

    // A window that ignores the request: bounded wait, then failure.
    sim.setRefusesActivation(a, true);
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(MakeWindowActive(sim, a, nullptr, 150));
    EXPECT_LT(t.elapsed(), 10000); // it gives up; the bound only catches a hang
    EXPECT_FALSE(MakeWindowActive(sim, 0));
    EXPECT_FALSE(MakeWindowActive(sim, 0xdead));
}

TEST(SimDesktop, UnresponsiveOwnerGivesNothing)
{
    SimDesktop sim;
    sim.setExternalClipboard({{QStringLiteral("text/plain"), "x"}});
    EXPECT_EQ(readClipboardText(sim), std::optional<QString>(QStringLiteral("x")));
    sim.setClipboardOwnerUnresponsive(true);
    EXPECT_FALSE(sim.clipboardData(QStringLiteral("text/plain")).has_value());
    EXPECT_FALSE(readClipboardText(sim).has_value());
}

TEST(ClipboardText, PrefersUtf8TargetsAndReadsLatin1String)
{
    SimDesktop sim;
    sim.setExternalClipboard({{QStringLiteral("STRING"), QByteArray("caf\xe9")}});
    EXPECT_EQ(readClipboardText(sim), std::optional<QString>(QStringLiteral("café")));
    sim.setExternalClipboard({{QStringLiteral("STRING"), QByteArray("latin")},
                              {QStringLiteral("UTF8_STRING"), QByteArray("caf\xc3\xa9")}});
    EXPECT_EQ(readClipboardText(sim), std::optional<QString>(QStringLiteral("café")));
    sim.setExternalClipboard({{QStringLiteral("image/png"), QByteArray("png")}});
    EXPECT_FALSE(readClipboardText(sim).has_value());
}

TEST(X11Desktop, WithoutADisplayEveryCallAnswersEmptyAtOnce)
{
    // The unit tests run on the offscreen platform: no X connection.
    X11Desktop d;
    ASSERT_FALSE(d.isAvailable());
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(d.clipboardFormats().isEmpty());
    EXPECT_FALSE(d.clipboardData(QStringLiteral("text/plain")).has_value());
    EXPECT_FALSE(d.setClipboard({{QStringLiteral("text/plain"), "x"}}));
    EXPECT_FALSE(d.ownsClipboard());
    EXPECT_FALSE(d.registerHotkey(1, KeyCombo{Qt::ControlModifier, Qt::Key_K}));
    EXPECT_FALSE(d.sendKey(Qt::Key_A, true));
    EXPECT_FALSE(d.typeCharacter(U'é'));
    EXPECT_EQ(d.foregroundWindow(), 0u);
    EXPECT_FALSE(d.activateWindow(1234));
    EXPECT_TRUE(d.topLevelWindows().isEmpty());
    EXPECT_FALSE(d.windowInfo(1234).has_value());
    EXPECT_EQ(d.windowProcessFileName(1234), QString());
    EXPECT_TRUE(d.grabScreen().isNull());
    EXPECT_LT(t.elapsed(), 10000); // none of them waits; the bound only catches a hang
}

TEST(SoundPlayer, MissingFileOrNoSoundSystemFailsQuietlyAndFast)
{
    SoundPlayer player;
    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(player.play(QStringLiteral("/nonexistent/capture.wav")));
    EXPECT_FALSE(player.play(QString()));

    // A valid, short WAV file: on a machine without sound it fails fast;
    // with sound it plays to its end. Either way it returns.
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("beep.wav"));
    {
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const quint32 samples = 800; // 0.1 s at 8 kHz, 8-bit mono
        auto u32 = [&](quint32 v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](quint16 v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        f.write("RIFF");
        u32(36 + samples);
        f.write("WAVEfmt ");
        u32(16); u16(1); u16(1); u32(8000); u32(8000); u16(1); u16(8);
        f.write("data");
        u32(samples);
        f.write(QByteArray(int(samples), char(0x80)));
    }
    player.play(wav, 3000);
    player.play(wav, 3000);
    EXPECT_LT(t.elapsed(), 30000); // both return; the bound only catches a hang
}
