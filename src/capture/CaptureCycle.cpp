#include "capture/CaptureCycle.h"

#include "capture/CaptureFormats.h"
#include "capture/CapturePause.h"
#include "capture/CapturePlan.h"
#include "capture/CaptureLimits.h"
#include "capture/ClipCreator.h"
#include "capture/ClipNaming.h"
#include "capture/OversizedCopy.h"
#include "capture/SourceDetection.h"
#include "capture/SourceWindowTracker.h"
#include "platform/Prompter.h"
#include "platform/SoundPlayer.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/PngToBmp.h"
#include "store/Preferences.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"

#include <QElapsedTimer>
#include <QFont>
#include <QTimer>
#include <utility>

namespace cb {

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
// Longest run of queued cycles before the window gets its turn.
constexpr int kSliceMs = 20;

} // namespace

CaptureCycle::CaptureCycle(Desktop& desktop, ClipStore& store, Preferences& prefs,
                           SessionState& session, ClipCreator& creator, TextBuffer& editCache,
                           PictureBuffer& imageCache, Prompter& prompter,
                           SourceWindowTracker* tracker, QObject* parent)
    : QObject(parent), m_desktop(desktop), m_store(store), m_prefs(prefs), m_session(session),
      m_creator(creator), m_editCache(editCache), m_imageCache(imageCache), m_prompter(prompter),
      m_tracker(tracker)
{
    // Changes before we started are not ours to capture.
    m_lastSequence = desktop.clipboardSequence();
    m_haveSequence = true;
    m_textInCopyOrder = session.lastClipboardText;
    desktop.setClipboardReadLimit(capturelimits::kMaxFormatBytes);
    desktop.setClipboardSnapshotPlan(&captureReadPlan);
    m_readsAtNotice = desktop.takesClipboardSnapshots();
    if (m_readsAtNotice)
        m_haveSequence = false; // snapshots count from their own start
    connect(&desktop, &Desktop::clipboardChanged, this, &CaptureCycle::onClipboardChanged);
    m_playSound = [this](const QString& file) {
        if (!m_soundPlayer)
            m_soundPlayer = std::make_unique<SoundPlayer>();
        m_soundPlayer->play(file);
    };
}

CaptureCycle::~CaptureCycle()
{
    if (m_readsAtNotice)
        m_desktop.setClipboardSnapshotPlan({});
}

bool CaptureCycle::captureOn() const { return !m_prefs.captureOff; }

void CaptureCycle::setCaptureOn(bool on)
{
    const bool changed = m_prefs.captureOff == on;
    m_prefs.captureOff = !on;
    try {
        writeSetting(m_store, QStringLiteral("CaptureOff"), on ? QStringLiteral("0") : QStringLiteral("1"));
    } catch (const SqlError& e) {
        m_prompter.error(e.text());
    }
    if (changed)
        emit captureSwitchChanged(on);
}

void CaptureCycle::setWebViewHooks(std::function<bool()> webTabShowing, std::function<QString()> webUrl)
{
    m_webTabShowing = std::move(webTabShowing);
    m_webUrl = std::move(webUrl);
}

void CaptureCycle::setSoundPlayer(std::function<void(const QString&)> play)
{
    m_playSound = std::move(play);
}

void CaptureCycle::onClipboardChanged(quint64 /*sequence*/)
{
    if (m_readsAtNotice) {
        for (ClipboardSnapshot& snap : m_desktop.takeClipboardSnapshots())
            m_queue.push_back(std::move(snap));
        if (!m_queue.empty())
            schedule();
        return;
    }
    // The cycle reads the clipboard as it is when it runs, so the notice's
    // own number does not matter: the newest count is taken then.
    m_pending = true;
    schedule();
}

void CaptureCycle::schedule()
{
    if (m_running || m_scheduled)
        return;
    m_scheduled = true;
    QTimer::singleShot(0, this, &CaptureCycle::drain);
}

void CaptureCycle::drain()
{
    m_scheduled = false;
    if (m_running)
        return; // the running cycle's loop picks the notice up
    if (m_readsAtNotice) {
        drainQueue();
        return;
    }
    m_running = true;
    while (m_pending) {
        m_pending = false;
        runCycle(m_desktop.clipboardSequence());
    }
    m_running = false;
}

void CaptureCycle::drainQueue()
{
    // In copy order, a slice at a time: the window paints and the list
    // catches up in between, and the next slice follows at once.
    m_running = true;
    QElapsedTimer slice;
    slice.start();
    while (!m_queue.empty() && slice.elapsed() < kSliceMs) {
        const ClipboardSnapshot snap = std::move(m_queue.front());
        m_queue.pop_front();
        runCycle(snap.sequence, &snap);
    }
    m_running = false;
    if (!m_queue.empty())
        schedule();
}

void CaptureCycle::finish()
{
    disconnect(&m_desktop, nullptr, this, nullptr);
    if (!m_readsAtNotice || m_running)
        return;
    m_desktop.stopClipboardSnapshots();
    for (ClipboardSnapshot& snap : m_desktop.takeClipboardSnapshots())
        m_queue.push_back(std::move(snap));
    m_running = true;
    while (!m_queue.empty()) {
        const ClipboardSnapshot snap = std::move(m_queue.front());
        m_queue.pop_front();
        runCycle(snap.sequence, &snap);
    }
    m_running = false;
    m_readsAtNotice = false;
}

std::optional<QByteArray> CaptureCycle::readTarget(const QString& target)
{
    if (target.isEmpty())
        return std::nullopt;
    if (m_snapshot) {
        auto it = m_snapshot->data.constFind(target);
        if (it == m_snapshot->data.constEnd()) {
            for (it = m_snapshot->data.constBegin(); it != m_snapshot->data.constEnd(); ++it)
                if (it.key().compare(target, Qt::CaseInsensitive) == 0)
                    break;
        }
        if (it == m_snapshot->data.constEnd())
            return std::nullopt;
        if (it->size() > capturelimits::kMaxFormatBytes) {
            m_targetTooLarge = true;
            return std::nullopt;
        }
        return *it;
    }
    std::optional<QByteArray> data = m_desktop.clipboardData(target);
    if (data && data->size() > capturelimits::kMaxFormatBytes) {
        m_targetTooLarge = true;
        return std::nullopt;
    }
    return data;
}

bool CaptureCycle::isSecret(const QStringList& offered)
{
    const QString hint = firstOffered(offered, {QString::fromLatin1(kPasswordHintTarget)});
    if (hint.isEmpty())
        return false;
    const std::optional<QByteArray> data = m_snapshot ? readTarget(hint) : m_desktop.clipboardData(hint);
    // A hint we cannot read is taken at its word: better miss a clip than
    // store a password.
    return !data || data->trimmed() == "secret";
}

void CaptureCycle::runCycle(quint64 sequence, const ClipboardSnapshot* snapshot)
{
    m_snapshot = snapshot;
    // The newest count wins: an older notice is served by the current content.
    const quint64 s = snapshot ? sequence : qMax(sequence, m_desktop.clipboardSequence());
    if (m_haveSequence && s <= m_lastSequence) {
        m_session.ownClipboardWrite = false;
        m_snapshot = nullptr;
        return;
    }
    m_lastSequence = s;
    m_haveSequence = true;
    ++m_cycles;

    if (m_tracker)
        m_tracker->stop();

    // A screen capture puts its picture on the clipboard itself and wants it
    // stored like anyone else's. A snapshot knows whether the change was our
    // own write; the session's flags speak for such a write only, as it may
    // be handled after copies of others made before it.
    const bool ourChange = snapshot ? snapshot->ownWrite : m_desktop.ownsClipboard();
    const bool flagsApply = !snapshot || snapshot->ownWrite;
    const bool captureOwn = flagsApply && m_session.captureFromOwnWindow;
    bool ownGone = false;
    ClipboardSnapshot ownContent;
    if (snapshot && snapshot->ownWrite && captureOwn) {
        // Nothing of our own write is in its snapshot. What it wrote is kept
        // beside its flag, so it is stored whoever holds the clipboard now;
        // else it is read from ourselves while it is still ours.
        if (!m_session.captureFromOwnWindowContent.isEmpty()) {
            ownContent.sequence = snapshot->sequence;
            ownContent.ownWrite = true;
            ownContent.foreground = m_desktop.foregroundWindow();
            if (const std::optional<WindowInfo> info = m_desktop.windowInfo(ownContent.foreground))
                ownContent.foregroundTitle = info->title;
            for (const auto& [format, bytes] : std::as_const(m_session.captureFromOwnWindowContent)) {
                ownContent.formats.append(format);
                ownContent.data.insert(format, bytes);
            }
            snapshot = &ownContent;
            m_snapshot = &ownContent;
        } else {
            ownGone = !m_desktop.ownsClipboard();
            snapshot = nullptr;
            m_snapshot = nullptr;
        }
    }
    const bool ownWrite =
        (flagsApply && m_session.ownClipboardWrite) || (ourChange && !captureOwn) || ownGone;
    // Our own paste raised its flag and set the clipboard's text when it was
    // made; a copy of another program read before it is judged against the
    // text as it stood then, and the paste's text comes back after.
    const bool ownWriteAhead = snapshot && !snapshot->ownWrite && m_session.ownClipboardWrite;
    QString textOfOwnWrite;
    if (ownWriteAhead) {
        textOfOwnWrite = std::exchange(m_session.lastClipboardText, m_textInCopyOrder);
    }

    // A snapshot knows where the copy was made, as it stood when the change
    // was noticed.
    const WindowId fg = snapshot ? snapshot->foreground : m_desktop.foregroundWindow();
    const bool webShowing = m_webTabShowing && m_webTabShowing();
    const bool fromOwnWindow = m_session.mainWindow != 0 && fg == m_session.mainWindow;

    QStringList offered;
    bool secret = false;
    if (!ownWrite) {
        offered = snapshot ? snapshot->formats : m_desktop.clipboardFormats();
        secret = isSecret(offered);
    }
    // A pause keeps others' copies out entirely, as secrets are.
    const bool paused = !ownWrite && m_pause && m_pause->isPaused();
    const bool wanted = captureOn() && !ownWrite && !paused && (!fromOwnWindow || captureOwn || webShowing);
    const bool capture = wanted && !secret;
    if (snapshot && snapshot->unreadable && wanted) {
        // Never silent: a copy we would have kept was made, but its content
        // is gone.
        ++m_lost;
        emit copyLost(m_lost);
    }

    QString window;
    QString pasteTitle;
    if (capture) {
        if (snapshot) {
            window = snapshot->foregroundTitle;
        } else if (const std::optional<WindowInfo> info = m_desktop.windowInfo(fg)) {
            window = info->title;
        }
        SourceContext context;
        context.altIE = m_prefs.altIE;
        context.lastBrowserUrl = m_tracker ? m_tracker->lastBrowserUrl() : QString();
        context.fromOwnWebTab = fromOwnWindow && webShowing;
        if (context.fromOwnWebTab && m_webUrl)
            context.ownWebUrl = m_webUrl();
        const SourceInfo source =
            snapshot ? detectSourceUrl([this](const QString& t) { return readTarget(t); }, offered, window, context)
                     : detectSourceUrl(m_desktop, offered, window, context);

        const QString lastText = m_session.lastClipboardText;
        try {
            const CaptureResult r = readAndStore(offered, window, source.url, source.html);
            pasteTitle = r.pasteWindow;
            if (r.stored)
                emit clipCaptured(r.clipId);
            if (!r.tooLarge.isEmpty()) {
                // Never silent, like a copy that could not be read.
                ++m_tooLarge;
                emit copyTooLarge(m_tooLarge, r.tooLarge);
            }
        } catch (const SqlError& e) {
            // Not stored, so copying the same text again must be captured.
            m_session.lastClipboardText = lastText;
            m_prompter.error(e.text());
        } catch (const std::exception& e) {
            m_session.lastClipboardText = lastText;
            m_prompter.error(QString::fromUtf8(e.what()));
        }
    }

    if (!pasteTitle.isEmpty())
        emit pasteWindowRequested(pasteTitle);
    if (!secret && !paused)
        emit clipboardChangeHandled(window);

    if (m_tracker)
        m_tracker->start();
    if (flagsApply) {
        m_session.ownClipboardWrite = false;
        m_session.captureFromOwnWindow = false;
        m_session.captureFromOwnWindowContent.clear();
    }
    m_textInCopyOrder = m_session.lastClipboardText;
    if (ownWriteAhead)
        m_session.lastClipboardText = textOfOwnWrite;
    m_snapshot = nullptr;
}

CaptureResult CaptureCycle::readAndStore(const QStringList& offered, const QString& window,
                                         const QString& url, const QString& html)
{
    CaptureServices services{m_store, m_creator, m_prefs, m_session, m_editCache, m_imageCache, m_playSound};
    CapturedChange change;
    change.window = window;
    change.url = url;
    change.html = html;
    const QFont font(m_prefs.defFont, m_prefs.defSize);
    const bool textOffered = offersAny(offered, plainTextTargets());
    // Why the copy is refused as too large, once a path has given up on it.
    std::optional<Oversize> tooLarge;
    m_targetTooLarge = false;

    auto readText = [&]() -> std::optional<QString> {
        const std::optional<QByteArray> data = readTarget(firstOffered(offered, plainTextTargets()));
        if (!data)
            return std::nullopt;
        QString text = decodeClipboardText(*data, firstOffered(offered, plainTextTargets()));
        if (text.size() > capturelimits::kMaxTextChars) {
            tooLarge = Oversize::Text;
            return std::nullopt;
        }
        return text;
    };

    auto textPath = [&]() -> CaptureResult {
        const std::optional<QString> text = readText();
        if (!text)
            return {};
        m_editCache.setRich(true);
        m_editCache.setPlainText(*text, font);
        const QString plain = m_editCache.plainText();
        if (isRepeatedText(m_session, plain))
            return {};
        change.kind = ClipType::Text;
        change.nameSource = plain;
        return createClipFromCapture(services, change);
    };

    auto bitmapPath = [&]() -> CaptureResult {
        const QString target = bitmapTarget(offered);
        const std::optional<QByteArray> data = readTarget(target);
        if (!data)
            return {};
        // The usual PNG is kept as it was offered, once its chunks check out:
        // nothing is decoded here (the BMP form, when that is what is
        // stored, is made from it without a decoded image). The general
        // decoder takes every other picture.
        QSize size;
        if (target.compare(QLatin1String("image/png"), Qt::CaseInsensitive) == 0
            && isStorablePng(*data, capturelimits::kMaxImagePixels, &size)) {
            m_imageCache.setBitmapPng(*data, size);
        } else {
            bool overPixels = false;
            const std::optional<QImage> image =
                decodeBoundedImage(*data, capturelimits::kMaxImagePixels, &overPixels);
            if (overPixels)
                tooLarge = Oversize::Picture;
            if (!image)
                return {};
            m_imageCache.setBitmap(*image);
        }
        change.kind = ClipType::Bitmap;
        return createClipFromCapture(services, change);
    };

    auto metafilePath = [&]() -> CaptureResult {
        const std::optional<QByteArray> data = readTarget(firstOffered(offered, metafileTargets()));
        if (data && m_imageCache.setMetafile(*data)) {
            change.kind = ClipType::Metafile;
            return createClipFromCapture(services, change);
        }
        // An undrawable metafile: the picture beside it, if any.
        if (!bitmapTarget(offered).isEmpty())
            return bitmapPath();
        return {};
    };

    auto dropFilesPath = [&](QStringList paths) -> CaptureResult {
        if (m_prefs.ignoreHdrops)
            return {};
        if (paths.isEmpty()) {
            const std::optional<QByteArray> data = readTarget(firstOffered(offered, fileListTargets()));
            bool overCount = false;
            if (data)
                paths = filePathsFromUriList(*data, capturelimits::kMaxFilePaths, &overCount);
            if (overCount) {
                tooLarge = Oversize::FileCount;
                return {};
            }
        }
        if (paths.isEmpty())
            return textOffered ? textPath() : CaptureResult{};
        const QString text = dropFilesText(paths);
        if (text.size() > capturelimits::kMaxTextChars) {
            tooLarge = Oversize::FileListText;
            return {};
        }
        m_editCache.setRich(false);
        m_editCache.setPlainText(text, font);
        if (isRepeatedText(m_session, text))
            return {};
        change.kind = ClipType::DropFiles;
        change.nameSource = text;
        return createClipFromCapture(services, change);
    };

    auto byPath = [&]() -> CaptureResult {
        switch (chooseCapturePath(offered)) {
        case CapturePath::None:
            return {};
        case CapturePath::Bitmap:
            return bitmapPath();
        case CapturePath::Metafile:
            return metafilePath();
        case CapturePath::DropFiles:
            return dropFilesPath({});
        case CapturePath::Text:
            // A file manager may offer the paths as text beside the file list.
            if (offered.contains(kUriList, Qt::CaseInsensitive)) {
                if (const std::optional<QByteArray> list = readTarget(kUriList)) {
                    bool overCount = false;
                    const QStringList paths = filePathsFromUriList(*list, capturelimits::kMaxFilePaths, &overCount);
                    if (overCount) {
                        tooLarge = Oversize::FileCount;
                        return {};
                    }
                    if (!paths.isEmpty())
                        return dropFilesPath(paths);
                }
            }
            return textPath();
        case CapturePath::Rtf: {
            const std::optional<QByteArray> rtf = readTarget(firstOffered(offered, richTextTargets()));
            if (!rtf)
                return {};
            if (rtf->size() > capturelimits::kMaxRtfBytes) {
                if (textOffered)
                    return textPath(); // its plain text instead
                tooLarge = Oversize::RichTextBytes;
                return {};
            }
            m_editCache.setRich(true);
            m_editCache.clear();
            if (!m_editCache.setRtf(*rtf))
                return textOffered ? textPath() : CaptureResult{};
            const QString plain = m_editCache.plainText();
            if (plain.size() > capturelimits::kMaxTextChars) {
                tooLarge = Oversize::RichText;
                return {};
            }
            if (isRepeatedText(m_session, plain))
                return {};
            if (textOffered) {
                const std::optional<QString> text = readText();
                if (text) {
                    change.kind = ClipType::Rtf;
                    change.nameSource = *text;
                    return createClipFromCapture(services, change);
                }
            }
            // Rich text without plain text: a picture in a rich-text wrapper, else
            // the rich text named by its own text.
            if (!bitmapTarget(offered).isEmpty())
                return bitmapPath();
            if (offersAny(offered, metafileTargets()))
                return metafilePath();
            change.kind = ClipType::Rtf;
            change.nameSource = plain;
            return createClipFromCapture(services, change);
        }
        }
        return {};
    };

    CaptureResult result = byPath();
    if (!result.stored && !tooLarge && m_targetTooLarge)
        tooLarge = Oversize::Bytes;
    if (!result.stored && tooLarge)
        result.tooLarge = oversizeReason(*tooLarge);
    return result;
}

} // namespace cb
