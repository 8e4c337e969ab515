#pragma once
// A category's purge rule, stored as six characters in CATEGORIES.PurgeOpts:
// a mode letter ("N" never, "D" older than n days, "L" keep the latest n
// clips) and n as five zero-padded digits.
#include <QString>

namespace cb {

struct PurgeOptions {
    QChar mode = QLatin1Char('N');
    qint64 count = 0;
    bool countValid = true;   // false when the digits are not a decimal number

    bool byAge() const { return mode == QLatin1Char('D') && countValid; }
    bool byCount() const { return mode == QLatin1Char('L') && countValid; }
};

// Reads the text: the mode is its first character, n the decimal integer of
// the rest. Empty or unreadable text counts as "N00000".
PurgeOptions parsePurgeOptions(const QString& text);

// mode + the number's text left-padded with zeros to five characters; a longer
// number keeps its first five characters, an empty one gives "00000".
QString formatPurgeOptions(QChar mode, const QString& number);
QString formatPurgeOptions(QChar mode, qint64 number);

} // namespace cb
