#include "viewer/Reformat.h"

#include <QTextCursor>
#include <QTextDocument>

namespace cb {

namespace {

bool isBreak(QChar c)
{
    return c == QChar::ParagraphSeparator || c == QChar::LineSeparator || c == QLatin1Char('\n');
}

} // namespace

QList<std::pair<qsizetype, qsizetype>> reformatDeletions(const QString& text)
{
    // After a deletion the same position holds the next character, whose
    // follower is the next one of the original text: so the walk decides for
    // each character alone, by it and its original successor.
    QList<std::pair<qsizetype, qsizetype>> runs;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const QChar c = text.at(i);
        if (text.at(i + 1) != QLatin1Char(' '))
            continue;
        if (c != QLatin1Char(' ') && !isBreak(c))
            continue;
        if (!runs.isEmpty() && runs.last().first + runs.last().second == i)
            ++runs.last().second;
        else
            runs.append({i, 1});
    }
    return runs;
}

qsizetype reformatDocument(QTextDocument& doc)
{
    const auto runs = reformatDeletions(doc.toRawText());
    if (runs.isEmpty())
        return 0;
    qsizetype removed = 0;
    QTextCursor cursor(&doc);
    cursor.beginEditBlock();
    // From the end, so earlier positions stay valid.
    for (auto it = runs.crbegin(); it != runs.crend(); ++it) {
        cursor.setPosition(int(it->first));
        cursor.setPosition(int(it->first + it->second), QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        removed += it->second;
    }
    cursor.endEditBlock();
    return removed;
}

} // namespace cb
