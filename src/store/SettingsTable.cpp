#include "store/SettingsTable.h"

#include "store/ClipStore.h"

namespace cb {

namespace {
const QString kSelect = QStringLiteral("SELECT VALUE FROM SETTINGS WHERE NAME = ?");
}

QString readSetting(const ClipStore& store, const QString& name)
{
    Query q = store.query(kSelect, {name});
    if (!q.next())
        return QString();
    return q.text(q.columnIndex(QStringLiteral("VALUE")));
}

void writeSetting(ClipStore& store, const QString& name, const QString& value)
{
    bool exists = false;
    {
        Query q = store.query(kSelect, {name});
        if (!q.isValid())
            return; // no SETTINGS table to write to: nothing to do, silently
        exists = q.next();
    }
    // A null QString would bind as NULL; a setting is always text.
    const QString text = value.isNull() ? QStringLiteral("") : value;
    if (exists)
        store.exec(QStringLiteral("UPDATE SETTINGS SET VALUE = ? WHERE NAME = ?"), {text, name});
    else
        store.exec(QStringLiteral("INSERT INTO SETTINGS (NAME, VALUE) VALUES (?, ?)"), {name, text});
}

} // namespace cb
