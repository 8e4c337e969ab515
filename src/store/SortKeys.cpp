#include "store/SortKeys.h"

#include "store/ClipDate.h"
#include "store/ClipStore.h"

#include <sqlite3.h>

#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QTime>
#include <limits>

namespace cb {

namespace {

constexpr qint64 kUnreadable = std::numeric_limits<qint64>::min();

qint64 naiveKey(const QDate& d, const QTime& t)
{
    return d.toJulianDay() * 86400 + t.msecsSinceStartOfDay() / 1000;
}

// The stored form is "MM/dd/yyyy" and the locale's long time: read the date
// digits directly and the time as hour, minute, second groups with an
// optional AM/PM marker. Anything unusual goes the slow, exact way.
bool quickParse(QStringView s, const QString& am, const QString& pm, qint64& key)
{
    if (s.size() < 12 || s.at(2) != QLatin1Char('/') || s.at(5) != QLatin1Char('/')
        || s.at(10) != QLatin1Char(' '))
        return false;
    auto digit = [&](int i) {
        return s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9' ? s.at(i).unicode() - '0' : -1;
    };
    int v[8];
    const int pos[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    for (int i = 0; i < 8; ++i)
        if ((v[i] = digit(pos[i])) < 0)
            return false;
    const QDate d(v[4] * 1000 + v[5] * 100 + v[6] * 10 + v[7], v[0] * 10 + v[1], v[2] * 10 + v[3]);
    if (!d.isValid())
        return false;

    int groups[3] = {-1, -1, -1};
    int g = 0;
    int i = 11;
    const int n = int(s.size());
    while (i < n && g < 3) {
        const ushort u = s.at(i).unicode();
        if (u >= '0' && u <= '9') {
            int val = 0, len = 0;
            while (i < n && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9' && len < 3) {
                val = val * 10 + (s.at(i).unicode() - '0');
                ++i;
                ++len;
            }
            groups[g++] = val;
        } else if (u > 127) {
            return false; // other digit systems or scripts: exact parse
        } else {
            ++i;
        }
    }
    if (g < 2)
        return false;
    int h = groups[0];
    const int m = groups[1];
    const int sec = g > 2 ? groups[2] : 0;
    const QStringView rest = s.mid(11);
    if (!pm.isEmpty() && rest.contains(pm, Qt::CaseInsensitive)) {
        if (h < 12)
            h += 12;
    } else if (!am.isEmpty() && rest.contains(am, Qt::CaseInsensitive)) {
        if (h == 12)
            h = 0;
    }
    const QTime t(h, m, sec);
    if (!t.isValid())
        return false;
    key = naiveKey(d, t);
    return true;
}

// One locale's reading, checked once against the exact parser.
class DateKeyReader {
public:
    DateKeyReader() : m_am(m_locale.amText()), m_pm(m_locale.pmText()) {}
    qint64 key(const QString& s)
    {
        qint64 k = 0;
        if (quickParse(s, m_am, m_pm, k)) {
            if (m_checked < 16) {
                ++m_checked;
                if (k != exact(s))
                    m_quickOk = false;
            }
            if (m_quickOk)
                return k;
        }
        return exact(s);
    }

private:
    qint64 exact(const QString& s) const
    {
        const QDateTime when = parseClipDate(s, m_locale);
        return when.isValid() ? naiveKey(when.date(), when.time()) : kUnreadable;
    }
    QLocale m_locale;
    QString m_am, m_pm;
    int m_checked = 0;
    bool m_quickOk = true;
};

// Keys of this layout compare whole texts. The first layout cut them to 100
// characters; its keys are recomputed once.
constexpr int kKeysVersion = 2;
constexpr int kOldKeyBytes = 200;

// Stored in the file: pure SQL, so any program's writes keep rows, categories
// and deletions in step; what only this program can compute is marked stale
// (Stale 1). Stale 2 is a row whose keys this program's connection has just
// computed; the stored triggers turn it into 0.
const char* const kTriggers[] = {
    "CREATE TRIGGER CLIPSORT_INSERT AFTER INSERT ON CLIPDATA BEGIN "
    "INSERT OR IGNORE INTO CLIPSORT (ClipID, CatID, Stale) VALUES (new.ROWID, new.CatID, 1); "
    "UPDATE CLIPSORT SET CatID = new.CatID, Stale = CASE Stale WHEN 2 THEN 0 ELSE 1 END WHERE ClipID = new.ROWID; "
    "INSERT OR IGNORE INTO CLIPCOUNT (CatID, Clips) VALUES (new.CatID, 0); "
    "UPDATE CLIPCOUNT SET Clips = Clips + 1 WHERE CatID = new.CatID; END",
    "CREATE TRIGGER CLIPSORT_MOVE AFTER UPDATE OF CatID ON CLIPDATA WHEN old.CatID IS NOT new.CatID BEGIN "
    "UPDATE CLIPSORT SET CatID = new.CatID WHERE ClipID = new.ROWID; "
    "UPDATE CLIPCOUNT SET Clips = Clips - 1 WHERE CatID = old.CatID; "
    "INSERT OR IGNORE INTO CLIPCOUNT (CatID, Clips) VALUES (new.CatID, 0); "
    "UPDATE CLIPCOUNT SET Clips = Clips + 1 WHERE CatID = new.CatID; END",
    "CREATE TRIGGER CLIPSORT_EDIT AFTER UPDATE OF Name, Date, Window, Type, URL ON CLIPDATA BEGIN "
    "UPDATE CLIPSORT SET Stale = CASE Stale WHEN 2 THEN 0 ELSE 1 END WHERE ClipID = new.ROWID; END",
    "CREATE TRIGGER CLIPSORT_DELETE AFTER DELETE ON CLIPDATA BEGIN "
    "DELETE FROM CLIPSORT WHERE ClipID = old.ROWID; "
    "UPDATE CLIPCOUNT SET Clips = Clips - 1 WHERE CatID = old.CatID; END",
};
const char* const kTriggerNames[] = {"CLIPSORT_INSERT", "CLIPSORT_MOVE", "CLIPSORT_EDIT", "CLIPSORT_DELETE"};

// This connection's own: the keys computed in the statement that changes the row.
const char* const kTempTriggers[] = {
    "CREATE TEMP TRIGGER IF NOT EXISTS CLIPSORT_KEYS_INSERT AFTER INSERT ON main.CLIPDATA BEGIN "
    "INSERT OR REPLACE INTO CLIPSORT (ClipID, CatID, Stale, DateKey, NameKey, WindowKey, TypeKey, UrlKey) VALUES "
    "(new.ROWID, new.CatID, 2, cb_datekey(new.Date), cb_textkey(new.Name), cb_textkey(new.Window), "
    "cb_textkey(new.Type), cb_textkey(new.URL)); END",
    "CREATE TEMP TRIGGER IF NOT EXISTS CLIPSORT_KEYS_EDIT AFTER UPDATE OF Name, Date, Window, Type, URL "
    "ON main.CLIPDATA BEGIN "
    "UPDATE CLIPSORT SET Stale = 2, DateKey = cb_datekey(new.Date), NameKey = cb_textkey(new.Name), "
    "WindowKey = cb_textkey(new.Window), TypeKey = cb_textkey(new.Type), UrlKey = cb_textkey(new.URL) "
    "WHERE ClipID = new.ROWID; END",
};

const char* const kKeyColumns =
    "DateKey = cb_datekey(c.Date), NameKey = cb_textkey(c.Name), WindowKey = cb_textkey(c.Window), "
    "TypeKey = cb_textkey(c.Type), UrlKey = cb_textkey(c.URL)";

struct IndexDef {
    const char* name;
    const char* column;
};
const IndexDef kIndexes[] = {{"IDX_CLIPSORT_NAME", "NameKey"},   {"IDX_CLIPSORT_DATE", "DateKey"},
                             {"IDX_CLIPSORT_WINDOW", "WindowKey"}, {"IDX_CLIPSORT_TYPE", "TypeKey"},
                             {"IDX_CLIPSORT_URL", "UrlKey"}};

void textKeyFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    const void* p = sqlite3_value_text16(argv[0]);
    const int units = p ? sqlite3_value_bytes16(argv[0]) / 2 : 0;
    const QByteArray key = textSortKey(QStringView(static_cast<const char16_t*>(p), units));
    sqlite3_result_blob(ctx, key.isEmpty() ? "" : key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

void dateKeyFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* reader = static_cast<DateKeyReader*>(sqlite3_user_data(ctx));
    const void* p = sqlite3_value_text16(argv[0]);
    const QString text = p ? QString(static_cast<const QChar*>(p), sqlite3_value_bytes16(argv[0]) / 2) : QString();
    sqlite3_result_int64(ctx, reader->key(text));
}

void registerFunctions(sqlite3* db)
{
    sqlite3_create_function_v2(db, "cb_textkey", 1, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr, textKeyFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "cb_datekey", 1, SQLITE_UTF16, new DateKeyReader, dateKeyFunction, nullptr,
                               nullptr, [](void* p) { delete static_cast<DateKeyReader*>(p); });
}

void buildKeys(ClipStore& store, const std::function<void(int)>& step)
{
    for (const char* name : kTriggerNames)
        store.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + QLatin1String(name));
    store.exec(QStringLiteral("DROP TABLE IF EXISTS CLIPSORT"));
    // Each category's number of clips, for the list's count without counting.
    store.exec(QStringLiteral("DROP TABLE IF EXISTS CLIPCOUNT"));
    store.exec(QStringLiteral("CREATE TABLE CLIPCOUNT (CatID INT64 PRIMARY KEY, Clips INTEGER)"));
    store.exec(QStringLiteral("INSERT INTO CLIPCOUNT (CatID, Clips) SELECT CatID, COUNT(*) FROM CLIPDATA "
                              "WHERE CatID IS NOT NULL GROUP BY CatID"));
    store.exec(QStringLiteral("CREATE TABLE CLIPSORT (ClipID INTEGER PRIMARY KEY, CatID INT64, Stale INTEGER, "
                              "DateKey INT64, NameKey BLOB, WindowKey BLOB, TypeKey BLOB, UrlKey BLOB)"));
    // Half of the work: every clip's keys, a slice of ids at a time.
    const qint64 last = store.scalar(QStringLiteral("SELECT max(ROWID) FROM CLIPDATA")).toLongLong();
    constexpr qint64 kSlice = 20000;
    for (qint64 from = 0; from < last; from += kSlice) {
        store.exec(QStringLiteral("INSERT INTO CLIPSORT (ClipID, CatID, Stale, DateKey, NameKey, WindowKey, TypeKey, UrlKey) "
                                  "SELECT ROWID, CatID, 0, cb_datekey(Date), cb_textkey(Name), cb_textkey(Window), "
                                  "cb_textkey(Type), cb_textkey(URL) FROM CLIPDATA WHERE ROWID > ? AND ROWID <= ?"),
                   {from, from + kSlice});
        step(int(std::min<qint64>(50, (from + kSlice) * 50 / std::max<qint64>(1, last))));
    }
    int n = 0;
    for (const IndexDef& def : kIndexes) {
        store.exec(QStringLiteral("CREATE INDEX %1 ON CLIPSORT (CatID, %2, ClipID DESC)")
                       .arg(QLatin1String(def.name), QLatin1String(def.column)));
        step(50 + 7 * ++n);
    }
    store.exec(QStringLiteral("CREATE INDEX IDX_CLIPSORT_STALE ON CLIPSORT (ClipID) WHERE Stale = 1"));
    store.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IDX_CLIPDATA_SIZEKEY ON CLIPDATA (CatID, ifnull(Size,0), ROWID DESC)"));
    step(95);
    for (const char* sql : kTriggers)
        store.exec(QString::fromLatin1(sql));
}

int keysVersion(const ClipStore& store)
{
    if (!store.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='table' AND name='CLIPSORTVERSION'"))
             .isValid())
        return 1;
    return store.scalar(QStringLiteral("SELECT max(Version) FROM CLIPSORTVERSION")).toInt();
}

void writeKeysVersion(ClipStore& store)
{
    store.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS CLIPSORTVERSION (Version INTEGER)"));
    store.exec(QStringLiteral("DELETE FROM CLIPSORTVERSION"));
    store.exec(QStringLiteral("INSERT INTO CLIPSORTVERSION (Version) VALUES (?)"), {kKeysVersion});
}

// Keys of the first layout that may have been cut: computed again before
// the list next sorts.
void markCutKeysStale(ClipStore& store)
{
    store.exec(QStringLiteral("UPDATE CLIPSORT SET Stale = 1 WHERE Stale <> 1 AND (length(NameKey) = ?1 "
                              "OR length(WindowKey) = ?1 OR length(TypeKey) = ?1 OR length(UrlKey) = ?1)"),
               {kOldKeyBytes});
}

} // namespace

qint64 clipDateOrderKey(const QString& stored)
{
    DateKeyReader reader;
    return reader.key(stored);
}

qint64 clipDayOrderKey(const QDate& day)
{
    return naiveKey(day, QTime(0, 0));
}

QByteArray textSortKey(QStringView text)
{
    const qsizetype n = text.size();
    QByteArray key(n * 2, Qt::Uninitialized);
    char* out = key.data();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t u = text[i].unicode();
        if (u >= 'a' && u <= 'z')
            u -= 32;
        out[2 * i] = char(u >> 8);
        out[2 * i + 1] = char(u & 0xff);
    }
    return key;
}

SortKeySql sortKeySql(int key)
{
    SortKeySql s;
    if (key == -1 || key == 1) {
        // The planner would rather sort a whole category than walk the size index.
        s.from = key == 1 ? QStringLiteral("CLIPDATA INDEXED BY IDX_CLIPDATA_SIZEKEY") : QStringLiteral("CLIPDATA");
        s.keysFrom = s.from;
        s.rowFrom = QStringLiteral("CLIPDATA");
        s.id = QStringLiteral("CLIPDATA.ROWID");
        s.cat = QStringLiteral("CLIPDATA.CatID");
        if (key == 1)
            s.key = QStringLiteral("ifnull(Size,0)"); // as indexed
        return s;
    }
    static const char* const columns[] = {"NameKey", nullptr, "DateKey", "WindowKey", "TypeKey", "UrlKey"};
    static const char* const indexes[] = {"IDX_CLIPSORT_NAME", nullptr, "IDX_CLIPSORT_DATE", "IDX_CLIPSORT_WINDOW",
                                          "IDX_CLIPSORT_TYPE", "IDX_CLIPSORT_URL"};
    s.keysFrom = QStringLiteral("CLIPSORT INDEXED BY ") + QLatin1String(indexes[key]);
    s.from = s.keysFrom + QStringLiteral(" JOIN CLIPDATA ON CLIPDATA.ROWID = CLIPSORT.ClipID");
    s.rowFrom = QStringLiteral("CLIPSORT JOIN CLIPDATA ON CLIPDATA.ROWID = CLIPSORT.ClipID");
    s.id = QStringLiteral("CLIPSORT.ClipID");
    s.cat = QStringLiteral("CLIPSORT.CatID");
    s.key = QStringLiteral("CLIPSORT.") + QLatin1String(columns[key]);
    s.blob = key != 2;
    return s;
}

bool sortKeysPresent(const ClipStore& store)
{
    return store.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE (type='trigger' AND name='CLIPSORT_DELETE') "
                                       "OR (type='table' AND name='CLIPCOUNT')"))
               .toInt()
        == 2;
}

void ensureSortKeys(ClipStore& store, const std::function<void(int)>& progress)
{
    registerFunctions(store.handle());
    if (!sortKeysPresent(store)) {
        const qint64 total = store.scalar(QStringLiteral("SELECT max(ROWID) FROM CLIPDATA")).toLongLong();
        // Small files are done before anyone could see a progress report.
        const bool report = progress && total > 20000;
        int lastPercent = -1;
        auto step = [&](int percent) {
            if (report && percent != lastPercent) {
                lastPercent = percent;
                progress(percent);
            }
        };
        step(0);
        ClipStore::Transaction tx(store);
        buildKeys(store, step);
        writeKeysVersion(store);
        tx.commit();
        step(100);
    } else if (keysVersion(store) < kKeysVersion) {
        ClipStore::Transaction tx(store);
        markCutKeysStale(store);
        writeKeysVersion(store);
        tx.commit();
    }
    for (const char* sql : kTempTriggers)
        store.exec(QString::fromLatin1(sql));
}

int fillStaleSortKeys(ClipStore& store)
{
    if (!store.scalar(QStringLiteral("SELECT 1 FROM CLIPSORT WHERE Stale = 1 LIMIT 1")).isValid())
        return 0;
    ClipStore::Transaction tx(store);
    store.exec(QStringLiteral("UPDATE CLIPSORT AS s SET Stale = 0, ") + QLatin1String(kKeyColumns)
               + QStringLiteral(" FROM CLIPDATA AS c WHERE s.Stale = 1 AND c.ROWID = s.ClipID"));
    const int n = store.changes();
    tx.commit();
    return n;
}

} // namespace cb
