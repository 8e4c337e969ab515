#pragma once
// The open SQLite database of clips, categories, settings and rules.
// One connection in write-ahead-log mode; every value reaches SQLite as a
// bound parameter. Statements commit on their own unless a Transaction is open.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QHash>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace cb {

// A failed write or a failed blob statement: "SQLite Error %d - %s".
class SqlError : public std::runtime_error {
public:
    SqlError(int code, const QString& message);
    int code() const { return m_code; }
    QString text() const { return QString::fromUtf8(what()); }

private:
    int m_code;
};

class ClipStore;
class WalCheckpointer;

// One statement of the store's cache, for a caller that binds and steps it
// with the engine's own calls (values a QVariant cannot say, such as UTF-8
// text). Prepared once per store; reset and unbound when this goes. Throws
// SqlError when the statement cannot be prepared.
class CachedStatement {
public:
    CachedStatement(ClipStore& store, const QString& sql);
    ~CachedStatement();
    CachedStatement(const CachedStatement&) = delete;
    CachedStatement& operator=(const CachedStatement&) = delete;
    sqlite3_stmt* get() const { return m_stmt; }
    // Binds values as ClipStore::exec does (copied), from the first parameter.
    void bind(const QVariantList& params);
    // Ready to run again with new values.
    void reset();
    // Steps once: true on a row, false at the end; throws SqlError.
    bool next();
    // Steps to the end; throws SqlError.
    void run();

private:
    sqlite3_stmt* m_stmt = nullptr;
    bool m_owned = false; // not kept by the cache: finalized here
};

// A cursor over the rows of one prepared statement. A statement that could not
// be prepared gives a cursor with no rows (isValid() false).
class Query {
public:
    Query() = default;
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;
    ~Query();

    bool isValid() const { return m_stmt != nullptr; }
    bool next();                      // step; false at the end or on error
    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(const QString& name) const; // case-insensitive, -1 when absent
    bool isNull(int i) const;
    QString text(int i) const;        // NULL gives ""
    // True when column i holds exactly this text (no string is built).
    bool textEquals(int i, const QString& value) const;
    qint64 int64(int i) const;
    QByteArray blob(int i) const;
    QString text(const QString& column) const { return text(columnIndex(column)); }
    qint64 int64(const QString& column) const { return int64(columnIndex(column)); }
    void finish();                    // release the statement early
    // Runs the same statement again with new parameters (prepared once, used
    // for many lookups). False when the cursor has no statement or a value
    // cannot be bound.
    bool rebind(const QVariantList& params);

private:
    friend class ClipStore;
    explicit Query(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    sqlite3_stmt* m_stmt = nullptr;
};

class ClipStore {
public:
    ClipStore();
    ~ClipStore();
    ClipStore(const ClipStore&) = delete;
    ClipStore& operator=(const ClipStore&) = delete;

    // Opens (creating when missing) the database file. Throws SqlError when
    // the file cannot be opened or is not a database; the file is left as it is.
    void open(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    QString path() const { return m_path; }

    // Runs one statement with bound parameters (QVariant: null, integer,
    // double, string, QByteArray as blob). An invalid QVariant or nullptr
    // binds NULL; an empty or null QString binds the empty text. Throws
    // SqlError on failure.
    void exec(const QString& sql, const QVariantList& params = {});
    // Runs every statement of a parameterless script. Throws SqlError.
    void execScript(const QString& sql);
    // Prepares a query; on failure the cursor has no rows, silently.
    Query query(const QString& sql, const QVariantList& params = {}) const;
    // First column of the first row, or an invalid QVariant (no row, NULL).
    QVariant scalar(const QString& sql, const QVariantList& params = {}) const;
    qint64 lastInsertRowId() const;
    int changes() const;

    // CATS: the serialized category tree (at most one row).
    QByteArray readTreeState() const;
    void writeTreeState(const QByteArray& data);

    sqlite3* handle() const { return m_db; }

    // Switches the open file to write-ahead logging (open() does so except
    // for a file of the old layout, which upgradeDatabase switches after its
    // migration). Outside a transaction only; a read-only file stays as it is.
    void useWriteAheadLog();
    QString journalMode() const;
    // Copies of the log into the file made so far off the writing thread.
    int backgroundCheckpoints() const;

    // All-or-nothing group of statements; rolls back unless commit() ran.
    class Transaction {
    public:
        explicit Transaction(ClipStore& store);
        ~Transaction();
        void commit();
    private:
        ClipStore& m_store;
        bool m_done = false;
    };

private:
    // A reset statement for sql from the cache, prepared on first use; null
    // for text without a statement. *owned is set when the cache is full and
    // the caller must finalize the statement itself.
    sqlite3_stmt* cached(const QString& sql, bool* owned);
    void dropCache();

    sqlite3* m_db = nullptr;
    QString m_path;
    int m_txDepth = 0;
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    // Statements run by exec and CachedStatement, by their text: the same few
    // statements run for every stored clip, and preparing one costs more
    // than running it.
    QHash<QString, sqlite3_stmt*> m_cache;
    friend class Transaction;
    friend class CachedStatement;
};

// Throws SqlError built from the connection's current error.
[[noreturn]] void throwSqlError(sqlite3* db, int code);

} // namespace cb
