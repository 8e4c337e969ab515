#include "capture/ClipCreator.h"

#include "platform/Prompter.h"
#include "store/ClipDate.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/SessionState.h"

#include <QDateTime>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QStringList>

namespace cb {

ClipCreator::ClipCreator(ClipStore& store, SessionState& session, TextBuffer& editCache,
                         PictureBuffer& imageCache, Prompter& prompter, QObject* parent)
    : QObject(parent), m_store(store), m_session(session), m_editCache(editCache),
      m_imageCache(imageCache), m_prompter(prompter)
{
}

QByteArray ClipCreator::contentFor(const StoreRequest& request) const
{
    if (request.content)
        return *request.content;
    const ClipType type = clipTypeFromName(request.type);
    if (isTextLike(type))
        return m_editCache.saveContent();
    if (type == ClipType::Metafile)
        return m_imageCache.metafileBytes();
    return m_imageCache.toBmp();
}

qint64 ClipCreator::storeNewClip(const StoreRequest& request)
{
    if (m_append && clipTypeFromName(request.type) == ClipType::Text) {
        const qint64 appended = appendToNewest(request);
        if (appended > 0)
            return appended;
        // An empty category: the text becomes a clip of its own.
    }

    ClipRecord record;
    record.catId = request.categoryId;
    record.name = request.name;
    record.size = request.size;
    record.date = clipDateText(QDateTime::currentDateTime());
    record.window = request.window;
    record.type = request.type;
    record.url = request.url;
    record.notes = request.notes;

    const QByteArray content = contentFor(request);
    // The search text without decoding when the caller has it, or when the
    // content is the text buffer's own.
    std::optional<QString> plain = request.plainText;
    if (!plain && !request.content && isTextLike(clipTypeFromName(request.type)))
        plain = m_editCache.plainText();
    {
        ClipStore::Transaction tx(m_store);
        record.rowId = insertClip(m_store, record, content, plain ? &*plain : nullptr);
        tx.commit();
    }
    writeNotes(record.rowId, request, true);
    if (request.promptForComments) {
        if (auto r = readClip(m_store, record.rowId))
            record.notes = r->notes;
    }
    emit clipStored(record);
    return record.rowId;
}

qint64 ClipCreator::appendToNewest(const StoreRequest& request)
{
    const QVariant newest = m_store.scalar(
        QStringLiteral("SELECT ROWID FROM CLIPDATA WHERE CatID=? ORDER BY ROWID DESC LIMIT 1"),
        {request.categoryId});
    const qint64 id = newest.isValid() ? newest.toLongLong() : 0;
    if (id <= 0)
        return 0;

    // Only text can take more text: writing it into a picture or a file list
    // would destroy that clip.
    const std::optional<ClipRecord> target = readClip(m_store, id);
    if (!target)
        return 0;
    const ClipType targetType = target->clipType();
    if (targetType != ClipType::Text && targetType != ClipType::Rtf)
        return 0;

    // A content that cannot be read whole is never rewritten from what little
    // was read.
    TextBuffer joined;
    joined.setRich(true);
    if (!joined.loadContent(readClipBlob(m_store, id)))
        return 0;

    // The old clip keeps its formatting; the new text follows as paragraphs
    // of their own, in their own format.
    QTextCursor end(&joined.document());
    end.movePosition(QTextCursor::End);
    end.insertBlock();
    end.insertFragment(QTextDocumentFragment(&m_editCache.document()));
    const QByteArray content = joined.saveContent();
    {
        ClipStore::Transaction tx(m_store);
        const QString plain = joined.plainText(); // the search text of the whole clip
        replaceClipContent(m_store, id, content, content.size(), {}, &plain);
        if (!request.notes.isEmpty())
            m_store.exec(QStringLiteral("UPDATE CLIPDATA SET Notes=? WHERE ROWID=?"),
                         {request.notes, id});
        tx.commit();
    }
    // EditCache holds what was stored, as on the insert path.
    m_editCache.setRich(true);
    m_editCache.loadContent(content);
    writeNotes(id, request, true);
    emit clipAppended(id);
    return id;
}

void ClipCreator::reportError(const QString& text)
{
    m_prompter.error(text);
}

void ClipCreator::writeNotes(qint64 clipId, const StoreRequest& request, bool notesAlreadyStored)
{
    if (request.promptForComments && m_commentsPrompt) {
        if (const std::optional<QString> comment = m_commentsPrompt()) {
            m_store.exec(QStringLiteral("UPDATE CLIPDATA SET Notes=? WHERE ROWID=?"), {*comment, clipId});
            return;
        }
    } else if (request.promptForComments) {
        const std::optional<QString> answer = m_prompter.inputText(
            QString::fromLatin1(kCommentsTitle), QString::fromLatin1(kCommentsLabel), QString());
        if (answer) {
            QString comment;
            const QStringList lines = answer->split(QLatin1Char('\n'));
            for (QString line : lines) {
                if (line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
                comment += line + QLatin1String("\r\n");
            }
            m_store.exec(QStringLiteral("UPDATE CLIPDATA SET Notes=? WHERE ROWID=?"), {comment, clipId});
            return;
        }
    }
    if (!notesAlreadyStored && !request.notes.isEmpty())
        m_store.exec(QStringLiteral("UPDATE CLIPDATA SET Notes=? WHERE ROWID=?"), {request.notes, clipId});
}

} // namespace cb
