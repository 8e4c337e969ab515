#pragma once
// The web tab's start page "index.html" in the data folder.
#include <QString>

namespace cb {

QString welcomePageHtml();
// Writes the page into the folder when it is missing; returns its path
// (empty when it neither exists nor could be written).
QString ensureWelcomePage(const QString& dataFolder);

} // namespace cb
