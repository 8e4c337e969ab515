#include "platform/x11/X11Desktop.h"

#include "platform/x11/AtspiCaret.h"

#include "platform/x11/X11ClipboardReader.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Hotkeys.h"
#include "platform/x11/X11Keyboard.h"
#include "platform/x11/X11ScreenGrab.h"
#include "platform/x11/X11SelectionWatcher.h"
#include "platform/x11/X11Windows.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QPixmap>
#include <QScreen>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xcb/xcb.h>

namespace cb {
namespace {

xcb_connection_t* qtConnection()
{
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!gui)
        return nullptr;
    auto* x11 = gui->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

QByteArray qtDisplayName()
{
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    auto* x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->display())
        return QByteArray(DisplayString(x11->display()));
    return qgetenv("DISPLAY");
}

} // namespace

X11Desktop::X11Desktop(QObject* parent) : Desktop(parent)
{
    xcb_connection_t* qtConn = qtConnection();
    if (!qtConn)
        return; // offscreen or another platform: no X display for us
    m_conn = std::make_unique<x11::X11Connection>(qtDisplayName());
    if (!m_conn->isOpen()) {
        m_conn.reset();
        return;
    }
    m_reader = std::make_unique<x11::X11ClipboardReader>(*m_conn);
    m_keyboard = std::make_unique<x11::X11Keyboard>(*m_conn);
    m_hotkeys = std::make_unique<x11::X11Hotkeys>(qtConn, quint32(m_conn->root()), *m_keyboard);
    connect(m_hotkeys.get(), &x11::X11Hotkeys::pressed, this, &Desktop::hotkeyPressed);
    connect(m_hotkeys.get(), &x11::X11Hotkeys::lost, this, &Desktop::hotkeyLost);
    x11::X11Hotkeys* hotkeys = m_hotkeys.get();
    m_keyboard->withdrawGrabs = [hotkeys](int keycode) {
        hotkeys->endActiveGrab();
        return hotkeys->withdrawKeycode(keycode);
    };
    m_keyboard->restoreGrabs = [hotkeys](int keycode) { hotkeys->restoreKeycode(keycode); };
    if (QClipboard* cb = QGuiApplication::clipboard())
        connect(cb, &QClipboard::dataChanged, this, &X11Desktop::onClipboardChanged);
}

X11Desktop::~X11Desktop()
{
    m_watcher.reset();
    if (m_keyboard) {
        m_keyboard->withdrawGrabs = nullptr;
        m_keyboard->restoreGrabs = nullptr;
    }
    m_hotkeys.reset();
    m_keyboard.reset();
    m_reader.reset();
    m_conn.reset();
}

bool X11Desktop::isAvailable() const
{
    return m_conn != nullptr;
}

void X11Desktop::checkKeymap()
{
    if (m_reader && m_reader->drainEvents())
        m_keyboard->reload();
}

// ---------------------------------------------------------------- clipboard

void X11Desktop::onClipboardChanged()
{
    if (!ownsClipboard())
        m_ownFormats.clear();
    m_targets.reset();
    emit clipboardChanged(++m_sequence);
}

bool X11Desktop::ownsClipboard() const
{
    QClipboard* cb = QGuiApplication::clipboard();
    return isAvailable() && cb && cb->ownsClipboard();
}

QStringList X11Desktop::clipboardFormats()
{
    if (!isAvailable())
        return {};
    QStringList out;
    if (ownsClipboard()) {
        for (const auto& f : std::as_const(m_ownFormats))
            out.append(f.first);
        return out;
    }
    if (m_targetsSequence == m_sequence && m_targets)
        return *m_targets;
    if (m_stalledSequence == m_sequence || !m_reader->hasOwner())
        return {};
    const quint64 seq = m_sequence;
    auto targets = m_reader->targets(m_clipboardTimeoutMs);
    checkKeymap();
    if (!targets) {
        if (m_reader->timedOut() && seq == m_sequence)
            m_stalledSequence = seq;
        return {};
    }
    for (const QString& t : std::as_const(*targets))
        if (!x11::isMetaTarget(t))
            out.append(t);
    if (seq == m_sequence) {
        m_targets = out;
        m_targetsSequence = seq;
    }
    return out;
}

std::optional<QByteArray> X11Desktop::clipboardData(const QString& mimeType)
{
    if (!isAvailable() || mimeType.isEmpty() || x11::isMetaTarget(mimeType))
        return std::nullopt;
    if (ownsClipboard()) {
        for (const auto& f : std::as_const(m_ownFormats))
            if (f.first == mimeType)
                return f.second;
        return std::nullopt;
    }
    // Only what the owner offers (some owners answer any target with their
    // one content).
    if (!clipboardFormats().contains(mimeType))
        return std::nullopt;
    // An owner that did not answer once for this change is not asked again.
    if (m_stalledSequence == m_sequence)
        return std::nullopt;
    const quint64 seq = m_sequence;
    auto data = m_reader->data(mimeType, m_clipboardTimeoutMs);
    checkKeymap();
    if (!data && seq == m_sequence && m_reader->timedOut())
        m_stalledSequence = seq;
    return data;
}

void X11Desktop::setClipboardTransferDeadline(int ms)
{
    m_transferDeadlineMs = ms;
    if (m_reader)
        m_reader->setTransferDeadline(ms);
    if (m_watcher)
        m_watcher->setTransferDeadline(ms);
}

void X11Desktop::setClipboardTimeout(int ms)
{
    m_clipboardTimeoutMs = ms;
    if (m_watcher)
        m_watcher->setTimeout(ms);
}

void X11Desktop::setClipboardReadLimit(qint64 bytes)
{
    m_readLimit = bytes;
    if (m_reader)
        m_reader->setMaxBytes(bytes);
    if (m_watcher)
        m_watcher->setMaxBytes(bytes);
}

bool X11Desktop::takesClipboardSnapshots() const
{
    return m_watcher && m_watcher->isRunning();
}

void X11Desktop::setClipboardSnapshotPlan(SnapshotPlan plan)
{
    m_watcher.reset();
    xcb_connection_t* qtConn = qtConnection();
    if (!isAvailable() || !qtConn || !plan)
        return;
    const xcb_setup_t* setup = xcb_get_setup(qtConn);
    x11::X11SelectionWatcher::Options options;
    options.displayName = qtDisplayName();
    options.ownIdBase = setup->resource_id_base;
    options.ownIdMask = setup->resource_id_mask;
    options.timeoutMs = m_clipboardTimeoutMs;
    options.plan = std::move(plan);
    // The watcher ends (in the destructor) before this object does.
    options.ready = [this] {
        QMetaObject::invokeMethod(this, &X11Desktop::onSnapshotsReady, Qt::QueuedConnection);
    };
    m_watcher = std::make_unique<x11::X11SelectionWatcher>(std::move(options));
    m_watcher->setMaxBytes(m_readLimit);
    m_watcher->setTransferDeadline(m_transferDeadlineMs);
    if (!m_watcher->isRunning())
        m_watcher.reset();
}

QList<ClipboardSnapshot> X11Desktop::takeClipboardSnapshots()
{
    if (m_watcher)
        m_snapshots += m_watcher->take();
    return std::exchange(m_snapshots, {});
}

void X11Desktop::stopClipboardSnapshots()
{
    if (!m_watcher)
        return;
    m_watcher->stop();
    m_snapshots += m_watcher->take();
}

void X11Desktop::onSnapshotsReady()
{
    if (!m_watcher)
        return;
    m_snapshots += m_watcher->take();
    if (!m_snapshots.isEmpty())
        emit clipboardChanged(m_snapshots.last().sequence);
}

bool X11Desktop::setClipboard(const ClipboardFormats& formats)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!isAvailable() || !cb)
        return false;
    auto* mime = new QMimeData;
    for (const auto& f : formats)
        mime->setData(f.first, f.second);
    // Set before Qt announces the change, so a handler of the notice already
    // reads what we wrote.
    const ClipboardFormats previous = m_ownFormats;
    m_ownFormats = formats;
    cb->setMimeData(mime, QClipboard::Clipboard);
    if (!cb->ownsClipboard()) {
        m_ownFormats = previous;
        return false;
    }
    m_ownFormats = formats;
    return true;
}

// ------------------------------------------------------------------ hotkeys

bool X11Desktop::registerHotkey(int id, const KeyCombo& combo)
{
    if (!isAvailable())
        return false;
    checkKeymap();
    // Keys we sent before must reach the server ahead of the grab (they go
    // out on our own connection, the grab on Qt's): a paste sent with the
    // hotkey withdrawn would otherwise be caught by it after all.
    XSync(m_conn->display(), False);
    return m_hotkeys->registerHotkey(id, combo);
}

void X11Desktop::unregisterHotkey(int id)
{
    if (isAvailable())
        m_hotkeys->unregisterHotkey(id);
}

// ----------------------------------------------------------------- keyboard

bool X11Desktop::sendKey(int qtKey, bool down)
{
    if (!isAvailable())
        return false;
    checkKeymap();
    return m_keyboard->sendKey(qtKey, down);
}

bool X11Desktop::typeCharacter(char32_t ch)
{
    if (!isAvailable())
        return false;
    checkKeymap();
    return m_keyboard->typeCharacter(ch);
}

std::optional<KeyStroke> X11Desktop::keyForCharacter(char32_t ch)
{
    if (!isAvailable())
        return std::nullopt;
    checkKeymap();
    return m_keyboard->keyForCharacter(ch);
}

Qt::KeyboardModifiers X11Desktop::heldModifiers()
{
    return isAvailable() ? m_keyboard->heldModifiers() : Qt::KeyboardModifiers{};
}

// ------------------------------------------------------------------ windows

bool X11Desktop::hasWindowManager()
{
    return isAvailable() && x11::hasWindowManager(*m_conn);
}

WindowId X11Desktop::foregroundWindow()
{
    return isAvailable() ? x11::activeWindow(*m_conn) : 0;
}

bool X11Desktop::activateWindow(WindowId window)
{
    if (!isAvailable() || !window)
        return false;
    auto info = windowInfo(window);
    if (!info)
        return false;
    Display* dpy = m_conn->display();
    m_conn->takeError();
    if (info->minimized)
        XMapWindow(dpy, window); // asks the window manager to restore it
    if (hasWindowManager()) {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = window;
        ev.xclient.message_type = m_conn->atom("_NET_ACTIVE_WINDOW");
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = 2; // source: a pager-like tool acting for the user
        ev.xclient.data.l[1] = CurrentTime;
        ev.xclient.data.l[2] = long(foregroundWindow());
        XSendEvent(dpy, m_conn->root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
        XRaiseWindow(dpy, window);
    } else {
        XMapRaised(dpy, window);
        XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
    }
    return m_conn->sync() == 0;
}

std::optional<WindowInfo> X11Desktop::windowInfo(WindowId window)
{
    if (!isAvailable() || !window)
        return std::nullopt;
    Display* dpy = m_conn->display();
    XWindowAttributes attrs{};
    m_conn->takeError();
    if (!XGetWindowAttributes(dpy, window, &attrs) || m_conn->takeError())
        return std::nullopt;

    WindowInfo info;
    info.id = window;
    info.title = x11::windowTitle(*m_conn, window);
    if (auto cls = m_conn->property(window, XA_WM_CLASS); cls && cls->format == 8) {
        // "instance\0Class\0"
        const QList<QByteArray> parts = cls->bytes.split('\0');
        info.className = QString::fromUtf8(parts.value(1).isEmpty() ? parts.value(0) : parts.value(1));
    }
    const auto states = m_conn->cardinals(window, "_NET_WM_STATE");
    const bool hidden = states.contains(m_conn->atom("_NET_WM_STATE_HIDDEN"));
    const auto wmState = m_conn->cardinals(window, "WM_STATE");
    const bool iconic = !wmState.isEmpty() && wmState.first() == IconicState;
    info.minimized = hidden || iconic;
    info.visible = attrs.map_state == IsViewable && !info.minimized;
    const auto transient = m_conn->cardinals(window, "WM_TRANSIENT_FOR");
    info.owner = transient.isEmpty() ? 0 : transient.first();
    const auto types = m_conn->cardinals(window, "_NET_WM_WINDOW_TYPE");
    info.isDockOrDesktop = types.contains(m_conn->atom("_NET_WM_WINDOW_TYPE_DOCK"))
        || types.contains(m_conn->atom("_NET_WM_WINDOW_TYPE_DESKTOP"));
    int x = 0, y = 0;
    Window child = 0;
    if (XTranslateCoordinates(dpy, window, m_conn->root(), 0, 0, &x, &y, &child))
        info.geometry = QRect(x, y, attrs.width, attrs.height);
    if (m_conn->takeError())
        return std::nullopt; // vanished while we read it
    return info;
}

QList<WindowInfo> X11Desktop::topLevelWindows()
{
    if (!isAvailable())
        return {};
    QList<quint64> ids;
    if (hasWindowManager()) {
        ids = m_conn->cardinals(m_conn->root(), "_NET_CLIENT_LIST_STACKING");
        if (ids.isEmpty())
            ids = m_conn->cardinals(m_conn->root(), "_NET_CLIENT_LIST");
    } else {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned n = 0;
        if (XQueryTree(m_conn->display(), m_conn->root(), &root, &parent, &children, &n)) {
            for (unsigned i = 0; i < n; ++i) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(m_conn->display(), children[i], &a)
                    && !a.override_redirect && a.c_class == InputOutput)
                    ids.append(children[i]);
            }
            if (children)
                XFree(children);
        }
        m_conn->takeError();
    }
    QList<WindowInfo> out;
    // Both lists run bottom to top; callers want front to back.
    for (auto it = ids.crbegin(); it != ids.crend(); ++it)
        if (auto info = windowInfo(*it))
            out.append(*info);
    return out;
}

QString X11Desktop::windowProcessFileName(WindowId window)
{
    if (!isAvailable() || !window)
        return {};
    const auto pid = m_conn->cardinals(window, "_NET_WM_PID");
    if (pid.isEmpty() || pid.first() == 0)
        return {};
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid.first())).symLinkTarget();
}

QStringList X11Desktop::childWindowTexts(WindowId)
{
    return {}; // X11 clients draw their controls themselves
}

QPoint X11Desktop::pointerPosition()
{
    if (!isAvailable())
        return {};
    Window r = 0, c = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    XQueryPointer(m_conn->display(), m_conn->root(), &r, &c, &rx, &ry, &wx, &wy, &mask);
    return QPoint(rx, ry);
}

QPoint X11Desktop::caretPosition()
{
    // The focused program's caret over the accessibility bus; programs that
    // are not on it have no caret we can read, and the pointer is where the
    // user looks then.
    if (isAvailable())
        if (const WindowId fg = foregroundWindow()) {
            const auto pid = m_conn->cardinals(fg, "_NET_WM_PID");
            if (!pid.isEmpty())
                if (const auto caret = x11::atspiCaretRect(qint64(pid.first())))
                    return QPoint(caret->left(), caret->bottom() + 1);
        }
    return pointerPosition();
}

QRect X11Desktop::workAreaAt(const QPoint& point)
{
    // _NET_WORKAREA spans every monitor; the monitor holding the point bounds it.
    const QRect area = workArea();
    if (QScreen* s = QGuiApplication::screenAt(point)) {
        const QRect part = area.intersected(s->geometry());
        if (part.isValid())
            return part;
        return s->availableGeometry();
    }
    return area;
}

QRect X11Desktop::workArea()
{
    if (isAvailable()) {
        const auto area = m_conn->cardinals(m_conn->root(), "_NET_WORKAREA");
        const auto current = m_conn->cardinals(m_conn->root(), "_NET_CURRENT_DESKTOP");
        const qsizetype desk = current.isEmpty() ? 0 : qsizetype(current.first());
        if (area.size() >= (desk + 1) * 4) {
            const QRect r{int(area[desk * 4]), int(area[desk * 4 + 1]), int(area[desk * 4 + 2]),
                          int(area[desk * 4 + 3])};
            if (r.isValid())
                return r;
        }
    }
    if (QScreen* s = QGuiApplication::primaryScreen())
        return s->availableGeometry();
    return {};
}

QImage X11Desktop::grabScreen(const QRect& area)
{
    QScreen* s = QGuiApplication::primaryScreen();
    if (!isAvailable() || !s)
        return {};
    const QRect r = area.isValid() ? area : s->geometry();
    QImage shot = x11::grabRootThroughSharedMemory(*m_conn, r);
    if (shot.isNull())
        shot = s->grabWindow(0, r.x(), r.y(), r.width(), r.height()).toImage();
    return shot;
}

} // namespace cb
