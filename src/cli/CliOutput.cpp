#include "cli/CliOutput.h"

#include "cli/CliProtocol.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSaveFile>

#include <cwchar>

namespace cb::cli {

namespace {

void writeLine(std::FILE* out, const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fputc('\n', out);
}

void writeJsonLine(std::FILE* out, const QJsonObject& object)
{
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), out);
    std::fputc('\n', out);
}

// A field of a piped line: no tabs or line breaks inside.
QString flat(QString text)
{
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

QString shownDate(const QString& stored)
{
    const QDateTime when = QDateTime::fromString(stored, Qt::ISODate);
    return when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : stored;
}

QString padRight(const QString& text, int width)
{
    return text + QString(qMax(0, width - displayWidth(text)), QLatin1Char(' '));
}

QString padLeft(const QString& text, int width)
{
    return QString(qMax(0, width - displayWidth(text)), QLatin1Char(' ')) + text;
}

// The text cut to at most width columns.
QString fitted(const QString& text, int width)
{
    if (width <= 0 || displayWidth(text) <= width)
        return text;
    QString out;
    int used = 0;
    for (const uint c : text.toUcs4()) {
        const int w = qMax(0, ::wcwidth(wchar_t(c)));
        if (used + w > width - 1)
            break;
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
        used += w;
    }
    return out + QChar(0x2026);
}

} // namespace

int displayWidth(const QString& text)
{
    int width = 0;
    for (const uint c : text.toUcs4()) {
        const int w = ::wcwidth(wchar_t(c));
        width += w < 0 ? 1 : w;
    }
    return width;
}

void printClips(const QJsonArray& clips, bool json, const ClientStreams& s)
{
    if (json) {
        for (const QJsonValue& v : clips)
            writeJsonLine(s.out, v.toObject());
        return;
    }
    struct Row {
        QString id, date, type, size, category, name;
    };
    QList<Row> rows;
    rows.reserve(clips.size());
    for (const QJsonValue& v : clips) {
        const QJsonObject c = v.toObject();
        rows.append({QString::number(c.value(QStringLiteral("id")).toInteger()),
                     shownDate(c.value(QStringLiteral("date")).toString()),
                     c.value(QStringLiteral("type")).toString(),
                     QString::number(c.value(QStringLiteral("size")).toInteger()),
                     flat(c.value(QStringLiteral("category")).toString()),
                     flat(c.value(QStringLiteral("name")).toString())});
    }
    if (!s.outIsTerminal) {
        for (const Row& r : rows)
            writeLine(s.out, QStringList{r.id, r.date, r.type, r.size, r.category, r.name}.join(QLatin1Char('\t')));
        return;
    }
    int w[5] = {2, 4, 4, 4, 8};
    for (const Row& r : rows) {
        w[0] = qMax(w[0], displayWidth(r.id));
        w[1] = qMax(w[1], displayWidth(r.date));
        w[2] = qMax(w[2], displayWidth(r.type));
        w[3] = qMax(w[3], displayWidth(r.size));
        w[4] = qMax(w[4], qMin(24, displayWidth(r.category)));
    }
    const int nameWidth = s.terminalColumns > 0 ? s.terminalColumns - (w[0] + w[1] + w[2] + w[3] + w[4] + 10) : 0;
    auto line = [&](const Row& r) {
        return padLeft(r.id, w[0]) + QStringLiteral("  ") + padRight(r.date, w[1]) + QStringLiteral("  ") +
               padRight(r.type, w[2]) + QStringLiteral("  ") + padLeft(r.size, w[3]) + QStringLiteral("  ") +
               padRight(fitted(r.category, w[4]), w[4]) + QStringLiteral("  ") +
               (nameWidth > 8 ? fitted(r.name, nameWidth) : r.name);
    };
    writeLine(s.out, line({QStringLiteral("ID"), QStringLiteral("DATE"), QStringLiteral("TYPE"), QStringLiteral("SIZE"),
                           QStringLiteral("CATEGORY"), QStringLiteral("NAME")}));
    for (const Row& r : rows)
        writeLine(s.out, line(r));
}

void printCategories(const QJsonArray& categories, bool json, const ClientStreams& s)
{
    if (json) {
        for (const QJsonValue& v : categories)
            writeJsonLine(s.out, v.toObject());
        return;
    }
    int idWidth = 2, countWidth = 5;
    for (const QJsonValue& v : categories) {
        const QJsonObject c = v.toObject();
        idWidth = qMax(idWidth, int(QString::number(c.value(QStringLiteral("id")).toInteger()).size()));
        countWidth = qMax(countWidth, int(QString::number(c.value(QStringLiteral("clips")).toInteger()).size()));
    }
    if (s.outIsTerminal)
        writeLine(s.out, padLeft(QStringLiteral("ID"), idWidth) + QStringLiteral("  ") +
                             padLeft(QStringLiteral("CLIPS"), countWidth) + QStringLiteral("  NAME"));
    for (const QJsonValue& v : categories) {
        const QJsonObject c = v.toObject();
        const QString id = QString::number(c.value(QStringLiteral("id")).toInteger());
        const QString count = QString::number(c.value(QStringLiteral("clips")).toInteger());
        QString name = flat(c.value(QStringLiteral("name")).toString());
        if (c.value(QStringLiteral("default")).toBool())
            name += QStringLiteral(" (default)");
        if (s.outIsTerminal) {
            const int depth = c.value(QStringLiteral("depth")).toInt();
            writeLine(s.out, padLeft(id, idWidth) + QStringLiteral("  ") + padLeft(count, countWidth) +
                                 QStringLiteral("  ") + QString(2 * qMax(0, depth - 1), QLatin1Char(' ')) + name);
        } else {
            writeLine(s.out, QStringList{id, count, QString::number(c.value(QStringLiteral("parentId")).toInteger()),
                                         name}
                                 .join(QLatin1Char('\t')));
        }
    }
}

void printFields(const QString& command, const QJsonObject& answer, bool json, const ClientStreams& s)
{
    QJsonObject fields = answer;
    for (const char* key : {"v", "ok", "code"})
        fields.remove(QLatin1String(key));
    if (json) {
        writeJsonLine(s.out, fields);
        return;
    }
    if (command == QLatin1String("count")) {
        writeLine(s.out, QString::number(fields.value(QStringLiteral("count")).toInteger()));
        return;
    }
    QString capture = fields.value(QStringLiteral("capture")).toString();
    const QDateTime until =
        QDateTime::fromString(fields.value(QStringLiteral("pausedUntil")).toString(), Qt::ISODate);
    if (until.isValid())
        capture += QStringLiteral(" until ") + until.toString(QStringLiteral("HH:mm"));
    writeLine(s.out, QStringLiteral("Capture: ") + capture);
    writeLine(s.out, QStringLiteral("Data folder: ") + fields.value(QStringLiteral("dataFolder")).toString());
    writeLine(s.out, QStringLiteral("Clips: ") + QString::number(fields.value(QStringLiteral("clips")).toInteger()));
}

int writeContent(const QJsonObject& answer, const QString& file, const ClientStreams& s, QString* problem)
{
    const QByteArray data = QByteArray::fromBase64(answer.value(QStringLiteral("data")).toString().toLatin1());
    const QString mime = answer.value(QStringLiteral("mime")).toString();
    if (!file.isEmpty()) {
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
            *problem = QStringLiteral("cannot write %1: %2").arg(file, out.errorString());
            return Refused;
        }
        return Done;
    }
    if (s.outIsTerminal && !mime.startsWith(QLatin1String("text/"))) {
        *problem = QStringLiteral("%1 is not written to a terminal: use -o FILE or a pipe").arg(mime);
        return Usage;
    }
    std::fwrite(data.constData(), 1, size_t(data.size()), s.out);
    if (std::fflush(s.out) != 0) {
        *problem = QStringLiteral("cannot write to standard output");
        return Refused;
    }
    return Done;
}

} // namespace cb::cli
