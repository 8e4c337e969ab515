#include "store/ClipStore.h"

#include "store/WalCheckpointer.h"

#include <sqlite3.h>

#include <QFile>

#include <atomic>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace cb {

namespace {

// Short waits only: the UI thread must never sit on a lock for long.
constexpr int kBusyTimeoutMs = 80;

// Statements kept prepared; a program runs a few dozen distinct ones, text
// built with values in it (rare) is run without being kept.
constexpr int kCachedStatements = 200;

QByteArray errorText(int code, const QString& message)
{
    return QStringLiteral("SQLite Error %1 - %2").arg(code).arg(message).toUtf8();
}

QString engineMessage(sqlite3* db, int code)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}

void bindParams(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params, bool copyValues)
{
    const auto lifetime = copyValues ? SQLITE_TRANSIENT : SQLITE_STATIC;
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params.at(i);
        const int idx = i + 1;
        int rc = SQLITE_OK;
        // Only an invalid variant or a nullptr binds NULL; an empty text stays text.
        if (!v.isValid() || v.typeId() == QMetaType::Nullptr) {
            rc = sqlite3_bind_null(stmt, idx);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
                rc = sqlite3_bind_int64(stmt, idx, v.toLongLong());
                break;
            case QMetaType::ULong:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(stmt, idx, qint64(v.toULongLong()));
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, idx, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray& bytes = *static_cast<const QByteArray*>(v.constData());
                // An empty array is still a (zero-length) blob, not NULL.
                rc = sqlite3_bind_blob64(stmt, idx, bytes.isEmpty() ? "" : bytes.constData(),
                                         sqlite3_uint64(bytes.size()),
                                         bytes.isEmpty() ? SQLITE_STATIC : lifetime);
                break;
            }
            default: {
                const QString text = v.toString();
                if (text.isEmpty()) {
                    rc = sqlite3_bind_text(stmt, idx, "", 0, SQLITE_STATIC);
                    break;
                }
                rc = sqlite3_bind_text16(stmt, idx, text.utf16(), int(text.size() * sizeof(char16_t)),
                                         SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throwSqlError(db, rc);
    }
}

} // namespace

SqlError::SqlError(int code, const QString& message)
    : std::runtime_error(errorText(code, message).toStdString()), m_code(code)
{
}

void throwSqlError(sqlite3* db, int code)
{
    throw SqlError(code, engineMessage(db, code));
}

// ---------------------------------------------------------------- Query

namespace {

// Statements owned by live queries, and those of them whose store has closed
// meanwhile. Closing never finalizes a query's statement behind its back: the
// connection lingers (sqlite3_close_v2) until the query lets go, and the
// query gives no more rows.
std::mutex g_queriesMutex;
std::unordered_set<sqlite3_stmt*> g_queryStatements;
std::unordered_set<sqlite3_stmt*> g_orphanedStatements;
std::atomic<int> g_orphanCount{0}; // spares the lock on every cell while there are none

void adoptByQuery(sqlite3_stmt* stmt)
{
    std::lock_guard lock(g_queriesMutex);
    g_queryStatements.insert(stmt);
}

// The statement while its store is open, else null.
sqlite3_stmt* usable(sqlite3_stmt* stmt)
{
    if (!stmt || g_orphanCount.load(std::memory_order_acquire) == 0)
        return stmt;
    std::lock_guard lock(g_queriesMutex);
    return g_orphanedStatements.count(stmt) ? nullptr : stmt;
}

} // namespace

Query::Query(Query&& other) noexcept : m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Query& Query::operator=(Query&& other) noexcept
{
    if (this != &other) {
        finish();
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

Query::~Query()
{
    finish();
}

bool Query::next()
{
    sqlite3_stmt* const st = usable(m_stmt);
    if (!st)
        return false;
    return sqlite3_step(st) == SQLITE_ROW;
}

int Query::columnCount() const
{
    sqlite3_stmt* const st = usable(m_stmt);
    return st ? sqlite3_column_count(st) : 0;
}

QString Query::columnName(int i) const
{
    sqlite3_stmt* const st = usable(m_stmt);
    if (!st || i < 0 || i >= columnCount())
        return {};
    return QString::fromUtf8(sqlite3_column_name(st, i));
}

int Query::columnIndex(const QString& name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        if (columnName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool Query::isNull(int i) const
{
    sqlite3_stmt* const st = usable(m_stmt);
    if (!st || i < 0 || i >= columnCount())
        return true;
    return sqlite3_column_type(st, i) == SQLITE_NULL;
}

QString Query::text(int i) const
{
    sqlite3_stmt* const st = usable(m_stmt);
    if (!st || i < 0 || i >= columnCount())
        return {};
    const void* p = sqlite3_column_text16(st, i);
    if (!p)
        return QString();
    const int bytes = sqlite3_column_bytes16(st, i);
    return QString(reinterpret_cast<const QChar*>(p), bytes / int(sizeof(QChar)));
}

bool Query::textEquals(int i, const QString& value) const
{
    sqlite3_stmt* const st = usable(m_stmt);
    if (!st || i < 0 || i >= columnCount())
        return false;
    const void* p = sqlite3_column_text16(st, i);
    if (!p)
        return value.isEmpty();
    const int bytes = sqlite3_column_bytes16(st, i);
    return QStringView(reinterpret_cast<const QChar*>(p), bytes / int(sizeof(QChar))) == value;
}

qint64 Query::int64(int i) const
{
    sqlite3_stmt* const st = usable(m_stmt);
    if (!st || i < 0 || i >= columnCount())
        return 0;
    return sqlite3_column_int64(st, i);
}

QByteArray Query::blob(int i) const
{
    sqlite3_stmt* const st = usable(m_stmt);
    if (!st || i < 0 || i >= columnCount())
        return {};
    const void* p = sqlite3_column_blob(st, i);
    const int n = sqlite3_column_bytes(st, i);
    if (!p || n <= 0)
        return {};
    return QByteArray(static_cast<const char*>(p), n);
}

bool Query::rebind(const QVariantList& params)
{
    if (!m_stmt)
        return false;
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    try {
        bindParams(sqlite3_db_handle(m_stmt), m_stmt, params, true);
    } catch (const SqlError&) {
        return false;
    }
    return true;
}

void Query::finish()
{
    if (!m_stmt)
        return;
    {
        std::lock_guard lock(g_queriesMutex);
        g_queryStatements.erase(m_stmt);
        if (g_orphanedStatements.erase(m_stmt))
            g_orphanCount.fetch_sub(1, std::memory_order_release);
    }
    // Also for a closed store's statement: its lingering connection goes
    // with the last of them.
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

// ---------------------------------------------------------------- ClipStore

ClipStore::ClipStore() : m_checkpointer(std::make_unique<WalCheckpointer>()) {}

ClipStore::~ClipStore()
{
    close();
}

void ClipStore::open(const QString& path)
{
    close();
    sqlite3* db = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = engineMessage(db, rc);
        sqlite3_close_v2(db);
        throw SqlError(rc, msg);
    }
    sqlite3_extended_result_codes(db, 0);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Room for the clip rows of a large category, so that listing it again
    // does not read every page back from the file.
    sqlite3_exec(db, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);

    // Opening is lazy: the first read of the schema is what finds out whether
    // the file is a database at all. It reads only; a foreign or damaged file
    // is left exactly as it is.
    sqlite3_stmt* probe = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(probe);
        if (rc == SQLITE_ROW)
            rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
        const QString msg = engineMessage(db, rc);
        sqlite3_finalize(probe);
        sqlite3_close_v2(db);
        throw SqlError(rc, msg);
    }
    sqlite3_finalize(probe);

    m_db = db;
    m_path = path;
    m_txDepth = 0;

    // A file created by us stores its text as UTF-16 little-endian, like the
    // files of the older program; no effect on an existing database.
    sqlite3_exec(m_db, "PRAGMA encoding = 'UTF-16le'", nullptr, nullptr, nullptr);

    // A file of the old layout switches to write-ahead logging only after its
    // migration has committed, so a failed migration leaves it untouched.
    bool oldLayout = false;
    {
        Query q = query(QStringLiteral("SELECT * FROM CATEGORIES"));
        oldLayout = q.isValid() && q.columnName(0).toUpper() != QLatin1String("ROWID");
    }
    if (!oldLayout)
        useWriteAheadLog();
}

void ClipStore::useWriteAheadLog()
{
    if (!m_db || m_txDepth > 0)
        return;
    // Not possible on a read-only file; the store then works in its old mode.
    sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    // With a write-ahead log, NORMAL still never corrupts the file and loses
    // nothing when the program crashes; only the last commits before a power
    // cut may be missing. It spares a disk flush on every stored clip.
    if (journalMode() == QLatin1String("wal")) {
        sqlite3_exec(m_db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        m_checkpointer->attach(m_db, m_path);
    }
}

int ClipStore::backgroundCheckpoints() const
{
    return m_checkpointer->completedCheckpoints();
}

QString ClipStore::journalMode() const
{
    return scalar(QStringLiteral("PRAGMA journal_mode")).toString();
}

void ClipStore::close()
{
    if (!m_db)
        return;
    // The last connection to close folds the log into the file.
    m_checkpointer->stop();
    dropCache();
    // A plain close first: it lets virtual tables (the search table) release
    // the statements they own, which must not be finalized from outside.
    if (sqlite3_close(m_db) != SQLITE_OK) {
        // Busy: statements a caller forgot, finalized so that close really
        // closes; a live query's statement is left to its query, which gives
        // no more rows, and the connection lingers until it goes.
        std::vector<sqlite3_stmt*> open;
        for (sqlite3_stmt* stmt = sqlite3_next_stmt(m_db, nullptr); stmt; stmt = sqlite3_next_stmt(m_db, stmt))
            open.push_back(stmt);
        {
            std::lock_guard lock(g_queriesMutex);
            for (sqlite3_stmt*& stmt : open) {
                if (g_queryStatements.count(stmt)) {
                    if (g_orphanedStatements.insert(stmt).second)
                        g_orphanCount.fetch_add(1, std::memory_order_release);
                    stmt = nullptr;
                }
            }
        }
        for (sqlite3_stmt* stmt : open)
            if (stmt)
                sqlite3_finalize(stmt);
        sqlite3_close_v2(m_db);
    }
    m_db = nullptr;
    m_txDepth = 0;
}

// Steps the statement to its end and releases it; throws the engine's error.
static void runToEnd(sqlite3* db, sqlite3_stmt* stmt)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString msg = engineMessage(db, rc);
        sqlite3_finalize(stmt);
        throw SqlError(rc, msg);
    }
    sqlite3_finalize(stmt);
}

sqlite3_stmt* ClipStore::cached(const QString& sql, bool* owned)
{
    *owned = false;
    if (!m_db)
        throw SqlError(SQLITE_MISUSE, QStringLiteral("database is not open"));
    const auto it = m_cache.constFind(sql);
    if (it != m_cache.constEnd())
        return it.value();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v3(m_db, utf8.constData(), int(utf8.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                                      nullptr);
    if (rc != SQLITE_OK)
        throwSqlError(m_db, rc);
    if (!stmt)
        return nullptr; // only whitespace or a comment
    if (m_cache.size() >= kCachedStatements)
        *owned = true;
    else
        m_cache.insert(sql, stmt);
    return stmt;
}

void ClipStore::dropCache()
{
    for (sqlite3_stmt* stmt : std::as_const(m_cache))
        sqlite3_finalize(stmt);
    m_cache.clear();
}

void ClipStore::exec(const QString& sql, const QVariantList& params)
{
    bool owned = false;
    sqlite3_stmt* stmt = cached(sql, &owned);
    if (!stmt)
        return;
    // A kept statement is left reset and unbound whatever happens, so that it
    // holds no lock and no pointer into the caller's values.
    int rc = SQLITE_OK;
    try {
        bindParams(m_db, stmt, params, false);
    } catch (...) {
        sqlite3_clear_bindings(stmt);
        if (owned)
            sqlite3_finalize(stmt);
        throw;
    }
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString msg = engineMessage(m_db, rc);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (owned)
            sqlite3_finalize(stmt);
        throw SqlError(rc, msg);
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (owned)
        sqlite3_finalize(stmt);
}

// ---------------------------------------------------------------- CachedStatement

CachedStatement::CachedStatement(ClipStore& store, const QString& sql) : m_stmt(store.cached(sql, &m_owned))
{
    if (!m_stmt)
        throw SqlError(SQLITE_MISUSE, QStringLiteral("no statement"));
}

CachedStatement::~CachedStatement()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    if (m_owned)
        sqlite3_finalize(m_stmt);
}

void CachedStatement::bind(const QVariantList& params)
{
    bindParams(sqlite3_db_handle(m_stmt), m_stmt, params, true);
}

void CachedStatement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool CachedStatement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3* db = sqlite3_db_handle(m_stmt);
    const QString msg = engineMessage(db, rc);
    sqlite3_reset(m_stmt);
    throw SqlError(rc, msg);
}

void CachedStatement::run()
{
    while (next()) {
    }
}

void ClipStore::execScript(const QString& sql)
{
    if (!m_db)
        throw SqlError(SQLITE_MISUSE, QStringLiteral("database is not open"));
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = utf8.constData();
    const char* end = tail + utf8.size();
    while (tail && tail < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* next = nullptr;
        int rc = sqlite3_prepare_v2(m_db, tail, int(end - tail), &stmt, &next);
        if (rc != SQLITE_OK)
            throwSqlError(m_db, rc);
        tail = next;
        if (!stmt)
            continue;
        runToEnd(m_db, stmt);
    }
}

Query ClipStore::query(const QString& sql, const QVariantList& params) const
{
    if (!m_db)
        return Query();
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
        sqlite3_finalize(stmt);
        return Query();
    }
    try {
        bindParams(m_db, stmt, params, true);
    } catch (const SqlError&) {
        sqlite3_finalize(stmt);
        return Query();
    }
    adoptByQuery(stmt);
    return Query(stmt);
}

QVariant ClipStore::scalar(const QString& sql, const QVariantList& params) const
{
    Query q = query(sql, params);
    if (!q.next())
        return {};
    switch (sqlite3_column_type(q.m_stmt, 0)) {
    case SQLITE_INTEGER:
        return QVariant(q.int64(0));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(q.m_stmt, 0));
    case SQLITE_BLOB:
        return QVariant(q.blob(0));
    case SQLITE_NULL:
        return QVariant();
    default:
        return QVariant(q.text(0));
    }
}

qint64 ClipStore::lastInsertRowId() const
{
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

int ClipStore::changes() const
{
    return m_db ? sqlite3_changes(m_db) : 0;
}

QByteArray ClipStore::readTreeState() const
{
    Query q = query(QStringLiteral("SELECT DATA FROM CATS LIMIT 1"));
    if (!q.next())
        return {};
    return q.blob(0);
}

void ClipStore::writeTreeState(const QByteArray& data)
{
    // One transaction: the old tree is never gone without the new one.
    Transaction tx(*this);
    exec(QStringLiteral("DELETE FROM CATS"));
    exec(QStringLiteral("INSERT INTO CATS (data) VALUES (?)"), {QVariant(data)});
    tx.commit();
}

// ---------------------------------------------------------------- Transaction

// The outermost level is a real transaction; inner levels are savepoints, so
// an inner failure that the caller catches does not undo the outer work.
ClipStore::Transaction::Transaction(ClipStore& store) : m_store(store)
{
    if (m_store.m_txDepth == 0)
        m_store.exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        m_store.exec(QStringLiteral("SAVEPOINT cb_sp%1").arg(m_store.m_txDepth));
    ++m_store.m_txDepth;
}

ClipStore::Transaction::~Transaction()
{
    if (m_done || !m_store.m_db)
        return;
    --m_store.m_txDepth;
    const int depth = m_store.m_txDepth;
    if (sqlite3_get_autocommit(m_store.m_db)) {
        // The engine already rolled the whole transaction back (disk full,
        // I/O error): nothing is left to undo at any level.
        return;
    }
    if (depth == 0) {
        sqlite3_exec(m_store.m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    } else {
        const QByteArray sp = QByteArray("cb_sp") + QByteArray::number(depth);
        sqlite3_exec(m_store.m_db, ("ROLLBACK TO " + sp).constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(m_store.m_db, ("RELEASE " + sp).constData(), nullptr, nullptr, nullptr);
    }
}

void ClipStore::Transaction::commit()
{
    if (m_done)
        return;
    const int depth = m_store.m_txDepth - 1;
    if (depth == 0)
        m_store.exec(QStringLiteral("COMMIT"));
    else
        m_store.exec(QStringLiteral("RELEASE cb_sp%1").arg(depth));
    m_store.m_txDepth = depth;
    m_done = true;
}

} // namespace cb
