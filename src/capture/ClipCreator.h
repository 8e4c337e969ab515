#pragma once
// StoreNewClip: the one way a clip comes into being (capture, the welcome
// clip, merged clips, manual entries). Announces every inserted clip so the
// clip list can show it when its category is on display.
#include "store/ClipRecord.h"

#include <QObject>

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

    bool appendMode() const { return m_append; }
    void setAppendMode(bool on) { m_append = on; }

signals:
    // A new CLIPDATA row was inserted (not emitted when appending).
    void clipStored(const cb::ClipRecord& record);
    // Content was appended to an existing clip.
    void clipAppended(qint64 clipId);

private:
    ClipStore& m_store;
    SessionState& m_session;
    TextBuffer& m_editCache;
    PictureBuffer& m_imageCache;
    Prompter& m_prompter;
    bool m_append = false;
};

} // namespace cb
