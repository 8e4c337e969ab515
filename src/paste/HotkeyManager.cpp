#include "paste/HotkeyManager.h"

#include "paste/ClipPaster.h"
#include "paste/HotkeyChars.h"
#include "platform/EventLoopWait.h"
#include "platform/PasteKeys.h"
#include "platform/SendKeys.h"
#include "platform/ShortcutText.h"
#include "platform/WindowSearch.h"
#include "store/ClipStore.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

namespace cb {
namespace {

const QString S(const char* s)
{
    return QString::fromLatin1(s);
}

// Longest wait for the user to let go of the hotkey's modifiers before keys
// go out. Their release normally comes within milliseconds, but on a busy
// machine it can come late, and a release landing inside our own Ctrl+V turns
// it into a bare "v"; only a modifier held on purpose meets this bound.
constexpr int kReleaseWaitMs = 2000;

} // namespace

HotkeyManager::HotkeyManager(Desktop& desktop, ClipStore& store, SessionState& session, ClipPaster& paster,
                             QObject* parent)
    : QObject(parent), m_desktop(desktop), m_store(store), m_session(session), m_paster(paster)
{
    m_paster.withdrawPickerHotkey = [this] { UnregisterPickerHotkey(); };
    m_paster.restorePickerHotkey = [this] { RegisterPickerHotkey(); };
}

HotkeyManager::~HotkeyManager()
{
    m_paster.withdrawPickerHotkey = nullptr;
    m_paster.restorePickerHotkey = nullptr;
}

// ------------------------------------------------------------ registration

void HotkeyManager::UnregisterClipHotkeys()
{
    for (const ClipHotkey& e : std::as_const(m_table))
        m_desktop.unregisterHotkey(e.id);
    m_table.clear();
}

void HotkeyManager::RegisterClipHotkeys()
{
    UnregisterClipHotkeys();
    if (!m_store.isOpen())
        return;
    // The literal lets the engine use the index of clips with a hotkey.
    Query q = m_store.query(
        S("SELECT HotKeyChars, HotKeyAction, ROWID FROM CLIPDATA WHERE HotkeyChars <> '' ORDER BY ROWID"));
    while (q.next()) {
        if (m_table.size() >= kMaxClipHotkeys)
            break; // the 256th and later clips with a hotkey do not react
        ClipHotkey e;
        e.id = FirstClipHotkeyId + int(m_table.size());
        e.chars = q.text(0);
        e.action = int(q.int64(1));
        e.clipRowId = q.int64(2);
        if (const std::optional<KeyCombo> combo = decodeHotkeyChars(e.chars))
            e.registered = m_desktop.registerHotkey(e.id, *combo);
        m_table.append(e);
    }
}

bool HotkeyManager::registerSetting(int id, const QString& enableKey, const QString& comboKey)
{
    // The earlier combination goes first, so a change or a switch-off takes
    // effect now rather than at the next start.
    m_desktop.unregisterHotkey(id);
    if (!m_store.isOpen() || readSetting(m_store, enableKey) != S("1"))
        return false;
    const KeyCombo combo = parseShortcutText(readSetting(m_store, comboKey));
    return combo.isValid() && m_desktop.registerHotkey(id, combo);
}

void HotkeyManager::RegisterPickerHotkey()
{
    m_pickerText = m_store.isOpen() && readSetting(m_store, S("PastePicker")) == S("1")
        ? readSetting(m_store, S("PPickerHK"))
        : QString();
    registerSetting(PickerHotkeyId, S("PastePicker"), S("PPickerHK"));
}

void HotkeyManager::UnregisterPickerHotkey()
{
    m_desktop.unregisterHotkey(PickerHotkeyId);
}

void HotkeyManager::RegisterGlobalHotkeys()
{
    if (m_store.isOpen()) {
        if (readSetting(m_store, S("PasteNext")).isEmpty()) {
            writeSetting(m_store, S("PasteNext"), S("1"));
            writeSetting(m_store, S("PasteNextHK"), S("Alt+Down"));
        }
        if (readSetting(m_store, S("PastePrev")).isEmpty()) {
            writeSetting(m_store, S("PastePrev"), S("1"));
            writeSetting(m_store, S("PastePrevHK"), S("Alt+Up"));
        }
    }
    registerSetting(PasteNextHotkeyId, S("PasteNext"), S("PasteNextHK"));
    registerSetting(PastePrevHotkeyId, S("PastePrev"), S("PastePrevHK"));
    registerSetting(OpenWindowHotkeyId, S("OpenCB"), S("OpenCBHK"));
    registerSetting(PauseHotkeyId, S("PauseCapture"), S("PauseCaptureHK"));
}

void HotkeyManager::UnregisterGlobalHotkeys()
{
    m_desktop.unregisterHotkey(PasteNextHotkeyId);
    m_desktop.unregisterHotkey(PastePrevHotkeyId);
    m_desktop.unregisterHotkey(OpenWindowHotkeyId);
    m_desktop.unregisterHotkey(PauseHotkeyId);
}

void HotkeyManager::reloadProgramHotkeys()
{
    RegisterPickerHotkey();
    RegisterGlobalHotkeys();
}

void HotkeyManager::unregisterAll()
{
    UnregisterClipHotkeys();
    UnregisterPickerHotkey();
    UnregisterGlobalHotkeys();
}

// ----------------------------------------------------------------- presses

void HotkeyManager::install()
{
    if (m_installed)
        return;
    connect(&m_desktop, &Desktop::hotkeyPressed, this, &HotkeyManager::hotkeyPressed);
    m_installed = true;
}

void HotkeyManager::remove()
{
    disconnect(&m_desktop, &Desktop::hotkeyPressed, this, &HotkeyManager::hotkeyPressed);
    m_installed = false;
    m_pending.clear();
}

void HotkeyManager::hotkeyPressed(int id)
{
    if (ignorePresses && ignorePresses())
        return;
    m_pending.append(id);
    if (m_running)
        return; // handled when the running one is done
    m_running = true;
    while (!m_pending.isEmpty()) {
        const int next = m_pending.takeFirst();
        if (ignorePresses && ignorePresses())
            continue;
        dispatch(next);
        emit hotkeyHandled(next);
    }
    m_running = false;
}

void HotkeyManager::dispatch(int id)
{
    switch (id) {
    case OpenWindowHotkeyId:
        emit openWindowRequested();
        return;
    case PastePrevHotkeyId:
        pasteWalk(-1);
        return;
    case PasteNextHotkeyId:
        pasteWalk(+1);
        return;
    case PickerHotkeyId:
        emit pickerRequested();
        return;
    case PauseHotkeyId:
        emit pauseRequested();
        return;
    default:
        break;
    }
    const int index = id - FirstClipHotkeyId;
    if (index < 0 || index >= m_table.size() || m_table.at(index).id != id)
        return;
    const ClipHotkey entry = m_table.at(index); // the table may be rebuilt meanwhile
    runClipHotkey(entry);
}

void HotkeyManager::pasteWalk(int step)
{
    if (!list.selectedRow || !list.rowCount || !list.clipAt || !list.selectRow)
        return;
    const int row = list.selectedRow();
    if (row < 0)
        return;
    const int count = list.rowCount();
    if (step > 0 && row >= count - 1)
        return; // on the last row paste next does nothing
    m_paster.PasteClip(list.clipAt(row));
    const int to = row + step;
    if (to >= 0 && to < list.rowCount())
        list.selectRow(to);
}

void HotkeyManager::releaseHeldKeys(int hotkeyKey)
{
    // The keys of the hotkey usually come up within a few milliseconds; a
    // release arriving in the middle of our own Ctrl+V would undo its Ctrl,
    // so wait for them (events keep running) before anything is sent.
    letEventsRunUntil([this] { return m_desktop.heldModifiers() == Qt::NoModifier; }, kReleaseWaitMs);
    // Whatever the user still holds must not act on the keys we send, and the
    // grab of the hotkey ends with its key's release.
    TSendKeys& keys = m_paster.sendKeys();
    keys.Send(QString(QChar(SendCode::AltUp)));
    keys.Send(QString(QChar(SendCode::CtrlUp)));
    keys.Send(QString(QChar(SendCode::ShiftUp)));
    if (hotkeyKey)
        m_desktop.sendKey(hotkeyKey, false);
    letPendingEventsRun();
}

WindowId HotkeyManager::keyTarget()
{
    // With AutoPaste on, the window the user last worked in; otherwise the one
    // in front, where the hotkey was pressed. Never our own window.
    const WindowId target = m_session.autoPasteTarget;
    if (m_paster.autoPasteOn() && target && target != m_session.mainWindow && m_desktop.windowInfo(target))
        MakeWindowActive(m_desktop, target);
    const WindowId front = m_desktop.foregroundWindow();
    if (!front || front == m_session.mainWindow)
        return 0;
    return front;
}

void HotkeyManager::runClipHotkey(const ClipHotkey& entry)
{
    // The clip goes on the clipboard only; the action below does any pasting.
    if (!m_paster.putOnClipboard(entry.clipRowId))
        return; // deleted meanwhile, or content unreadable: nothing at all
    letPendingEventsRun();
    if (entry.action != 1 && entry.action != 2)
        return;
    const std::optional<KeyCombo> combo = decodeHotkeyChars(entry.chars);
    releaseHeldKeys(combo ? combo->key : 0);
    const WindowId target = keyTarget();
    if (!target)
        return;
    TSendKeys& keys = m_paster.sendKeys();
    if (entry.action == 2) {
        // Typed as it stands: SendText does not read 228-255 as key codes.
        keys.SendText(m_paster.placedText());
        return;
    }
    UnregisterPickerHotkey();
    sendPasteKey(keys, m_paster.pasteKeyFor(target));
    RegisterPickerHotkey();
}

} // namespace cb
