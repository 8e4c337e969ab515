#include "capture/SourceWindowTracker.h"

#include "store/Preferences.h"
#include "store/SessionState.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace cb {

SourceWindowTracker::SourceWindowTracker(Desktop& desktop, const Preferences& prefs,
                                         SessionState& session, QObject* parent)
    : QObject(parent), m_desktop(desktop), m_prefs(prefs), m_session(session)
{
    m_timer.setInterval(kWindowWatchIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &SourceWindowTracker::tick);
    m_timer.start(); // runs from start to close, paused during each capture
}

bool SourceWindowTracker::isOwnWindow(WindowId window, const WindowInfo* info) const
{
    if (window == 0)
        return false;
    if (m_session.mainWindow != 0 && window == m_session.mainWindow)
        return true;
    if (info && m_session.mainWindow != 0 && info->owner == m_session.mainWindow)
        return true;
    // Our dialogs and any other top-level window of this process.
    const QString exe = m_desktop.windowProcessFileName(window);
    if (exe.isEmpty())
        return false;
    static const QString self = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    return QFileInfo(exe).canonicalFilePath() == self;
}

void SourceWindowTracker::tick()
{
    const WindowId p = m_desktop.foregroundWindow();
    if (p == 0 || (m_session.mainWindow != 0 && p == m_session.mainWindow))
        return;
    const std::optional<WindowInfo> info = m_desktop.windowInfo(p);
    const QString title = info ? info->title : QString();

    if (m_prefs.autoPaste && p != m_session.autoPasteTarget && info && !info->isDockOrDesktop &&
        !isOwnWindow(p, &*info)) {
        m_session.autoPasteTarget = p;
        emit autoPasteTargetChanged(p);
        emit statusText(QStringLiteral("AutoPaste : ") + title.left(255));
    }

    // Reading the other browser's address needs the texts of its child
    // controls. A window that showed none (every window on X11) is not
    // scanned again twice a second while it stays in front.
    if (title != m_noChildTexts)
        m_noChildTexts.clear(); // another window in front: it may have some
    if (!m_prefs.altIE.isEmpty() && title.contains(m_prefs.altIE) && !m_scanning && m_noChildTexts.isEmpty())
        m_lastBrowserUrl = urlFromWindowTexts(title);
    // The other browsers' address sources (DDE) have no counterpart here.
}

QString SourceWindowTracker::urlFromWindowTexts(const QString& title)
{
    m_scanning = true;
    QList<WindowTextEntry> entries;
    const QList<WindowInfo> windows = m_desktop.topLevelWindows();
    for (const WindowInfo& w : windows) {
        if (!w.title.isEmpty())
            entries.append({true, w.title});
        // Only the window in question has children worth reading.
        if (w.title != title)
            continue;
        const QStringList children = m_desktop.childWindowTexts(w.id);
        if (children.isEmpty())
            m_noChildTexts = title;
        for (const QString& child : children)
            if (!child.isEmpty())
                entries.append({false, child});
    }
    const QString url = cb::urlFromWindowTexts(entries, title, m_lastBrowserUrl);
    m_scanning = false;
    return url;
}

} // namespace cb
