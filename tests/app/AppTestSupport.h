#pragma once
// Helpers for the shell tests: a private store in a temporary folder and the
// SETTINGS table as a map.
#include "store/ClipStore.h"
#include "store/SchemaUpgrade.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace apptest {

// name → value of every SETTINGS row (a duplicate name shows as "a|b").
inline QMap<QString, QString> settingsRows(const cb::ClipStore& store)
{
    QMap<QString, QString> rows;
    cb::Query q = store.query(QStringLiteral("SELECT NAME, VALUE FROM SETTINGS ORDER BY ROWID"));
    while (q.next()) {
        const QString name = q.text(0);
        rows[name] = rows.contains(name) ? rows[name] + QLatin1Char('|') + q.text(1) : q.text(1);
    }
    return rows;
}

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct StoreInFolder {
    QTemporaryDir dir;
    cb::ClipStore store;
    StoreInFolder()
    {
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        cb::upgradeDatabase(store);
    }
};

} // namespace apptest
