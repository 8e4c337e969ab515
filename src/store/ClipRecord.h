#pragma once
// One CLIPDATA row, and the five content types.
#include <QString>
#include <QTypeInfo>
#include <QtGlobal>

namespace cb {

enum class ClipType { Text, Rtf, Bitmap, Metafile, DropFiles, Unknown };

// "Text", "RTF", "Bitmap", "Metafile", "Drop Files".
QString clipTypeName(ClipType type);
ClipType clipTypeFromName(const QString& name); // Unknown for anything else
inline bool isTextLike(ClipType t) { return t == ClipType::Text || t == ClipType::Rtf || t == ClipType::DropFiles; }
inline bool isPicture(ClipType t) { return t == ClipType::Bitmap || t == ClipType::Metafile; }

struct ClipRecord {
    qint64 rowId = 0;
    qint64 catId = 0;
    QString name;
    qint64 size = 0;
    QString date;        // ClipDateText form
    QString window;
    QString type;        // a clipTypeName(); kept as stored
    QString url;
    QString notes;
    QString hotkeyChars; // "" when none
    int hotkeyAction = 0;
    bool hotkeyActionSet = false;

    ClipType clipType() const { return clipTypeFromName(type); }
};

} // namespace cb

// Lists of 100,000 rows grow by moving bytes, not by copying each record.
Q_DECLARE_TYPEINFO(cb::ClipRecord, Q_RELOCATABLE_TYPE);
