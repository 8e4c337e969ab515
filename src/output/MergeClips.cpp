#include "output/MergeClips.h"

#include "store/ClipRecord.h"
#include "store/ClipRows.h"
#include "store/ContentBuffers.h"

#include <QElapsedTimer>

namespace cb {

QString mergeClipTexts(const ClipStore& store, const QList<MergeItem>& items, const MergeProgress& progress)
{
    QString merged;
    TextBuffer buffer;
    QElapsedTimer sinceReport;
    sinceReport.start();
    const int total = int(items.size());
    for (int i = 0; i < total; ++i) {
        const MergeItem& item = items.at(i);
        const QString type = item.type.trimmed();
        if (type == QLatin1String("Bitmap") || type == QLatin1String("Metafile"))
            continue;
        buffer.setRich(true);
        QString text;
        if (buffer.loadContent(readClipBlob(store, item.id)))
            text = buffer.plainText();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        merged += QLatin1String("\r\n");
        merged += text;
        if (progress && sinceReport.elapsed() >= 100) {
            progress(i + 1, total);
            sinceReport.restart();
        }
    }
    if (progress)
        progress(total, total);
    return merged;
}

} // namespace cb
