#include "platform/Prompter.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>

namespace cb {

void Prompter::error(const QString& text)
{
    message(MsgIcon::Error, QStringLiteral("Cuttlebox"), text, MsgButtons::Ok);
}

QString filterExtension(const QString& nameFilter)
{
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([A-Za-z0-9_]+)(?=[\\s)]|$)"));
    const QRegularExpressionMatch m = pattern.match(nameFilter);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString withFilterExtension(const QString& path, const QString& nameFilter)
{
    const QString ext = filterExtension(nameFilter);
    const QString name = QFileInfo(path).fileName();
    if (ext.isEmpty() || name.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return path;
    return path + QLatin1Char('.') + ext;
}

} // namespace cb
