// Recall on a real X server: clip hotkeys pressed with xdotool while our
// target application has the focus, the formats other programs read from our
// clipboard, paste next/previous, AutoPaste into a terminal-like window, and
// no modifier left down after any of it.
#include "BuiltPrograms.h"
#include "PlatformX11World.h"
#include "TestSupport.h"
#include "paste/ClipPaster.h"
#include "paste/HotkeyChars.h"
#include "paste/HotkeyManager.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

#include <QFile>
#include <QFont>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

using namespace cb;
using cbtest::waitFor;

namespace {

const Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;

QByteArray rtfOf(const QString& text)
{
    TextBuffer b;
    b.setRich(true);
    b.setPlainText(text, QFont(QStringLiteral("Arial"), 10));
    return b.saveContent();
}

// Any key of the keyboard down, as the server sees it (XQueryKeymap).
QStringList keysDown()
{
    QStringList down;
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return {QStringLiteral("no display")};
    char keys[32];
    XQueryKeymap(dpy, keys);
    for (int kc = 8; kc < 256; ++kc)
        if (keys[kc / 8] & (1 << (kc % 8)))
            down << QString::fromLatin1(XKeysymToString(XkbKeycodeToKeysym(dpy, KeyCode(kc), 0, 0)));
    XCloseDisplay(dpy);
    return down;
}

struct RecallX11 : ::testing::Test {
    cbtest::X11World world;
    QTemporaryDir dir;
    ClipStore store;
    SessionState session;
    Preferences prefs;
    TextBuffer editCache;
    PictureBuffer imageCache;
    std::unique_ptr<ClipPaster> paster;
    std::unique_ptr<HotkeyManager> hotkeys;
    QList<QProcess*> extraTargets;

    void SetUp() override
    {
        ASSERT_TRUE(world.x11.isAvailable());
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        upgradeDatabase(store);
        paster = std::make_unique<ClipPaster>(world.x11, store, session, prefs, editCache, imageCache);
        hotkeys = std::make_unique<HotkeyManager>(world.x11, store, session, *paster);
        hotkeys->install();
    }

    void TearDown() override
    {
        hotkeys->unregisterAll();
        hotkeys.reset();
        for (QProcess* p : std::as_const(extraTargets)) {
            p->kill(); // by its own PID
            p->waitForFinished(2000);
            delete p;
        }
        // Nothing may stay pressed after any hotkey test.
        EXPECT_TRUE(waitFor([] { return keysDown().isEmpty(); }, 2000)) << keysDown().join(' ').toStdString();
    }

    qint64 addClip(const QString& type, const QByteArray& content, const QString& hotkey = {}, int action = 0)
    {
        ClipRecord r;
        r.catId = 1;
        r.name = QStringLiteral("clip");
        r.size = content.size();
        r.date = QStringLiteral("01/02/2026 10:00:00");
        r.type = type;
        const qint64 id = insertClip(store, r, content);
        store.exec(QStringLiteral("UPDATE CLIPDATA SET HotkeyChars=?, HotkeyAction=? WHERE ROWID=?"),
                   {hotkey, action, id});
        return id;
    }

    QByteArray readAs(const QString& type) { return world.readExternally(type).value_or(QByteArray("<none>")); }

    // A target of our own with a chosen WM_CLASS; with terminal, it pastes on
    // Ctrl+Shift+V and takes Ctrl+V as a control character.
    WindowId openTargetWithClass(const QString& title, const QString& wmClass, bool terminal, QString* file)
    {
        *file = dir.filePath(title + QStringLiteral(".txt"));
        auto* p = new QProcess;
        extraTargets << p;
        QStringList args{title, *file, wmClass};
        if (terminal)
            args << QStringLiteral("terminal");
        p->start(cb::test::targetAppProgram(), args);
        QByteArray out;
        WindowId id = 0;
        waitFor([&] {
            out += p->readAllStandardOutput();
            return out.contains('\n');
        });
        const QList<QByteArray> words = out.left(out.indexOf('\n')).trimmed().split(' ');
        if (words.size() == 2 && words[0] == "WID")
            id = words[1].toULongLong();
        const bool ready = id && waitFor([&] {
            out += p->readAllStandardOutput();
            return world.x11.foregroundWindow() == id && out.contains("ACTIVE");
        });
        return ready ? id : 0;
    }

    static QString fileText(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(RecallX11, ClipHotkeyPastesTypesOrOnlyFillsTheClipboard)
{
    addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("pasted by hotkey")), QStringLiteral("1A"), 1);
    addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("typed \u00e9\u20ac\u0142 ok")), QStringLiteral("1B"), 2);
    addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("clipboard only")), QStringLiteral("1C"), 0);
    hotkeys->RegisterClipHotkeys();
    ASSERT_EQ(hotkeys->clipHotkeys().size(), 3);
    for (const ClipHotkey& h : hotkeys->clipHotkeys())
        ASSERT_TRUE(h.registered) << h.chars.toStdString();

    const WindowId target = world.openTarget(QStringLiteral("Recall target"));
    ASSERT_NE(target, 0u);

    world.pressKeys({CtrlAlt, Qt::Key_A});
    EXPECT_TRUE(waitFor([&] { return world.targetText(target) == QStringLiteral("pasted by hotkey"); }, 5000))
        << world.targetText(target).toStdString();
    EXPECT_TRUE(waitFor([] { return keysDown().isEmpty(); }, 2000)) << keysDown().join(' ').toStdString();

    world.pressKeys({CtrlAlt, Qt::Key_B});
    const QString typed = QStringLiteral("pasted by hotkeytyped \u00e9\u20ac\u0142 ok");
    EXPECT_TRUE(waitFor([&] { return world.targetText(target) == typed; }, 10000))
        << world.targetText(target).toStdString();
    EXPECT_TRUE(waitFor([] { return keysDown().isEmpty(); }, 2000)) << keysDown().join(' ').toStdString();

    world.pressKeys({CtrlAlt, Qt::Key_C});
    EXPECT_TRUE(waitFor([&] { return readAs(QStringLiteral("UTF8_STRING")) == "clipboard only"; }, 5000));
    EXPECT_EQ(world.targetText(target), typed);
}

TEST_F(RecallX11, StoredFormsRegisterTheirKeysAndOnly255React)
{
    // Each form pressed with xdotool puts its own clip on the clipboard.
    const QStringList forms{QStringLiteral("F12"), QStringLiteral("3Q"), QStringLiteral("40"), QStringLiteral("K")};
    for (const QString& f : forms)
        addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("form ") + f), f, 0);
    hotkeys->RegisterClipHotkeys();
    const KeyCombo expected[] = {{Qt::NoModifier, Qt::Key_F12},
                                 {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Q},
                                 {Qt::AltModifier, Qt::Key_0},
                                 {CtrlAlt, Qt::Key_K}};
    EXPECT_EQ(HotkeyDisplayText(QStringLiteral("K")), QStringLiteral("CTRL-ALT-K"));
    for (int i = 0; i < forms.size(); ++i) {
        world.pressKeys(expected[i]);
        const QByteArray want = (QStringLiteral("form ") + forms[i]).toUtf8();
        EXPECT_TRUE(waitFor([&] { return readAs(QStringLiteral("UTF8_STRING")) == want; }, 5000))
            << forms[i].toStdString();
    }
}

TEST_F(RecallX11, The256thClipHotkeyDoesNotReact)
{
    // 254 rows sharing one combination, then F11 (255th) and F12 (256th).
    {
        ClipStore::Transaction tx(store);
        for (int i = 0; i < 254; ++i)
            addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("filler")), QStringLiteral("5J"), 0);
        addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("255th")), QStringLiteral("F11"), 0);
        addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("256th")), QStringLiteral("F12"), 0);
        tx.commit();
    }
    hotkeys->RegisterClipHotkeys();
    ASSERT_EQ(hotkeys->clipHotkeys().size(), 255);
    int handled = 0;
    QObject::connect(hotkeys.get(), &HotkeyManager::hotkeyHandled, [&] { ++handled; });
    world.pressKeys({Qt::NoModifier, Qt::Key_F11});
    EXPECT_TRUE(waitFor([&] { return readAs(QStringLiteral("UTF8_STRING")) == "255th"; }, 5000));
    EXPECT_EQ(handled, 1);
    world.pressKeys({Qt::NoModifier, Qt::Key_F12});
    QTest::qWait(300); // the time a wrong reaction would need to show
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(readAs(QStringLiteral("UTF8_STRING")), QByteArray("255th"));
}

TEST_F(RecallX11, OtherProgramsReadTheRichestFormTheyTake)
{
    const QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 plain {\\b bold run} end\\par}";
    ASSERT_TRUE(paster->PasteClip(addClip(QStringLiteral("RTF"), rtf)));
    const QString html = QString::fromUtf8(readAs(QStringLiteral("text/html")));
    EXPECT_TRUE(html.contains(QRegularExpression(QStringLiteral("font-weight:\\s*(700|bold)[^>]*>bold run"))))
        << html.toStdString();
    EXPECT_EQ(readAs(QStringLiteral("text/plain")), QByteArray("plain bold run end"));
    EXPECT_EQ(readAs(QStringLiteral("UTF8_STRING")), QByteArray("plain bold run end"));
    EXPECT_TRUE(readAs(QStringLiteral("text/rtf")).startsWith("{\\rtf"));

    ASSERT_TRUE(paster->PasteClip(addClip(QStringLiteral("Drop Files"), QByteArray("/tmp/one file\r\n/tmp/two\r\n"))));
    EXPECT_EQ(readAs(QStringLiteral("text/uri-list")), QByteArray("file:///tmp/one%20file\r\nfile:///tmp/two\r\n"));
    EXPECT_EQ(readAs(QStringLiteral("x-special/gnome-copied-files")),
              QByteArray("copy\nfile:///tmp/one%20file\nfile:///tmp/two"));
}

TEST_F(RecallX11, AltDownAndAltUpWalkTheListWrittenOnFirstStart)
{
    QList<qint64> rows{addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("row 0"))),
                       addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("row 1"))),
                       addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("row 2")))};
    int selected = 0;
    hotkeys->list.selectedRow = [&] { return selected; };
    hotkeys->list.rowCount = [&] { return int(rows.size()); };
    hotkeys->list.clipAt = [&](int row) { return rows.at(row); };
    hotkeys->list.selectRow = [&](int row) { selected = row; };
    hotkeys->RegisterGlobalHotkeys();
    ASSERT_EQ(readSetting(store, QStringLiteral("PasteNextHK")), QStringLiteral("Alt+Down"));
    const KeyCombo down{Qt::AltModifier, Qt::Key_Down}, up{Qt::AltModifier, Qt::Key_Up};
    int handled = 0;
    QObject::connect(hotkeys.get(), &HotkeyManager::hotkeyHandled, [&] { ++handled; });
    auto press = [&](const KeyCombo& c) {
        const int before = handled;
        world.pressKeys(c);
        return waitFor([&] { return handled > before; }, 5000);
    };
    ASSERT_TRUE(press(down));
    EXPECT_EQ(readAs(QStringLiteral("UTF8_STRING")), QByteArray("row 0"));
    EXPECT_EQ(selected, 1);
    ASSERT_TRUE(press(down));
    EXPECT_EQ(readAs(QStringLiteral("UTF8_STRING")), QByteArray("row 1"));
    ASSERT_TRUE(press(down)); // last row: nothing
    EXPECT_EQ(readAs(QStringLiteral("UTF8_STRING")), QByteArray("row 1"));
    EXPECT_EQ(selected, 2);
    ASSERT_TRUE(press(up));
    EXPECT_EQ(readAs(QStringLiteral("UTF8_STRING")), QByteArray("row 2"));
    EXPECT_EQ(selected, 1);
}

TEST_F(RecallX11, AutoPastePastesWithTheTargetsOwnPasteKey)
{
    prefs.autoPaste = true;
    QString termFile, editFile;
    const WindowId editor = openTargetWithClass(QStringLiteral("Plain editor"), QStringLiteral("Editorish"), false, &editFile);
    ASSERT_NE(editor, 0u);
    const WindowId term = openTargetWithClass(QStringLiteral("Fake terminal"), QStringLiteral("Gnome-terminal"), true, &termFile);
    ASSERT_NE(term, 0u);
    EXPECT_EQ(world.x11.windowInfo(term)->className, QStringLiteral("Gnome-terminal"));

    session.autoPasteTarget = term;
    ASSERT_TRUE(paster->PasteClip(addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("echo hi")))));
    EXPECT_TRUE(waitFor([&] { return fileText(termFile) == QStringLiteral("echo hi"); }, 5000))
        << fileText(termFile).toStdString();

    session.autoPasteTarget = editor;
    ASSERT_TRUE(paster->PasteClip(addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("into the editor")))));
    EXPECT_TRUE(waitFor([&] { return fileText(editFile) == QStringLiteral("into the editor"); }, 5000))
        << fileText(editFile).toStdString();
    EXPECT_EQ(fileText(termFile), QStringLiteral("echo hi"));

    // The target is gone: the clipboard is filled, no keys go anywhere.
    session.autoPasteTarget = 0x7fffff0;
    ASSERT_TRUE(paster->PasteClip(addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("nowhere")))));
    EXPECT_EQ(readAs(QStringLiteral("UTF8_STRING")), QByteArray("nowhere"));
    QTest::qWait(200);
    EXPECT_EQ(fileText(editFile), QStringLiteral("into the editor"));
}

TEST_F(RecallX11, ACombinationHeldByAnotherProgramFailsQuietly)
{
    world.grabElsewhere({CtrlAlt, Qt::Key_G});
    addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("g")), QStringLiteral("1G"), 0);
    addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("h")), QStringLiteral("1H"), 0);
    hotkeys->RegisterClipHotkeys();
    ASSERT_EQ(hotkeys->clipHotkeys().size(), 2);
    EXPECT_FALSE(hotkeys->clipHotkeys().at(0).registered);
    EXPECT_TRUE(hotkeys->clipHotkeys().at(1).registered);
    world.pressKeys({CtrlAlt, Qt::Key_H});
    EXPECT_TRUE(waitFor([&] { return readAs(QStringLiteral("UTF8_STRING")) == "h"; }, 5000));
}

} // namespace
