#include "app/LostCopiesDisplay.h"

#include "app/TfrmMain.h"
#include "app/TrayController.h"
#include "capture/CaptureCycle.h"
#include "platform/wayland/WaylandDesktop.h"

#include <QLabel>
#include <QPointer>

#include <cstdio>
#include <memory>

namespace cb {

namespace {

QString lostText(quint64 total)
{
    return total == 1 ? QStringLiteral("1 copy could not be read")
                      : QStringLiteral("%1 copies could not be read").arg(total);
}

QString tooLargeText(quint64 total, const QString& reason)
{
    return total == 1 ? QStringLiteral("1 copy could not be stored: %1").arg(reason)
                      : QStringLiteral("%1 copies could not be stored; the last: %2").arg(total).arg(reason);
}

// What the tray icon's tooltip says of both kinds, the newest event in the
// status bar.
struct LostCopies {
    QString lost;
    QString tooLarge;

    void show(TfrmMain* window, const QString& newest) const
    {
        // Also in the session's log, where a program running all day in the
        // background is looked at afterwards.
        std::fprintf(stderr, "cuttlebox: %s\n", qPrintable(newest));
        if (!window)
            return;
        window->tray().setToolTipLine(QStringLiteral("lost"), lost);
        window->tray().setToolTipLine(QStringLiteral("tooLarge"), tooLarge);
        if (QLabel* hint = window->statusPanel(0))
            hint->setText(newest);
    }
};

} // namespace

void showLostCopies(CaptureCycle& capture, TfrmMain& main)
{
    QPointer<TfrmMain> window(&main);
    auto state = std::make_shared<LostCopies>();
    QObject::connect(&capture, &CaptureCycle::copyLost, &main, [window, state](quint64 total) {
        state->lost = lostText(total);
        state->show(window, state->lost);
    });
    QObject::connect(&capture, &CaptureCycle::copyTooLarge, &main,
                     [window, state](quint64 total, const QString& reason) {
                         state->tooLarge = tooLargeText(total, reason);
                         state->show(window, state->tooLarge);
                     });
}

void showDesktopLoss(WaylandDesktop& desktop, TfrmMain& main)
{
    QPointer<TfrmMain> window(&main);
    QObject::connect(&desktop, &WaylandDesktop::serviceLost, &main, [window](const QString& what) {
        std::fprintf(stderr, "cuttlebox: %s\n", qPrintable(what));
        if (!window)
            return;
        window->tray().setToolTipLine(QStringLiteral("desktop"), what);
        if (QLabel* hint = window->statusPanel(0))
            hint->setText(what);
    });
}

} // namespace cb
