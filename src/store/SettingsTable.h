#pragma once
// Name/value text settings in the SETTINGS table. Names match with case;
// reading takes the first row, writing changes every row of the name.
#include <QString>

namespace cb {

class ClipStore;

// The value, or "" when absent, NULL, empty or unreadable. Never throws.
QString readSetting(const ClipStore& store, const QString& name);
// Updates every row of the name, or inserts one. Throws SqlError on failure.
void writeSetting(ClipStore& store, const QString& name, const QString& value);

} // namespace cb
