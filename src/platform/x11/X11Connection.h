#pragma once
// A private Xlib connection of the desktop backend. Errors on it (a window
// that vanished, a refused request) are recorded and swallowed, never fatal,
// so every caller can treat them as "no window" / "no data".
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

typedef struct _XDisplay Display;

namespace cb::x11 {

class X11Connection {
public:
    // Opens the display named (empty: $DISPLAY). isOpen() tells the result.
    explicit X11Connection(const QByteArray& displayName);
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    bool isOpen() const { return m_dpy != nullptr; }
    Display* display() const { return m_dpy; }
    unsigned long root() const { return m_root; }

    unsigned long atom(const char* name);
    QString atomName(unsigned long atom);

    // Runs XSync and returns the first error code recorded since the last
    // call of takeError/sync (0 = none).
    int sync();
    int takeError();

    struct Property {
        unsigned long type = 0;
        int format = 0;
        QByteArray bytes;     // format 8 data
        QList<quint64> items; // format 16/32 data, one entry per item
        bool truncated = false; // longer than maxBytes; only the start was read
    };
    std::optional<Property> property(unsigned long window, unsigned long name,
                                     bool deleteAfter = false, qint64 maxBytes = 0x7FFFFFFC);
    QList<quint64> cardinals(unsigned long window, const char* name); // CARDINAL/WINDOW/ATOM lists
    // A text property as the client set it: UTF8_STRING as UTF-8, STRING as
    // Latin-1; invalid bytes never fail.
    QString text(unsigned long window, const char* name);

private:
    Display* m_dpy = nullptr;
    unsigned long m_root = 0;
    QHash<QByteArray, unsigned long> m_atoms;
    QHash<unsigned long, QString> m_atomNames;
};

} // namespace cb::x11
