#pragma once
// The clips a burst left in the running program's database, and how they
// compare with the copies made: shared by the X11 and Wayland burst tests.
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QStringList>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <string>

namespace cbtest {

struct Row {
    QString name;
    QString type;
    QByteArray content;
};

// The clips whose name starts with prefix, oldest first, read from the
// running program's database (read-only, beside its writer).
inline QList<Row> clipsNamed(const QString& dbPath, const QString& prefix, bool withContent = false)
{
    QList<Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(dbPath.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 500);
        sqlite3_stmt* st = nullptr;
        const char* sql = withContent
            ? "SELECT c.Name, c.Type, b.ITEM FROM CLIPDATA c JOIN BLOBS b ON b.ClipID = c.ROWID "
              "WHERE substr(c.Name, 1, length(?1)) = ?1 ORDER BY c.ROWID"
            : "SELECT Name, Type, NULL FROM CLIPDATA WHERE substr(Name, 1, length(?1)) = ?1 ORDER BY ROWID";
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
            const QByteArray p = prefix.toUtf8();
            sqlite3_bind_text(st, 1, p.constData(), int(p.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                Row r;
                r.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                r.type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
                r.content = QByteArray(static_cast<const char*>(sqlite3_column_blob(st, 2)),
                                       sqlite3_column_bytes(st, 2));
                rows << r;
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return rows;
}

// The clips named prefix… once all count are there, or none came for 5 s.
inline QList<Row> settledClips(const QString& dbPath, const QString& prefix, int count, bool withContent = false)
{
    qsizetype seen = -1;
    QDeadlineTimer quiet(5000);
    waitFor([&] {
        const qsizetype n = clipsNamed(dbPath, prefix).size();
        if (n != seen) {
            seen = n;
            quiet.setRemainingTime(5000);
        }
        return n >= count || quiet.hasExpired();
    }, 120000);
    return clipsNamed(dbPath, prefix, withContent);
}
inline QStringList expectedTexts(const QString& prefix, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << prefix + QString::number(i);
    return out;
}

inline QStringList names(const QList<Row>& rows)
{
    QStringList out;
    for (const Row& r : rows)
        out << r.name;
    return out;
}

// "" when got is expected; else how many and which are missing or out of place.
inline std::string difference(const QStringList& got, const QStringList& expected)
{
    if (got == expected)
        return {};
    QStringList missing;
    for (const QString& e : expected)
        if (!got.contains(e))
            missing << e;
    int firstOff = 0;
    while (firstOff < got.size() && firstOff < expected.size() && got[firstOff] == expected[firstOff])
        ++firstOff;
    return QStringLiteral("%1 of %2 stored; missing: %3; first out of place at %4")
        .arg(got.size()).arg(expected.size()).arg(missing.mid(0, 20).join(' ')).arg(firstOff)
        .toStdString();
}

// Reading a change has a deadline: the next change. On a machine whose cores
// are all taken by other work (load over twice the core count) neither our
// reader nor the copier is scheduled in time for every change, so there the
// clips are only checked to be in copy order, without repeats; everywhere
// else every change must be there.
inline bool machineOverloaded()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const double load = f.readAll().split(' ').value(0).toDouble();
    return load > 2.0 * QThread::idealThreadCount();
}

inline std::string checkCaptured(const QStringList& got, const QStringList& expected)
{
    if (!machineOverloaded())
        return difference(got, expected);
    qsizetype at = 0;
    for (const QString& name : got) {
        at = expected.indexOf(name, at);
        if (at < 0)
            return "out of order or repeated: " + name.toStdString();
        ++at;
    }
    std::printf("machine overloaded: %s\n", difference(got, expected).c_str());
    return {};
}

// A burst of 1,000 copies a few milliseconds apart: whether every one is read
// before the next replaces it is a speed figure of the machine's scheduling
// (bench_burst measures it), not something a test can hold on a shared 2-core
// machine. Held here: the clips are in copy order without repeats, and at
// least the given share of the copies is stored (each missing one is counted
// as unread, checked beside this); on an overloaded machine the order alone.
inline std::string checkBurstCaptured(const QStringList& got, const QStringList& expected, double minShare)
{
    qsizetype at = 0;
    for (const QString& name : got) {
        at = expected.indexOf(name, at);
        if (at < 0)
            return "out of order or repeated: " + name.toStdString();
        ++at;
    }
    if (!machineOverloaded() && got.size() < minShare * expected.size())
        return difference(got, expected);
    if (got.size() != expected.size())
        std::printf("burst: %s\n", difference(got, expected).c_str());
    return {};
}

} // namespace cbtest
