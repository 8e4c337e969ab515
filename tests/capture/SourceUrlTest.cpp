// Page addresses: from a clip's text, a CF_HTML-style header, the browsers'
// source-address targets and an alternative browser's child controls.
#include "capture/SourceUrl.h"

#include <gtest/gtest.h>

using namespace cb;

TEST(UrlFromClipText, PrefixesAndCase)
{
    struct Case { QString name; QString url; };
    const Case cases[] = {
        {"https://example.org/a b c", "https://example.org/a"},
        {"http://example.org", "http://example.org"},
        {"ftp://host/file.txt more", "ftp://host/file.txt"},
        {"mailto:joe@example.org hi", "mailto:joe@example.org"},
        {"www.example.org", ""},
        {"HTTPS://example.org", ""},
        {"Http://example.org", ""},
        {" https://example.org", ""},
        {"see https://example.org", ""},
        {"https://a\nb c", "https://a\nb"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlFromClipText(c.name), c.url) << c.name.toStdString();
}

namespace {

QByteArray cfHtml(const QByteArray& body, const QByteArray& sourceUrl = {}, int startShift = 0)
{
    QByteArray header = "Version:0.9\r\nStartHTML:0000000000\r\nEndHTML:0000000000\r\n";
    if (!sourceUrl.isNull())
        header += "SourceURL:" + sourceUrl + "\r\n";
    QByteArray start = QByteArray::number(header.size() + startShift).rightJustified(10, '0');
    header.replace("StartHTML:0000000000", "StartHTML:" + start);
    return header + body;
}

} // namespace

TEST(ParseHtmlClip, HeaderCases)
{
    struct Case { const char* what; QByteArray data; QString url; QString html; };
    const QByteArray body = "<html><body>Hi</body></html>";
    const Case cases[] = {
        {"header with address", cfHtml(body, "https://example.org/page"), "https://example.org/page", body},
        {"no SourceURL line", cfHtml(body), "", body},
        {"address trimmed", cfHtml(body, "  https://a.org  "), "https://a.org", body},
        {"plain text/html", body, "", body},
        {"white space around html trimmed", "\r\n  " + body + " \r\n\t", "", body},
        {"offset beyond the end", "Version:1\r\nStartHTML:99999\r\n<b>x</b>", "", ""},
        {"huge offset does not overflow", "StartHTML:999999999999999999999999999\r\n<b>", "", ""},
        {"no digits: from the start", "StartHTML:\r\n<b>x</b>", "", "StartHTML:\r\n<b>x</b>"},
        {"SourceURL without CR", "StartHTML:0\nSourceURL:https://a.org\n<b>", "", "StartHTML:0\nSourceURL:https://a.org\n<b>"},
        {"digits only up to the LF", "StartHTML:1x4\n345<b>", "", "345<b>"},
        {"empty", "", "", ""},
    };
    for (const Case& c : cases) {
        const HtmlParts p = parseHtmlClip(c.data);
        EXPECT_EQ(p.url, c.url) << c.what;
        EXPECT_EQ(p.html, c.html) << c.what;
    }
}

TEST(ParseHtmlClip, Utf16HtmlAsFirefoxOnceWroteIt)
{
    const QString html = QStringLiteral("<meta charset=utf-8><p>Grüße</p>");
    QByteArray utf16("\xFF\xFE", 2);
    utf16 += QByteArray(reinterpret_cast<const char*>(html.utf16()), html.size() * 2);
    EXPECT_EQ(parseHtmlClip(utf16).html, html);
}

TEST(AddressFromSourceTarget, EncodingsAndJunk)
{
    const QString url = QStringLiteral("https://example.org/wiki/Page?x=1");
    const QByteArray utf16(reinterpret_cast<const char*>(url.utf16()), url.size() * 2);
    EXPECT_EQ(addressFromSourceTarget(url.toUtf8()), url);
    EXPECT_EQ(addressFromSourceTarget(utf16), url);
    EXPECT_EQ(addressFromSourceTarget(url.toUtf8() + "\nPage title"), url);
    EXPECT_EQ(addressFromSourceTarget(QByteArray("\0\0\0", 3)), "");
    EXPECT_EQ(addressFromSourceTarget("not an address"), "");
    EXPECT_EQ(addressFromSourceTarget(""), "");
}

TEST(UrlFromWindowTexts, WalkAndTrailingDots)
{
    using E = WindowTextEntry;
    struct Case { const char* what; QList<E> entries; QString title; QString last; QString url; };
    const Case cases[] = {
        {"child of the titled window", {{true, "Other"}, {false, "http://no"}, {true, "Browser"},
                                        {false, "Address"}, {false, "go https://a.org/x"}},
         "Browser", "old", "https://a.org/x"},
        {"http before https in prefix order", {{true, "B"}, {false, "https://s.org http://h.org"}}, "B", "", "http://h.org"},
        {"no address keeps the last one", {{true, "B"}, {false, "nothing"}}, "B", "https://last", "https://last"},
        {"next parent ends the walk", {{true, "B"}, {false, "plain"}, {true, "B"}, {false, "http://late"}}, "B", "x", "x"},
        {"first match wins", {{true, "B"}, {false, "http://one"}, {false, "http://two"}}, "B", "", "http://one"},
        {"MyIE2 takes the later", {{true, "B MyIE2"}, {false, "http://one"}, {false, "http://two"}}, "B MyIE2", "", "http://two"},
        {"three dots keep one", {{true, "B"}, {false, "http://a.org/long..."}}, "B", "", "http://a.org/long."},
        {"two dots go", {{true, "B"}, {false, "http://a.org.."}}, "B", "", "http://a.org"},
        {"dots rule on the last address too", {}, "B", "abc...", "abc."},
        {"two characters stay", {}, "B", "..", ".."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlFromWindowTexts(c.entries, c.title, c.last), c.url) << c.what;
}
