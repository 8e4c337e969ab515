// The keys the program sends itself on a real X server: whatever path sends
// them, they reach the target window and never set off one of our own grabs
// (the picker on Ctrl+V, a clip hotkey on the very keys being sent).
#include "PlatformX11World.h"
#include "TestSupport.h"

#include "paste/ClipPaster.h"
#include "paste/HotkeyManager.h"
#include "paste/KeystrokeScript.h"
#include "paste/PastePicker.h"
#include "paste/WindowRouting.h"
#include "platform/SendKeys.h"
#include "rules/PasteWindowAction.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

#include <QFont>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace cb;
using cbtest::waitFor;

namespace {

QByteArray rtfOf(const QString& text)
{
    TextBuffer b;
    b.setRich(true);
    b.setPlainText(text, QFont(QStringLiteral("Arial"), 10));
    return b.saveContent();
}

struct OwnKeysX11 : ::testing::Test {
    cbtest::X11World world;
    QTemporaryDir dir;
    ClipStore store;
    SessionState session;
    Preferences prefs;
    TextBuffer editCache;
    PictureBuffer imageCache;
    std::unique_ptr<ClipPaster> paster;
    std::unique_ptr<HotkeyManager> hotkeys;
    QList<int> fired;  // every hotkey the desktop reported
    int pickerRequests = 0;

    void SetUp() override
    {
        ASSERT_TRUE(world.x11.isAvailable());
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        upgradeDatabase(store);
        paster = std::make_unique<ClipPaster>(world.x11, store, session, prefs, editCache, imageCache);
        hotkeys = std::make_unique<HotkeyManager>(world.x11, store, session, *paster);
        hotkeys->install();
        QObject::connect(&world.x11, &Desktop::hotkeyPressed, [this](int id) { fired << id; });
        QObject::connect(hotkeys.get(), &HotkeyManager::pickerRequested, [this] { ++pickerRequests; });
    }

    void TearDown() override
    {
        hotkeys->unregisterAll();
        hotkeys.reset();
    }

    qint64 addClip(const QString& text, const QString& hotkey = {}, int action = 0)
    {
        ClipRecord r;
        r.catId = 1;
        r.name = text;
        r.type = QStringLiteral("Text");
        r.date = QStringLiteral("01/02/2026 10:00:00");
        const QByteArray content = rtfOf(text);
        r.size = content.size();
        const qint64 id = insertClip(store, r, content);
        store.exec(QStringLiteral("UPDATE CLIPDATA SET HotkeyChars=?, HotkeyAction=? WHERE ROWID=?"),
                   {hotkey, action, id});
        return id;
    }

    void pickerOn(const QString& combo)
    {
        writeSetting(store, QStringLiteral("PastePicker"), QStringLiteral("1"));
        writeSetting(store, QStringLiteral("PPickerHK"), combo);
        hotkeys->RegisterPickerHotkey();
    }

    // Hotkey presses that came in while nothing but our own keys went out.
    QList<int> firedBesides(int expectedId = -1) const
    {
        QList<int> other = fired;
        other.removeAll(expectedId);
        return other;
    }
};

TEST_F(OwnKeysX11, PasteNextWithThePickerOnCtrlVNeverOpensThePicker)
{
    const WindowId target = world.openTarget(QStringLiteral("Paste next target"));
    ASSERT_NE(target, 0u);
    pickerOn(QStringLiteral("Ctrl+V"));
    hotkeys->RegisterGlobalHotkeys();
    ASSERT_EQ(hotkeys->pickerShortcut(), QStringLiteral("Ctrl+V"));

    QList<qint64> rows;
    for (int i = 0; i < 6; ++i)
        rows << addClip(QStringLiteral("[%1]").arg(i));
    int selected = 0;
    hotkeys->list.selectedRow = [&] { return selected; };
    hotkeys->list.rowCount = [&] { return int(rows.size()); };
    hotkeys->list.clipAt = [&](int row) { return rows.at(row); };
    hotkeys->list.selectRow = [&](int row) { selected = row; };
    prefs.autoPaste = true;
    session.autoPasteTarget = target;

    int handled = 0;
    QObject::connect(hotkeys.get(), &HotkeyManager::hotkeyHandled, [&] { ++handled; });
    QString expected;
    for (int i = 0; i < 5; ++i) {
        world.pressKeys({Qt::AltModifier, Qt::Key_Down});
        ASSERT_TRUE(waitFor([&] { return handled > i; }, 5000)) << "press " << i;
        expected += QStringLiteral("[%1]").arg(i);
        EXPECT_TRUE(waitFor([&] { return world.targetText(target) == expected; }, 5000))
            << world.targetText(target).toStdString() << " keys: "
            << world.targetRecord(target, QStringLiteral("keys")).toStdString();
    }
    // A picker opened by our Ctrl+V would show by now.
    EXPECT_FALSE(waitFor([&] { return pickerRequests > 0; }, 500));
    EXPECT_TRUE(firedBesides(HotkeyManager::PasteNextHotkeyId).isEmpty());
    EXPECT_EQ(fired.count(HotkeyManager::PasteNextHotkeyId), 5);
    // The picker is still there for the user.
    world.pressKeys({Qt::ControlModifier, Qt::Key_V});
    EXPECT_TRUE(waitFor([&] { return pickerRequests == 1; }, 5000));
}

TEST_F(OwnKeysX11, AClipHotkeyOnTheKeysItSendsActsOnce)
{
    // Pasting with Ctrl+V from Ctrl+V; typing "VIVA" with Shift+V among its keys.
    struct Case {
        const char* chars;
        int action;
        KeyCombo press;
        const char* text;
    } cases[] = {
        {"5V", 1, {Qt::ControlModifier, Qt::Key_V}, "pasted once"},
        {"6V", 2, {Qt::ShiftModifier, Qt::Key_V}, "VIVA V"},
    };
    const WindowId target = world.openTarget(QStringLiteral("Clip hotkey target"));
    ASSERT_NE(target, 0u);
    QString expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        store.exec(QStringLiteral("UPDATE CLIPDATA SET HotkeyChars=''"));
        addClip(QString::fromLatin1(c.text), QString::fromLatin1(c.chars), c.action);
        hotkeys->RegisterClipHotkeys();
        ASSERT_EQ(hotkeys->clipHotkeys().size(), 1);
        ASSERT_TRUE(hotkeys->clipHotkeys().at(0).registered);
        const int id = hotkeys->clipHotkeys().at(0).id;
        fired.clear();
        int handled = 0;
        auto conn = QObject::connect(hotkeys.get(), &HotkeyManager::hotkeyHandled, [&] { ++handled; });

        world.pressKeys(c.press);
        expected += QLatin1String(c.text);
        EXPECT_TRUE(waitFor([&] { return world.targetText(target) == expected; }, 10000))
            << world.targetText(target).toStdString();
        // A loop would have pasted or typed it again by now.
        EXPECT_FALSE(waitFor([&] { return handled > 1 || world.targetText(target) != expected; }, 800))
            << world.targetText(target).toStdString();
        EXPECT_EQ(fired, QList<int>{id});
        QObject::disconnect(conn);
    }
}

TEST_F(OwnKeysX11, NoPathThatSendsKeysFiresOurHotkeys)
{
    // Our own grabs on exactly what the paths send: Ctrl+V and Shift+V.
    addClip(QStringLiteral("ctrl v clip"), QStringLiteral("5V"), 0);
    addClip(QStringLiteral("shift v clip"), QStringLiteral("6V"), 0);
    hotkeys->RegisterClipHotkeys();
    for (const ClipHotkey& h : hotkeys->clipHotkeys())
        ASSERT_TRUE(h.registered) << h.chars.toStdString();
    pickerOn(QStringLiteral("Ctrl+Alt+P"));

    const QString title = QStringLiteral("Own keys target");
    const WindowId target = world.openTarget(title);
    ASSERT_NE(target, 0u);
    const qint64 clip = addClip(QStringLiteral("<clip>"));
    ASSERT_TRUE(paster->putOnClipboard(clip));

    PastePicker picker(world.x11, store, prefs, session);
    picker.pasteClip = [this](qint64 id) { return paster->PasteClip(id); };
    QObject::connect(&picker, &PastePicker::pickerShown, [](TfrmCTRLV* form) {
        QTimer::singleShot(0, form, [form] {
            form->LstClips2->setCurrentRow(0);
            form->accept();
        });
    });
    int pickerDone = 0;
    QObject::connect(&picker, &PastePicker::finished, [&] { ++pickerDone; });

    WindowRouter router(world.x11, prefs);
    prefs.windowRouting = true;
    prefs.wrTitle = title;
    prefs.wrPrePaste = QStringLiteral("{CTRL+V}");
    prefs.wrPostPaste = QStringLiteral("V");

    struct Path {
        const char* name;
        std::function<bool()> send;
        QString adds;
    } paths[] = {
        {"AutoPaste", [&] {
             prefs.autoPaste = true;
             session.autoPasteTarget = target;
             const bool ok = paster->PasteClip(clip);
             prefs.autoPaste = false;
             return ok;
         }, QStringLiteral("<clip>")},
        {"picker", [&] {
             const int before = pickerDone;
             QTimer::singleShot(0, &picker, &PastePicker::run);
             return waitFor([&] { return pickerDone > before; }, 10000);
         }, QStringLiteral("<clip>")},
        {"rule's paste window", [&] { return PasteWindowAction(world.x11, &store).run(title); },
         QStringLiteral("<clip>")},
        {"routing with scripts", [&] { return router.route(); }, QStringLiteral("<clip><clip>V")},
        {"keystroke script", [&] { return SendKeystrokeScript(world.x11, QStringLiteral("{CTRL+V}\nVV")); },
         QStringLiteral("<clip>VV")},
        {"typed text", [&] { return TSendKeys(world.x11).SendText(QStringLiteral("V!V")); }, QStringLiteral("V!V")},
    };
    QString expected;
    for (const Path& p : paths) {
        SCOPED_TRACE(p.name);
        fired.clear();
        ASSERT_TRUE(world.x11.activateWindow(target));
        ASSERT_TRUE(waitFor([&] { return world.x11.foregroundWindow() == target; }, 5000));
        EXPECT_TRUE(p.send());
        expected += p.adds;
        EXPECT_TRUE(waitFor([&] { return world.targetText(target) == expected; }, 5000))
            << world.targetText(target).toStdString();
        EXPECT_FALSE(waitFor([&] { return !fired.isEmpty(); }, 300)) << fired.size();
        // A press that started a grab of ours would leave the rest of the
        // keys with us instead of the target.
        expected = world.targetText(target);
    }
}

} // namespace
