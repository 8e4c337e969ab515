#include "output/ListExport.h"

#include "browse/BrowseIcons.h"
#include "browse/ClipListModel.h"
#include "browse/LinkLaunch.h"
#include "output/OutputFile.h"
#include "store/ClipDate.h"

namespace cb {

namespace {

const QLatin1String kCrLf("\r\n");

// UTF-16 little-endian with a byte-order mark.
QByteArray utf16le(const QString& text)
{
    QByteArray out;
    out.reserve(2 + text.size() * 2);
    out.append('\xFF').append('\xFE');
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.append(char(u & 0xFF)).append(char(u >> 8));
    }
    return out;
}

QString hexColor(const QColor& c)
{
    return QStringLiteral("#%1%2%3")
        .arg(c.red(), 2, 16, QLatin1Char('0'))
        .arg(c.green(), 2, 16, QLatin1Char('0'))
        .arg(c.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

// Cell text inside an element: a clip name never turns into mark-up, and a
// line break in it stays inside its own line of the file.
void appendEscaped(QString& out, QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\r':
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("<BR>");
            break;
        case '\n': out += QLatin1String("<BR>"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case 0: out += QChar(0xFFFD); break;
        default: out += c;
        }
    }
}

// A cell written as a link: only web and FTP addresses, and only those that
// stay one unquoted attribute value (no spaces, quotes or angle brackets).
bool writtenAsLink(const QString& text)
{
    if (!text.contains(QLatin1String("://")) || text.contains(QLatin1String("</")))
        return false;
    for (QChar c : text)
        if (c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('<')
            || c == QLatin1Char('>') || c == QLatin1Char('`') || c.unicode() < 0x20)
            return false;
    const QString address = launchableLink(text);
    return !address.isEmpty() && !address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

// Dates as the list shows them (the locale's short date and time). The
// stored text is "MM/dd/yyyy" and a time: each distinct day and each
// distinct time is parsed and formatted once, as parsing and formatting
// 100,000 dates through QLocale would take most of a second.
class DateCells {
public:
    QString display(const QString& stored)
    {
        const bool split = stored.size() > 11 && stored.at(10) == QLatin1Char(' ') && stored.at(2) == QLatin1Char('/')
                           && stored.at(5) == QLatin1Char('/');
        if (!split)
            return full(stored);
        const QStringView dayKey = QStringView(stored).left(10);
        const QStringView timeKey = QStringView(stored).mid(11);
        auto d = m_days.constFind(dayKey.toString());
        auto t = m_times.constFind(timeKey.toString());
        if (d == m_days.constEnd() || t == m_times.constEnd()) {
            const QDateTime when = m_parser.parse(stored);
            if (!when.isValid())
                return stored;
            if (d == m_days.constEnd())
                d = m_days.insert(dayKey.toString(), m_locale.toString(when.date(), QLocale::ShortFormat));
            if (t == m_times.constEnd())
                t = m_times.insert(timeKey.toString(), m_locale.toString(when.time(), QLocale::ShortFormat));
        }
        QString out;
        out.reserve(d->size() + 1 + t->size());
        out += *d;
        out += QLatin1Char(' ');
        out += *t;
        return out;
    }

private:
    QString full(const QString& stored) const { return m_parser.display(stored); }

    QLocale m_locale;
    ClipDateParser m_parser{m_locale};
    QHash<QString, QString> m_days;
    QHash<QString, QString> m_times;
};

} // namespace

ExportFormat exportFormatFor(const QString& path)
{
    const QString ext = upperExtension(path);
    if (ext == QLatin1String(".TXT"))
        return ExportFormat::List;
    if (ext == QLatin1String(".CSV"))
        return ExportFormat::Delimited;
    if (ext == QLatin1String(".HTM") || ext == QLatin1String(".HTML"))
        return ExportFormat::Html;
    return ExportFormat::None;
}

QString listFileCellText(const QString& text)
{
    bool plain = true;
    for (QChar c : text)
        if (c == QLatin1Char('<') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            plain = false;
            break;
        }
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('<')) {
            const qsizetype close = text.indexOf(QLatin1Char('>'), i + 1);
            if (close > i) {
                const QString tag = text.mid(i + 1, close - i - 1).trimmed().toUpper();
                if (tag == QLatin1String("BR") || tag == QLatin1String("HR") || tag == QLatin1String("BR/")
                    || tag == QLatin1String("HR/"))
                    out += kCrLf;
                i = close;
                continue;
            }
        }
        out += c;
    }
    for (QChar& c : out) {
        if (c == QLatin1Char('\r'))
            c = QLatin1Char('\t');
        else if (c == QLatin1Char('\n'))
            c = QChar(8);
    }
    return out;
}

QByteArray exportListFile(const ExportTable& t)
{
    QString s;
    s.reserve(64 + qsizetype(t.rowCount()) * 160);
    s += QString::number(t.columnCount()) + QLatin1Char(',') + QString::number(t.rowCount()) + kCrLf;
    for (int i = 0; i < t.columnCount(); ++i) {
        const int w = i < int(t.widths.size()) ? t.widths[size_t(i)] : 0;
        s += QLatin1String("cw ") + QString::number(i) + QLatin1Char(',') + QString::number(w) + kCrLf;
    }
    for (int r = 0; r < t.rowCount(); ++r) {
        const auto& row = t.rows[size_t(r)];
        const QString rowText = QString::number(r);
        for (int j = 0; j < int(row.size()); ++j) {
            const QString& text = row[size_t(j)].text;
            if (text.isEmpty())
                continue;
            const int icon = j == 0 && r < int(t.icons.size()) ? t.icons[size_t(r)] : -1;
            if (j < 10)
                s += QChar(u'0' + j);
            else
                s += QString::number(j);
            s += QLatin1Char(',');
            s += rowText;
            s += QLatin1Char(',');
            if (icon < 0)
                s += QLatin1String("-1");
            else
                s += QString::number(icon);
            s += QLatin1Char(',');
            s += listFileCellText(text);
            s += kCrLf;
        }
    }
    return utf16le(s);
}

QByteArray exportDelimited(const ExportTable& t)
{
    if (t.columnCount() == 0 || t.rowCount() == 0)
        return {};
    std::vector<int> order = t.displayOrder;
    if (int(order.size()) != t.columnCount()) {
        order.clear();
        for (int i = 0; i < t.columnCount(); ++i)
            order.push_back(i);
    }
    QString s;
    s.reserve(qsizetype(t.rowCount()) * 120);
    for (const auto& row : t.rows) {
        bool first = true;
        for (int col : order) {
            if (!first)
                s += QLatin1Char('\t');
            first = false;
            if (col < 0 || col >= int(row.size()))
                continue;
            const QString& text = row[size_t(col)].text;
            // A TAB, CR or LF inside a field would split it; such a field is
            // quoted, its own quotes doubled.
            const bool quote = text.contains(QLatin1Char('\t')) || text.contains(QLatin1Char('\r'))
                               || text.contains(QLatin1Char('\n'));
            if (quote) {
                s += QLatin1Char('"');
                QString inner = text;
                inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
                s += inner;
                s += QLatin1Char('"');
            } else {
                s += text;
            }
        }
        s += kCrLf;
    }
    return utf16le(s);
}

QByteArray exportHtml(const ExportTable& t)
{
    if (t.columnCount() == 0 || t.rowCount() == 0)
        return {};
    QString s;
    s.reserve(qsizetype(t.rowCount()) * 600);
    // The file is UTF-8; said first, so no browser guesses another code page.
    s += QLatin1String("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">") + kCrLf;
    s += QLatin1String("<table border=\"1\" cellspacing=\"0\" width=\"100%\">") + kCrLf;
    s += QLatin1String("<tr>") + kCrLf;
    const QString head = QLatin1String("<td nowrap BGCOLOR=\"") + hexColor(t.headerColor) + QLatin1String("\">");
    for (const QString& caption : t.captions) {
        s += head + QLatin1String("<B>");
        if (caption.isEmpty())
            s += QLatin1String("<BR>");
        else
            appendEscaped(s, caption);
        s += QLatin1String("</B></td>") + kCrLf;
    }
    s += QLatin1String("</tr>") + kCrLf;
    const QString cellOpen = QLatin1String("<td nowrap BGCOLOR=\"") + hexColor(t.cellColor) + QLatin1String("\">");
    for (const auto& row : t.rows) {
        s += QLatin1String("<tr>") + kCrLf;
        for (int j = 0; j < t.columnCount(); ++j) {
            static const ExportCell empty;
            const ExportCell& cell = j < int(row.size()) ? row[size_t(j)] : empty;
            s += cellOpen;
            if (cell.text.isEmpty()) {
                s += j == 0 ? QLatin1String("<br>") : QLatin1String("<BR>");
                s += QLatin1String("</td>") + kCrLf;
                continue;
            }
            if (cell.textColor.isValid())
                s += QLatin1String("<font color=\"") + hexColor(cell.textColor) + QLatin1String("\">");
            if (cell.bold)
                s += QLatin1String("<B>");
            if (cell.italic)
                s += QLatin1String("<I>");
            if (cell.underline)
                s += QLatin1String("<U>");
            if (t.linksShown && writtenAsLink(cell.text)) {
                s += QLatin1String("<A HREF=");
                appendEscaped(s, cell.text);
                s += QLatin1Char('>');
                appendEscaped(s, QStringView(cell.text).mid(cell.text.indexOf(QLatin1String("://")) + 3));
                s += QLatin1String("</A>");
            } else {
                appendEscaped(s, cell.text);
            }
            if (cell.underline)
                s += QLatin1String("</U>");
            if (cell.italic)
                s += QLatin1String("</I>");
            if (cell.bold)
                s += QLatin1String("</B>");
            if (cell.textColor.isValid())
                s += QLatin1String("</font>");
            s += QLatin1String("</td>") + kCrLf;
        }
        s += QLatin1String("</tr>") + kCrLf;
    }
    s += QLatin1String("</table><p>") + kCrLf;
    return s.toUtf8();
}

QByteArray exportBytes(const ExportTable& table, ExportFormat format)
{
    switch (format) {
    case ExportFormat::List: return exportListFile(table);
    case ExportFormat::Delimited: return exportDelimited(table);
    case ExportFormat::Html: return exportHtml(table);
    case ExportFormat::None: break;
    }
    return {};
}

ExportTable exportTableFrom(const ClipListModel& model, const std::vector<int>& widths,
                            const std::vector<int>& displayOrder)
{
    ExportTable t;
    const int columns = model.columnCount();
    for (int c = 0; c < columns; ++c)
        t.captions << model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    t.widths = widths;
    t.widths.resize(size_t(columns), 0);
    t.displayOrder = displayOrder;
    const int rows = model.rowCount();
    t.rows.resize(size_t(rows));
    t.icons.resize(size_t(rows));
    // Dates as the list shows them, parsed by one prepared parser: the
    // locale's own parser costs tens of microseconds a date.
    DateCells dates;
    for (int r = 0; r < rows; ++r) {
        const ClipListRow row = model.rowAt(r);
        auto& cells = t.rows[size_t(r)];
        cells.resize(size_t(columns));
        // The whole name, not the list's one-line shortened form.
        cells[ClipListModel::NameCol].text = row.name;
        cells[ClipListModel::SizeCol].text = QString::number(row.size);
        cells[ClipListModel::DateCol].text = dates.display(row.date);
        cells[ClipListModel::WindowCol].text = row.window;
        cells[ClipListModel::TypeCol].text = row.type;
        cells[ClipListModel::UrlCol].text = row.url;
        if (!row.hotkeyChars.isEmpty())
            cells[ClipListModel::HotkeyCol].text =
                model.data(model.index(r, ClipListModel::HotkeyCol), Qt::DisplayRole).toString();
        cells[ClipListModel::IdCol].text = QString::number(row.id);
        for (int c : {int(ClipListModel::NameCol), int(ClipListModel::WindowCol), int(ClipListModel::UrlCol)}) {
            ExportCell& cell = cells[size_t(c)];
            // Links are painted in the link colour and underlined.
            if (!ClipListModel::looksLikeLink(cell.text))
                continue;
            const QModelIndex index = model.index(r, c);
            if (model.data(index, ClipListModel::IsLinkRole).toBool()) {
                cell.textColor = model.data(index, Qt::ForegroundRole).value<QColor>();
                cell.underline = true;
            }
        }
        t.icons[size_t(r)] = clipIconIndex(clipIconKind(row.type, row.url));
    }
    return t;
}

} // namespace cb
