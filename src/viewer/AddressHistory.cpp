#include "viewer/AddressHistory.h"

#include "richtext/TextDecoding.h"

#include <QFile>
#include <QSet>

namespace cb {

QStringList AddressHistory::readLines() const
{
    QFile f(m_path);
    if (m_path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return {};
    // The file is small by nature; cap what we read so a huge file cannot
    // stall the window.
    const QByteArray bytes = f.read(16 * 1024 * 1024);
    QStringList lines = decodeText(bytes).split(QLatin1Char('\n'));
    for (QString& l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return lines;
}

QStringList AddressHistory::load() const
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& l : readLines()) {
        const QString t = l.trimmed();
        if (t.isEmpty() || seen.contains(t))
            continue;
        seen.insert(t);
        out.append(t);
    }
    out.sort(Qt::CaseInsensitive);
    return out;
}

bool AddressHistory::isRecordable(const QString& address)
{
    if (address.trimmed().isEmpty())
        return false;
    if (address.contains(QLatin1Char('\n')) || address.contains(QLatin1Char('\r')))
        return false;
    const QString lower = address.left(6).toLower();
    return !lower.startsWith(QLatin1String("data:")) && !lower.startsWith(QLatin1String("about:"));
}

bool AddressHistory::record(const QString& address) const
{
    if (m_path.isEmpty() || !isRecordable(address))
        return false;
    const QStringList lines = readLines();
    if (lines.contains(address))
        return false;
    QFile f(m_path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Append))
        return false;
    QByteArray out;
    // Keep the file line-structured when its last line lacks an ending.
    if (f.size() > 0) {
        f.seek(f.size() - 1);
        char last = 0;
        if (f.getChar(&last) && last != '\n')
            out.append('\n');
    }
    out.append(encodeText(address));
    out.append('\n');
    return f.write(out) == out.size();
}

bool AddressHistory::clear() const
{
    return !m_path.isEmpty() && (!QFile::exists(m_path) || QFile::remove(m_path));
}

} // namespace cb
