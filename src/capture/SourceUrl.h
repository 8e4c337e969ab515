#pragma once
// Where a copy came from: the page address and HTML of a browser copy, an
// address at the start of a clip's text, and addresses read from the child
// controls of an alternative browser's window.
#include <QByteArray>
#include <QList>
#include <QString>

namespace cb {

// Clipboard targets that carry the page address of a browser copy.
inline constexpr char kMozUrlTarget[] = "text/x-moz-url-priv";     // Firefox
inline constexpr char kChromiumUrlTarget[] = "chromium/x-source-url"; // Chromium
inline constexpr char kHtmlTarget[] = "text/html";
inline constexpr char kHtmlFormatTarget[] = "HTML Format";          // a CF_HTML-style offer

// name up to its first space when it begins (exactly, case included) with
// "http://", "mailto:", "https://" or "ftp://"; "" otherwise.
QString urlFromClipText(const QString& name);

struct HtmlParts {
    QString url;   // the SourceURL header value, "" when absent
    QString html;  // from the StartHTML offset on, trimmed
};

// Reads HTML as browsers put it on the clipboard. A CF_HTML-style header
// ("Version:…", "StartHTML:…", "SourceURL:…") is honoured when present;
// without StartHTML the whole data is the HTML.
HtmlParts parseHtmlClip(const QByteArray& data);

// Text of a clipboard target that may be UTF-8, 8-bit or UTF-16 (with or
// without a byte-order mark, as Firefox writes some targets).
QString decodeLooseText(const QByteArray& data);

// The page address in a source-address target's data: its first line,
// trimmed; "" when that is not an address.
QString addressFromSourceTarget(const QByteArray& data);

// One window of the desktop's window list, as the alternative-browser scan
// sees it: a top-level window's title or one of its child texts.
struct WindowTextEntry {
    bool isParent = false;
    QString text;
};

// The address shown in a child control of the top-level window titled
// title (first of http://, ftp://, https://, file:// found), else
// lastBrowserUrl. A result ending in ".." loses those two dots.
QString urlFromWindowTexts(const QList<WindowTextEntry>& entries, const QString& title,
                           const QString& lastBrowserUrl);

// The trailing-dots rule on its own.
QString dropTrailingDotPair(const QString& url);

} // namespace cb
