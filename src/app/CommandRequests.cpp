#include "app/CommandRequests.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/Composition.h"
#include "app/PasteWiring.h"
#include "app/PauseWiring.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "browse/ClipCommands.h"
#include "capture/CaptureCycle.h"
#include "capture/CaptureLimits.h"
#include "capture/CapturePause.h"
#include "capture/ClipCreator.h"
#include "capture/ClipFromCapture.h"
#include "cli/CliProtocol.h"
#include "output/ClipQueries.h"
#include "paste/ClipPaster.h"
#include "paste/HotkeyManager.h"
#include "richtext/TextDecoding.h"
#include "rules/ReplaceAllPatterns.h"
#include "store/ClipRows.h"
#include "store/PngToBmp.h"

#include <QAction>
#include <QJsonArray>
#include <QTimer>

namespace cb {

using namespace cli;

namespace {

// Text a program would put on the clipboard: no NUL and no other control
// characters but tab, line and page breaks.
bool looksLikeText(const QByteArray& bytes)
{
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 32 && u != '\t' && u != '\n' && u != '\r' && u != '\f' && u != '\v')
            return false;
    }
    return true;
}

QJsonObject tooLong(qint64 chars)
{
    return answerError(Refused, QStringLiteral("refused: the text has more than %1 characters").arg(chars));
}

} // namespace

CommandRequests::CommandRequests(AppContext& ctx, TfrmMain& main, Composition& composition)
    : m_ctx(ctx), m_main(main), m_composition(composition)
{
}

QJsonObject CommandRequests::answer(const QJsonObject& request)
{
    const QString command = request.value(QStringLiteral("cmd")).toString();
    const QJsonObject args = request.value(QStringLiteral("args")).toObject();
    // Nothing more once the shut-down has begun: what was answered is stored.
    if (m_main.closing() || m_main.closed())
        return answerError(NotRunning, QStringLiteral("Cuttlebox is shutting down"));
    if (!m_ctx.store.isOpen())
        return answerError(Refused, QStringLiteral("refused: the database is not open"));
    try {
        if (std::optional<QJsonObject> answer = answerReadOnly(m_ctx.store, command, args))
            return *answer;
        if (command == QLatin1String("add"))
            return add(args);
        if (command == QLatin1String("copy") || command == QLatin1String("paste"))
            return copyOrPaste(args, command == QLatin1String("paste"));
        if (command == QLatin1String("delete") || command == QLatin1String("move"))
            return removeOrMove(args, command == QLatin1String("move"));
        if (command == QLatin1String("status"))
            return status();
        if (command == QLatin1String("pause") || command == QLatin1String("resume")
            || command == QLatin1String("toggle-pause"))
            return pauseCommand(command, args);
        return windowCommand(command);
    } catch (const SqlError& e) {
        return answerError(Refused, e.text());
    }
}

QJsonObject CommandRequests::add(const QJsonObject& args)
{
    const QByteArray data = QByteArray::fromBase64(args.value(QStringLiteral("data")).toString().toLatin1());
    const QString type = args.value(QStringLiteral("type")).toString(QStringLiteral("text/plain"));
    if (data.isEmpty())
        return answerError(Usage, QStringLiteral("add: the new clip is empty"));
    if (data.size() > kMaxAddBytes)
        return answerError(Refused, QStringLiteral("refused: a new clip may hold at most %1 MB").arg(kMaxAddBytes >> 20));

    CapturedChange change;
    change.window = QStringLiteral("Cuttlebox");
    change.name = args.value(QStringLiteral("name")).toString();
    if (args.contains(QStringLiteral("category"))) {
        const CategoryLookup found = findCategory(m_ctx.store, args.value(QStringLiteral("category")).toVariant().toString());
        if (!found.id)
            return found.error;
        change.categoryId = found.id;
    }
    // Buffers of its own: a capture may be under way in the shared ones.
    TextBuffer text;
    PictureBuffer picture;
    const bool isText = type == QLatin1String("text/plain") || type == QLatin1String("text/html");
    if (isText && !looksLikeText(data))
        return answerError(Refused, QStringLiteral("refused: the data is not text (give --type for a picture)"));
    if (type == QLatin1String("text/plain")) {
        const QString plain = decodeText(data);
        if (plain.size() > capturelimits::kMaxTextChars)
            return tooLong(capturelimits::kMaxTextChars);
        QFont font(m_ctx.prefs.defFont);
        if (m_ctx.prefs.defSize > 0)
            font.setPointSize(m_ctx.prefs.defSize);
        text.setRich(true);
        text.setPlainText(plain, font);
        change.kind = ClipType::Text;
        change.nameSource = plain;
    } else if (type == QLatin1String("text/rtf")) {
        if (!data.startsWith("{\\rtf") || !text.setRtf(data))
            return answerError(Refused, QStringLiteral("refused: the data is not RTF"));
        if (text.plainText().size() > capturelimits::kMaxTextChars)
            return tooLong(capturelimits::kMaxTextChars);
        change.kind = ClipType::Rtf;
        change.nameSource = text.plainText();
    } else if (type == QLatin1String("text/html")) {
        const QString html = decodeText(data);
        if (html.size() > capturelimits::kMaxTextChars)
            return tooLong(capturelimits::kMaxTextChars);
        text.setHtml(html);
        change.kind = ClipType::Rtf;
        change.nameSource = text.plainText();
        if (data.size() <= capturelimits::kMaxHtmlBytes)
            change.html = html;
    } else if (type == QLatin1String("image/png")) {
        QSize size;
        if (!isStorablePng(data, capturelimits::kMaxImagePixels, &size))
            return answerError(Refused, QStringLiteral("refused: the data is not a PNG picture this program takes"));
        picture.setBitmapPng(data, size);
        change.kind = ClipType::Bitmap;
    } else {
        return answerError(Usage, QStringLiteral("add: --type is text/plain, text/rtf, text/html or image/png"));
    }

    ClipCreator& creator = m_ctx.clipCreator();
    CaptureServices services{m_ctx.store, creator, m_ctx.prefs, m_ctx.session, text, picture, {}};
    // A clip of its own, as a manual entry: never appended to the newest.
    const bool append = creator.appendMode();
    creator.setAppendMode(false);
    CaptureResult result;
    try {
        result = createClipFromCapture(services, change);
    } catch (const PatternError& e) {
        creator.setAppendMode(append);
        return answerError(Refused, e.what());
    } catch (...) {
        creator.setAppendMode(append);
        throw;
    }
    creator.setAppendMode(append);
    if (result.overSizeLimit)
        return answerError(Refused, QStringLiteral("refused: larger than the size limit set in Options"));
    if (!result.stored)
        return answerError(Refused, QStringLiteral("refused: a rule drops this clip"));
    return answerOk({{QStringLiteral("id"), result.clipId}});
}

QJsonObject CommandRequests::copyOrPaste(const QJsonObject& args, bool paste)
{
    const qint64 id = args.value(QStringLiteral("id")).toInteger();
    if (!readClip(m_ctx.store, id))
        return answerError(NotFound, QStringLiteral("no clip with id %1").arg(id));
    ClipPaster* paster = m_composition.paste() ? m_composition.paste()->paster() : nullptr;
    if (!paster)
        return answerError(Refused, QStringLiteral("refused: there is no clipboard to put it on (no display)"));
    if (!paster->putOnClipboard(id))
        return answerError(Refused, QStringLiteral("refused: clip %1 cannot be read").arg(id));
    if (paste) {
        // The window in front when the command ran; our own window stands for
        // the one last worked in, as AutoPaste does.
        WindowId target = paster->desktop().foregroundWindow();
        if (!target || target == m_ctx.session.mainWindow)
            target = m_ctx.session.autoPasteTarget;
        QTimer::singleShot(0, paster, [paster, target] { paster->pasteIntoTarget(target); });
    }
    return answerOk();
}

QJsonObject CommandRequests::removeOrMove(const QJsonObject& args, bool move)
{
    QList<qint64> ids;
    for (const QJsonValue& v : args.value(QStringLiteral("ids")).toArray()) {
        const qint64 id = v.toInteger();
        if (!readClip(m_ctx.store, id))
            return answerError(NotFound, QStringLiteral("no clip with id %1 (nothing was changed)").arg(id));
        if (!ids.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        return answerError(Usage, QStringLiteral("no clip ids given"));
    const qint64 trash = m_ctx.session.trashCategoryId;
    if (move) {
        const CategoryLookup found = findCategory(m_ctx.store, args.value(QStringLiteral("to")).toVariant().toString());
        if (!found.id)
            return found.error;
        moveClipsToCategory(m_ctx.store, ids, found.id);
        showChanges();
        return answerOk();
    }
    // As the Delete command: to the Trash, and from the Trash for good.
    QList<qint64> forGood, toTrash;
    for (qint64 id : ids) {
        const bool inTrash = trash && readClip(m_ctx.store, id)->catId == trash;
        (args.value(QStringLiteral("purge")).toBool() || inTrash || !trash ? forGood : toTrash) << id;
    }
    {
        // Both or neither.
        ClipStore::Transaction tx(m_ctx.store);
        if (!forGood.isEmpty())
            deleteClipsForGood(m_ctx.store, forGood);
        if (!toTrash.isEmpty())
            moveClipsToCategory(m_ctx.store, toTrash, trash);
        tx.commit();
    }
    m_ctx.session.lastClipboardText.clear();
    showChanges();
    return answerOk();
}

void CommandRequests::showChanges()
{
    // The category on display is listed again (search results stay as they
    // are), and Empty Trash follows the Trash.
    BrowsePanes* browse = m_main.panes().browse;
    if (!browse)
        return;
    if (!browse->showsSearchResults())
        browse->reloadClipList();
    if (QAction* emptyTrash = browse->action(QStringLiteral("mnuEmptyTrash")))
        emptyTrash->setEnabled(m_ctx.session.trashCategoryId &&
                               categoryHasClips(m_ctx.store, m_ctx.session.trashCategoryId));
}

QJsonObject CommandRequests::windowCommand(const QString& command)
{
    HotkeyManager* hotkeys = m_composition.paste() ? m_composition.paste()->hotkeys() : nullptr;
    // What the program-wide hotkeys do, refused when their presses would be
    // (the Options dialog is open).
    if (hotkeys && hotkeys->ignorePresses && hotkeys->ignorePresses())
        return answerError(Refused, QStringLiteral("refused: the Options dialog is open"));
    std::function<void()> run;
    if (command == QLatin1String("show-window")) {
        run = [this] { m_main.systrayDefaultFunction(); };
    } else if (command == QLatin1String("hide-window")) {
        run = [this] { m_main.mnuHideClick(); };
    } else if (command == QLatin1String("toggle-window")) {
        run = [this] { m_main.showCuttlebox1Click(); };
    } else if (command == QLatin1String("picker")) {
        if (!hotkeys)
            return answerError(Refused, QStringLiteral("refused: the paste picker needs a display"));
        run = [hotkeys] { emit hotkeys->pickerRequested(); };
    } else if (command == QLatin1String("capture-screen") || command == QLatin1String("new-clip")) {
        QAction* action = m_main.commands().action(
            QLatin1String(command == QLatin1String("new-clip") ? "mnuNew" : "CaptureScreen1"));
        if (!action || !action->isEnabled())
            return answerError(Refused, QStringLiteral("refused: %1 is not available now").arg(command));
        run = [this, action, command] {
            // A manual entry is typed into the window: it comes to the front first.
            if (command == QLatin1String("new-clip"))
                m_main.systrayDefaultFunction();
            action->trigger();
        };
    } else {
        return answerError(Usage, QStringLiteral("unknown command \"%1\"").arg(command));
    }
    // After the answer: these open windows and dialogs of their own.
    QTimer::singleShot(0, &m_main, run);
    return answerOk();
}

QJsonObject CommandRequests::pauseCommand(const QString& command, const QJsonObject& args)
{
    PauseWiring* pause = m_composition.pause();
    if (!pause)
        return answerError(Refused, QStringLiteral("refused: capture cannot be paused now"));
    if (command == QLatin1String("resume")) {
        pause->resumeCapture();
    } else if (command == QLatin1String("toggle-pause")) {
        pause->togglePause();
    } else {
        const qint64 minutes = args.value(QStringLiteral("minutes")).toInteger(-1);
        if (minutes > PauseWiring::kMaxPauseMinutes)
            return answerError(Usage, QStringLiteral("pause: --minutes is at most %1").arg(PauseWiring::kMaxPauseMinutes));
        pause->pauseCapture(int(minutes));
    }
    return status();
}

QJsonObject CommandRequests::status()
{
    const CaptureCycle* capture = m_composition.capture();
    const bool on = capture ? capture->captureOn() : !m_ctx.prefs.captureOff;
    const CapturePause* pause = m_composition.pause() ? &m_composition.pause()->pause() : nullptr;
    const bool paused = pause && pause->isPaused();
    const QJsonObject count = answerReadOnly(m_ctx.store, QStringLiteral("count"), {}).value_or(QJsonObject());
    QJsonObject fields{{QStringLiteral("capture"), !on     ? QStringLiteral("off")
                                                   : paused ? QStringLiteral("paused")
                                                            : QStringLiteral("running")},
                       {QStringLiteral("dataFolder"), m_ctx.dataFolder},
                       {QStringLiteral("clips"), count.value(QStringLiteral("count")).toInteger()}};
    if (paused && pause->resumesAt().isValid())
        fields.insert(QStringLiteral("pausedUntil"), pause->resumesAt().toString(Qt::ISODate));
    return answerOk(fields);
}

} // namespace cb
