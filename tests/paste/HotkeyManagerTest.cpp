// The hotkey table and the program-wide hotkeys on the simulated desktop:
// what registers, what a press does for each action, paste next/previous
// over a list, and presses that must be ignored or wait.
#include "PasteFixture.h"

#include "paste/HotkeyChars.h"
#include "platform/ShortcutText.h"
#include "store/SettingsTable.h"

#include <QTimer>

using namespace cb;
using namespace pastetest;

namespace {

const Qt::KeyboardModifiers CtrlAlt = Qt::ControlModifier | Qt::AltModifier;

struct HotkeyManagerTest : PasteFixture {
    WindowId target = 0;
    // A list of clip ids, as the clip list holds them.
    QList<qint64> rows;
    int selected = -1;

    void SetUp() override
    {
        PasteFixture::SetUp();
        target = desktop.addWindow(QStringLiteral("Target"), QStringLiteral("gedit"));
        desktop.focusWindow(target);
        hotkeys->list.selectedRow = [this] { return selected; };
        hotkeys->list.rowCount = [this] { return int(rows.size()); };
        hotkeys->list.clipAt = [this](int row) { return rows.at(row); };
        hotkeys->list.selectRow = [this](int row) { selected = row; };
        hotkeys->install();
    }

    QMap<int, KeyCombo> registered() const { return desktop.registeredHotkeys(); }
    bool isRegistered(const KeyCombo& combo) const { return registered().values().contains(combo); }
};

TEST_F(HotkeyManagerTest, StoredFormsRegisterTheirCombinations)
{
    addClip(QStringLiteral("Text"), rtfOf("a"), QStringLiteral("F12"));
    addClip(QStringLiteral("Text"), rtfOf("b"), QStringLiteral("3Q"));
    addClip(QStringLiteral("Text"), rtfOf("c"), QStringLiteral("40"));
    addClip(QStringLiteral("Text"), rtfOf("d"), QStringLiteral("K"));
    // Values no dialog writes: nothing registers, nothing breaks.
    for (const QString& bad : {QStringLiteral("F99"), QStringLiteral("7Z"), QStringLiteral("1\u00e9"),
                               QString(500, QLatin1Char('x')), QString(QChar(0))})
        addClip(QStringLiteral("Text"), rtfOf("bad"), bad);
    addClip(QStringLiteral("Text"), rtfOf("none"), QString());
    hotkeys->RegisterClipHotkeys();

    EXPECT_TRUE(isRegistered({Qt::NoModifier, Qt::Key_F12}));
    EXPECT_TRUE(isRegistered({Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Q}));
    EXPECT_TRUE(isRegistered({Qt::AltModifier, Qt::Key_0}));
    EXPECT_TRUE(isRegistered({CtrlAlt, Qt::Key_K}));
    EXPECT_EQ(registered().size(), 4);
    EXPECT_EQ(hotkeys->clipHotkeys().size(), 9); // every row with a value has its entry

    hotkeys->UnregisterClipHotkeys();
    EXPECT_TRUE(registered().isEmpty());
    EXPECT_TRUE(hotkeys->clipHotkeys().isEmpty());
}

TEST_F(HotkeyManagerTest, OnlyTheFirst255ClipHotkeysReact)
{
    // 254 rows sharing one combination (only the first gets it), then F11 as
    // the 255th row and F12 as the 256th.
    {
        ClipStore::Transaction tx(store);
        for (int i = 0; i < 254; ++i)
            addClip(QStringLiteral("Text"), rtfOf("filler"), QStringLiteral("1A"));
        addClip(QStringLiteral("Text"), rtfOf("255th"), QStringLiteral("F11"));
        addClip(QStringLiteral("Text"), rtfOf("256th"), QStringLiteral("F12"));
        tx.commit();
    }
    hotkeys->RegisterClipHotkeys();
    EXPECT_EQ(hotkeys->clipHotkeys().size(), 255);
    EXPECT_TRUE(isRegistered({Qt::NoModifier, Qt::Key_F11}));
    EXPECT_FALSE(isRegistered({Qt::NoModifier, Qt::Key_F12}));
    EXPECT_TRUE(desktop.pressHotkey({Qt::NoModifier, Qt::Key_F11}));
    EXPECT_EQ(clipboard("text/plain"), QByteArray("255th"));
    EXPECT_FALSE(desktop.pressHotkey({Qt::NoModifier, Qt::Key_F12}));
    EXPECT_EQ(clipboard("text/plain"), QByteArray("255th"));
}

TEST_F(HotkeyManagerTest, ACombinationHeldElsewhereIsSkippedQuietly)
{
    desktop.grabElsewhere({CtrlAlt, Qt::Key_B});
    addClip(QStringLiteral("Text"), rtfOf("a"), QStringLiteral("1A"));
    addClip(QStringLiteral("Text"), rtfOf("b"), QStringLiteral("1B"));
    addClip(QStringLiteral("Text"), rtfOf("c"), QStringLiteral("1C"));
    hotkeys->RegisterClipHotkeys();
    EXPECT_TRUE(isRegistered({CtrlAlt, Qt::Key_A}));
    EXPECT_FALSE(isRegistered({CtrlAlt, Qt::Key_B}));
    EXPECT_TRUE(isRegistered({CtrlAlt, Qt::Key_C}));
    ASSERT_EQ(hotkeys->clipHotkeys().size(), 3);
    EXPECT_FALSE(hotkeys->clipHotkeys().at(1).registered);
}

TEST_F(HotkeyManagerTest, ActionsFillTheClipboardPasteOrType)
{
    addClip(QStringLiteral("Text"), rtfOf("only clipboard"), QStringLiteral("1A"), 0);
    addClip(QStringLiteral("Text"), rtfOf("pasted"), QStringLiteral("1B"), 1);
    addClip(QStringLiteral("Text"), rtfOf(QStringLiteral("typed \u00e9\u00fc\u20ac")), QStringLiteral("1C"), 2);
    hotkeys->RegisterClipHotkeys();

    desktop.clearKeyLog();
    ASSERT_TRUE(desktop.pressHotkey({CtrlAlt, Qt::Key_A}));
    EXPECT_EQ(clipboard("text/plain"), QByteArray("only clipboard"));
    EXPECT_TRUE(desktop.keyLog().isEmpty());
    EXPECT_EQ(desktop.windowText(target), QString());

    desktop.clearKeyLog();
    ASSERT_TRUE(desktop.pressHotkey({CtrlAlt, Qt::Key_B}));
    EXPECT_EQ(desktop.windowText(target), QStringLiteral("pasted"));
    // The user's modifiers and the hotkey's key come up first, then Ctrl+V.
    EXPECT_EQ(desktop.keyLogText(), QStringLiteral("-Alt -Ctrl -Shift -B +Ctrl +V -V -Ctrl"));

    desktop.setWindowText(target, {});
    ASSERT_TRUE(desktop.pressHotkey({CtrlAlt, Qt::Key_C}));
    // Characters above 227 are typed as themselves, not read as key codes.
    EXPECT_EQ(desktop.windowText(target), QStringLiteral("typed \u00e9\u00fc\u20ac"));
    EXPECT_EQ(desktop.heldModifiers(), Qt::NoModifier);
}

TEST_F(HotkeyManagerTest, APasteWaitsForTheUsersLateRelease)
{
    // On a busy machine the release of the hotkey's modifiers can come most
    // of a second after the key. Landing inside our Ctrl+V it would leave a
    // bare "v", so the paste goes out only once they are up.
    addClip(QStringLiteral("Text"), rtfOf("pasted"), QStringLiteral("1B"), 1);
    hotkeys->RegisterClipHotkeys();
    desktop.sendKey(Qt::Key_Control, true);
    desktop.sendKey(Qt::Key_Alt, true);
    bool released = false;
    QString sentBeforeRelease;
    QTimer::singleShot(900, [&] {
        sentBeforeRelease = desktop.keyLogText();
        desktop.sendKey(Qt::Key_Alt, false);
        desktop.sendKey(Qt::Key_Control, false);
        released = true;
    });
    desktop.clearKeyLog();
    ASSERT_TRUE(desktop.pressHotkey({CtrlAlt, Qt::Key_B}));
    EXPECT_TRUE(released);
    EXPECT_EQ(sentBeforeRelease, QString());
    EXPECT_EQ(desktop.windowText(target), QStringLiteral("pasted"));
    EXPECT_TRUE(desktop.keyLogText().endsWith(QStringLiteral("+Ctrl +V -V -Ctrl")))
        << desktop.keyLogText().toStdString();
}

TEST_F(HotkeyManagerTest, AutoPasteStaysAsItWasAndTheTargetGetsTheKeys)
{
    prefs.autoPaste = true;
    const WindowId other = desktop.addWindow(QStringLiteral("Other"), QStringLiteral("gedit"));
    addClip(QStringLiteral("Text"), rtfOf("zero"), QStringLiteral("1A"), 0);
    addClip(QStringLiteral("Text"), rtfOf("one"), QStringLiteral("1B"), 1);
    hotkeys->RegisterClipHotkeys();
    session.autoPasteTarget = target;
    desktop.focusWindow(mainWindow);

    desktop.clearKeyLog();
    ASSERT_TRUE(desktop.pressHotkey({CtrlAlt, Qt::Key_A}));
    EXPECT_TRUE(desktop.keyLog().isEmpty()); // action 0 never pastes, AutoPaste or not
    EXPECT_TRUE(prefs.autoPaste);

    ASSERT_TRUE(desktop.pressHotkey({CtrlAlt, Qt::Key_B}));
    EXPECT_EQ(desktop.windowText(target), QStringLiteral("one"));
    EXPECT_EQ(desktop.windowText(other), QString());
    EXPECT_TRUE(prefs.autoPaste);
}

TEST_F(HotkeyManagerTest, NoKeysGoToOurOwnWindowOrAClipThatIsGone)
{
    const qint64 id = addClip(QStringLiteral("Text"), rtfOf("one"), QStringLiteral("1B"), 1);
    hotkeys->RegisterClipHotkeys();
    desktop.focusWindow(mainWindow);
    desktop.clearKeyLog();
    ASSERT_TRUE(desktop.pressHotkey({CtrlAlt, Qt::Key_B}));
    EXPECT_EQ(clipboard("text/plain"), QByteArray("one"));
    EXPECT_EQ(desktop.keyLogText().count(QLatin1Char('+')), 0);

    desktop.focusWindow(target);
    deleteClip(store, id);
    desktop.setExternalClipboard({{QStringLiteral("text/plain"), QByteArray("before")}});
    desktop.clearKeyLog();
    ASSERT_TRUE(desktop.pressHotkey({CtrlAlt, Qt::Key_B}));
    EXPECT_EQ(clipboard("text/plain"), QByteArray("before"));
    EXPECT_TRUE(desktop.keyLog().isEmpty());
}

TEST_F(HotkeyManagerTest, FirstStartWritesNextAndPreviousAndTheyWalkTheList)
{
    hotkeys->RegisterGlobalHotkeys();
    EXPECT_EQ(readSetting(store, QStringLiteral("PasteNext")), QStringLiteral("1"));
    EXPECT_EQ(readSetting(store, QStringLiteral("PasteNextHK")), QStringLiteral("Alt+Down"));
    EXPECT_EQ(readSetting(store, QStringLiteral("PastePrev")), QStringLiteral("1"));
    EXPECT_EQ(readSetting(store, QStringLiteral("PastePrevHK")), QStringLiteral("Alt+Up"));
    const KeyCombo down{Qt::AltModifier, Qt::Key_Down}, up{Qt::AltModifier, Qt::Key_Up};
    ASSERT_TRUE(isRegistered(down));
    ASSERT_TRUE(isRegistered(up));

    rows = {addClip(QStringLiteral("Text"), rtfOf("r0")), addClip(QStringLiteral("Text"), rtfOf("r1")),
            addClip(QStringLiteral("Text"), rtfOf("r2"))};
    // No selection: nothing.
    desktop.pressHotkey(down);
    EXPECT_EQ(clipboard("text/plain"), QByteArray());

    selected = 0;
    desktop.pressHotkey(down);
    EXPECT_EQ(clipboard("text/plain"), QByteArray("r0"));
    EXPECT_EQ(selected, 1);
    desktop.pressHotkey(down);
    EXPECT_EQ(clipboard("text/plain"), QByteArray("r1"));
    EXPECT_EQ(selected, 2);
    // On the last row nothing happens.
    desktop.pressHotkey(down);
    EXPECT_EQ(clipboard("text/plain"), QByteArray("r1"));
    EXPECT_EQ(selected, 2);

    desktop.pressHotkey(up);
    EXPECT_EQ(clipboard("text/plain"), QByteArray("r2"));
    EXPECT_EQ(selected, 1);
    desktop.pressHotkey(up);
    desktop.pressHotkey(up);
    // On the first row it pastes and the selection stays.
    EXPECT_EQ(clipboard("text/plain"), QByteArray("r0"));
    EXPECT_EQ(selected, 0);
    // Without AutoPaste nothing is typed anywhere.
    EXPECT_EQ(desktop.windowText(target), QString());
}

TEST_F(HotkeyManagerTest, ChangedOrSwitchedOffCombinationsAreWithdrawnAtOnce)
{
    writeSetting(store, QStringLiteral("OpenCB"), QStringLiteral("1"));
    writeSetting(store, QStringLiteral("OpenCBHK"), QStringLiteral("CTRL+ALT+O"));
    writeSetting(store, QStringLiteral("PastePicker"), QStringLiteral("1"));
    writeSetting(store, QStringLiteral("PPickerHK"), QStringLiteral("Ctrl+Shift+V"));
    hotkeys->reloadProgramHotkeys();
    const KeyCombo open{CtrlAlt, Qt::Key_O};
    ASSERT_TRUE(isRegistered(open));
    EXPECT_EQ(hotkeys->pickerShortcut(), QStringLiteral("Ctrl+Shift+V"));
    int opened = 0, picker = 0;
    QObject::connect(hotkeys.get(), &HotkeyManager::openWindowRequested, [&] { ++opened; });
    QObject::connect(hotkeys.get(), &HotkeyManager::pickerRequested, [&] { ++picker; });
    desktop.pressHotkey(open);
    desktop.pressHotkey({Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_V});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(picker, 1);

    writeSetting(store, QStringLiteral("OpenCBHK"), QStringLiteral("Ctrl+Alt+P"));
    writeSetting(store, QStringLiteral("PasteNext"), QStringLiteral("0"));
    writeSetting(store, QStringLiteral("PastePicker"), QStringLiteral("0"));
    hotkeys->reloadProgramHotkeys();
    EXPECT_FALSE(isRegistered(open));
    EXPECT_TRUE(isRegistered({CtrlAlt, Qt::Key_P}));
    EXPECT_FALSE(isRegistered({Qt::AltModifier, Qt::Key_Down}));
    EXPECT_FALSE(registered().contains(HotkeyManager::PickerHotkeyId));
    EXPECT_EQ(hotkeys->pickerShortcut(), QString());

    // A combination text that does not parse registers nothing.
    writeSetting(store, QStringLiteral("OpenCBHK"), QStringLiteral("Hyper+Q"));
    hotkeys->reloadProgramHotkeys();
    EXPECT_FALSE(registered().contains(HotkeyManager::OpenWindowHotkeyId));
}

TEST_F(HotkeyManagerTest, PressesAreIgnoredWhileTheOptionsDialogIsOpenAndWaitWhileOneRuns)
{
    addClip(QStringLiteral("Text"), rtfOf("a"), QStringLiteral("1A"), 0);
    addClip(QStringLiteral("Text"), rtfOf("b"), QStringLiteral("1B"), 0);
    hotkeys->RegisterClipHotkeys();
    bool optionsOpen = true;
    hotkeys->ignorePresses = [&] { return optionsOpen; };
    desktop.pressHotkey({CtrlAlt, Qt::Key_A});
    EXPECT_EQ(clipboard("text/plain"), QByteArray());

    optionsOpen = false;
    // A second press arriving while the first is being handled runs after it.
    QList<int> handled;
    QObject::connect(hotkeys.get(), &HotkeyManager::hotkeyHandled, [&](int id) { handled << id; });
    bool nested = false;
    QObject::connect(&desktop, &Desktop::clipboardChanged, [&] {
        if (!nested) {
            nested = true;
            desktop.pressHotkey({CtrlAlt, Qt::Key_B});
            EXPECT_TRUE(hotkeys->busy());
            EXPECT_EQ(clipboard("text/plain"), QByteArray("a"));
        }
    });
    desktop.pressHotkey({CtrlAlt, Qt::Key_A});
    ASSERT_EQ(handled.size(), 2);
    EXPECT_EQ(clipboard("text/plain"), QByteArray("b"));
    EXPECT_FALSE(hotkeys->busy());
}

} // namespace
