#pragma once
// Cases that hold on every desktop backend. Included once by each test
// executable, which instantiates PlatformShared with the worlds it can run.
#include "DesktopWorld.h"
#include "TestSupport.h"
#include "platform/SendKeys.h"
#include "platform/ShortcutText.h"
#include "platform/WindowSearch.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace cbtest {

class PlatformShared : public ::testing::TestWithParam<WorldFactory> {
protected:
    void SetUp() override
    {
        world = GetParam().make();
        ASSERT_TRUE(world);
        ASSERT_TRUE(world->desktop().isAvailable());
    }
    void TearDown() override { world.reset(); }
    cb::Desktop& desktop() { return world->desktop(); }

    // The target's text reaches the expected value.
    ::testing::AssertionResult textBecomes(cb::WindowId target, const QString& expected)
    {
        if (waitFor([&] { return world->targetText(target) == expected; }, 8000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
            << "target text is \"" << world->targetText(target).toStdString() << "\", expected \""
            << expected.toStdString() << "\"";
    }

    std::unique_ptr<DesktopWorld> world;
};

inline QByteArray pngBytes()
{
    QImage img(7, 5, QImage::Format_ARGB32);
    img.fill(QColor(10, 200, 30, 128));
    img.setPixel(3, 2, qRgba(255, 0, 0, 255));
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

// Content as other programs offer it; read back byte for byte.
inline cb::ClipboardFormats sampleFormats()
{
    return {
        {QStringLiteral("text/plain"), QStringLiteral("Grüße, Ж € — line 1\nline 2").toUtf8()},
        {QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Hello \\b bold\\b0\\par}")},
        {QStringLiteral("text/html"), QByteArray("<html><body><b>bold</b> &amp; caf\xc3\xa9</body></html>")},
        {QStringLiteral("image/png"), pngBytes()},
        {QStringLiteral("text/uri-list"), QByteArray("file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt\r\n")},
    };
}

TEST_P(PlatformShared, ExternalChangeIsNoticedOnceAndReadBackByteForByte)
{
    for (const auto& [type, bytes] : sampleFormats()) {
        SCOPED_TRACE(type.toStdString());
        QSignalSpy notices(&desktop(), &cb::Desktop::clipboardChanged);
        const quint64 before = desktop().clipboardSequence();
        ASSERT_TRUE(world->offerExternally(type, bytes));
        ASSERT_TRUE(waitFor([&] { return notices.count() >= 1; }));
        EXPECT_FALSE(waitFor([&] { return notices.count() > 1; }, 300)) << "one change, one notice";
        EXPECT_EQ(desktop().clipboardSequence(), before + 1);
        EXPECT_EQ(notices.first().first().toULongLong(), before + 1);
        EXPECT_FALSE(desktop().ownsClipboard());
        EXPECT_TRUE(desktop().clipboardFormats().contains(type));
        EXPECT_FALSE(desktop().clipboardFormats().contains(QStringLiteral("TARGETS")));
        const auto data = desktop().clipboardData(type);
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(*data, bytes);
        EXPECT_FALSE(desktop().clipboardData(QStringLiteral("application/x-not-offered")).has_value());
    }
}

TEST_P(PlatformShared, WhatWeWriteIsReadByOthersInEveryType)
{
    const cb::ClipboardFormats formats = sampleFormats();
    QSignalSpy notices(&desktop(), &cb::Desktop::clipboardChanged);
    ASSERT_TRUE(desktop().setClipboard(formats));
    EXPECT_TRUE(desktop().ownsClipboard());
    EXPECT_EQ(notices.count(), 1);
    for (const auto& [type, bytes] : formats) {
        SCOPED_TRACE(type.toStdString());
        const auto read = world->readExternally(type);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(*read, bytes);
        EXPECT_EQ(desktop().clipboardData(type), std::optional<QByteArray>(bytes));
    }
    // Another program taking the clipboard ends our ownership.
    ASSERT_TRUE(world->offerExternally(QStringLiteral("text/plain"), "theirs"));
    ASSERT_TRUE(waitFor([&] { return !desktop().ownsClipboard(); }));
    EXPECT_EQ(desktop().clipboardData(QStringLiteral("text/plain")), std::optional<QByteArray>("theirs"));
}

TEST_P(PlatformShared, HotkeyFiresWhileAnotherProgramHasFocusUntilUnregistered)
{
    if (!world->grabsKeys())
        GTEST_SKIP() << "no key grabs on this desktop";
    const cb::KeyCombo combo = cb::parseShortcutText(QStringLiteral("Ctrl+Alt+K"));
    const cb::WindowId other = world->openTarget(QStringLiteral("Hotkey Focus Holder"));
    ASSERT_NE(other, 0u);
    ASSERT_TRUE(cb::MakeWindowActive(desktop(), other));
    QSignalSpy pressed(&desktop(), &cb::Desktop::hotkeyPressed);
    ASSERT_TRUE(desktop().registerHotkey(7, combo));
    world->pressKeys(combo);
    ASSERT_TRUE(waitFor([&] { return pressed.count() == 1; }));
    EXPECT_EQ(pressed.first().first().toInt(), 7);

    desktop().unregisterHotkey(7);
    world->pressKeys(combo);
    EXPECT_FALSE(waitFor([&] { return pressed.count() > 1; }, 400));
    // The combination is free again.
    EXPECT_TRUE(desktop().registerHotkey(8, combo));
    desktop().unregisterHotkey(8);
}

TEST_P(PlatformShared, HotkeyHeldElsewhereOrTwiceFailsToRegister)
{
    if (!world->grabsKeys())
        GTEST_SKIP() << "no key grabs on this desktop";
    const cb::KeyCombo taken = cb::parseShortcutText(QStringLiteral("Ctrl+Alt+J"));
    world->grabElsewhere(taken);
    EXPECT_FALSE(desktop().registerHotkey(1, taken));
    // Other combinations are unaffected, and one combination serves one id.
    const cb::KeyCombo free = cb::parseShortcutText(QStringLiteral("Ctrl+Shift+F7"));
    EXPECT_TRUE(desktop().registerHotkey(2, free));
    EXPECT_FALSE(desktop().registerHotkey(3, free));
    desktop().unregisterHotkey(2);
}

TEST_P(PlatformShared, CtrlVCodesPasteTheClipboardIntoTheTarget)
{
    const cb::WindowId target = world->openTarget(QStringLiteral("Paste Target"));
    ASSERT_NE(target, 0u);
    const QString text = QStringLiteral("Pasted: café € Жук");
    ASSERT_TRUE(desktop().setClipboard({{QStringLiteral("text/plain"), text.toUtf8()},
                                        {QStringLiteral("UTF8_STRING"), text.toUtf8()}}));
    ASSERT_TRUE(cb::MakeWindowActive(desktop(), target));
    cb::TSendKeys keys(desktop());
    EXPECT_TRUE(keys.Send(cb::ctrlVCodes()));
    EXPECT_TRUE(textBecomes(target, text));
    EXPECT_EQ(desktop().heldModifiers(), Qt::NoModifier);
}

TEST_P(PlatformShared, TypedTextArrivesExactlyIncludingCharactersWithoutKeys)
{
    const cb::WindowId target = world->openTarget(QStringLiteral("Typing Target"));
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(cb::MakeWindowActive(desktop(), target));
    cb::TSendKeys keys(desktop());
    const QString text = QStringLiteral("Hello, World! ~{}|<>?\"' é € Ж ñ\r\nline 2\tend");
    EXPECT_TRUE(keys.SendText(text));
    EXPECT_TRUE(textBecomes(target, QStringLiteral("Hello, World! ~{}|<>?\"' é € Ж ñ\nline 2\tend")));
    EXPECT_EQ(desktop().heldModifiers(), Qt::NoModifier);
}

TEST_P(PlatformShared, SendCodesMoveEditAndBreakLines)
{
    const cb::WindowId target = world->openTarget(QStringLiteral("Codes Target"));
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(cb::MakeWindowActive(desktop(), target));
    cb::TSendKeys keys(desktop());
    // Backspace (8) removes the c; CR LF is one line break; Shift held by
    // code 250 capitalises the plain keys after it.
    const QString codes = QStringLiteral("abc") + QChar(8) + QStringLiteral("X") + QChar(13) + QChar(10)
        + QChar(cb::SendCode::ShiftDown) + QStringLiteral("yz") + QChar(cb::SendCode::ShiftUp)
        + QStringLiteral("w");
    EXPECT_TRUE(keys.Send(codes));
    EXPECT_TRUE(textBecomes(target, QStringLiteral("abX\nYZw")));
    EXPECT_EQ(desktop().heldModifiers(), Qt::NoModifier);
}

TEST_P(PlatformShared, ModifiersPressedByCodesAreReleasedWhenTheCallEnds)
{
    const cb::WindowId target = world->openTarget(QStringLiteral("Modifier Target"));
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(cb::MakeWindowActive(desktop(), target));
    cb::TSendKeys keys(desktop());
    // Ctrl and Alt down with no matching release codes.
    keys.Send(QString(QChar(cb::SendCode::CtrlDown)) + QChar(cb::SendCode::AltDown));
    EXPECT_EQ(desktop().heldModifiers(), Qt::NoModifier);
    keys.SendText(QStringLiteral("ok"));
    EXPECT_TRUE(textBecomes(target, QStringLiteral("ok")));
}

TEST_P(PlatformShared, HandleFromTitleMatchesTheWholeTitleOnly)
{
    const cb::WindowId longer = world->openTarget(QStringLiteral("Routing Target Extra"));
    const cb::WindowId exact = world->openTarget(QStringLiteral("Routing Target"));
    ASSERT_NE(longer, 0u);
    ASSERT_NE(exact, 0u);
    EXPECT_EQ(cb::HandleFromTitle(desktop(), QStringLiteral("Routing Target")), exact);
    EXPECT_EQ(cb::HandleFromTitle(desktop(), QStringLiteral("Routing Target Extra")), longer);
    EXPECT_EQ(cb::HandleFromTitle(desktop(), QStringLiteral("Routing")), 0u);
    EXPECT_EQ(cb::HandleFromTitle(desktop(), QStringLiteral("routing target")), 0u);
    EXPECT_EQ(cb::HandleFromTitle(desktop(), QString()), 0u);
}

TEST_P(PlatformShared, ActivationBringsTheWindowToTheFront)
{
    const cb::WindowId a = world->openTarget(QStringLiteral("Front A"));
    const cb::WindowId b = world->openTarget(QStringLiteral("Front B"));
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    for (cb::WindowId w : {a, b, a}) {
        ASSERT_TRUE(cb::MakeWindowActive(desktop(), w));
        EXPECT_EQ(desktop().foregroundWindow(), w);
        // Frontmost among ordinary windows (docks stay above them).
        ASSERT_TRUE(waitFor([&] {
            for (const cb::WindowInfo& i : desktop().topLevelWindows())
                if (!i.isDockOrDesktop)
                    return i.id == w;
            return false;
        }));
    }
}

TEST_P(PlatformShared, MinimizedWindowIsRestoredByActivation)
{
    if (!world->minimizes())
        GTEST_SKIP() << "this desktop has no minimized windows";
    const cb::WindowId w = world->openTarget(QStringLiteral("Minimized Target"));
    ASSERT_NE(w, 0u);
    world->minimize(w);
    ASSERT_TRUE(waitFor([&] { auto i = desktop().windowInfo(w); return i && i->minimized; }));
    EXPECT_FALSE(desktop().windowInfo(w)->visible);
    EXPECT_EQ(cb::HandleFromTitle(desktop(), QStringLiteral("Minimized Target")), 0u) << "not visible";
    ASSERT_TRUE(cb::MakeWindowActive(desktop(), w));
    const auto info = desktop().windowInfo(w);
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->minimized);
    EXPECT_TRUE(info->visible);
}

TEST_P(PlatformShared, WindowTitleClassAndProcessPathAreRead)
{
    const QString title = QStringLiteral("Zielfenster — Ж € \"quoted\" ünïcödé");
    const cb::WindowId w = world->openTarget(title);
    ASSERT_NE(w, 0u);
    const auto info = desktop().windowInfo(w);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, title);
    EXPECT_FALSE(info->className.isEmpty());
    EXPECT_TRUE(info->visible);
    EXPECT_FALSE(info->isDockOrDesktop);
    if (world->knowsProcesses())
        EXPECT_EQ(desktop().windowProcessFileName(w), world->targetProcessPath());
    bool listed = false;
    for (const cb::WindowInfo& i : desktop().topLevelWindows())
        listed = listed || (i.id == w && i.title == title);
    EXPECT_TRUE(listed);
}

TEST_P(PlatformShared, VanishedWindowIsNoWindow)
{
    const cb::WindowId w = world->openTarget(QStringLiteral("Vanishing Target"));
    ASSERT_NE(w, 0u);
    world->closeTarget(w);
    ASSERT_TRUE(waitFor([&] { return !desktop().windowInfo(w).has_value(); }));
    EXPECT_FALSE(desktop().activateWindow(w));
    EXPECT_FALSE(cb::MakeWindowActive(desktop(), w, nullptr, 200));
    EXPECT_EQ(desktop().windowProcessFileName(w), QString());
    EXPECT_EQ(cb::HandleFromTitle(desktop(), QStringLiteral("Vanishing Target")), 0u);
    for (const cb::WindowInfo& i : desktop().topLevelWindows())
        EXPECT_NE(i.id, w);
}

} // namespace cbtest
