#include "platform/wayland/WaylandDesktop.h"

#include "platform/wayland/DataControlWatcher.h"
#include "platform/wayland/ForeignToplevels.h"
#include "platform/wayland/ScreenCopy.h"
#include "platform/wayland/VirtualKeyboard.h"
#include "platform/wayland/WaylandConnection.h"

#include "platform/EventLoopWait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace cb {

QString WaylandDesktop::ownAppId()
{
    // As Qt's Wayland platform names our windows to the compositor.
    QString desktop = QGuiApplication::desktopFileName();
    if (!desktop.isEmpty()) {
        if (desktop.endsWith(QLatin1String(".desktop")))
            desktop.chop(8);
        return desktop;
    }
    const QString base = QFileInfo(QCoreApplication::applicationFilePath()).baseName();
    QStringList domain = QCoreApplication::organizationDomain().split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (domain.isEmpty())
        return base;
    std::reverse(domain.begin(), domain.end());
    return domain.join(QLatin1Char('.')) + QLatin1Char('.') + base;
}

WaylandDesktop::WaylandDesktop(QObject* parent) : Desktop(parent)
{
    wayland::DataControlWatcher::Options options;
    options.ownAppId = ownAppId();
    options.ownFocus = [this] { return m_ownFocus.load(); };
    // The watcher ends (in the destructor) before this object does.
    options.ready = [this] {
        QMetaObject::invokeMethod(this, &WaylandDesktop::onSnapshotsReady, Qt::QueuedConnection);
    };
    options.lost = [this] {
        QMetaObject::invokeMethod(this, [this] {
            emit serviceLost(QStringLiteral("The Wayland compositor stopped offering clipboard access: "
                                            "copies are no longer captured (those stored are kept)."));
        }, Qt::QueuedConnection);
    };
    // Keys go out on the reader's connection, in one order with the
    // clipboard we set and the windows we activate.
    options.beforeStart = [this](wayland::WaylandConnection& conn) {
        m_keyboard = std::make_unique<wayland::VirtualKeyboard>(conn);
    };
    m_watcher = std::make_unique<wayland::DataControlWatcher>(std::move(options));
    if (!m_watcher->isRunning()) {
        m_keyboard.reset();
        m_watcher.reset();
        return;
    }
    if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(gui, &QGuiApplication::focusWindowChanged, this, [this](QWindow* w) {
            // Which of our windows is in front, for copies made in it.
            if (w)
                m_ownFocus = WindowId(w->winId());
        });
}

WaylandDesktop::~WaylandDesktop()
{
    m_keyboard.reset();
    m_watcher.reset();
}

bool WaylandDesktop::isAvailable() const
{
    return m_watcher != nullptr;
}

bool WaylandDesktop::hasVirtualKeyboard() const
{
    return m_keyboard && m_keyboard->isAvailable();
}

bool WaylandDesktop::hasWindowList() const
{
    return m_watcher && m_watcher->windows().isAvailable();
}

// ---------------------------------------------------------------- clipboard

void WaylandDesktop::onSnapshotsReady()
{
    if (!m_watcher)
        return;
    QList<ClipboardSnapshot> taken = m_watcher->take();
    if (!ownsClipboard())
        m_ownFormats.clear();
    if (m_planned) {
        m_snapshots += taken;
        if (!m_snapshots.isEmpty())
            emit clipboardChanged(m_snapshots.last().sequence);
        return;
    }
    // Our own writes were counted when they were made.
    for (const ClipboardSnapshot& snap : std::as_const(taken))
        if (!snap.ownWrite)
            emit clipboardChanged(++m_sequence);
}

bool WaylandDesktop::ownsClipboard() const
{
    return m_watcher && m_watcher->ownsSelection();
}

QStringList WaylandDesktop::clipboardFormats()
{
    if (!m_watcher)
        return {};
    if (ownsClipboard()) {
        QStringList out;
        for (const auto& f : std::as_const(m_ownFormats))
            out.append(f.first);
        return out;
    }
    return m_watcher->currentFormats();
}

std::optional<QByteArray> WaylandDesktop::clipboardData(const QString& mimeType)
{
    if (!m_watcher || mimeType.isEmpty())
        return std::nullopt;
    if (ownsClipboard()) {
        for (const auto& f : std::as_const(m_ownFormats))
            if (f.first == mimeType)
                return f.second;
        return std::nullopt;
    }
    return m_watcher->readCurrent(mimeType);
}

void WaylandDesktop::setClipboardReadLimit(qint64 bytes)
{
    if (m_watcher)
        m_watcher->setMaxBytes(bytes);
}

void WaylandDesktop::setClipboardTimeout(int ms)
{
    if (m_watcher)
        m_watcher->setTimeout(ms);
}

void WaylandDesktop::setClipboardTransferDeadline(int ms)
{
    if (m_watcher)
        m_watcher->setTransferDeadline(ms);
}

bool WaylandDesktop::setClipboard(const ClipboardFormats& formats)
{
    if (!m_watcher)
        return false;
    m_ownFormats = formats;
    if (!m_watcher->setSelection(formats))
        return false;
    emit clipboardChanged(++m_sequence);
    return true;
}

bool WaylandDesktop::takesClipboardSnapshots() const
{
    return m_watcher && m_planned;
}

void WaylandDesktop::setClipboardSnapshotPlan(SnapshotPlan plan)
{
    if (!m_watcher)
        return;
    m_planned = bool(plan);
    m_watcher->setPlan(std::move(plan));
}

QList<ClipboardSnapshot> WaylandDesktop::takeClipboardSnapshots()
{
    if (m_watcher && m_planned)
        m_snapshots += m_watcher->take();
    return std::exchange(m_snapshots, {});
}

void WaylandDesktop::stopClipboardSnapshots()
{
    if (!m_watcher)
        return;
    m_watcher->stop();
    if (m_planned)
        m_snapshots += m_watcher->take();
}

// ------------------------------------------------------------------ hotkeys

bool WaylandDesktop::registerHotkey(int id, const KeyCombo& combo)
{
    // No client may grab keys on Wayland: the compositor's binding for the
    // combination runs our command line instead. One combination, one id.
    if (!combo.isValid())
        return false;
    for (auto it = m_hotkeys.cbegin(); it != m_hotkeys.cend(); ++it)
        if (it.key() != id && it.value() == combo)
            return false;
    m_hotkeys.insert(id, combo);
    return true;
}

void WaylandDesktop::unregisterHotkey(int id)
{
    m_hotkeys.remove(id);
}

// ----------------------------------------------------------------- keyboard

bool WaylandDesktop::sendKey(int qtKey, bool down)
{
    if (!hasVirtualKeyboard())
        return false;
    m_keysSent.start();
    return m_keyboard->sendKey(qtKey, down);
}

bool WaylandDesktop::typeCharacter(char32_t ch)
{
    if (!hasVirtualKeyboard())
        return false;
    m_keysSent.start();
    return m_keyboard->typeCharacter(ch);
}

std::optional<KeyStroke> WaylandDesktop::keyForCharacter(char32_t ch)
{
    if (!hasVirtualKeyboard())
        return std::nullopt;
    return m_keyboard->keyForCharacter(ch);
}

Qt::KeyboardModifiers WaylandDesktop::heldModifiers()
{
    return hasVirtualKeyboard() ? m_keyboard->heldModifiers() : Qt::KeyboardModifiers{};
}

// ------------------------------------------------------------------ windows

QWindow* WaylandDesktop::ownWindow(WindowId window) const
{
    if (!window)
        return nullptr;
    for (QWindow* w : QGuiApplication::topLevelWindows())
        if (w->handle() && WindowId(w->winId()) == window)
            return w;
    return nullptr;
}

std::optional<WindowInfo> WaylandDesktop::ownWindowInfo(QWindow* w) const
{
    WindowInfo info;
    info.id = WindowId(w->winId());
    info.title = w->title();
    info.className = ownAppId();
    info.minimized = w->windowState() & Qt::WindowMinimized;
    info.visible = w->isVisible() && !info.minimized;
    if (QWindow* parent = w->transientParent())
        info.owner = WindowId(parent->winId());
    info.geometry = w->geometry();
    return info;
}

WindowId WaylandDesktop::foregroundWindow()
{
    if (!m_watcher)
        return 0;
    const WindowId id = m_watcher->windows().activated();
    if (!id)
        return 0;
    const auto w = m_watcher->windows().window(id);
    if (w && w->appId == ownAppId()) {
        // One of ours: callers compare with our windows' own ids.
        if (QWindow* focus = QGuiApplication::focusWindow())
            return WindowId(focus->winId());
        if (const WindowId own = m_ownFocus.load(); own && ownWindow(own))
            return own;
    }
    return id;
}

void WaylandDesktop::letKeysLand()
{
    // A Wayland program may read the clipboard only while it has the
    // keyboard focus: a paste key it has not handled yet when the focus
    // moves on pastes nothing. Give the window time to handle what we sent.
    if (!m_keysSent.isValid())
        return;
    const qint64 left = kKeysLandMs - m_keysSent.elapsed();
    m_keysSent.invalidate();
    if (left > 0)
        letEventsRunFor(int(left));
}

bool WaylandDesktop::activateWindow(WindowId window)
{
    if (!m_watcher || !window)
        return false;
    letKeysLand();
    if (QWindow* own = ownWindow(window)) {
        // The compositor's handle for it, found by our app id and its title.
        for (const auto& w : m_watcher->windows().windows())
            if (w.appId == ownAppId() && w.title == own->title()) {
                const bool ok = m_watcher->windows().activate(w.id);
                m_watcher->flush();
                return ok;
            }
        own->requestActivate();
        return true;
    }
    if (!m_watcher->windows().activate(window))
        return false;
    m_watcher->flush();
    return true;
}

bool WaylandDesktop::minimizeWindow(WindowId window)
{
    if (!m_watcher || !m_watcher->windows().setMinimized(window, true))
        return false;
    m_watcher->flush();
    return true;
}

namespace {

WindowInfo infoOf(const wayland::ForeignToplevels::Window& w)
{
    WindowInfo info;
    info.id = w.id;
    info.title = w.title;
    info.className = w.appId;
    info.minimized = w.minimized;
    info.visible = !w.minimized;
    info.owner = w.parent;
    return info;
}

} // namespace

QList<WindowInfo> WaylandDesktop::topLevelWindows()
{
    QList<WindowInfo> out;
    if (!m_watcher)
        return out;
    for (const auto& w : m_watcher->windows().windows())
        out.append(infoOf(w));
    return out;
}

std::optional<WindowInfo> WaylandDesktop::windowInfo(WindowId window)
{
    if (!m_watcher || !window)
        return std::nullopt;
    if (QWindow* own = ownWindow(window))
        return ownWindowInfo(own);
    const auto w = m_watcher->windows().window(window);
    if (!w)
        return std::nullopt;
    return infoOf(*w);
}

QString WaylandDesktop::windowProcessFileName(WindowId window)
{
    // The protocol names no process; our own windows we know.
    if (!m_watcher || !window)
        return {};
    const auto w = m_watcher->windows().window(window);
    if (ownWindow(window) || (w && w->appId == ownAppId()))
        return QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return {};
}

QStringList WaylandDesktop::childWindowTexts(WindowId)
{
    return {};
}

QPoint WaylandDesktop::caretPosition()
{
    // Wayland clients do not learn where their windows are, so no caret
    // position can be had: the middle of the screen is where a pop-up is
    // seen (the compositor places our windows in any case).
    return workArea().center();
}

QPoint WaylandDesktop::pointerPosition()
{
    return QCursor::pos();
}

QRect WaylandDesktop::workArea()
{
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return {};
}

QRect WaylandDesktop::workAreaAt(const QPoint& point)
{
    if (QScreen* s = QGuiApplication::screenAt(point))
        return s->availableGeometry();
    return workArea();
}

QImage WaylandDesktop::grabScreen(const QRect& area)
{
    if (!m_watcher)
        return {};
    QImage shot = wayland::copyScreen();
    QScreen* s = QGuiApplication::primaryScreen();
    if (shot.isNull() || !area.isValid() || !s)
        return shot;
    // The output's pixels; the area is in the screen's coordinates.
    const QRect screen = s->geometry();
    const qreal scale = screen.width() > 0 ? qreal(shot.width()) / screen.width() : 1.0;
    const QRect part = area.intersected(screen).translated(-screen.topLeft());
    return shot.copy(QRect(qRound(part.x() * scale), qRound(part.y() * scale), qRound(part.width() * scale),
                           qRound(part.height() * scale)));
}

} // namespace cb
