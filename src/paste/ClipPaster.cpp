#include "paste/ClipPaster.h"

#include "paste/ClipboardContent.h"
#include "platform/EventLoopWait.h"
#include "platform/PasteKeys.h"
#include "platform/WindowSearch.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

namespace cb {

ClipPaster::ClipPaster(Desktop& desktop, ClipStore& store, SessionState& session, Preferences& prefs,
                       TextBuffer& editCache, PictureBuffer& imageCache, QObject* parent)
    : QObject(parent), m_desktop(desktop), m_store(store), m_session(session), m_prefs(prefs),
      m_editCache(editCache), m_imageCache(imageCache), m_keys(desktop)
{
}

bool ClipPaster::putOnClipboard(qint64 rowId)
{
    if (rowId <= 0 || !m_store.isOpen())
        return false;
    const std::optional<ClipRecord> record = readClip(m_store, rowId);
    if (!record)
        return false;
    const std::optional<ClipboardContent> content =
        clipboardContentFor(record->type, readClipBlob(m_store, rowId), m_editCache, m_imageCache);
    if (!content)
        return false;
    // Raised only for a write that happens: a flag left up would make capture
    // skip the next real copy.
    m_session.ownClipboardWrite = true;
    if (!m_desktop.setClipboard(content->formats)) {
        m_session.ownClipboardWrite = false;
        return false;
    }
    if (content->textLike)
        m_session.lastClipboardText = content->plainText;
    m_placedText = content->plainText;
    emit clipPlaced(rowId);
    return true;
}

bool ClipPaster::PasteClip(qint64 rowId)
{
    const bool placed = putOnClipboard(rowId);
    if (placed && autoPasteOn())
        pasteIntoTarget(m_session.autoPasteTarget);
    letPendingEventsRun();
    return placed;
}

KeyCombo ClipPaster::pasteKeyFor(WindowId window) const
{
    return pasteKeyForWindow(m_desktop, window, readSetting(m_store, QStringLiteral("PasteKeys")));
}

bool ClipPaster::pasteIntoTarget(WindowId target)
{
    if (!target || target == m_session.mainWindow)
        return false;
    if (!m_desktop.windowInfo(target))
        return false; // closed meanwhile
    if (withdrawPickerHotkey)
        withdrawPickerHotkey();
    if (setEditorsReadOnly)
        setEditorsReadOnly(true);
    bool sent = false;
    // Keys go only to the target itself: when it cannot be brought forward
    // they would land in whatever window happens to have the focus.
    if (MakeWindowActive(m_desktop, target) && m_desktop.foregroundWindow() == target) {
        m_keys.Send(QString(QChar(SendCode::AltUp)));
        sent = sendPasteKey(m_keys, pasteKeyFor(target));
    }
    if (setEditorsReadOnly)
        setEditorsReadOnly(false);
    if (restorePickerHotkey)
        restorePickerHotkey();
    return sent;
}

bool ClipPaster::autoPasteOn() const
{
    return m_prefs.autoPaste;
}

void ClipPaster::setAutoPaste(bool on)
{
    if (m_store.isOpen())
        writeSetting(m_store, QStringLiteral("AutoPaste"), on ? QStringLiteral("1") : QStringLiteral("0"));
    m_prefs.autoPaste = on;
    emit autoPasteChanged(on);
}

} // namespace cb
