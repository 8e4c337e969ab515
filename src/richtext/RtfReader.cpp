#include "richtext/RtfReader.h"

#include "richtext/CodePages.h"
#include "richtext/RtfKeywords.h"

#include <QColor>
#include <QCryptographicHash>
#include <QHash>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include <algorithm>
#include <map>
#include <string_view>
#include <vector>

namespace cb::rtf {

namespace {

enum class Dest : uint8_t {
    Text,          // document text
    Skip,          // ignored destination
    FontTable,
    ColorTable,
    Pict,
    ListText,      // \pntext, \listtext: the number or bullet as plain text
    Pn,            // old-style paragraph numbering
    ListTable,
    ListOverrides,
    FieldInst,     // a field's instruction, e.g. HYPERLINK "url"
    StyleSheet,
};

enum class ListKind : uint8_t { None, Bullet, Decimal, LowerAlpha, UpperAlpha, LowerRoman, UpperRoman };

struct CharProps {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    int8_t vert = 0; // 1 superscript, -1 subscript
    int font = -1;
    int halfPoints = -1;
    int fg = 0;
    int bg = 0;
    int link = -1; // index into the reader's link targets
    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    uint8_t align = 0; // 0 left, 1 centre, 2 right, 3 justify
    int li = 0, ri = 0, fi = 0, sb = 0, sa = 0, sl = 0;
    bool slMult = false;
    bool inTable = false;
    ListKind pnKind = ListKind::None;
    int pnLevel = 0;
    int ls = 0;
    int ilvl = 0;
};

struct State {
    CharProps ch;
    ParaProps para;
    Dest dest = Dest::Text;
    int uc = 1;
};

struct Run {
    CharProps props;
    QString text;
    QString imageName; // non-empty: an image instead of text
    qreal imageWidth = 0;
    qreal imageHeight = 0;
};

struct FontInfo {
    QString name;
    int codePage = 0; // 0: the document's
};


bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

ListKind kindFromNfc(int nfc)
{
    switch (nfc) {
    case 23: return ListKind::Bullet;
    case 1: return ListKind::UpperRoman;
    case 2: return ListKind::LowerRoman;
    case 3: return ListKind::UpperAlpha;
    case 4: return ListKind::LowerAlpha;
    case 255: return ListKind::None;
    default: return ListKind::Decimal;
    }
}

QTextListFormat::Style listStyle(ListKind kind)
{
    switch (kind) {
    case ListKind::Decimal: return QTextListFormat::ListDecimal;
    case ListKind::LowerAlpha: return QTextListFormat::ListLowerAlpha;
    case ListKind::UpperAlpha: return QTextListFormat::ListUpperAlpha;
    case ListKind::LowerRoman: return QTextListFormat::ListLowerRoman;
    case ListKind::UpperRoman: return QTextListFormat::ListUpperRoman;
    default: return QTextListFormat::ListDisc;
    }
}

// Twips (1/1440 inch) to the document's pixel units at 96 dpi.
qreal twipsToPx(int twips)
{
    return twips / 15.0;
}

class Reader {
public:
    Reader(const QByteArray& bytes, QTextDocument* doc)
        : m_data(bytes.constData()), m_size(bytes.size()), m_doc(doc), m_cursor(doc)
    {
    }

    void run();

private:
    void parse();
    // Input
    void openGroup();
    void closeGroup();
    void controlSequence();
    void controlWord(std::string_view word, bool hasParam, int param);
    void literalBytes();

    // Text gathering
    void flushBytes();
    void appendText(const QString& text);
    void appendChar(char16_t ch);
    void closeRun();
    void appendImage(const QString& name, qreal w, qreal h);
    void endParagraph();
    void emitParagraph(const ParaProps& para);
    int currentCodePage() const;
    QTextCharFormat charFormat(const CharProps& props);
    QTextList* listFor(const ParaProps& para);

    // Header tables
    void commitFont();
    void commitColor();
    void finishPicture();

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    bool m_done = false;

    QTextDocument* m_doc;
    QTextCursor m_cursor;

    std::vector<State> m_stack;
    State m_cur;
    int m_overflow = 0; // groups opened beyond the depth limit
    int m_ucSkip = 0;
    bool m_ignorableNext = false;

    int m_docCodePage = 1252;
    int m_deff = 0;
    std::map<int, FontInfo> m_fonts;
    std::vector<QColor> m_colors;

    // Pending 8-bit text of the current destination, decoded at the next
    // control word so that double-byte pairs split over \'hh stay together.
    QByteArray m_bytes;

    // The paragraph being gathered.
    std::vector<Run> m_runs;
    CharProps m_runProps;
    QString m_runText;
    bool m_pendingCellTab = false;
    QString m_listText;
    bool m_sawListText = false;
    bool m_firstBlock = true;

    // Lists of the document: (\ls or 0, level) → the QTextList being continued.
    std::map<std::pair<int, int>, std::pair<ListKind, QTextList*>> m_lists;

    // Styles of the stylesheet, paragraph (\s) and character (\cs) ones.
    struct StyleDef {
        CharProps ch;
        ParaProps para;
    };
    std::map<int, StyleDef> m_paraStyles;
    std::map<int, StyleDef> m_charStyles;
    size_t m_styleSheetDepth = 0;
    int m_styleId = 0;
    bool m_styleIsChar = false;
    void inheritStyle(const StyleDef& base);
    void applyStyle(const std::map<int, StyleDef>& styles, int id, bool withParagraph);

    // Field instruction being read, and the link targets met so far.
    QString m_fieldInst;
    QStringList m_links;
    QHash<QString, int> m_linkIndex;
    int linkTarget(const QString& instruction);

    // Font table entry being read.
    int m_fontId = -1;
    int m_fontCharsetPage = 0;
    int m_fontCpg = 0;
    QString m_fontName;

    // Colour table entry being read.
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    // \listtable and \listoverridetable.
    struct ListDef {
        int id = 0;
        std::vector<int> nfc;
    };
    std::vector<ListDef> m_listDefs;
    std::map<int, size_t> m_listById; // \listid → index in m_listDefs
    std::map<int, int> m_overrides; // \ls → \listid
    int m_overrideListId = 0;

    // Picture being read.
    enum class PictKind { None, Png, Jpeg, Other } m_pictKind = PictKind::None;
    QByteArray m_pict;
    int m_pictNibble = -1;
    int m_picw = 0, m_pich = 0, m_picwGoal = 0, m_pichGoal = 0, m_scaleX = 100, m_scaleY = 100;

    // Formats made so far; documents use few distinct ones.
    std::vector<std::pair<CharProps, QTextCharFormat>> m_formats;
};

void Reader::run()
{
    m_cursor.beginEditBlock();
    parse();
    m_cursor.endEditBlock();
}

void Reader::parse()
{
    // Leading white space or a byte-order mark is not text.
    m_pos = std::max<qsizetype>(0, QByteArrayView(m_data, m_size).indexOf('{'));
    m_stack.reserve(64);
    m_runs.reserve(16);
    while (m_pos < m_size && !m_done) {
        switch (m_data[m_pos]) {
        case '{':
            ++m_pos;
            openGroup();
            break;
        case '}':
            ++m_pos;
            closeGroup();
            break;
        case '\\':
            controlSequence();
            break;
        case '\r':
        case '\n':
            ++m_pos;
            break;
        default:
            literalBytes();
            break;
        }
    }
    // End of input, also a truncated one: keep what was gathered.
    if (!m_done) {
        flushBytes();
        closeRun();
        if (!m_runs.empty())
            emitParagraph(m_cur.para);
    }
}

void Reader::openGroup()
{
    flushBytes();
    m_ucSkip = 0;
    m_ignorableNext = false;
    if (m_overflow > 0 || static_cast<int>(m_stack.size()) >= kMaxGroupDepth) {
        ++m_overflow;
        return;
    }
    m_stack.push_back(m_cur);
    if (m_cur.dest == Dest::StyleSheet && m_stack.size() == m_styleSheetDepth + 1) {
        // A style entry: its formatting starts from nothing.
        m_cur.ch = CharProps{};
        m_cur.para = ParaProps{};
        m_styleId = 0;
        m_styleIsChar = false;
    }
}

void Reader::closeGroup()
{
    flushBytes();
    m_ucSkip = 0;
    m_ignorableNext = false;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_stack.empty()) {
        m_done = true;
        return;
    }
    if (m_stack.size() == 1) {
        // The document's own group ends; what follows is not RTF.
        flushBytes();
        closeRun();
        if (!m_runs.empty() || m_pendingCellTab)
            emitParagraph(m_cur.para);
        m_runs.clear();
        m_pendingCellTab = false;
        m_stack.clear();
        m_done = true;
        return;
    }
    State& parent = m_stack.back();
    if (m_cur.dest == Dest::StyleSheet && m_stack.size() == m_styleSheetDepth + 1) {
        auto& styles = m_styleIsChar ? m_charStyles : m_paraStyles;
        if (styles.size() < 4096)
            styles[m_styleId] = StyleDef{m_cur.ch, m_cur.para};
    }
    switch (m_cur.dest) {
    case Dest::FontTable:
        commitFont();
        break;
    case Dest::Pict:
        if (parent.dest != Dest::Pict)
            finishPicture();
        break;
    case Dest::ListText:
        if (parent.dest != Dest::ListText)
            m_sawListText = true;
        break;
    case Dest::FieldInst:
        if (parent.dest != Dest::FieldInst)
            parent.ch.link = linkTarget(m_fieldInst);
        break;
    case Dest::Pn:
        if (parent.dest != Dest::Pn) {
            parent.para.pnKind = m_cur.para.pnKind;
            parent.para.pnLevel = m_cur.para.pnLevel;
        }
        break;
    default:
        break;
    }
    m_cur = parent;
    m_stack.pop_back();
}

void Reader::literalBytes()
{
    m_ignorableNext = false;
    const qsizetype start = m_pos;
    qsizetype end = start;
    while (end < m_size) {
        const char c = m_data[end];
        if (c == '\\' || c == '{' || c == '}' || c == '\r' || c == '\n')
            break;
        ++end;
    }
    m_pos = end;
    const char* p = m_data + start;
    qsizetype len = end - start;
    if (m_ucSkip > 0) {
        const qsizetype skip = std::min<qsizetype>(m_ucSkip, len);
        m_ucSkip -= static_cast<int>(skip);
        p += skip;
        len -= skip;
    }
    if (len == 0)
        return;
    switch (m_cur.dest) {
    case Dest::Text:
    case Dest::ListText:
    case Dest::FieldInst:
        // Control bytes other than tab are not text in RTF.
        for (qsizetype k = 0; k < len;) {
            qsizetype e = k;
            while (e < len && (static_cast<unsigned char>(p[e]) >= 0x20 || p[e] == '\t'))
                ++e;
            m_bytes.append(p + k, e - k);
            k = e + 1;
        }
        break;
    case Dest::FontTable:
        for (qsizetype k = 0; k < len; ++k) {
            if (p[k] == ';') {
                commitFont();
            } else if (m_fontName.size() < 256) {
                m_bytes.append(p[k]);
            }
        }
        break;
    case Dest::ColorTable:
        for (qsizetype k = 0; k < len; ++k) {
            if (p[k] == ';')
                commitColor();
        }
        break;
    case Dest::Pict:
        if (m_pictKind == PictKind::Png || m_pictKind == PictKind::Jpeg || m_pictKind == PictKind::None) {
            for (qsizetype k = 0; k < len; ++k) {
                const int v = hexValue(p[k]);
                if (v < 0)
                    continue;
                if (m_pictNibble < 0) {
                    m_pictNibble = v;
                } else {
                    m_pict.append(static_cast<char>((m_pictNibble << 4) | v));
                    m_pictNibble = -1;
                }
            }
        }
        break;
    default:
        break;
    }
}

void Reader::controlSequence()
{
    const qsizetype start = m_pos + 1;
    if (start >= m_size) {
        m_pos = m_size;
        return;
    }
    const char c = m_data[start];
    if (isLetter(c)) {
        qsizetype e = start;
        while (e < m_size && isLetter(m_data[e]))
            ++e;
        const std::string_view word(m_data + start, static_cast<size_t>(std::min<qsizetype>(e - start, 40)));
        bool hasParam = false;
        long long value = 0;
        bool negative = false;
        if (e + 1 < m_size && m_data[e] == '-' && m_data[e + 1] >= '0' && m_data[e + 1] <= '9') {
            negative = true;
            ++e;
        }
        while (e < m_size && m_data[e] >= '0' && m_data[e] <= '9') {
            hasParam = true;
            if (value < 100000000000LL)
                value = value * 10 + (m_data[e] - '0');
            ++e;
        }
        if (e < m_size && m_data[e] == ' ')
            ++e;
        m_pos = e;
        if (negative)
            value = -value;
        value = std::clamp<long long>(value, -2147483647LL, 2147483647LL);
        controlWord(word, hasParam, static_cast<int>(value));
        return;
    }
    m_pos = start + 1;
    // \* marks the destination that follows as one to skip when unknown.
    m_ignorableNext = c == '*';
    if (c == '*')
        return;
    if (m_ucSkip > 0) {
        --m_ucSkip;
        if (c == '\'')
            m_pos = std::min(m_size, m_pos + 2);
        return;
    }
    switch (c) {
    case '\'': {
        if (m_pos + 1 >= m_size) {
            m_pos = m_size;
            return;
        }
        const int hi = hexValue(m_data[m_pos]);
        const int lo = hexValue(m_data[m_pos + 1]);
        m_pos += 2;
        if (hi < 0 || lo < 0 || (((hi << 4) | lo) < 0x20 && ((hi << 4) | lo) != '\t'))
            return;
        if (m_cur.dest == Dest::Text || m_cur.dest == Dest::ListText || m_cur.dest == Dest::FontTable
            || m_cur.dest == Dest::FieldInst)
            m_bytes.append(static_cast<char>((hi << 4) | lo));
        return;
    }
    case '\\':
    case '{':
    case '}':
        if (m_cur.dest == Dest::Text || m_cur.dest == Dest::ListText || m_cur.dest == Dest::FontTable
            || m_cur.dest == Dest::FieldInst)
            m_bytes.append(c);
        return;
    case '~':
        appendChar(0x00A0);
        return;
    case '_':
        appendChar(0x2011);
        return;
    case '\r':
    case '\n':
        controlWord("par", false, 0);
        return;
    default:
        return; // \- optional hyphen, \| \: and unknown symbols
    }
}

void Reader::controlWord(std::string_view word, bool hasParam, int param)
{
    const bool ignorable = m_ignorableNext;
    m_ignorableNext = false;
    Kw kw = Kw::skipDest;
    const bool known = lookupKeyword(word, &kw);

    if (known && kw == Kw::bin) {
        // Raw bytes follow: step over them (pictures may carry their data so).
        flushBytes();
        const qsizetype len = hasParam && param > 0 ? std::min<qsizetype>(param, m_size - m_pos) : 0;
        if (m_cur.dest == Dest::Pict)
            m_pict.append(m_data + m_pos, len);
        m_pos += len;
        return;
    }
    if (m_cur.dest == Dest::Skip)
        return;
    if (m_ucSkip > 0) {
        --m_ucSkip;
        return;
    }
    if (!known) {
        if (ignorable) {
            flushBytes();
            m_cur.dest = Dest::Skip;
        }
        return;
    }
    flushBytes();
    const bool on = !hasParam || param != 0;
    State& s = m_cur;
    const bool textLike = s.dest == Dest::Text || s.dest == Dest::ListText;

    switch (kw) {
    // Destinations
    case Kw::fonttbl:
        s.dest = Dest::FontTable;
        m_fontId = -1;
        break;
    case Kw::colortbl:
        s.dest = Dest::ColorTable;
        m_colorSet = false;
        m_red = m_green = m_blue = 0;
        break;
    case Kw::pict:
        if (s.dest == Dest::Text) {
            s.dest = Dest::Pict;
            m_pictKind = PictKind::None;
            m_pict.clear();
            m_pictNibble = -1;
            m_picw = m_pich = m_picwGoal = m_pichGoal = 0;
            m_scaleX = m_scaleY = 100;
        } else {
            s.dest = Dest::Skip;
        }
        break;
    case Kw::pntext:
    case Kw::listtext:
        if (s.dest == Dest::Text) {
            closeRun();
            s.dest = Dest::ListText;
            m_listText.clear();
        } else {
            s.dest = Dest::Skip;
        }
        break;
    case Kw::pn:
        s.dest = s.dest == Dest::Text ? Dest::Pn : Dest::Skip;
        break;
    case Kw::listtable:
        s.dest = Dest::ListTable;
        break;
    case Kw::listoverridetable:
        s.dest = Dest::ListOverrides;
        break;
    case Kw::shppict:
        break; // its picture is the one we want
    case Kw::fldinst:
        if (s.dest == Dest::Text) {
            s.dest = Dest::FieldInst;
            m_fieldInst.clear();
        } else {
            s.dest = Dest::Skip;
        }
        break;
    case Kw::stylesheet:
        s.dest = Dest::StyleSheet;
        m_styleSheetDepth = m_stack.size();
        break;
    case Kw::s:
    case Kw::cs:
        if (s.dest == Dest::StyleSheet) {
            m_styleId = hasParam ? param : 0;
            m_styleIsChar = kw == Kw::cs;
        } else if (textLike && hasParam) {
            applyStyle(kw == Kw::cs ? m_charStyles : m_paraStyles, param, kw == Kw::s);
        }
        break;
    case Kw::sbasedon:
        if (s.dest == Dest::StyleSheet && hasParam) {
            const auto& styles = m_styleIsChar ? m_charStyles : m_paraStyles;
            const auto base = styles.find(param);
            if (base != styles.end())
                inheritStyle(base->second);
        }
        break;
    case Kw::nonshppict:
    case Kw::skipDest:
        s.dest = Dest::Skip;
        break;

    // Document
    case Kw::ansi:
        m_docCodePage = 1252;
        break;
    case Kw::mac:
        m_docCodePage = 10000;
        break;
    case Kw::pc:
        m_docCodePage = 437;
        break;
    case Kw::pca:
        m_docCodePage = 850;
        break;
    case Kw::ansicpg:
        if (hasParam && param > 0 && param < 100000)
            m_docCodePage = param;
        break;
    case Kw::deff:
        if (hasParam) {
            m_deff = param;
            if (m_stack.size() <= 1)
                s.ch.font = param;
        }
        break;
    case Kw::uc:
        if (hasParam && param >= 0)
            s.uc = std::min(param, 10);
        break;
    case Kw::u:
        if (hasParam) {
            appendChar(static_cast<char16_t>(param & 0xFFFF));
            m_ucSkip = s.uc;
        }
        break;

    // Character formatting
    case Kw::plain:
        if (textLike) {
            s.ch = CharProps{};
            s.ch.font = m_deff;
        }
        break;
    case Kw::b:
        s.ch.bold = on;
        break;
    case Kw::i:
        s.ch.italic = on;
        break;
    case Kw::ul:
        s.ch.underline = on;
        break;
    case Kw::ulnone:
        s.ch.underline = false;
        break;
    case Kw::strike:
        s.ch.strike = on;
        break;
    case Kw::v:
        s.ch.hidden = on;
        break;
    case Kw::f:
        if (s.dest == Dest::FontTable) {
            commitFont();
            m_fontId = hasParam ? param : -1;
            m_fontCharsetPage = 0;
            m_fontCpg = 0;
            m_fontName.clear();
        } else if (hasParam) {
            s.ch.font = param;
        }
        break;
    case Kw::fs:
        if (hasParam)
            s.ch.halfPoints = param > 0 ? std::min(param, 3276) : -1;
        break;
    case Kw::cf:
        if (hasParam)
            s.ch.fg = param;
        break;
    case Kw::highlight:
    case Kw::cb:
    case Kw::chcbpat:
        if (hasParam)
            s.ch.bg = param;
        break;
    case Kw::super:
        s.ch.vert = 1;
        break;
    case Kw::sub:
        s.ch.vert = -1;
        break;
    case Kw::nosupersub:
        s.ch.vert = 0;
        break;
    case Kw::up:
        s.ch.vert = (hasParam && param == 0) ? 0 : 1;
        break;
    case Kw::dn:
        s.ch.vert = (hasParam && param == 0) ? 0 : -1;
        break;

    // Paragraph formatting
    case Kw::pard:
        s.para = ParaProps{};
        break;
    case Kw::ql:
        s.para.align = 0;
        break;
    case Kw::qc:
        s.para.align = 1;
        break;
    case Kw::qr:
        s.para.align = 2;
        break;
    case Kw::qj:
        s.para.align = 3;
        break;
    case Kw::li:
        if (s.dest != Dest::ListTable)
            s.para.li = std::clamp(param, -31680, 31680);
        break;
    case Kw::ri:
        s.para.ri = std::clamp(param, -31680, 31680);
        break;
    case Kw::fi:
        if (s.dest != Dest::ListTable)
            s.para.fi = std::clamp(param, -31680, 31680);
        break;
    case Kw::sb:
        s.para.sb = std::clamp(param, 0, 31680);
        break;
    case Kw::sa:
        s.para.sa = std::clamp(param, 0, 31680);
        break;
    case Kw::sl:
        s.para.sl = std::clamp(param, -31680, 31680);
        if (!hasParam)
            s.para.sl = 0;
        break;
    case Kw::slmult:
        s.para.slMult = on;
        break;
    case Kw::intbl:
        s.para.inTable = true;
        break;
    case Kw::ls:
        if (s.dest == Dest::ListOverrides) {
            if (hasParam)
                m_overrides[param] = m_overrideListId;
        } else if (hasParam) {
            s.para.ls = param;
        }
        break;
    case Kw::ilvl:
        if (hasParam)
            s.para.ilvl = std::clamp(param, 0, 8);
        break;
    case Kw::pnlvlblt:
        s.para.pnKind = ListKind::Bullet;
        break;
    case Kw::pnlvlbody:
        if (s.para.pnKind == ListKind::None || s.para.pnKind == ListKind::Bullet)
            s.para.pnKind = ListKind::Decimal;
        break;
    case Kw::pnlvlcont:
        s.para.pnKind = ListKind::None;
        break;
    case Kw::pnlvl:
        if (hasParam && param >= 1 && param <= 9) {
            s.para.pnLevel = param;
            if (s.para.pnKind == ListKind::None)
                s.para.pnKind = ListKind::Decimal;
        }
        break;
    case Kw::pndec:
        s.para.pnKind = ListKind::Decimal;
        break;
    case Kw::pnlcltr:
        s.para.pnKind = ListKind::LowerAlpha;
        break;
    case Kw::pnucltr:
        s.para.pnKind = ListKind::UpperAlpha;
        break;
    case Kw::pnlcrm:
        s.para.pnKind = ListKind::LowerRoman;
        break;
    case Kw::pnucrm:
        s.para.pnKind = ListKind::UpperRoman;
        break;

    // Breaks
    case Kw::par:
        if (s.dest == Dest::Text) {
            if (s.para.inTable)
                appendChar(QChar::LineSeparator);
            else
                endParagraph();
        }
        break;
    case Kw::page:
        if (s.dest == Dest::Text)
            endParagraph();
        break;
    case Kw::line:
    case Kw::nestrow:
        appendChar(QChar::LineSeparator);
        break;
    case Kw::tab:
        appendChar(u'\t');
        break;
    case Kw::cell:
    case Kw::nestcell:
        if (s.dest == Dest::Text) {
            // The tab goes in only when more of the row follows.
            if (m_pendingCellTab) {
                m_pendingCellTab = false;
                appendChar(u'\t');
            }
            m_pendingCellTab = true;
        }
        break;
    case Kw::row:
        if (s.dest == Dest::Text) {
            m_pendingCellTab = false;
            endParagraph();
            s.para.inTable = false;
        }
        break;
    case Kw::emdash:
        appendChar(0x2014);
        break;
    case Kw::endash:
        appendChar(0x2013);
        break;
    case Kw::bullet:
        appendChar(0x2022);
        break;
    case Kw::lquote:
        appendChar(0x2018);
        break;
    case Kw::rquote:
        appendChar(0x2019);
        break;
    case Kw::ldblquote:
        appendChar(0x201C);
        break;
    case Kw::rdblquote:
        appendChar(0x201D);
        break;
    case Kw::emspace:
        appendChar(0x2003);
        break;
    case Kw::enspace:
        appendChar(0x2002);
        break;
    case Kw::qmspace:
        appendChar(0x2005);
        break;
    case Kw::zwj:
        appendChar(0x200D);
        break;
    case Kw::zwnj:
        appendChar(0x200C);
        break;
    case Kw::ltrmark:
        appendChar(0x200E);
        break;
    case Kw::rtlmark:
        appendChar(0x200F);
        break;

    // Font table
    case Kw::fcharset:
        if (s.dest == Dest::FontTable && hasParam)
            m_fontCharsetPage = codepage::fromCharset(param);
        break;
    case Kw::cpg:
        if (s.dest == Dest::FontTable && hasParam && param > 0 && param < 100000)
            m_fontCpg = param;
        break;

    // Colour table
    case Kw::red:
        if (s.dest == Dest::ColorTable) {
            m_red = std::clamp(param, 0, 255);
            m_colorSet = true;
        }
        break;
    case Kw::green:
        if (s.dest == Dest::ColorTable) {
            m_green = std::clamp(param, 0, 255);
            m_colorSet = true;
        }
        break;
    case Kw::blue:
        if (s.dest == Dest::ColorTable) {
            m_blue = std::clamp(param, 0, 255);
            m_colorSet = true;
        }
        break;

    // List tables
    case Kw::list:
        if (s.dest == Dest::ListTable && m_listDefs.size() < 10000)
            m_listDefs.emplace_back();
        break;
    case Kw::listlevel:
        if (s.dest == Dest::ListTable && !m_listDefs.empty() && m_listDefs.back().nfc.size() < 9)
            m_listDefs.back().nfc.push_back(0);
        break;
    case Kw::levelnfc:
        if (s.dest == Dest::ListTable && !m_listDefs.empty() && !m_listDefs.back().nfc.empty() && hasParam)
            m_listDefs.back().nfc.back() = param;
        break;
    case Kw::listid:
        if (s.dest == Dest::ListTable && !m_listDefs.empty() && hasParam) {
            m_listDefs.back().id = param;
            m_listById[param] = m_listDefs.size() - 1;
        }
        else if (s.dest == Dest::ListOverrides && hasParam)
            m_overrideListId = param;
        break;
    case Kw::listoverride:
        if (s.dest == Dest::ListOverrides)
            m_overrideListId = 0;
        break;

    // Pictures
    case Kw::pngblip:
        if (s.dest == Dest::Pict)
            m_pictKind = PictKind::Png;
        break;
    case Kw::jpegblip:
        if (s.dest == Dest::Pict)
            m_pictKind = PictKind::Jpeg;
        break;
    case Kw::otherblip:
        if (s.dest == Dest::Pict) {
            m_pictKind = PictKind::Other;
            m_pict.clear();
        }
        break;
    case Kw::picw:
        m_picw = std::max(0, param);
        break;
    case Kw::pich:
        m_pich = std::max(0, param);
        break;
    case Kw::picwgoal:
        m_picwGoal = std::max(0, param);
        break;
    case Kw::pichgoal:
        m_pichGoal = std::max(0, param);
        break;
    case Kw::picscalex:
        m_scaleX = std::clamp(param, 1, 10000);
        break;
    case Kw::picscaley:
        m_scaleY = std::clamp(param, 1, 10000);
        break;
    case Kw::bin:
        break;
    }
}

int Reader::currentCodePage() const
{
    const int font = m_cur.dest == Dest::FontTable ? -2 : m_cur.ch.font;
    if (m_cur.dest == Dest::FontTable) {
        if (m_fontCpg > 0)
            return m_fontCpg;
        if (m_fontCharsetPage > 0)
            return m_fontCharsetPage;
        return m_docCodePage;
    }
    const auto it = m_fonts.find(font);
    if (it != m_fonts.end() && it->second.codePage > 0)
        return it->second.codePage;
    return m_docCodePage;
}

void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    QString text = codepage::decode(m_bytes.constData(), m_bytes.size(), currentCodePage());
    m_bytes.clear();
    // Some code pages (EBCDIC ones, say) decode printable bytes to controls.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch == 0x2029)
            text[i] = QChar::LineSeparator;
        else if ((ch < 0x20 && ch != u'\t') || ch == 0xFFFC || ch == 0xFDD0 || ch == 0xFDD1)
            text.remove(i--, 1);
    }
    switch (m_cur.dest) {
    case Dest::Text:
        appendText(text);
        break;
    case Dest::ListText:
        if (m_listText.size() < 64)
            m_listText += text.left(64);
        break;
    case Dest::FontTable:
        if (m_fontName.size() < 256)
            m_fontName += text.left(256);
        break;
    case Dest::FieldInst:
        appendText(text);
        break;
    default:
        break;
    }
}

void Reader::appendText(const QString& text)
{
    if (m_cur.dest == Dest::ListText) {
        if (m_listText.size() < 64)
            m_listText += text.left(64);
        return;
    }
    if (m_cur.dest == Dest::FieldInst) {
        if (m_fieldInst.size() < 4096)
            m_fieldInst += text.left(4096);
        return;
    }
    if (m_cur.dest != Dest::Text || m_cur.ch.hidden || text.isEmpty())
        return;
    if (m_pendingCellTab) {
        m_pendingCellTab = false;
        appendText(QStringLiteral("\t"));
    }
    if (!(m_runProps == m_cur.ch)) {
        closeRun();
        m_runProps = m_cur.ch;
    }
    m_runText += text;
}

void Reader::appendChar(char16_t ch)
{
    // Characters QTextDocument gives a meaning of its own (block and frame
    // marks, object placeholders) or that are not text at all.
    if ((ch < 0x20 && ch != u'\t') || ch == 0xFFFC || ch == 0xFDD0 || ch == 0xFDD1)
        return;
    if (ch == 0x2029)
        ch = QChar::LineSeparator;
    flushBytes();
    if (m_cur.dest == Dest::FontTable) {
        if (m_fontName.size() < 256)
            m_fontName += QChar(ch);
        return;
    }
    appendText(QString(QChar(ch)));
}

void Reader::closeRun()
{
    if (m_runText.isEmpty())
        return;
    Run run;
    run.props = m_runProps;
    run.text = std::move(m_runText);
    m_runText = QString();
    m_runs.push_back(std::move(run));
}

void Reader::appendImage(const QString& name, qreal w, qreal h)
{
    if (m_cur.ch.hidden)
        return;
    if (m_pendingCellTab) {
        m_pendingCellTab = false;
        appendText(QStringLiteral("\t"));
    }
    closeRun();
    Run run;
    run.props = m_cur.ch;
    run.imageName = name;
    run.imageWidth = w;
    run.imageHeight = h;
    m_runs.push_back(std::move(run));
}

void Reader::endParagraph()
{
    flushBytes();
    closeRun();
    m_pendingCellTab = false;
    emitParagraph(m_cur.para);
}

QTextCharFormat Reader::charFormat(const CharProps& p)
{
    for (const auto& [props, format] : m_formats) {
        if (props == p)
            return format;
    }
    QTextCharFormat f;
    if (p.bold)
        f.setFontWeight(QFont::Bold);
    if (p.italic)
        f.setFontItalic(true);
    if (p.underline)
        f.setFontUnderline(true);
    if (p.strike)
        f.setFontStrikeOut(true);
    if (p.vert > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (p.vert < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    const auto font = m_fonts.find(p.font);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        f.setFontFamilies(QStringList{font->second.name});
    if (p.halfPoints > 0)
        f.setFontPointSize(p.halfPoints / 2.0);
    if (p.fg > 0 && p.fg < static_cast<int>(m_colors.size()) && m_colors[p.fg].isValid())
        f.setForeground(m_colors[p.fg]);
    if (p.bg > 0 && p.bg < static_cast<int>(m_colors.size()) && m_colors[p.bg].isValid())
        f.setBackground(m_colors[p.bg]);
    if (p.link >= 0 && p.link < m_links.size()) {
        f.setAnchor(true);
        f.setAnchorHref(m_links[p.link]);
    }
    if (m_formats.size() >= 64)
        m_formats.erase(m_formats.begin());
    m_formats.emplace_back(p, f);
    return f;
}

QTextList* Reader::listFor(const ParaProps& para)
{
    ListKind kind = ListKind::None;
    int level = 1;
    int key = 0;
    auto guess = [this] {
        for (QChar c : std::as_const(m_listText)) {
            if (c.isDigit())
                return ListKind::Decimal;
        }
        return ListKind::Bullet;
    };
    if (para.ls > 0) {
        key = para.ls;
        level = para.ilvl + 1;
        bool resolved = false;
        const auto ov = m_overrides.find(para.ls);
        const auto def = ov == m_overrides.end() ? m_listById.end() : m_listById.find(ov->second);
        if (def != m_listById.end()) {
            const std::vector<int>& nfc = m_listDefs[def->second].nfc;
            if (para.ilvl < static_cast<int>(nfc.size())) {
                kind = kindFromNfc(nfc[para.ilvl]);
                resolved = true;
            }
        }
        if (!resolved)
            kind = guess();
    } else if (para.pnKind != ListKind::None) {
        kind = para.pnKind;
        level = para.pnLevel > 0 ? para.pnLevel : std::clamp((para.li + 360) / 720, 1, 9);
    } else if (m_sawListText && !m_listText.trimmed().isEmpty()) {
        kind = guess();
        level = std::clamp((para.li + 360) / 720, 1, 9);
    }
    if (kind == ListKind::None) {
        // A plain paragraph ends the old-style lists; \ls lists continue.
        for (auto it = m_lists.begin(); it != m_lists.end();)
            it = it->first.first == 0 ? m_lists.erase(it) : std::next(it);
        return nullptr;
    }
    // Deeper levels of the same list restart after this item.
    for (auto it = m_lists.begin(); it != m_lists.end();)
        it = (it->first.first == key && it->first.second > level) ? m_lists.erase(it) : std::next(it);
    const auto found = m_lists.find({key, level});
    if (found != m_lists.end() && found->second.first == kind) {
        found->second.second->add(m_cursor.block());
        return found->second.second;
    }
    QTextListFormat lf;
    lf.setStyle(listStyle(kind));
    lf.setIndent(level);
    QTextList* list = m_cursor.createList(lf);
    m_lists[{key, level}] = {kind, list};
    return list;
}

void Reader::emitParagraph(const ParaProps& para)
{
    QTextBlockFormat bf;
    switch (para.align) {
    case 1: bf.setAlignment(Qt::AlignHCenter); break;
    case 2: bf.setAlignment(Qt::AlignRight); break;
    case 3: bf.setAlignment(Qt::AlignJustify); break;
    default: bf.setAlignment(Qt::AlignLeft); break;
    }
    if (para.ri)
        bf.setRightMargin(twipsToPx(para.ri));
    if (para.sb)
        bf.setTopMargin(twipsToPx(para.sb));
    if (para.sa)
        bf.setBottomMargin(twipsToPx(para.sa));
    if (para.sl > 0 && para.slMult)
        bf.setLineHeight(para.sl * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
    else if (para.sl > 0)
        bf.setLineHeight(twipsToPx(para.sl), QTextBlockFormat::MinimumHeight);
    else if (para.sl < 0)
        bf.setLineHeight(twipsToPx(-para.sl), QTextBlockFormat::FixedHeight);

    const QTextCharFormat blockChar = charFormat(m_cur.ch);
    if (m_firstBlock) {
        m_firstBlock = false;
        m_cursor.setBlockFormat(bf);
        m_cursor.setBlockCharFormat(blockChar);
    } else {
        m_cursor.insertBlock(bf, blockChar);
    }
    if (!listFor(para)) {
        // Outside lists the indents are the paragraph's own.
        if (para.li || para.fi) {
            QTextBlockFormat indented = bf;
            if (para.li)
                indented.setLeftMargin(twipsToPx(para.li));
            if (para.fi)
                indented.setTextIndent(twipsToPx(para.fi));
            m_cursor.setBlockFormat(indented);
        }
    }
    for (const Run& run : m_runs) {
        if (!run.imageName.isEmpty()) {
            QTextImageFormat img;
            img.merge(charFormat(run.props));
            img.setName(run.imageName);
            if (run.imageWidth > 0)
                img.setWidth(run.imageWidth);
            if (run.imageHeight > 0)
                img.setHeight(run.imageHeight);
            m_cursor.insertImage(img);
        } else {
            m_cursor.insertText(run.text, charFormat(run.props));
        }
    }
    m_runs.clear();
    m_listText.clear();
    m_sawListText = false;
}

// \sbasedon: what the style being read leaves unset comes from its base.
void Reader::inheritStyle(const StyleDef& base)
{
    CharProps& c = m_cur.ch;
    c.bold = c.bold || base.ch.bold;
    c.italic = c.italic || base.ch.italic;
    c.underline = c.underline || base.ch.underline;
    c.strike = c.strike || base.ch.strike;
    if (c.vert == 0)
        c.vert = base.ch.vert;
    if (c.font < 0)
        c.font = base.ch.font;
    if (c.halfPoints < 0)
        c.halfPoints = base.ch.halfPoints;
    if (c.fg == 0)
        c.fg = base.ch.fg;
    if (c.bg == 0)
        c.bg = base.ch.bg;
    ParaProps& p = m_cur.para;
    if (p.align == 0)
        p.align = base.para.align;
    for (auto [mine, theirs] : {std::pair{&p.li, base.para.li}, {&p.ri, base.para.ri}, {&p.fi, base.para.fi},
                                {&p.sb, base.para.sb}, {&p.sa, base.para.sa}}) {
        if (*mine == 0)
            *mine = theirs;
    }
    if (p.sl == 0) {
        p.sl = base.para.sl;
        p.slMult = base.para.slMult;
    }
}

// \sN or \csN in the text: the style's formatting, which explicit control
// words after it may override.
void Reader::applyStyle(const std::map<int, StyleDef>& styles, int id, bool withParagraph)
{
    const auto it = styles.find(id);
    if (it == styles.end())
        return;
    const StyleDef& st = it->second;
    CharProps& c = m_cur.ch;
    c.bold = c.bold || st.ch.bold;
    c.italic = c.italic || st.ch.italic;
    c.underline = c.underline || st.ch.underline;
    c.strike = c.strike || st.ch.strike;
    if (st.ch.vert != 0)
        c.vert = st.ch.vert;
    if (st.ch.font >= 0)
        c.font = st.ch.font;
    if (st.ch.halfPoints > 0)
        c.halfPoints = st.ch.halfPoints;
    if (st.ch.fg > 0)
        c.fg = st.ch.fg;
    if (st.ch.bg > 0)
        c.bg = st.ch.bg;
    if (!withParagraph)
        return;
    ParaProps& p = m_cur.para;
    p.align = st.para.align;
    p.li = st.para.li;
    p.ri = st.para.ri;
    p.fi = st.para.fi;
    p.sb = st.para.sb;
    p.sa = st.para.sa;
    p.sl = st.para.sl;
    p.slMult = st.para.slMult;
}

// The target of a HYPERLINK field: its first argument, quoted or not, with
// a "\l" bookmark argument appended as a fragment. -1 for other fields.
int Reader::linkTarget(const QString& instruction)
{
    const QString inst = instruction.trimmed();
    if (!inst.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive))
        return -1;
    QStringList args;
    qsizetype i = 9;
    while (i < inst.size() && args.size() < 4) {
        while (i < inst.size() && inst[i].isSpace())
            ++i;
        if (i >= inst.size())
            break;
        QString arg;
        if (inst[i] == QLatin1Char('"')) {
            const qsizetype end = inst.indexOf(QLatin1Char('"'), i + 1);
            arg = inst.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? inst.size() : end + 1;
        } else {
            const qsizetype start = i;
            while (i < inst.size() && !inst[i].isSpace())
                ++i;
            arg = inst.mid(start, i - start);
        }
        args << arg;
    }
    QString target;
    for (qsizetype k = 0; k < args.size(); ++k) {
        if (args[k] == QLatin1String("\\l") && k + 1 < args.size()) {
            target += QLatin1Char('#') + args[k + 1];
            ++k;
        } else if (args[k].startsWith(QLatin1Char('\\'))) {
            ++k; // a switch with its argument (\o tooltip, \t target frame)
        } else if (target.isEmpty()) {
            target = args[k];
        }
    }
    if (target.isEmpty())
        return -1;
    const auto found = m_linkIndex.constFind(target);
    if (found != m_linkIndex.constEnd())
        return *found;
    if (m_links.size() >= 100000)
        return -1;
    m_links << target;
    m_linkIndex.insert(target, static_cast<int>(m_links.size() - 1));
    return static_cast<int>(m_links.size() - 1);
}

void Reader::commitFont()
{
    flushBytes();
    if (m_fontId >= 0 && !m_fonts.count(m_fontId) && m_fonts.size() < 4096) {
        FontInfo info;
        info.name = m_fontName.trimmed();
        info.codePage = m_fontCpg > 0 ? m_fontCpg : m_fontCharsetPage;
        m_fonts.emplace(m_fontId, std::move(info));
    }
    m_fontId = -1;
    m_fontName.clear();
}

void Reader::commitColor()
{
    if (m_colors.size() < 65536)
        m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
    m_red = m_green = m_blue = 0;
    m_colorSet = false;
}

void Reader::finishPicture()
{
    const PictKind kind = m_pictKind;
    QByteArray data = std::move(m_pict);
    m_pict = QByteArray();
    m_pictKind = PictKind::None;
    if ((kind != PictKind::Png && kind != PictKind::Jpeg) || data.isEmpty())
        return;
    QImage image;
    if (!image.loadFromData(data, kind == PictKind::Png ? "PNG" : "JPEG") || image.isNull())
        return;
    const QString name = QStringLiteral("rtfimage:")
        + QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
    m_doc->addResource(QTextDocument::ImageResource, QUrl(name), image);
    qreal w = 0, h = 0;
    if (m_picwGoal > 0 && m_pichGoal > 0) {
        w = twipsToPx(m_picwGoal) * m_scaleX / 100.0;
        h = twipsToPx(m_pichGoal) * m_scaleY / 100.0;
    } else if (m_scaleX != 100 || m_scaleY != 100) {
        w = image.width() * m_scaleX / 100.0;
        h = image.height() * m_scaleY / 100.0;
    }
    // The parent is the text the picture sits in.
    const State saved = m_cur;
    m_cur = m_stack.back();
    appendImage(name, w, h);
    m_cur = saved;
}

} // namespace

void readInto(const QByteArray& bytes, QTextDocument* doc)
{
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    Reader(bytes, doc).run();
    doc->setUndoRedoEnabled(undo);
}

} // namespace cb::rtf
