#include "richtext/RtfWriter.h"

#include "richtext/CodePages.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace cb::rtf {

namespace {

struct CharState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vert = 0;
    int font = -1;
    int halfPoints = -1;
    int fg = 0;
    int bg = 0;
};

int twips(qreal px)
{
    return static_cast<int>(std::lround(px * 15.0));
}

const char kHex[] = "0123456789abcdef";

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : m_doc(doc)
    {
        const QFont def = doc.defaultFont();
        m_defaultSize = def.pointSizeF() > 0 ? def.pointSizeF() : 12.0;
        fontIndex(def.family());
    }

    QByteArray run();

private:
    int fontIndex(const QString& family);
    int colorIndex(const QBrush& brush);
    void writeBlock(const QTextBlock& block, bool last);
    bool writeBlockContent(const QTextBlock& block);
    void writeTable(const QTextTable& table);
    const QTextTable* outermostTable(const QTextBlock& block) const;
    void writeParagraphProps(const QTextBlock& block);
    void writeCharProps(int formatIndex, const QTextCharFormat& format);
    CharState wanted(const QTextCharFormat& format);
    void appendNumber(int value);
    void writeText(const QString& text);
    void writeImage(const QTextImageFormat& format);
    void writeWord(const char* word, int param);

    const QTextDocument& m_doc;
    qreal m_defaultSize;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    std::vector<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
    int m_symbolFont = -1;
    CharState m_state;
    std::unordered_map<int, CharState> m_wanted; // by the document's format index
    bool m_needSpace = false;
    QByteArray m_body;
};

const QTextTable* Writer::outermostTable(const QTextBlock& block) const
{
    const QTextTable* found = nullptr;
    for (QTextFrame* f = m_doc.frameAt(block.position()); f; f = f->parentFrame()) {
        if (const auto* t = qobject_cast<const QTextTable*>(f))
            found = t;
    }
    return found;
}

int Writer::fontIndex(const QString& family)
{
    const auto it = m_fontIndex.constFind(family);
    if (it != m_fontIndex.constEnd())
        return *it;
    const int index = static_cast<int>(m_fonts.size());
    m_fonts.append(family);
    m_fontIndex.insert(family, index);
    return index;
}

int Writer::colorIndex(const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush)
        return 0;
    const QRgb rgb = brush.color().rgb() & 0xFFFFFF;
    const auto it = m_colorIndex.constFind(rgb);
    if (it != m_colorIndex.constEnd())
        return *it;
    m_colors.push_back(rgb);
    const int index = static_cast<int>(m_colors.size());
    m_colorIndex.insert(rgb, index);
    return index;
}

void Writer::appendNumber(int value)
{
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    m_body.append(buf, res.ptr - buf);
}

void Writer::writeWord(const char* word, int param)
{
    m_body += '\\';
    m_body += word;
    appendNumber(param);
    m_needSpace = true;
}

QByteArray Writer::run()
{
    m_body.reserve(m_doc.characterCount() * 2 + 256);
    QTextBlock block = m_doc.begin();
    while (block.isValid()) {
        if (const QTextTable* table = outermostTable(block)) {
            writeTable(*table);
            block = m_doc.findBlock(table->lastPosition() + 1);
            continue;
        }
        const QTextBlock next = block.next();
        writeBlock(block, !next.isValid());
        block = next;
    }

    QByteArray out;
    out.reserve(m_body.size() + 512);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (int i = 0; i < m_fonts.size(); ++i) {
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset" + (i == m_symbolFont ? "2 " : "0 ");
        QString name = m_fonts[i];
        name.remove(QLatin1Char(';'));
        const QByteArray saved = std::exchange(m_body, QByteArray());
        m_needSpace = false;
        writeText(name);
        out += std::exchange(m_body, saved);
        out += ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (QRgb rgb : m_colors) {
        out += "\\red" + QByteArray::number(qRed(rgb)) + "\\green" + QByteArray::number(qGreen(rgb))
            + "\\blue" + QByteArray::number(qBlue(rgb)) + ";";
    }
    out += "}\r\n\\viewkind4\\uc1";
    out += m_body;
    out += "}\r\n";
    return out;
}

void Writer::writeBlock(const QTextBlock& block, bool last)
{
    writeParagraphProps(block);
    const bool empty = writeBlockContent(block);
    // The last paragraph needs no mark of its own, unless it is an empty one
    // after others (an empty line the user left at the end).
    if (!last || (empty && block.previous().isValid())) {
        m_body += "\\par\r\n";
        m_needSpace = false;
    }
}

// Rows of \cell-separated paragraphs, in cells of equal width; a cell that
// continues one from the row above stays empty.
void Writer::writeTable(const QTextTable& table)
{
    const int rows = table.rows();
    const int columns = std::max(1, table.columns());
    const int width = std::max(360, 9360 / columns);
    for (int r = 0; r < rows; ++r) {
        m_body += "\\trowd\\trgaph108";
        std::vector<QTextTableCell> cells;
        for (int c = 0, x = 0; c < columns;) {
            const QTextTableCell cell = table.cellAt(r, c);
            const int span = std::max(1, cell.isValid() ? cell.columnSpan() - (c - cell.column()) : 1);
            x += span * width;
            writeWord("cellx", x);
            cells.push_back(cell);
            c += span;
        }
        for (const QTextTableCell& cell : cells) {
            if (!cell.isValid() || cell.row() != r) {
                m_body += "\\pard\\intbl\\cell";
                m_needSpace = true;
                continue;
            }
            const int lastPos = cell.lastPosition();
            for (QTextBlock b = m_doc.findBlock(cell.firstPosition()); b.isValid() && b.position() <= lastPos;
                 b = b.next()) {
                writeParagraphProps(b);
                m_body += "\\intbl";
                m_needSpace = true;
                writeBlockContent(b);
                const bool lastInCell = !b.next().isValid() || b.next().position() > lastPos;
                m_body += lastInCell ? "\\cell" : "\\par";
                m_needSpace = true;
            }
        }
        m_body += "\\row\r\n";
        m_needSpace = false;
    }
}

// Writes the block's text and pictures; true when it has none.
bool Writer::writeBlockContent(const QTextBlock& block)
{
    bool empty = true;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        const QTextCharFormat format = frag.charFormat();
        const QString text = frag.text();
        empty = false;
        if (format.isImageFormat()) {
            const QTextImageFormat image = format.toImageFormat();
            for (QChar ch : text) {
                if (ch == QChar::ObjectReplacementCharacter)
                    writeImage(image);
            }
            continue;
        }
        const QString href = format.isAnchor() ? format.anchorHref() : QString();
        if (href.isEmpty()) {
            writeCharProps(frag.charFormatIndex(), format);
            writeText(text);
            continue;
        }
        // A link is a HYPERLINK field; its group keeps the formatting local.
        const CharState outside = m_state;
        m_body += "{\\field{\\*\\fldinst HYPERLINK \"";
        m_needSpace = false;
        QString target = href;
        target.remove(QLatin1Char('"'));
        writeText(target);
        m_body += "\"}{\\fldrslt ";
        m_needSpace = false;
        writeCharProps(frag.charFormatIndex(), format);
        writeText(text);
        m_body += "}}";
        m_needSpace = false;
        m_state = outside;
    }
    if (empty)
        writeCharProps(block.charFormatIndex(), block.charFormat());
    return empty;
}

void Writer::writeParagraphProps(const QTextBlock& block)
{
    const QTextBlockFormat bf = block.blockFormat();
    m_body += "\\pard";
    m_needSpace = true;
    const Qt::Alignment align = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        m_body += "\\qc";
    else if (align & Qt::AlignJustify)
        m_body += "\\qj";
    else if ((align & Qt::AlignRight) || ((align & Qt::AlignTrailing) && !(align & Qt::AlignAbsolute)))
        m_body += "\\qr";

    QTextList* list = block.textList();
    if (list) {
        const QTextListFormat lf = list->format();
        const int level = std::max(1, lf.indent());
        const char* numbering = nullptr;
        switch (lf.style()) {
        case QTextListFormat::ListDecimal: numbering = "\\pndec"; break;
        case QTextListFormat::ListLowerAlpha: numbering = "\\pnlcltr"; break;
        case QTextListFormat::ListUpperAlpha: numbering = "\\pnucltr"; break;
        case QTextListFormat::ListLowerRoman: numbering = "\\pnlcrm"; break;
        case QTextListFormat::ListUpperRoman: numbering = "\\pnucrm"; break;
        default: break;
        }
        if (numbering) {
            // The number as text first, for readers that do not number.
            m_body += "{\\pntext ";
            m_needSpace = false;
            writeText(list->itemText(block));
            m_body += "\\tab}{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1";
            m_body += numbering;
            m_body += "{\\pntxta .}}";
        } else {
            if (m_symbolFont < 0) {
                m_symbolFont = fontIndex(QStringLiteral("Symbol"));
            }
            const QByteArray sym = QByteArray::number(m_symbolFont);
            m_body += "{\\pntext\\f" + sym + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + sym
                + "\\pnindent0{\\pntxtb\\'b7}}";
        }
        writeWord("fi", -360);
        writeWord("li", 720 * level);
    } else {
        const qreal left = bf.leftMargin() + bf.indent() * m_doc.indentWidth();
        if (twips(bf.textIndent()) != 0)
            writeWord("fi", twips(bf.textIndent()));
        if (twips(left) != 0)
            writeWord("li", twips(left));
    }
    if (twips(bf.rightMargin()) != 0)
        writeWord("ri", twips(bf.rightMargin()));
    if (twips(bf.topMargin()) > 0)
        writeWord("sb", twips(bf.topMargin()));
    if (twips(bf.bottomMargin()) > 0)
        writeWord("sa", twips(bf.bottomMargin()));
    const qreal lh = bf.lineHeight();
    switch (bf.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        if (lh > 0 && std::lround(lh * 2.4) != 240) {
            writeWord("sl", static_cast<int>(std::lround(lh * 2.4)));
            writeWord("slmult", 1);
        }
        break;
    case QTextBlockFormat::MinimumHeight:
        if (twips(lh) > 0) {
            writeWord("sl", twips(lh));
            writeWord("slmult", 0);
        }
        break;
    case QTextBlockFormat::FixedHeight:
        if (twips(lh) > 0) {
            writeWord("sl", -twips(lh));
            writeWord("slmult", 0);
        }
        break;
    default:
        break;
    }
}

CharState Writer::wanted(const QTextCharFormat& f)
{
    CharState want;
    want.bold = f.fontWeight() > QFont::Medium;
    want.italic = f.fontItalic();
    want.underline = f.fontUnderline();
    want.strike = f.fontStrikeOut();
    want.vert = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
        : f.verticalAlignment() == QTextCharFormat::AlignSubScript       ? -1
                                                                         : 0;
    const QStringList families = f.fontFamilies().toStringList();
    QString family = families.isEmpty() ? QString() : families.first();
    if (family.isEmpty())
        family = f.stringProperty(QTextFormat::FontFamily); // set through the older API
    if (family.isEmpty())
        family = m_doc.defaultFont().family();
    want.font = fontIndex(family);
    qreal size = f.fontPointSize();
    if (size <= 0 && f.intProperty(QTextFormat::FontPixelSize) > 0)
        size = f.intProperty(QTextFormat::FontPixelSize) * 0.75; // 96 dpi
    if (size <= 0)
        size = m_defaultSize;
    want.halfPoints = std::max(1, static_cast<int>(std::lround(size * 2)));
    want.fg = f.hasProperty(QTextFormat::ForegroundBrush) ? colorIndex(f.foreground()) : 0;
    want.bg = f.hasProperty(QTextFormat::BackgroundBrush) ? colorIndex(f.background()) : 0;
    return want;
}

void Writer::writeCharProps(int formatIndex, const QTextCharFormat& f)
{
    auto cached = m_wanted.find(formatIndex);
    if (cached == m_wanted.end())
        cached = m_wanted.emplace(formatIndex, wanted(f)).first;
    const CharState want = cached->second;

    CharState& s = m_state;
    auto toggle = [this](bool wantOn, bool& have, const char* on, const char* off) {
        if (wantOn == have)
            return;
        m_body += wantOn ? on : off;
        m_needSpace = true;
        have = wantOn;
    };
    toggle(want.bold, s.bold, "\\b", "\\b0");
    toggle(want.italic, s.italic, "\\i", "\\i0");
    toggle(want.underline, s.underline, "\\ul", "\\ulnone");
    toggle(want.strike, s.strike, "\\strike", "\\strike0");
    if (want.vert != s.vert) {
        m_body += want.vert > 0 ? "\\super" : want.vert < 0 ? "\\sub" : "\\nosupersub";
        m_needSpace = true;
        s.vert = want.vert;
    }
    if (want.font != s.font) {
        writeWord("f", want.font);
        s.font = want.font;
    }
    if (want.halfPoints != s.halfPoints) {
        writeWord("fs", want.halfPoints);
        s.halfPoints = want.halfPoints;
    }
    if (want.fg != s.fg) {
        writeWord("cf", want.fg);
        s.fg = want.fg;
    }
    if (want.bg != s.bg) {
        writeWord("chcbpat", want.bg);
        writeWord("highlight", want.bg);
        s.bg = want.bg;
    }
}

void Writer::writeText(const QString& text)
{
    for (QChar qc : text) {
        const char16_t ch = qc.unicode();
        if (ch >= 0x20 && ch < 0x7F) {
            if (m_needSpace) {
                m_body += ' ';
                m_needSpace = false;
            }
            if (ch == '\\' || ch == '{' || ch == '}')
                m_body += '\\';
            m_body += static_cast<char>(ch);
            continue;
        }
        if (ch == '\t') {
            m_body += "\\tab";
            m_needSpace = true;
            continue;
        }
        if (ch == QChar::LineSeparator || ch == QChar::ParagraphSeparator || ch == '\n') {
            m_body += "\\line";
            m_needSpace = true;
            continue;
        }
        if (ch < 0x20 || ch == QChar::ObjectReplacementCharacter)
            continue;
        const int b = codepage::toCp1252(ch);
        if (b >= 0x80) {
            m_body += "\\'";
            m_body += kHex[b >> 4];
            m_body += kHex[b & 15];
            m_needSpace = false;
            continue;
        }
        m_body += "\\u";
        appendNumber(static_cast<int16_t>(ch));
        m_body += '?';
        m_needSpace = false;
    }
}

void Writer::writeImage(const QTextImageFormat& format)
{
    const QVariant res = m_doc.resource(QTextDocument::ImageResource, QUrl(format.name()));
    QByteArray data;
    const char* blip = "\\pngblip";
    QImage image;
    if (res.typeId() == QMetaType::QByteArray) {
        data = res.toByteArray();
        if (data.startsWith("\x89PNG")) {
            image.loadFromData(data, "PNG");
        } else if (data.startsWith("\xFF\xD8")) {
            image.loadFromData(data, "JPEG");
            blip = "\\jpegblip";
        } else {
            image.loadFromData(data);
            data.clear();
        }
    } else if (res.typeId() == QMetaType::QImage) {
        image = res.value<QImage>();
    } else if (res.typeId() == QMetaType::QPixmap) {
        image = res.value<QPixmap>().toImage();
    }
    if (image.isNull())
        return;
    if (data.isEmpty()) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG"))
            return;
    }
    const qreal w = format.width() > 0 ? format.width() : image.width();
    const qreal h = format.height() > 0 ? format.height() : image.height();
    m_body += "{\\pict";
    m_body += blip;
    writeWord("picw", image.width());
    writeWord("pich", image.height());
    writeWord("picwgoal", twips(w));
    writeWord("pichgoal", twips(h));
    m_body += "\r\n";
    const qsizetype start = m_body.size();
    m_body.resize(start + data.size() * 2 + (data.size() / 64 + 1) * 2);
    char* o = m_body.data() + start;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        *o++ = kHex[b >> 4];
        *o++ = kHex[b & 15];
        if (i % 64 == 63) {
            *o++ = '\r';
            *o++ = '\n';
        }
    }
    m_body.resize(o - m_body.data());
    m_body += "}";
    m_needSpace = false;
}

} // namespace

QByteArray writeDocument(const QTextDocument& doc)
{
    return Writer(doc).run();
}

} // namespace cb::rtf
