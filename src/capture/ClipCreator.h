#pragma once
// StoreNewClip: the one way a clip comes into being (capture, the welcome
// clip, merged clips, manual entries). Announces every inserted clip so the
// clip list can show it when its category is on display.
#include "rules/RuleMessages.h"
#include "store/ClipRecord.h"

#include <QByteArray>
#include <QObject>
#include <functional>
#include <optional>

namespace cb {

class ClipStore;
class Prompter;
class TextBuffer;
class PictureBuffer;
struct SessionState;

struct StoreRequest {
    QString name;
    qint64 size = 0;
    QString window;
    QString type;            // a clipTypeName()
    QString url;
    qint64 categoryId = 0;
    QString notes;
    bool promptForComments = false;
    // The stored form when the caller has already serialized the buffer (to
    // measure it); taken from the buffers when absent.
    std::optional<QByteArray> content;
    // The content's plain text when the caller has it (the capture's text
    // buffer), for the derived search text; decoded from the content when
    // absent.
    std::optional<QString> plainText;
};


class ClipCreator : public QObject {
    Q_OBJECT
public:
    ClipCreator(ClipStore& store, SessionState& session, TextBuffer& editCache,
                PictureBuffer& imageCache, Prompter& prompter, QObject* parent = nullptr);

    // Stores the content held by the text buffer ("Text", "RTF", "Drop Files")
    // or the picture buffer (pictures). Returns the clip id written (the new
    // clip, or the clip appended to). Throws SqlError.
    qint64 storeNewClip(const StoreRequest& request);

    // The comments prompt of a rule: the comment text (lines ended by CR LF),
    // or nullopt when cancelled. Default: the prompter's input box.
    void setCommentsPrompt(std::function<std::optional<QString>()> prompt) { m_commentsPrompt = std::move(prompt); }
    // The standard error box, for problems found while storing.
    void reportError(const QString& text);

    bool appendMode() const { return m_append; }
    void setAppendMode(bool on) { m_append = on; }

signals:
    // A new CLIPDATA row was inserted (not emitted when appending).
    void clipStored(const cb::ClipRecord& record);
    // Content was appended to an existing clip.
    void clipAppended(qint64 clipId);

private:
    QByteArray contentFor(const StoreRequest& request) const;
    qint64 appendToNewest(const StoreRequest& request);
    void writeNotes(qint64 clipId, const StoreRequest& request, bool notesAlreadyStored);

    ClipStore& m_store;
    SessionState& m_session;
    TextBuffer& m_editCache;
    PictureBuffer& m_imageCache;
    Prompter& m_prompter;
    std::function<std::optional<QString>()> m_commentsPrompt;
    bool m_append = false;
};

} // namespace cb
