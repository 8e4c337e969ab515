#pragma once
// The introduction stored as the first clip of a new database.
#include <QString>
#include <QtGlobal>

namespace cb {

class ClipCreator;

// The one-page introduction as rich text (HTML for QTextDocument).
QString welcomeDocumentHtml();

// Stores the introduction, as rich text, as a "Text" clip named "Welcome to
// Cuttlebox" from window "Cuttlebox" in the category; Size is the number of
// characters of its text. Returns the clip id. Throws SqlError.
qint64 storeWelcomeClip(ClipCreator& creator, qint64 categoryId);

} // namespace cb
