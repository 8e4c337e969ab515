#pragma once
// The clip search of the Find dialog: the clip text through the derived
// search table, or the name, window, web address or comments with LIKE
// ("%" and "_" typed by the user stay wildcards; the text is bound, never
// spliced into the statement).
#include "store/ClipRecord.h"

#include <QList>
#include <QString>
#include <optional>

namespace cb {

class ClipStore;

// In the order of the dialog's "Search : " choices.
enum class SearchField { Text = 0, Name, Window, Url, Comments };

// Hits in ROWID order; categoryId limits them to one category. A statement
// that cannot be prepared finds nothing. The records carry Name, Size, Date,
// Window, Type, URL, HotkeyChars and the ROWID.
QList<ClipRecord> searchClips(const ClipStore& store, SearchField field, const QString& text,
                              std::optional<qint64> categoryId);

// Status texts of the search.
QString searchResultsText(qsizetype count);   // "Search Results - N items        "
QString searchingItemText(qsizetype rowNumber); // "Searching Item N        "

} // namespace cb
