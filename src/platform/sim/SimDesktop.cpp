#include "platform/sim/SimDesktop.h"

#include "platform/sim/UsLayout.h"

#include <QKeySequence>

#include <utility>

namespace cb {

SimDesktop::SimDesktop(QObject* parent) : Desktop(parent) {}

// ------------------------------------------------------------------ windows

WindowId SimDesktop::addWindow(const QString& title, const QString& className,
                               const QString& processPath)
{
    const WindowId id = m_nextId++;
    Window w;
    w.info.id = id;
    w.info.title = title;
    w.info.className = className;
    w.info.visible = true;
    w.info.geometry = QRect(100, 100, 640, 480);
    w.processPath = processPath;
    m_windows.insert(id, w);
    m_zOrder.prepend(id);
    return id;
}

void SimDesktop::removeWindow(WindowId window)
{
    m_windows.remove(window);
    m_zOrder.removeAll(window);
    if (m_foreground == window)
        m_foreground = 0;
}

void SimDesktop::setTitle(WindowId window, const QString& title)
{
    if (m_windows.contains(window))
        m_windows[window].info.title = title;
}

void SimDesktop::setVisible(WindowId window, bool visible)
{
    if (m_windows.contains(window))
        m_windows[window].info.visible = visible && !m_windows[window].info.minimized;
}

void SimDesktop::setMinimized(WindowId window, bool minimized)
{
    if (!m_windows.contains(window))
        return;
    WindowInfo& info = m_windows[window].info;
    info.minimized = minimized;
    info.visible = !minimized;
    if (minimized && m_foreground == window)
        m_foreground = 0;
}

void SimDesktop::setOwner(WindowId window, WindowId owner)
{
    if (m_windows.contains(window))
        m_windows[window].info.owner = owner;
}

void SimDesktop::setDockOrDesktop(WindowId window, bool dock)
{
    if (m_windows.contains(window))
        m_windows[window].info.isDockOrDesktop = dock;
}

void SimDesktop::setChildTexts(WindowId window, const QStringList& texts)
{
    if (m_windows.contains(window))
        m_windows[window].childTexts = texts;
}

void SimDesktop::setRefusesActivation(WindowId window, bool refuses)
{
    if (m_windows.contains(window))
        m_windows[window].refusesActivation = refuses;
}

void SimDesktop::raise(WindowId window)
{
    m_zOrder.removeAll(window);
    m_zOrder.prepend(window);
}

void SimDesktop::focusWindow(WindowId window)
{
    if (window && !m_windows.contains(window))
        return;
    m_foreground = window;
    if (window) {
        WindowInfo& info = m_windows[window].info;
        info.minimized = false;
        info.visible = true;
        raise(window);
    }
}

QString SimDesktop::windowText(WindowId window) const
{
    return m_windows.value(window).text;
}

void SimDesktop::setWindowText(WindowId window, const QString& text)
{
    if (m_windows.contains(window))
        m_windows[window].text = text;
}

bool SimDesktop::activateWindow(WindowId window)
{
    if (!m_available || !m_windows.contains(window))
        return false;
    if (m_windows[window].refusesActivation)
        return true; // asked, and the request was ignored, as a window manager may
    focusWindow(window);
    return true;
}

QList<WindowInfo> SimDesktop::topLevelWindows()
{
    ++m_windowListQueries;
    QList<WindowInfo> out;
    if (!m_available)
        return out;
    for (WindowId id : std::as_const(m_zOrder))
        out.append(m_windows.value(id).info);
    return out;
}

std::optional<WindowInfo> SimDesktop::windowInfo(WindowId window)
{
    if (!m_available || !m_windows.contains(window))
        return std::nullopt;
    return m_windows.value(window).info;
}

QString SimDesktop::windowProcessFileName(WindowId window)
{
    return m_available ? m_windows.value(window).processPath : QString();
}

QStringList SimDesktop::childWindowTexts(WindowId window)
{
    return m_available ? m_windows.value(window).childTexts : QStringList();
}

QPoint SimDesktop::caretPosition()
{
    return m_caret.value_or(m_pointer);
}

QImage SimDesktop::grabScreen(const QRect& area)
{
    if (!m_available)
        return {};
    return area.isValid() ? m_screen.copy(area) : m_screen;
}

// ---------------------------------------------------------------- clipboard

void SimDesktop::setExternalClipboard(const ClipboardFormats& formats)
{
    m_clipboard = formats;
    m_weOwn = false;
    m_ownerHangs = false;
    announceChange();
}

void SimDesktop::externalOwnerExits()
{
    if (m_weOwn)
        return;
    m_clipboard.clear();
    announceChange();
}

void SimDesktop::announceChange()
{
    ++m_sequence;
    if (takesClipboardSnapshots()) {
        ClipboardSnapshot snap;
        snap.sequence = m_sequence;
        snap.ownWrite = m_weOwn;
        snap.foreground = foregroundWindow();
        if (auto info = windowInfo(snap.foreground))
            snap.foregroundTitle = info->title;
        if (!m_weOwn && std::exchange(m_nextOwnerVanishes, false)) {
            snap.unreadable = !m_clipboard.isEmpty();
        } else if (!m_weOwn) {
            snap.formats = clipboardFormats();
            for (const QString& t : m_plan(snap.formats))
                if (auto d = clipboardData(t))
                    snap.data.insert(t, *d);
        }
        m_snapshots.append(snap);
    }
    emit clipboardChanged(m_sequence);
}

std::optional<QByteArray> SimDesktop::externalRead(const QString& mimeType) const
{
    for (const auto& f : m_clipboard)
        if (f.first == mimeType)
            return f.second;
    return std::nullopt;
}

QStringList SimDesktop::clipboardFormats()
{
    QStringList out;
    if (!m_available || (!m_weOwn && m_ownerHangs))
        return out;
    for (const auto& f : std::as_const(m_clipboard))
        out.append(f.first);
    return out;
}

std::optional<QByteArray> SimDesktop::clipboardData(const QString& mimeType)
{
    if (!m_available || (!m_weOwn && m_ownerHangs))
        return std::nullopt;
    if (!m_weOwn && !m_unreadableTarget.isEmpty() && mimeType == m_unreadableTarget)
        return std::nullopt;
    return externalRead(mimeType);
}

bool SimDesktop::setClipboard(const ClipboardFormats& formats)
{
    if (!m_available)
        return false;
    m_clipboard = formats;
    m_weOwn = true;
    // Like the X11 backend, our own write is announced at once.
    announceChange();
    return true;
}

QString SimDesktop::clipboardText() const
{
    for (const char* type : {"text/plain;charset=utf-8", "UTF8_STRING", "text/plain"})
        if (auto d = externalRead(QString::fromLatin1(type)))
            return QString::fromUtf8(*d);
    return {};
}

// ------------------------------------------------------------------ hotkeys

bool SimDesktop::registerHotkey(int id, const KeyCombo& combo)
{
    unregisterHotkey(id);
    if (!m_available || !combo.isValid() || m_grabbedElsewhere.contains(combo))
        return false;
    for (const KeyCombo& c : std::as_const(m_hotkeys))
        if (c == combo)
            return false;
    m_hotkeys.insert(id, combo);
    return true;
}

void SimDesktop::unregisterHotkey(int id)
{
    m_hotkeys.remove(id);
}

bool SimDesktop::pressHotkey(const KeyCombo& combo)
{
    for (auto it = m_hotkeys.cbegin(); it != m_hotkeys.cend(); ++it) {
        if (it.value() == combo) {
            emit hotkeyPressed(it.key());
            return true;
        }
    }
    // Nobody grabbed it: the focused window gets the keys.
    const bool shift = combo.modifiers & Qt::ShiftModifier;
    if (!(combo.modifiers & (Qt::ControlModifier | Qt::AltModifier)))
        if (char32_t ch = sim::usCharacterForKey(combo.key, shift))
            insertText(QString::fromUcs4(&ch, 1));
    return false;
}

void SimDesktop::grabElsewhere(const KeyCombo& combo)
{
    if (!m_grabbedElsewhere.contains(combo))
        m_grabbedElsewhere.append(combo);
}

void SimDesktop::releaseElsewhere(const KeyCombo& combo)
{
    m_grabbedElsewhere.removeAll(combo);
}

// ----------------------------------------------------------------- keyboard

std::optional<KeyStroke> SimDesktop::keyForCharacter(char32_t ch)
{
    if (!m_available)
        return std::nullopt;
    return sim::usKeyForCharacter(ch);
}

Qt::KeyboardModifiers SimDesktop::heldModifiers()
{
    Qt::KeyboardModifiers mods;
    if (m_down.contains(Qt::Key_Shift))
        mods |= Qt::ShiftModifier;
    if (m_down.contains(Qt::Key_Control))
        mods |= Qt::ControlModifier;
    if (m_down.contains(Qt::Key_Alt))
        mods |= Qt::AltModifier;
    return mods;
}

void SimDesktop::insertText(const QString& text)
{
    if (m_foreground && m_windows.contains(m_foreground))
        m_windows[m_foreground].text += text;
}

void SimDesktop::deliverKey(int qtKey)
{
    const Qt::KeyboardModifiers mods = heldModifiers();
    if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
        if (mods == Qt::ControlModifier && qtKey == Qt::Key_V)
            insertText(clipboardText());
        return;
    }
    if (qtKey == Qt::Key_Backspace) {
        if (m_foreground && m_windows.contains(m_foreground))
            m_windows[m_foreground].text.chop(1);
        return;
    }
    if (char32_t ch = sim::usCharacterForKey(qtKey, mods & Qt::ShiftModifier))
        insertText(QString::fromUcs4(&ch, 1));
}

bool SimDesktop::sendKey(int qtKey, bool down)
{
    if (!m_available || qtKey == 0)
        return false;
    m_log.append(KeyEvent{KeyEvent::Key, qtKey, down, 0});
    if (down) {
        m_down.insert(qtKey);
        deliverKey(qtKey);
    } else {
        m_down.remove(qtKey);
    }
    return true;
}

bool SimDesktop::typeCharacter(char32_t ch)
{
    if (!m_available || ch == 0)
        return false;
    if (auto ks = sim::usKeyForCharacter(ch)) {
        // A layout key: typed with the Shift it needs, as the X11 backend does.
        const bool shift = (ks->modifiers & Qt::ShiftModifier) && !m_down.contains(Qt::Key_Shift);
        if (shift)
            sendKey(Qt::Key_Shift, true);
        sendKey(ks->key, true);
        sendKey(ks->key, false);
        if (shift)
            sendKey(Qt::Key_Shift, false);
        return true;
    }
    m_log.append(KeyEvent{KeyEvent::Character, 0, false, ch});
    if (!(heldModifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        insertText(QString::fromUcs4(&ch, 1));
    return true;
}

QString SimDesktop::keyLogText() const
{
    QStringList parts;
    for (const KeyEvent& e : m_log) {
        if (e.kind == KeyEvent::Character) {
            parts.append(QLatin1Char('\'') + QString::fromUcs4(&e.ch, 1) + QLatin1Char('\''));
            continue;
        }
        QString name;
        switch (e.key) {
        case Qt::Key_Control: name = QStringLiteral("Ctrl"); break;
        case Qt::Key_Shift: name = QStringLiteral("Shift"); break;
        case Qt::Key_Alt: name = QStringLiteral("Alt"); break;
        default: name = QKeySequence(e.key).toString(QKeySequence::PortableText);
        }
        parts.append((e.down ? QLatin1Char('+') : QLatin1Char('-')) + name);
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace cb
