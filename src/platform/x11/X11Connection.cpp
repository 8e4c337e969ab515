#include "platform/x11/X11Connection.h"

#include <QMutex>
#include <QSet>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace cb::x11 {
namespace {

// Xlib has one process-wide error handler. Errors on our own connections are
// recorded; others go to whatever handler was installed before us.
QMutex g_lock;
QHash<Display*, int> g_errors; // our displays → first unread error code
XErrorHandler g_previous = nullptr;
bool g_installed = false;

int onXError(Display* dpy, XErrorEvent* ev)
{
    {
        QMutexLocker lock(&g_lock);
        auto it = g_errors.find(dpy);
        if (it != g_errors.end()) {
            if (*it == 0)
                *it = ev->error_code;
            return 0;
        }
    }
    return g_previous ? g_previous(dpy, ev) : 0;
}

} // namespace

X11Connection::X11Connection(const QByteArray& displayName)
{
    m_dpy = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
    if (!m_dpy)
        return;
    m_root = DefaultRootWindow(m_dpy);
    QMutexLocker lock(&g_lock);
    g_errors.insert(m_dpy, 0);
    if (!g_installed) {
        g_previous = XSetErrorHandler(onXError);
        g_installed = true;
    }
}

X11Connection::~X11Connection()
{
    if (!m_dpy)
        return;
    XSync(m_dpy, False);
    {
        QMutexLocker lock(&g_lock);
        g_errors.remove(m_dpy);
    }
    XCloseDisplay(m_dpy);
}

unsigned long X11Connection::atom(const char* name)
{
    if (!m_dpy)
        return 0;
    const QByteArray key(name);
    auto it = m_atoms.constFind(key);
    if (it != m_atoms.constEnd())
        return *it;
    const Atom a = XInternAtom(m_dpy, name, False);
    m_atoms.insert(key, a);
    m_atomNames.insert(a, QString::fromLatin1(key));
    return a;
}

QString X11Connection::atomName(unsigned long a)
{
    if (!m_dpy || a == 0)
        return {};
    auto it = m_atomNames.constFind(a);
    if (it != m_atomNames.constEnd())
        return *it;
    char* n = XGetAtomName(m_dpy, a);
    takeError();
    if (!n)
        return {};
    const QString name = QString::fromUtf8(n);
    XFree(n);
    m_atomNames.insert(a, name);
    m_atoms.insert(name.toUtf8(), a);
    return name;
}

int X11Connection::takeError()
{
    QMutexLocker lock(&g_lock);
    auto it = g_errors.find(m_dpy);
    if (it == g_errors.end())
        return 0;
    const int e = *it;
    *it = 0;
    return e;
}

int X11Connection::sync()
{
    if (!m_dpy)
        return 0;
    XSync(m_dpy, False);
    return takeError();
}

std::optional<X11Connection::Property> X11Connection::property(unsigned long window,
                                                               unsigned long name,
                                                               bool deleteAfter, qint64 maxBytes)
{
    if (!m_dpy || !window || !name)
        return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    takeError();
    // The length is in 32-bit units; everything up to maxBytes in one reply.
    const long units = long(qBound(qint64(1), (maxBytes + 3) / 4, qint64(0x1FFFFFFF)));
    const int rc = XGetWindowProperty(m_dpy, window, name, 0, units, deleteAfter ? True : False,
                                      AnyPropertyType, &type, &format, &count, &after, &data);
    const int err = takeError();
    if (rc != Success || err) {
        if (data)
            XFree(data);
        return std::nullopt;
    }
    Property p;
    p.type = type;
    p.format = format;
    p.truncated = after > 0;
    if (p.truncated && deleteAfter)
        XDeleteProperty(m_dpy, window, name); // the server keeps a property read only in part
    if (data && type != None) {
        if (format == 8) {
            p.bytes = QByteArray(reinterpret_cast<const char*>(data), int(count));
        } else if (format == 16) {
            const auto* s = reinterpret_cast<const short*>(data);
            for (unsigned long i = 0; i < count; ++i)
                p.items.append(quint16(s[i]));
        } else if (format == 32) {
            // Xlib hands format-32 data back as an array of long.
            const auto* l = reinterpret_cast<const long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                p.items.append(quint32(l[i]));
        }
    }
    if (data)
        XFree(data);
    if (type == None)
        return std::nullopt;
    return p;
}

QList<quint64> X11Connection::cardinals(unsigned long window, const char* name)
{
    auto p = property(window, atom(name));
    if (!p || p->format != 32)
        return {};
    return p->items;
}

QString X11Connection::text(unsigned long window, const char* name)
{
    auto p = property(window, atom(name));
    if (!p || p->format != 8)
        return {};
    if (p->type == XA_STRING)
        return QString::fromLatin1(p->bytes);
    return QString::fromUtf8(p->bytes); // UTF8_STRING, COMPOUND_TEXT in its ASCII part
}

} // namespace cb::x11
