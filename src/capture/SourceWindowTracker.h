#pragma once
// The 500 ms window watch between captures: keeps AutoPasteTarget on the
// last other program in the foreground while AutoPaste is on, and reads the
// page address of an alternative browser (AltIE) from its child controls.
#include "capture/SourceUrl.h"
#include "platform/Desktop.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace cb {

struct Preferences;
struct SessionState;

inline constexpr int kWindowWatchIntervalMs = 500;

class SourceWindowTracker : public QObject {
    Q_OBJECT
public:
    SourceWindowTracker(Desktop& desktop, const Preferences& prefs, SessionState& session,
                        QObject* parent = nullptr);

    void start() { m_timer.start(); }
    void stop() { m_timer.stop(); }
    bool isActive() const { return m_timer.isActive(); }

    // One tick of the watch (the timer calls it).
    void tick();

    QString lastBrowserUrl() const { return m_lastBrowserUrl; }
    void setLastBrowserUrl(const QString& url) { m_lastBrowserUrl = url; }

    // The alternative-browser scan over the desktop's windows.
    QString urlFromWindowTexts(const QString& title);

    // True for our own main window and windows it owns.
    bool isOwnWindow(WindowId window, const WindowInfo* info) const;

signals:
    // "AutoPaste : " + title, for the status bar.
    void statusText(const QString& text);
    void autoPasteTargetChanged(cb::WindowId window);

private:
    Desktop& m_desktop;
    const Preferences& m_prefs;
    SessionState& m_session;
    QTimer m_timer;
    QString m_lastBrowserUrl;
    bool m_scanning = false;
    QString m_noChildTexts; // the window in front whose scan found no child texts
};

} // namespace cb
