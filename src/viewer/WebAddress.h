#pragma once
// Rules for web addresses typed into the address box, found in clip text, or
// handed to the system's browser. No widgets.
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace cb {

// The address box's shortcut: when the typed text becomes exactly "www." it
// is replaced by "http://www." (caret to the end). nullopt: leave it alone.
std::optional<QString> applyWwwRule(const QString& typed);

// The address a typed text stands for: "example.com" becomes
// "http://example.com". An empty or blank text gives an invalid URL.
QUrl addressFromTyped(const QString& typed);

// Schemes we hand to the desktop's "open" (http, https, ftp, mailto).
bool isExternallyLaunchable(const QUrl& url);
// Schemes the embedded browser is sent to from clip data (http, https, ftp).
bool isBrowsable(const QUrl& url);

// A web address inside one display line of clip text.
struct TextSpan {
    int start = 0;
    int length = 0;
    QString text;
    bool contains(int column) const { return column >= start && column < start + length; }
};

// The "http://" address under the given column of a line: from "http://" up
// to, not including, the next space, or to the end of the line. Only the
// plain http scheme counts as a link in clip text.
std::optional<TextSpan> httpAddressAt(const QString& line, int column);
// Every such address of a line, left to right.
QList<TextSpan> httpAddresses(const QString& line);

} // namespace cb
