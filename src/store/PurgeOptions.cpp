#include "store/PurgeOptions.h"

namespace cb {

PurgeOptions parsePurgeOptions(const QString& text)
{
    PurgeOptions p;
    if (text.isEmpty())
        return p;
    p.mode = text.at(0);
    const QString digits = text.mid(1);
    // Only plain digits count: no sign, no spaces, no hex, and short enough to
    // stay a number (a 1 KB text of digits is not a count).
    bool ok = !digits.isEmpty() && digits.size() <= 18;
    for (QChar c : digits)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    p.count = ok ? digits.toLongLong(&ok) : 0;
    p.countValid = ok;
    return p;
}

QString formatPurgeOptions(QChar mode, const QString& number)
{
    const QString five = number.left(5);
    return QString(mode) + QString(5 - five.size(), QLatin1Char('0')) + five;
}

QString formatPurgeOptions(QChar mode, qint64 number)
{
    return formatPurgeOptions(mode, QString::number(qMax<qint64>(0, number)));
}

} // namespace cb
