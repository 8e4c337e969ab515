#include "app/LostCopiesDisplay.h"

#include "app/TfrmMain.h"
#include "app/TrayController.h"
#include "capture/CaptureCycle.h"
#include "platform/wayland/WaylandDesktop.h"

#include <QLabel>
#include <QPointer>
#include <QSystemTrayIcon>

#include <cstdio>

namespace cb {

namespace {

QString lostText(quint64 total)
{
    return total == 1 ? QStringLiteral("1 copy could not be read")
                      : QStringLiteral("%1 copies could not be read").arg(total);
}

} // namespace

void showLostCopies(CaptureCycle& capture, TfrmMain& main)
{
    QPointer<TfrmMain> window(&main);
    QObject::connect(&capture, &CaptureCycle::copyLost, &main, [window](quint64 total) {
        const QString text = lostText(total);
        // Also in the session's log, where a program running all day in the
        // background is looked at afterwards.
        std::fprintf(stderr, "cuttlebox: %s\n", qPrintable(text));
        if (!window)
            return;
        if (QSystemTrayIcon* icon = window->tray().icon())
            icon->setToolTip(QStringLiteral("Cuttlebox\n") + text);
        if (QLabel* hint = window->statusPanel(0))
            hint->setText(text);
    });
}

void showDesktopLoss(WaylandDesktop& desktop, TfrmMain& main)
{
    QPointer<TfrmMain> window(&main);
    QObject::connect(&desktop, &WaylandDesktop::serviceLost, &main, [window](const QString& what) {
        std::fprintf(stderr, "cuttlebox: %s\n", qPrintable(what));
        if (!window)
            return;
        if (QSystemTrayIcon* icon = window->tray().icon())
            icon->setToolTip(QStringLiteral("Cuttlebox\n") + what);
        if (QLabel* hint = window->statusPanel(0))
            hint->setText(what);
    });
}

} // namespace cb
