#include "app/LostCopiesDisplay.h"

#include "app/TfrmMain.h"
#include "app/TrayController.h"
#include "capture/CaptureCycle.h"

#include <QLabel>
#include <QPointer>
#include <QSystemTrayIcon>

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
        if (!window)
            return;
        const QString text = lostText(total);
        if (QSystemTrayIcon* icon = window->tray().icon())
            icon->setToolTip(QStringLiteral("Cuttlebox\n") + text);
        if (QLabel* hint = window->statusPanel(0))
            hint->setText(text);
    });
}

} // namespace cb
