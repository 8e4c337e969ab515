#include "RtfTestSupport.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <cmath>

namespace rtftest {

QByteArray fixture(const QString& name)
{
    QFile f(cbtest::dataDir() + "/rtf/" + name);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QStringList fixtureNames()
{
    return QDir(cbtest::dataDir() + "/rtf").entryList({"*.rtf"}, QDir::Files, QDir::Name);
}

QStringList blocks(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        out << b.text();
    return out;
}

static int positionOf(const QTextDocument& doc, const QString& needle)
{
    return static_cast<int>(doc.toRawText().indexOf(needle));
}

QTextCharFormat formatAt(const QTextDocument& doc, const QString& needle)
{
    const int pos = positionOf(doc, needle);
    if (pos < 0)
        return {};
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(pos + 1);
    return c.charFormat();
}

QTextBlockFormat blockFormatAt(const QTextDocument& doc, const QString& needle)
{
    const int pos = positionOf(doc, needle);
    return pos < 0 ? QTextBlockFormat() : doc.findBlock(pos).blockFormat();
}

int listStyleAt(const QTextDocument& doc, const QString& needle)
{
    const int pos = positionOf(doc, needle);
    if (pos < 0)
        return -100;
    QTextList* list = doc.findBlock(pos).textList();
    return list ? static_cast<int>(list->format().style()) : 0;
}

static QString describeChar(const QTextDocument& doc, const QTextCharFormat& f)
{
    const QStringList fam = f.fontFamilies().toStringList();
    const QString family = fam.isEmpty() || fam.first().isEmpty() ? doc.defaultFont().family() : fam.first();
    const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF();
    auto brush = [](const QTextCharFormat& fmt, QTextFormat::Property p) {
        if (!fmt.hasProperty(p) || fmt.brushProperty(p).style() == Qt::NoBrush)
            return QStringLiteral("-");
        return fmt.brushProperty(p).color().name();
    };
    QString s;
    if (f.fontWeight() > QFont::Medium)
        s += "B";
    if (f.fontItalic())
        s += "I";
    if (f.fontUnderline())
        s += "U";
    if (f.fontStrikeOut())
        s += "S";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s += "^";
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s += "_";
    s += QStringLiteral(" %1 %2 fg%3 bg%4").arg(family).arg(size).arg(brush(f, QTextFormat::ForegroundBrush),
                                                                     brush(f, QTextFormat::BackgroundBrush));
    if (f.isAnchor())
        s += " link " + f.anchorHref();
    if (f.isImageFormat()) {
        const QTextImageFormat img = f.toImageFormat();
        s += QStringLiteral(" img %1x%2").arg(std::lround(img.width())).arg(std::lround(img.height()));
    }
    return s;
}

QString describe(const QTextDocument& doc)
{
    QString out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        const QTextBlockFormat bf = b.blockFormat();
        out += QStringLiteral("P align%1 l%2 r%3 fi%4 t%5 b%6 lh%7/%8")
                   .arg(int(bf.alignment() & Qt::AlignHorizontal_Mask))
                   .arg(std::lround(bf.leftMargin()))
                   .arg(std::lround(bf.rightMargin()))
                   .arg(std::lround(bf.textIndent()))
                   .arg(std::lround(bf.topMargin()))
                   .arg(std::lround(bf.bottomMargin()))
                   .arg(std::lround(bf.lineHeight()))
                   .arg(bf.lineHeightType());
        if (QTextList* list = b.textList())
            out += QStringLiteral(" list%1/%2 #%3").arg(int(list->format().style())).arg(list->format().indent())
                       .arg(list->itemNumber(b));
        out += "\n";
        // Neighbouring fragments that differ only in what the codec does not
        // keep count as one run.
        QString runText, runFormat;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QString f = describeChar(doc, frag.charFormat());
            if (f != runFormat && !runText.isEmpty()) {
                out += "  [" + runText + "] " + runFormat + "\n";
                runText.clear();
            }
            runFormat = f;
            runText += frag.text();
        }
        if (!runText.isEmpty())
            out += "  [" + runText + "] " + runFormat + "\n";
    }
    return out;
}

} // namespace rtftest
