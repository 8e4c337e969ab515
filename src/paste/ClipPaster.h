#pragma once
// PasteClip: the one way a stored clip goes back on the clipboard, in its own
// formats, and, with AutoPaste on, into the window the user last worked in
// (AutoPasteTarget) with that window's paste key.
//
// The window plugs in what this part does not own: withdrawing and restoring
// the picker hotkey around a synthetic paste, and the read-only state of the
// clip editor and the comment box while the keys go out.
#include "platform/Desktop.h"
#include "platform/SendKeys.h"

#include <QObject>
#include <QString>
#include <functional>

namespace cb {

class ClipStore;
class PictureBuffer;
class TextBuffer;
struct Preferences;
struct SessionState;

class ClipPaster : public QObject {
    Q_OBJECT
public:
    ClipPaster(Desktop& desktop, ClipStore& store, SessionState& session, Preferences& prefs,
               TextBuffer& editCache, PictureBuffer& imageCache, QObject* parent = nullptr);

    // Puts the clip on the clipboard and, with AutoPaste on, pastes it into
    // AutoPasteTarget. False when the clip is gone or its content cannot be
    // decoded: the clipboard then keeps what it held and nothing is pasted.
    bool PasteClip(qint64 rowId);
    // The clipboard part of PasteClip alone.
    bool putOnClipboard(qint64 rowId);

    // AutoPaste's paste: brings the target forward and, once it is the
    // foreground window, sends Alt up and the target's paste key. Nothing is
    // sent when the target is 0, our own window, gone, or cannot be brought
    // forward. True when the keys went out.
    bool pasteIntoTarget(WindowId target);
    // The paste key of a window (PasteKeys setting, by WM_CLASS).
    KeyCombo pasteKeyFor(WindowId window) const;

    bool autoPasteOn() const;
    // Stores the AutoPaste setting and switches it. Throws SqlError when the
    // write fails (the switch then stays as it was).
    void setAutoPaste(bool on);

    // The plain text of the clip last put on the clipboard ("" for pictures).
    QString placedText() const { return m_placedText; }

    TSendKeys& sendKeys() { return m_keys; }
    Desktop& desktop() { return m_desktop; }

    // Window hooks (each may be empty).
    std::function<void()> withdrawPickerHotkey;
    std::function<void()> restorePickerHotkey;
    std::function<void(bool readOnly)> setEditorsReadOnly;

signals:
    // A clip went onto the clipboard.
    void clipPlaced(qint64 rowId);
    void autoPasteChanged(bool on);

private:
    Desktop& m_desktop;
    ClipStore& m_store;
    SessionState& m_session;
    Preferences& m_prefs;
    TextBuffer& m_editCache;
    PictureBuffer& m_imageCache;
    TSendKeys m_keys;
    QString m_placedText;
};

} // namespace cb
