#include "platform/DesktopChoice.h"

#include "platform/wayland/WaylandProbe.h"

#include <cstdio>

namespace cb {
namespace {

DesktopChoice& chosen()
{
    static DesktopChoice choice{DesktopKind::X11, QStringLiteral("Desktop: X11"), {}};
    return choice;
}

QStringList lacking(const WaylandOffer& offer)
{
    QStringList out;
    if (offer.dataControlVersion < 2)
        out << QStringLiteral("clipboard access (wlr data-control version 2)");
    if (!offer.virtualKeyboard)
        out << QStringLiteral("virtual keyboard (pasting and typing keys)");
    if (!offer.foreignToplevel)
        out << QStringLiteral("window list and activation (wlr foreign-toplevel)");
    if (!offer.screencopy)
        out << QStringLiteral("screen capture (wlr screencopy)");
    return out;
}

} // namespace

DesktopChoice decideDesktop(const QString& forced, const QString& waylandDisplay, const WaylandOffer& offer)
{
    DesktopChoice c;
    const QString force = forced.trimmed().toLower();
    if (force == QLatin1String("x11")) {
        c.summary = QStringLiteral("Desktop: X11 (chosen by CUTTLEBOX_DESKTOP)");
        return c;
    }
    if (waylandDisplay.isEmpty()) {
        if (force == QLatin1String("wayland"))
            c.summary = QStringLiteral("Desktop: X11 (CUTTLEBOX_DESKTOP asks for Wayland, but WAYLAND_DISPLAY is not set)");
        else
            c.summary = QStringLiteral("Desktop: X11");
        return c;
    }
    if (!offer.connected) {
        c.summary = QStringLiteral("Desktop: X11 (the Wayland compositor at %1 cannot be reached)").arg(waylandDisplay);
        return c;
    }
    c.missing = lacking(offer);
    if (offer.dataControlVersion >= 2 || force == QLatin1String("wayland")) {
        c.kind = DesktopKind::Wayland;
        c.summary = force == QLatin1String("wayland") ? QStringLiteral("Desktop: Wayland (chosen by CUTTLEBOX_DESKTOP)")
                                                      : QStringLiteral("Desktop: Wayland");
        return c;
    }
    // GNOME and others: nothing outside XWayland would work.
    c.summary = QStringLiteral("Desktop: X11 through XWayland. This Wayland compositor offers no clipboard "
                               "access for clipboard managers (data-control protocol): only copies made "
                               "in X11 programs are captured.");
    return c;
}

const DesktopChoice& chooseDesktopAtStart()
{
    const QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    const QString forced = qEnvironmentVariable("CUTTLEBOX_DESKTOP");
    WaylandOffer offer;
    if (!display.isEmpty() && forced.trimmed().toLower() != QLatin1String("x11"))
        offer = wayland::probeCompositor();
    chosen() = decideDesktop(forced, display, offer);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", chosen().kind == DesktopKind::Wayland ? "wayland" : "xcb");
    QString line = chosen().summary;
    if (chosen().kind == DesktopKind::Wayland && !chosen().missing.isEmpty())
        line += QStringLiteral("; the compositor lacks: ") + chosen().missing.join(QStringLiteral(", "));
    // Said once, where it matters: a Wayland session.
    if (!display.isEmpty())
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    return chosen();
}

const DesktopChoice& desktopChoice()
{
    return chosen();
}

} // namespace cb
