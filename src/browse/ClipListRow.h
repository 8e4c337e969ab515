#pragma once
// One row of the clip list as plain values.
#include <QString>

namespace cb {

struct ClipListRow {
    qint64 id = 0;
    qint64 size = 0;
    QString name;
    QString date;       // as stored
    QString window;
    QString type;
    QString url;
    QString hotkeyChars;
};

} // namespace cb
