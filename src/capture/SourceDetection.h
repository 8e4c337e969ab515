#pragma once
// The page address and HTML of the change being captured, read from the
// clipboard's HTML and source-address targets, else from what the 500 ms
// window tracker saw (alternative browser) or our own web tab.
#include "platform/Desktop.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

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

// Data of one target of the change, nullopt when it cannot be had.
using TargetReader = std::function<std::optional<QByteArray>(const QString& target)>;

// offered: the targets of the current change.
SourceInfo detectSourceUrl(Desktop& desktop, const QStringList& offered, const QString& window,
                           const SourceContext& context);
SourceInfo detectSourceUrl(const TargetReader& read, const QStringList& offered, const QString& window,
                           const SourceContext& context);

} // namespace cb
