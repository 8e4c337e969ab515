#include "capture/ClipFromCapture.h"

#include "capture/ClipCreator.h"
#include "capture/ClipNaming.h"
#include "capture/SizeLimits.h"
#include "capture/SourceUrl.h"
#include "rules/ApplyRules.h"
#include "rules/ReplaceAllPatterns.h"
#include "rules/RuleMessages.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SessionState.h"

namespace cb {

CaptureResult createClipFromCapture(CaptureServices& s, const CapturedChange& change)
{
    CaptureResult result;
    const ClipType kind = change.kind;
    const bool textLike = isTextLike(kind);

    // Size is measured on the form that is stored.
    QByteArray content;
    if (textLike)
        content = s.editCache.saveContent();
    else if (kind == ClipType::Metafile)
        content = s.imageCache.metafileBytes();
    else
        content = s.imageCache.bitmapContent(s.prefs.compressImages);
    const qint64 size = content.size();

    QString name = change.name.isEmpty() ? captureClipName(kind, change.nameSource, s.imageCache.size()) : change.name;
    QString url = change.url;
    if ((kind == ClipType::Text || kind == ClipType::Rtf) && url.isEmpty())
        url = urlFromClipText(name);

    if (exceedsSizeLimit(kind, size, s.prefs)) {
        result.overSizeLimit = true;
        return result;
    }

    NewClipFacts facts;
    facts.text = textLike ? s.editCache.plainText() : QString();
    facts.window = change.window;
    facts.url = url;
    facts.name = name;
    facts.type = clipTypeName(kind);
    const RuleOutcome outcome = applyRules(s.store, facts, s.session);
    result.pasteWindow = outcome.pasteWindow;
    if (outcome.drop)
        return result;

    std::optional<QByteArray> stored = content;
    QString ruleProblem;
    if (textLike && !outcome.replacements.isEmpty()) {
        // Both replacements or neither: a pattern that fails keeps the copy as
        // it was, and the user hears which rule holds it.
        try {
            const Replacements replacements(outcome.replacements);
            const QString replaced = replacements.apply(facts.text);
            const QString replacedName = replacements.apply(name);
            name = replacedName;
            const QFont font = s.editCache.document().defaultFont();
            s.editCache.setPlainText(replaced, font);
            stored = s.editCache.saveContent(); // serialized afresh from the buffer
        } catch (const PatternError& e) {
            ruleProblem = brokenPatternMessage(outcome.ruleName, e) + QLatin1Char('\n') +
                          QString::fromLatin1(kStoredUnreplaced);
        }
    }

    StoreRequest request;
    request.name = name;
    request.size = size;
    request.window = change.window;
    request.type = clipTypeName(kind);
    request.url = url;
    request.categoryId = change.categoryId   ? *change.categoryId
                         : outcome.categoryId > 0 ? outcome.categoryId
                                                  : s.session.defaultCategoryId;
    request.notes = change.html;
    request.promptForComments = outcome.promptComments;
    request.content = std::move(stored);
    if (textLike)
        request.plainText = s.editCache.plainText();

    result.clipId = s.creator.storeNewClip(request);
    result.stored = true;
    if (!ruleProblem.isEmpty())
        s.creator.reportError(ruleProblem);

    if (s.prefs.playWav && s.playSound)
        s.playSound(s.prefs.wavFile);
    return result;
}

} // namespace cb
