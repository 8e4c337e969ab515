#pragma once
// The page address and HTML of the change being captured, read from the
// clipboard's HTML and source-address targets, else from what the 500 ms
// window tracker saw (alternative browser) or our own web tab.
#include "platform/Desktop.h"

#include <QString>
#include <QStringList>

namespace cb {

struct SourceInfo {
    QString url;
    QString html;
};

struct SourceContext {
    QString altIE;           // the AltIE setting
    QString lastBrowserUrl;  // from the window tracker
    bool fromOwnWebTab = false; // copied in our main window with its web tab showing
    QString ownWebUrl;       // the embedded browser's location then
};

// offered: the targets of the current change.
SourceInfo detectSourceUrl(Desktop& desktop, const QStringList& offered, const QString& window,
                           const SourceContext& context);

} // namespace cb
