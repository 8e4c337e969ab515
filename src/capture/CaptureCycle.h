#pragma once
// The capture cycle: one run per clipboard change made by another program.
// Decides whether the change is captured, reads it in the fixed order of
// formats into the text or picture buffer, and hands it to clip creation.
// When the desktop reads every change the moment it is noticed (snapshots),
// the cycles run over those snapshots in copy order, in short slices from
// the event loop, so neither a busy window nor a slow store can lose a copy.
// Otherwise notices are served from the event loop, after every notice
// already queued has arrived: a run of notices for changes that are already
// gone costs one cycle, not one each. A change noticed while a cycle runs is
// handled right after it, never nested; notices for a change already handled
// are dropped.
#include "capture/ClipFromCapture.h"
#include "platform/Desktop.h"

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <memory>

namespace cb {

class CapturePause;
class ClipCreator;
class ClipStore;
class PictureBuffer;
class Prompter;
class SoundPlayer;
class SourceWindowTracker;
class TextBuffer;
struct Preferences;
struct SessionState;

class CaptureCycle : public QObject {
    Q_OBJECT
public:
    CaptureCycle(Desktop& desktop, ClipStore& store, Preferences& prefs, SessionState& session,
                 ClipCreator& creator, TextBuffer& editCache, PictureBuffer& imageCache,
                 Prompter& prompter, SourceWindowTracker* tracker = nullptr,
                 QObject* parent = nullptr);
    ~CaptureCycle() override;

    // Change notices always come from the selection-owner listener here; the
    // legacy viewer chain and its reconnect command do not exist.
    static constexpr bool kUsesFormatListener = true;

    // The capture switch (mnuCapOn / popCapOn). Writes "CaptureOff".
    bool captureOn() const;
    void setCaptureOn(bool on);

    // While the pause holds, no change is stored or routed.
    void setPause(const CapturePause* pause) { m_pause = pause; }

    // The embedded web view: whether its tab is showing, and its location.
    // A copy made in our own window is captured while the tab shows.
    void setWebViewHooks(std::function<bool()> webTabShowing, std::function<QString()> webUrl);
    // Plays the capture sound; by default the desktop's event-sound player.
    void setSoundPlayer(std::function<void(const QString& wavFile)> play);

    // Number of cycles run (for tests and benchmarks).
    quint64 cyclesRun() const { return m_cycles; }
    bool isRunning() const { return m_running; }
    // No cycle running or waiting to run.
    bool isIdle() const { return !m_running && !m_scheduled && !m_pending && m_queue.empty(); }
    // Changes are read when noticed, not when their cycle runs.
    bool readsAtNotice() const { return m_readsAtNotice; }
    // Changes read but not yet handled.
    int queuedChanges() const { return int(m_queue.size()); }
    // Copies of other programs whose content could not be read in time
    // (the owner vanished or did not answer) since the start.
    quint64 lostCopies() const { return m_lost; }
    // Copies beyond the fixed limits on what one clip may hold, since the start.
    quint64 tooLargeCopies() const { return m_tooLarge; }
    // Stops listening and handles every change already read (at shut-down).
    void finish();

public slots:
    // Connected to Desktop::clipboardChanged.
    void onClipboardChanged(quint64 sequence);

signals:
    void captureSwitchChanged(bool on);
    // After every change that passed the duplicate check, captured or not,
    // except secrets and changes while paused: window routing subscribes. window is "" when the change
    // was not captured.
    void clipboardChangeHandled(const QString& window);
    // A matching rule asks for the change to be pasted into this window.
    void pasteWindowRequested(const QString& title);
    // A clip was stored (inserted or appended to) from a change.
    void clipCaptured(qint64 clipId);
    // Another copy could not be read; total is lostCopies().
    void copyLost(quint64 total);
    // Another copy was too large to store, for this reason; total is
    // tooLargeCopies().
    void copyTooLarge(quint64 total, const QString& reason);

private:
    void drain();
    void drainQueue();
    void schedule();
    void runCycle(quint64 sequence, const ClipboardSnapshot* snapshot = nullptr);
    // Reads the change by the capture's order of formats and stores it.
    CaptureResult readAndStore(const QStringList& offered, const QString& window,
                               const QString& url, const QString& html);
    bool isSecret(const QStringList& offered);
    std::optional<QByteArray> readTarget(const QString& target);

    Desktop& m_desktop;
    ClipStore& m_store;
    Preferences& m_prefs;
    SessionState& m_session;
    ClipCreator& m_creator;
    TextBuffer& m_editCache;
    PictureBuffer& m_imageCache;
    Prompter& m_prompter;
    SourceWindowTracker* m_tracker;
    const CapturePause* m_pause = nullptr;
    std::function<bool()> m_webTabShowing;
    std::function<QString()> m_webUrl;
    std::function<void(const QString&)> m_playSound;
    std::unique_ptr<SoundPlayer> m_soundPlayer;

    quint64 m_lastSequence = 0;
    bool m_haveSequence = false;
    bool m_running = false;
    bool m_pending = false;
    bool m_scheduled = false;
    quint64 m_cycles = 0;

    bool m_readsAtNotice = false;
    std::deque<ClipboardSnapshot> m_queue;
    const ClipboardSnapshot* m_snapshot = nullptr; // the change the running cycle handles
    quint64 m_lost = 0;
    quint64 m_tooLarge = 0;
    // Set by readTarget when a target is beyond what is taken at all.
    bool m_targetTooLarge = false;
    // The clipboard's text as the changes handled so far leave it.
    QString m_textInCopyOrder;
};

} // namespace cb
