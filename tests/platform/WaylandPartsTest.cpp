// The Wayland backend's parts that need no compositor: the choice of
// backend, the keymap we upload, and reading owners' pipes with bounded waits.
#include "platform/CompositorBindings.h"
#include "platform/DesktopChoice.h"
#include "platform/ShortcutText.h"
#include "platform/wayland/PipeReader.h"
#include "platform/wayland/VirtualKeymap.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <fcntl.h>
#include <unistd.h>

using namespace cb;

TEST(DesktopChoice, WaylandOnlyWhereTheCompositorLetsAClipboardManagerWork)
{
    WaylandOffer wlroots;
    wlroots.connected = true;
    wlroots.dataControlVersion = 2;
    wlroots.virtualKeyboard = wlroots.foreignToplevel = wlroots.screencopy = true;
    WaylandOffer gnome;
    gnome.connected = true;
    WaylandOffer oldDataControl = wlroots;
    oldDataControl.dataControlVersion = 1;
    WaylandOffer kde = wlroots;
    kde.virtualKeyboard = false;
    const WaylandOffer unreachable;
    const QString display = QStringLiteral("wayland-0");
    struct Case {
        const char* what;
        QString forced, display;
        WaylandOffer offer;
        DesktopKind kind;
        int missing;
    } cases[] = {
        {"plain X11 session", {}, {}, {}, DesktopKind::X11, 0},
        {"wlroots compositor", {}, display, wlroots, DesktopKind::Wayland, 0},
        {"GNOME: no data-control, stay on XWayland", {}, display, gnome, DesktopKind::X11, 4},
        {"data-control version 1 lacks what we need", {}, display, oldDataControl, DesktopKind::X11, 1},
        {"KDE without a virtual keyboard still gets Wayland", {}, display, kde, DesktopKind::Wayland, 1},
        {"compositor gone", {}, display, unreachable, DesktopKind::X11, 0},
        {"forced X11 on a wlroots compositor", QStringLiteral("x11"), display, wlroots, DesktopKind::X11, 0},
        {"forced Wayland (any case) on GNOME", QStringLiteral(" Wayland "), display, gnome, DesktopKind::Wayland, 4},
        {"forced Wayland without a Wayland display", QStringLiteral("wayland"), {}, {}, DesktopKind::X11, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DesktopChoice choice = decideDesktop(c.forced, c.display, c.offer);
        EXPECT_EQ(choice.kind, c.kind);
        EXPECT_EQ(choice.missing.size(), c.missing) << choice.missing.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(choice.summary.startsWith(QStringLiteral("Desktop: "))) << choice.summary.toStdString();
    }
    EXPECT_TRUE(decideDesktop({}, display, gnome).summary.contains(QStringLiteral("XWayland")));
}

namespace {

struct CompiledKeymap {
    xkb_context* ctx = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    xkb_keymap* map = nullptr;
    explicit CompiledKeymap(const QByteArray& text)
    {
        map = xkb_keymap_new_from_string(ctx, text.constData(), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
    }
    ~CompiledKeymap()
    {
        xkb_keymap_unref(map);
        xkb_context_unref(ctx);
    }
    // What the key gives with these real modifiers down.
    QString typed(quint32 evdev, quint32 mods = 0) const
    {
        xkb_state* state = xkb_state_new(map);
        xkb_state_update_mask(state, mods, 0, 0, 0, 0, 0);
        char buf[16] = {};
        xkb_state_key_get_utf8(state, evdev + 8, buf, sizeof buf);
        xkb_state_unref(state);
        return QString::fromUtf8(buf);
    }
};

} // namespace

TEST(VirtualKeymap, EveryCharacterGetsAKeyThatTypesItAndTheModifiersAreTheUsualOnes)
{
    wayland::VirtualKeymap keymap;
    struct Char {
        char32_t ch;
        bool added;
    } chars[] = {{U'a', false}, {U'7', false}, {U'é', true}, {U'€', true}, {U'Ж', true},
                 {U'~', true},  {U'😀', true}, {U'é', false}, {U'A', true}};
    QList<quint32> codes;
    for (const Char& c : chars) {
        bool added = false;
        const auto code = keymap.codeFor(xkb_utf32_to_keysym(quint32(c.ch)), &added);
        ASSERT_TRUE(code.has_value());
        EXPECT_EQ(added, c.added) << quint32(c.ch);
        codes.append(*code);
    }
    const CompiledKeymap compiled(keymap.text());
    ASSERT_NE(compiled.map, nullptr) << keymap.text().constData();
    for (qsizetype i = 0; i < codes.size(); ++i)
        EXPECT_EQ(compiled.typed(codes[i]), QString::fromUcs4(&chars[i].ch, 1)) << quint32(chars[i].ch);
    // Letters are upper case with Shift, as on any layout.
    EXPECT_EQ(compiled.typed(codes[0], wayland::VirtualKeymap::kShiftMask), QStringLiteral("A"));
    EXPECT_EQ(xkb_keymap_mod_get_index(compiled.map, XKB_MOD_NAME_CTRL), 2u);
    EXPECT_EQ(xkb_keymap_mod_get_index(compiled.map, XKB_MOD_NAME_ALT), 3u);
}

TEST(VirtualKeymap, FullKeymapAsksForAResetAndStartsAgain)
{
    wayland::VirtualKeymap keymap;
    int added = 0;
    for (char32_t ch = 0x4E00; keymap.codeFor(xkb_utf32_to_keysym(quint32(ch))); ++ch)
        ++added;
    EXPECT_GT(added, 100);
    EXPECT_LE(keymap.addedCount(), 247);
    EXPECT_FALSE(keymap.codeFor(xkb_utf32_to_keysym(0x5E00)));
    keymap.reset();
    EXPECT_EQ(keymap.addedCount(), 0);
    EXPECT_TRUE(keymap.codeFor(xkb_utf32_to_keysym(0x5E00)));
    const CompiledKeymap compiled(keymap.text());
    EXPECT_NE(compiled.map, nullptr);
}

TEST(PipeReader, BoundedWaitsForSilentNeverClosingAndOversizedOwners)
{
    int whole[2], silent[2], endless[2], big[2];
    ASSERT_EQ(::pipe(whole), 0);
    ASSERT_EQ(::pipe(silent), 0);
    ASSERT_EQ(::pipe(endless), 0);
    ASSERT_EQ(::pipe(big), 0);
    ASSERT_EQ(::write(whole[1], "hello", 5), 5);
    ::close(whole[1]);
    const QByteArray chunk(1000, 'x');
    ASSERT_EQ(::write(big[1], chunk.constData(), chunk.size()), chunk.size());
    ::close(big[1]);
    // The endless owner keeps writing a little, so only the deadline ends it.
    fcntl(endless[1], F_SETFL, O_NONBLOCK);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            [[maybe_unused]] auto n = ::write(endless[1], "y", 1);
            ::usleep(20000);
        }
    });
    QList<wayland::PipeRead> reads{{whole[0], {}}, {silent[0], {}}, {endless[0], {}}, {big[0], {}}};
    wayland::PipeLimits limits;
    limits.maxBytes = 500;
    limits.idleMs = 200;
    limits.deadlineMs = 600;
    QElapsedTimer t;
    t.start();
    wayland::readPipes(reads, limits);
    const qint64 took = t.elapsed();
    done = true;
    writer.join();
    ::close(silent[1]);
    ::close(endless[1]);
    EXPECT_EQ(reads[0].result, std::optional<QByteArray>("hello"));
    EXPECT_FALSE(reads[1].result) << "silent owner: given up after the idle wait";
    EXPECT_FALSE(reads[2].result) << "never closes: given up at the deadline";
    EXPECT_FALSE(reads[3].result) << "longer than the limit";
    EXPECT_GE(took, 550);
    EXPECT_LT(took, 5000);
    for (const auto& r : reads)
        EXPECT_EQ(r.fd, -1);
}

TEST(CompositorBindings, SwayAndHyprlandLinesRunTheCommandLine)
{
    struct Case {
        const char* shortcut;
        Compositor compositor;
        QString program, command, line;
    } cases[] = {
        {"Ctrl+Alt+K", Compositor::Sway, QStringLiteral("/usr/bin/cuttlebox"), QStringLiteral("picker"),
         QStringLiteral("bindsym --no-repeat Ctrl+Mod1+k exec /usr/bin/cuttlebox --command picker")},
        {"Alt+Down", Compositor::Sway, QStringLiteral("/usr/bin/cuttlebox"), QStringLiteral("paste-clip 42"),
         QStringLiteral("bindsym --no-repeat Mod1+Down exec /usr/bin/cuttlebox --command paste-clip 42")},
        {"Shift+F7", Compositor::Hyprland, QStringLiteral("/usr/bin/cuttlebox"), QStringLiteral("show-window"),
         QStringLiteral("bind = SHIFT, F7, exec, /usr/bin/cuttlebox --command show-window")},
        {"Ctrl+Shift+End", Compositor::Hyprland, QStringLiteral("/home/me/My Apps/cuttlebox"), QStringLiteral("picker"),
         QStringLiteral("bind = SHIFT CTRL, End, exec, '/home/me/My Apps/cuttlebox' --command picker")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortcut);
        EXPECT_EQ(compositorBinding(c.compositor, parseShortcutText(QString::fromLatin1(c.shortcut)), c.program, c.command),
                  c.line);
    }
    EXPECT_EQ(compositorBinding(Compositor::Sway, KeyCombo{}, QStringLiteral("x"), QStringLiteral("picker")), QString());
}
