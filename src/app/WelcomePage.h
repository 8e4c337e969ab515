#pragma once
// The first-run page "index.html" shown in the web view.
#include <QString>

namespace cb {

QString welcomePageHtml();
// Writes the page to folder/index.html unless the file exists. Returns false
// when it was missing and could not be written.
bool ensureWelcomePage(const QString& folder);

} // namespace cb
