// X11-only behaviour of the desktop backend: lock keys and hotkeys, an owner
// that never answers, large transfers, keymap restoration, odd titles.
#include "PlatformX11World.h"
#include "TestSupport.h"
#include "platform/SendKeys.h"
#include "platform/ShortcutText.h"
#include "platform/WindowSearch.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QScreen>
#include <QGuiApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace cbtest {
namespace {

class PlatformX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world.x11.isAvailable()) << "needs an X display (scripts/xsession.sh)";
        other = XOpenDisplay(nullptr);
        ASSERT_NE(other, nullptr);
    }
    void TearDown() override
    {
        if (other)
            XCloseDisplay(other);
    }
    // A bare window of another client, mapped, with the properties given.
    Window makeWindow(const QList<QPair<QByteArray, QPair<QByteArray, QByteArray>>>& props)
    {
        Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 10, 10, 200, 100, 0, 0, 0);
        for (const auto& [name, typeAndValue] : props)
            XChangeProperty(other, w, XInternAtom(other, name.constData(), False),
                            XInternAtom(other, typeAndValue.first.constData(), False), 8,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char*>(typeAndValue.second.constData()),
                            int(typeAndValue.second.size()));
        XMapWindow(other, w);
        XSync(other, False);
        return w;
    }

    std::string describe(Window w)
    {
        const auto i = world.x11.windowInfo(w);
        if (!i)
            return " [gone]";
        XWindowAttributes a{};
        XGetWindowAttributes(other, w, &a);
        return " [visible " + std::to_string(i->visible) + " minimized " + std::to_string(i->minimized)
            + " map_state " + std::to_string(a.map_state) + "]";
    }

    X11World world;
    Display* other = nullptr;
};

TEST_F(PlatformX11, HotkeyFiresWithNumLockAndCapsLockOn)
{
    const cb::KeyCombo combo = cb::parseShortcutText(QStringLiteral("Ctrl+Alt+K"));
    ASSERT_NE(world.openTarget(QStringLiteral("Lock Keys Focus")), 0u);
    QSignalSpy pressed(&world.x11, &cb::Desktop::hotkeyPressed);
    ASSERT_TRUE(world.x11.registerHotkey(11, combo));
    for (const char* lock : {"Num_Lock", "Caps_Lock"}) {
        SCOPED_TRACE(lock);
        ASSERT_TRUE(X11World::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(lock)}));
        const int before = pressed.count();
        world.pressKeys(combo);
        EXPECT_TRUE(waitFor([&] { return pressed.count() == before + 1; }));
        ASSERT_TRUE(X11World::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QString::fromLatin1(lock)}));
    }
    // Shift+Ctrl+Alt+K is another combination.
    const int before = pressed.count();
    world.pressKeys(cb::parseShortcutText(QStringLiteral("Shift+Ctrl+Alt+K")));
    EXPECT_FALSE(waitFor([&] { return pressed.count() > before; }, 300));
    world.x11.unregisterHotkey(11);
}

TEST_F(PlatformX11, OwnerThatNeverAnswersCostsOnlyTheBoundedWait)
{
    QSignalSpy notices(&world.x11, &cb::Desktop::clipboardChanged);
    // Another client takes the clipboard and then never reads its events.
    Window w = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(other, XInternAtom(other, "CLIPBOARD", False), w, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(waitFor([&] { return notices.count() == 1; }));

    world.x11.setClipboardTimeout(300);
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(world.x11.clipboardFormats().isEmpty());
    EXPECT_FALSE(world.x11.clipboardData(QStringLiteral("text/plain")).has_value());
    EXPECT_FALSE(world.x11.clipboardData(QStringLiteral("text/html")).has_value());
    EXPECT_LT(t.elapsed(), 10000); // the waits end; the bound only catches a hang
    // One request for the change; the silent owner is not asked again.
    XSync(other, False);
    int requests = 0;
    XEvent ev;
    while (XCheckTypedEvent(other, SelectionRequest, &ev))
        ++requests;
    EXPECT_EQ(requests, 1);

    // The next owner is asked afresh.
    ASSERT_TRUE(world.offerExternally(QStringLiteral("text/plain"), "answering"));
    ASSERT_TRUE(waitFor([&] { return notices.count() == 2; }));
    EXPECT_EQ(world.x11.clipboardData(QStringLiteral("text/plain")), std::optional<QByteArray>("answering"));
}

TEST_F(PlatformX11, LargeContentArrivesWhole)
{
    QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator gen(42);
    for (char& c : big)
        c = char(gen.bounded(256));
    QSignalSpy notices(&world.x11, &cb::Desktop::clipboardChanged);
    ASSERT_TRUE(world.offerExternally(QStringLiteral("image/png"), big));
    ASSERT_TRUE(waitFor([&] { return notices.count() == 1; }));
    const auto data = world.x11.clipboardData(QStringLiteral("image/png"));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->size(), big.size());
    EXPECT_TRUE(*data == big);
}

// An owner offering more than the reader takes: the transfer is abandoned as
// it arrives, in one piece or in increments (xclip sends pieces of about
// 1 MB), and the later changes read well although the abandoned owner still
// waits to send its next piece.
TEST_F(PlatformX11, TransferOverTheReadLimitIsAbandoned)
{
    QSignalSpy notices(&world.x11, &cb::Desktop::clipboardChanged);
    // An owner timeout far above the bound below: abandoning never waits it out.
    world.x11.setClipboardTimeout(15000);
    struct Case {
        const char* label;
        qint64 limit;
        qsizetype size;
    };
    const Case cases[] = {{"increments over", 2 << 20, 3 << 20},   {"one piece over", 512 << 10, 600 << 10},
                          {"increments under", 4 << 20, 3 << 20},  {"one piece under", 512 << 10, 5000},
                          {"increments under again", 4 << 20, 3 << 20}, {"small again", 4 << 20, 70}};
    char fill = 'a';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        world.x11.setClipboardReadLimit(c.limit);
        const QByteArray content(c.size, fill++);
        const int before = notices.count();
        ASSERT_TRUE(world.offerExternally(QStringLiteral("image/png"), content));
        ASSERT_TRUE(waitFor([&] { return notices.count() > before; }));
        QElapsedTimer t;
        t.start();
        const auto data = world.x11.clipboardData(QStringLiteral("image/png"));
        if (c.size > c.limit) {
            EXPECT_FALSE(data.has_value());
            EXPECT_LT(t.elapsed(), 7000); // not the owner's timeout
        } else {
            ASSERT_TRUE(data.has_value());
            EXPECT_TRUE(*data == content);
        }
    }
    world.x11.setClipboardReadLimit(64 << 20);
}

TEST_F(PlatformX11, ManyCharactersWithoutKeysAndTheKeymapIsRestored)
{
    const cb::WindowId target = world.openTarget(QStringLiteral("Greek Target"));
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(cb::MakeWindowActive(world.x11, target));
    // More distinct characters than there are spare keycodes.
    const QString text = QStringLiteral("αβγδεζηθικλμνξοπρστυφχψω ΑΩ ж€é");
    cb::TSendKeys keys(world.x11);
    EXPECT_TRUE(keys.SendText(text));
    EXPECT_TRUE(waitFor([&] { return world.targetText(target) == text; }, 10000))
        << world.targetText(target).toStdString();
    // The borrowed keycodes are given back after a short idle time.
    EXPECT_TRUE(waitFor([&] {
        int minKc = 0, maxKc = 0, per = 0;
        XDisplayKeycodes(other, &minKc, &maxKc);
        KeySym* syms = XGetKeyboardMapping(other, KeyCode(minKc), maxKc - minKc + 1, &per);
        bool found = false;
        for (int i = 0; i < (maxKc - minKc + 1) * per; ++i)
            found = found || syms[i] == 0x01000436; // ж
        XFree(syms);
        return !found;
    }, 6000));
}

TEST_F(PlatformX11, OddTitlesAreReadWithoutHarm)
{
    const Window bad = makeWindow({{"_NET_WM_NAME", {"UTF8_STRING", QByteArray("bad \xff\xfe utf8 \xc3")}}});
    const Window latin = makeWindow({{"WM_NAME", {"STRING", QByteArray("caf\xe9 latin")}}});
    const QByteArray hugeTitle(100000, 'T');
    const Window huge = makeWindow({{"_NET_WM_NAME", {"UTF8_STRING", hugeTitle}}});
    ASSERT_TRUE(waitFor([&] {
        const auto a = world.x11.windowInfo(bad), b = world.x11.windowInfo(latin), c = world.x11.windowInfo(huge);
        return a && b && c;
    })) << describe(bad) << describe(latin) << describe(huge);
    EXPECT_TRUE(world.x11.windowInfo(bad)->title.startsWith(QStringLiteral("bad ")));
    EXPECT_TRUE(world.x11.windowInfo(bad)->title.contains(QChar(0xFFFD)));
    EXPECT_EQ(world.x11.windowInfo(latin)->title, QStringLiteral("café latin"));
    EXPECT_EQ(world.x11.windowInfo(huge)->title.size(), hugeTitle.size());
    // No process id: no path, and no failure.
    EXPECT_EQ(world.x11.windowProcessFileName(latin), QString());
    XDestroyWindow(other, bad);
    XDestroyWindow(other, latin);
    XDestroyWindow(other, huge);
    XSync(other, False);
    EXPECT_TRUE(waitFor([&] { return !world.x11.windowInfo(bad).has_value(); }));
}

TEST_F(PlatformX11, PointerWorkAreaScreenAndDocks)
{
    ASSERT_TRUE(X11World::run(QStringLiteral("xdotool"),
                              {QStringLiteral("mousemove"), QStringLiteral("123"), QStringLiteral("234")}));
    EXPECT_EQ(world.x11.pointerPosition(), QPoint(123, 234));
    EXPECT_EQ(world.x11.caretPosition(), QPoint(123, 234)); // pointer stands in for the caret
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect area = world.x11.workArea();
    EXPECT_FALSE(area.isEmpty());
    EXPECT_TRUE(screen.contains(area));
    const QImage shot = world.x11.grabScreen(QRect(0, 0, 64, 32));
    EXPECT_EQ(shot.size(), QSize(64, 32));
    EXPECT_TRUE(world.x11.hasWindowManager());
}

TEST_F(PlatformX11, TheTrayHostIsADock)
{
    // The session's tray host owns the tray selection; its window is a dock.
    const Window trayOwner = XGetSelectionOwner(other, XInternAtom(other, "_NET_SYSTEM_TRAY_S0", False));
    if (trayOwner == None)
        GTEST_SKIP() << "no tray host in this session";
    bool dock = false;
    for (const cb::WindowInfo& w : world.x11.topLevelWindows())
        dock = dock || w.isDockOrDesktop;
    EXPECT_TRUE(dock) << "a tray host runs, but no window is a dock";
}

} // namespace
} // namespace cbtest
