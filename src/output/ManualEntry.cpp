#include "output/ManualEntry.h"

#include "capture/ClipCreator.h"
#include "platform/Prompter.h"
#include "store/ClipRecord.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"

#include <QFont>

namespace cb {

qint64 createManualEntry(Prompter& prompter, ClipCreator& creator, TextBuffer& editCache, const Preferences& prefs,
                         qint64 categoryId)
{
    const std::optional<QString> title =
        prompter.inputText(QStringLiteral("Cuttlebox"), QString::fromLatin1(kManualEntryPrompt),
                           QString::fromLatin1(kManualEntryTitle));
    if (!title)
        return 0;
    QFont font(prefs.defFont);
    if (prefs.defSize > 0)
        font.setPointSize(prefs.defSize);
    editCache.setRich(true);
    editCache.setPlainText(QString::fromLatin1(kManualEntryText), font);

    StoreRequest request;
    request.name = *title;
    request.size = 0;
    request.window = QStringLiteral("Cuttlebox");
    request.type = clipTypeName(ClipType::Text);
    request.categoryId = categoryId;
    // A manual entry is a clip of its own, never appended to the newest.
    const bool append = creator.appendMode();
    creator.setAppendMode(false);
    qint64 id = 0;
    try {
        id = creator.storeNewClip(request);
    } catch (...) {
        creator.setAppendMode(append);
        throw;
    }
    creator.setAppendMode(append);
    return id;
}

} // namespace cb
