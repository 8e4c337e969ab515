#include "output/ClipQueries.h"

#include "cli/CliProtocol.h"
#include "output/ClipSearch.h"
#include "richtext/HtmlForm.h"
#include "store/ClipDate.h"
#include "store/ClipRecord.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/PictureFormats.h"
#include "store/SettingsTable.h"

#include <QBuffer>
#include <QHash>
#include <QImageWriter>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <functional>

namespace cb {

using namespace cli;

namespace {

constexpr qint64 kDefaultLimit = 100;

qint64 limitOf(const QJsonObject& args)
{
    const qint64 n = args.value(QStringLiteral("limit")).toInteger(kDefaultLimit);
    return n <= 0 ? -1 : n; // SQLite: no limit
}

QHash<qint64, QString> categoryNames(const ClipStore& store)
{
    QHash<qint64, QString> names;
    Query q = store.query(QStringLiteral("SELECT ROWID, CatName FROM CATEGORIES"));
    while (q.next())
        names.insert(q.int64(0), q.text(1));
    return names;
}

bool tableExists(const ClipStore& store, const char* name)
{
    return store.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?"),
                        {QString::fromLatin1(name)})
        .isValid();
}

// Clips a category holds (or all, for 0): the kept counts where the file has
// them, else counted.
qint64 clipCount(const ClipStore& store, qint64 categoryId)
{
    if (tableExists(store, "CLIPCOUNT"))
        return categoryId ? store.scalar(QStringLiteral("SELECT Clips FROM CLIPCOUNT WHERE CatID=?"), {categoryId})
                                .toLongLong()
                          : store.scalar(QStringLiteral("SELECT TOTAL(Clips) FROM CLIPCOUNT")).toLongLong();
    return categoryId ? store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA WHERE CatID=?"), {categoryId})
                            .toLongLong()
                      : store.scalar(QStringLiteral("SELECT COUNT(*) FROM CLIPDATA")).toLongLong();
}

class RowMaker {
public:
    explicit RowMaker(const ClipStore& store) : m_names(categoryNames(store)) {}

    QJsonObject row(qint64 id, qint64 catId, const QString& name, qint64 size, const QString& date,
                    const QString& type) const
    {
        const QDateTime when = m_dates.parse(date);
        return QJsonObject{{QStringLiteral("id"), id},
                           {QStringLiteral("date"), when.isValid() ? when.toString(Qt::ISODate) : date},
                           {QStringLiteral("type"), type.trimmed()},
                           {QStringLiteral("size"), size},
                           {QStringLiteral("category"), m_names.value(catId)},
                           {QStringLiteral("categoryId"), catId},
                           {QStringLiteral("name"), clipNameLine(name)}};
    }

private:
    QHash<qint64, QString> m_names;
    ClipDateParser m_dates;
};

std::optional<qint64> categoryArg(const ClipStore& store, const QJsonObject& args, QJsonObject* error)
{
    const QJsonValue v = args.value(QStringLiteral("category"));
    if (v.isUndefined())
        return std::nullopt;
    const CategoryLookup found = findCategory(store, v.toVariant().toString());
    if (!found.id)
        *error = found.error;
    return found.id;
}

QJsonObject list(const ClipStore& store, const QJsonObject& args)
{
    QJsonObject error;
    const std::optional<qint64> category = categoryArg(store, args, &error);
    if (!error.isEmpty())
        return error;
    const qint64 offset = qMax<qint64>(0, args.value(QStringLiteral("offset")).toInteger());
    QVariantList params;
    QString sql = QStringLiteral("SELECT ROWID, CatID, Name, Size, Date, Type FROM CLIPDATA");
    if (category) {
        sql += QStringLiteral(" WHERE CatID=?");
        params << *category;
    }
    sql += QStringLiteral(" ORDER BY ROWID DESC LIMIT ? OFFSET ?");
    params << limitOf(args) << offset;
    const RowMaker rows(store);
    QJsonArray clips;
    Query q = store.query(sql, params);
    while (q.next())
        clips.append(rows.row(q.int64(0), q.int64(1), q.text(2), q.int64(3), q.text(4), q.text(5)));
    return answerOk({{QStringLiteral("clips"), clips}});
}

QJsonObject search(const ClipStore& store, const QJsonObject& args)
{
    QJsonObject error;
    const std::optional<qint64> category = categoryArg(store, args, &error);
    if (!error.isEmpty())
        return error;
    static const QStringList fields{QStringLiteral("text"), QStringLiteral("name"), QStringLiteral("window"),
                                    QStringLiteral("url"), QStringLiteral("comments")};
    const qsizetype field = fields.indexOf(args.value(QStringLiteral("in")).toString(QStringLiteral("text")));
    const QString text = args.value(QStringLiteral("text")).toString();
    if (field < 0 || text.isEmpty())
        return answerError(Usage, QStringLiteral("search: give a text to look for"));
    const QList<ClipRecord> hits = searchClips(store, SearchField(field), text, category);
    const qint64 limit = limitOf(args);
    const RowMaker rows(store);
    QJsonArray clips;
    // Newest first, as list prints.
    for (qsizetype i = hits.size() - 1; i >= 0 && (limit < 0 || clips.size() < limit); --i) {
        const ClipRecord& r = hits[i];
        clips.append(rows.row(r.rowId, r.catId, r.name, r.size, r.date, r.type));
    }
    return answerOk({{QStringLiteral("clips"), clips}});
}

QJsonObject categories(const ClipStore& store)
{
    struct Node {
        qint64 id, parent;
        QString name;
    };
    QList<Node> nodes;
    Query q = store.query(QStringLiteral("SELECT ROWID, ParentID, CatName FROM CATEGORIES ORDER BY ROWID"));
    while (q.next())
        nodes.append({q.int64(0), q.int64(1), q.text(2)});
    const qint64 defaultId = readSetting(store, QStringLiteral("DefCat40")).toLongLong();
    const qint64 trashId = readSetting(store, QStringLiteral("TrashCat40")).toLongLong();
    QHash<qint64, qint64> counts;
    if (tableExists(store, "CLIPCOUNT")) {
        Query c = store.query(QStringLiteral("SELECT CatID, Clips FROM CLIPCOUNT"));
        while (c.next())
            counts.insert(c.int64(0), c.int64(1));
    } else {
        Query c = store.query(QStringLiteral("SELECT CatID, COUNT(*) FROM CLIPDATA GROUP BY CatID"));
        while (c.next())
            counts.insert(c.int64(0), c.int64(1));
    }
    QHash<qint64, int> known;
    for (int i = 0; i < nodes.size(); ++i)
        known.insert(nodes[i].id, i);
    QMultiHash<qint64, int> children;
    for (int i = 0; i < nodes.size(); ++i) {
        // A parent that is no category (or the node itself) puts it at the top.
        const qint64 parent = known.contains(nodes[i].parent) && nodes[i].parent != nodes[i].id ? nodes[i].parent : 0;
        if (nodes[i].id != trashId)
            children.insert(parent, i);
    }
    QJsonArray out;
    QSet<qint64> done;
    std::function<void(qint64, int)> walk = [&](qint64 parent, int depth) {
        QList<int> kids = children.values(parent);
        std::sort(kids.begin(), kids.end());
        for (int i : kids) {
            const Node& n = nodes[i];
            if (done.contains(n.id))
                continue;
            done.insert(n.id);
            out.append(QJsonObject{{QStringLiteral("id"), n.id},
                                   {QStringLiteral("name"), n.name},
                                   {QStringLiteral("parentId"), parent},
                                   {QStringLiteral("depth"), depth},
                                   {QStringLiteral("clips"), counts.value(n.id)},
                                   {QStringLiteral("default"), n.id == defaultId},
                                   {QStringLiteral("trash"), false}});
            walk(n.id, depth + 1);
        }
    };
    walk(0, 1);
    if (known.contains(trashId))
        out.append(QJsonObject{{QStringLiteral("id"), trashId},
                               {QStringLiteral("name"), nodes[known.value(trashId)].name},
                               {QStringLiteral("parentId"), 0},
                               {QStringLiteral("depth"), 1},
                               {QStringLiteral("clips"), counts.value(trashId)},
                               {QStringLiteral("default"), false},
                               {QStringLiteral("trash"), true}});
    return answerOk({{QStringLiteral("categories"), out}});
}

QJsonObject count(const ClipStore& store, const QJsonObject& args)
{
    QJsonObject error;
    const std::optional<qint64> category = categoryArg(store, args, &error);
    if (!error.isEmpty())
        return error;
    return answerOk({{QStringLiteral("count"), clipCount(store, category.value_or(0))}});
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}

QJsonObject content(const QByteArray& data, const char* mime)
{
    return answerOk({{QStringLiteral("mime"), QLatin1String(mime)},
                     {QStringLiteral("data"), QString::fromLatin1(data.toBase64())}});
}

QJsonObject show(const ClipStore& store, const QJsonObject& args)
{
    const qint64 id = args.value(QStringLiteral("id")).toInteger();
    const std::optional<ClipRecord> clip = readClip(store, id);
    if (!clip)
        return answerError(NotFound, QStringLiteral("no clip with id %1").arg(id));
    const ClipType type = clip->clipType();
    QString form = args.value(QStringLiteral("as")).toString();
    if (form.isEmpty())
        form = isPicture(type) ? QStringLiteral("png") : QStringLiteral("text");
    const QByteArray stored = readClipBlob(store, id);
    const auto cannot = [&] {
        const QString forms = isPicture(type) ? QStringLiteral("png or bmp")
                              : type == ClipType::DropFiles ? QStringLiteral("text, rtf, html or uri-list")
                                                             : QStringLiteral("text, rtf or html");
        return answerError(Usage, QStringLiteral("clip %1 is of type %2: show it as %3").arg(id).arg(clip->type.trimmed(), forms));
    };
    if (isPicture(type)) {
        PictureBuffer picture;
        const bool loaded = type == ClipType::Bitmap ? picture.loadBitmapContent(stored)
                                                      : picture.loadMetafileContent(stored);
        if (form != QLatin1String("png") && form != QLatin1String("bmp"))
            return cannot();
        if (!loaded)
            return answerError(Refused, QStringLiteral("clip %1: its picture cannot be read").arg(id));
        if (form == QLatin1String("bmp"))
            return content(type == ClipType::Bitmap ? picture.toBmp() : encodeBmp(picture.image()), "image/bmp");
        return content(type == ClipType::Bitmap ? picture.toPng() : pngOf(picture.image()), "image/png");
    }
    if (form == QLatin1String("png") || form == QLatin1String("bmp"))
        return cannot();
    if (form == QLatin1String("uri-list") && type != ClipType::DropFiles)
        return cannot();
    TextBuffer text;
    text.setRich(true);
    if (!stored.isEmpty() && !text.loadContent(stored))
        return answerError(Refused, QStringLiteral("clip %1: its content cannot be read").arg(id));
    if (form == QLatin1String("text")) {
        QString plain = text.plainText();
        if (type == ClipType::DropFiles)
            plain = dropFilesFromText(plain).join(QLatin1Char('\n')) + QLatin1Char('\n');
        return content(plain.toUtf8(), "text/plain; charset=utf-8");
    }
    if (form == QLatin1String("rtf"))
        return content(stored.startsWith("{\\rtf") ? stored : text.toRtf(), "text/rtf");
    if (form == QLatin1String("html"))
        return content(type != ClipType::Rtf ? html::plainForm(text.document()) : html::richForm(text.document()),
                       "text/html");
    QByteArray uris;
    for (const QString& path : dropFilesFromText(text.plainText()))
        uris += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
    return content(uris, "text/uri-list");
}

} // namespace

QString clipNameLine(const QString& name)
{
    const QStringList lines = name.split(QRegularExpression(QStringLiteral("[\r\n\u2029]")));
    for (const QString& line : lines) {
        QString t = line.trimmed();
        if (t.isEmpty())
            continue;
        for (QChar& c : t)
            if (c.unicode() < 32)
                c = QLatin1Char(' ');
        return t;
    }
    return QString();
}

CategoryLookup findCategory(const ClipStore& store, const QString& nameOrId)
{
    CategoryLookup result;
    const QString wanted = nameOrId.trimmed();
    bool number = false;
    const qint64 id = wanted.toLongLong(&number);
    if (number) {
        if (id > 0 && store.scalar(QStringLiteral("SELECT 1 FROM CATEGORIES WHERE ROWID=?"), {id}).isValid())
            result.id = id;
        else
            result.error = answerError(NotFound, QStringLiteral("no category with id %1").arg(id));
        return result;
    }
    QList<qint64> matches;
    Query q = store.query(QStringLiteral("SELECT ROWID, CatName FROM CATEGORIES ORDER BY ROWID"));
    while (q.next())
        if (q.text(1).trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            matches << q.int64(0);
    if (matches.size() == 1) {
        result.id = matches.first();
    } else if (matches.isEmpty()) {
        result.error = answerError(NotFound, QStringLiteral("no category named \"%1\"").arg(wanted));
    } else {
        QStringList ids;
        for (qint64 m : matches)
            ids << QString::number(m);
        result.error = answerError(Usage, QStringLiteral("%1 categories are named \"%2\" (ids %3): give the id")
                                              .arg(matches.size())
                                              .arg(wanted, ids.join(QStringLiteral(", "))));
    }
    return result;
}

std::optional<QJsonObject> answerReadOnly(const ClipStore& store, const QString& command, const QJsonObject& args)
{
    if (command == QLatin1String("list"))
        return list(store, args);
    if (command == QLatin1String("search"))
        return search(store, args);
    if (command == QLatin1String("show"))
        return show(store, args);
    if (command == QLatin1String("categories"))
        return categories(store);
    if (command == QLatin1String("count"))
        return count(store, args);
    return std::nullopt;
}

} // namespace cb
