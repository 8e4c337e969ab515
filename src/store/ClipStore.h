#pragma once
// The open SQLite database of clips, categories, settings and rules.
// One connection in write-ahead-log mode; every value reaches SQLite as a
// bound parameter. Statements commit on their own unless a Transaction is open.
#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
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
    sqlite3* m_db = nullptr;
    QString m_path;
    int m_txDepth = 0;
    std::unique_ptr<WalCheckpointer> m_checkpointer;
    friend class Transaction;
};

// Throws SqlError built from the connection's current error.
[[noreturn]] void throwSqlError(sqlite3* db, int code);

} // namespace cb
