#include "richtext/HtmlForm.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <memory>

namespace cb::html {
namespace {

// What a plain clip's base format consists of: font family, size, colour.
struct Base {
    QStringList families;
    double pointSize = 0;
    QColor color;
    bool operator==(const Base&) const = default;
};

Base baseOf(const QTextCharFormat& f)
{
    return {f.fontFamilies().toStringList(), f.fontPointSize(),
            f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color() : QColor()};
}

size_t qHash(const Base& b, size_t seed = 0)
{
    return qHashMulti(seed, b.families.join(QLatin1Char(',')), b.pointSize, b.color.rgba());
}

QTextCharFormat withoutBase(QTextCharFormat f, const Base& base)
{
    if (f.fontFamilies().toStringList() == base.families) {
        f.clearProperty(QTextFormat::FontFamilies);
        f.clearProperty(QTextFormat::FontFamily);
    }
    if (f.fontPointSize() == base.pointSize)
        f.clearProperty(QTextFormat::FontPointSize);
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() == base.color)
        f.clearProperty(QTextFormat::ForegroundBrush);
    return f;
}

} // namespace

QByteArray richForm(const QTextDocument& doc)
{
    return doc.toHtml().toUtf8();
}

QByteArray plainForm(const QTextDocument& doc)
{
    // The base is the format of most characters.
    QHash<Base, qsizetype> share;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            share[baseOf(it.fragment().charFormat())] += it.fragment().length();
    Base base;
    qsizetype most = -1;
    for (auto it = share.cbegin(); it != share.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            base = it.key();
        }

    const std::unique_ptr<QTextDocument> copy(doc.clone());
    QTextCursor cursor(copy.get());
    for (QTextBlock b = copy->begin(); b.isValid(); b = b.next()) {
        cursor.setPosition(b.position());
        cursor.setBlockCharFormat(withoutBase(b.charFormat(), base));
        QList<QTextFragment> fragments;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            fragments << it.fragment();
        for (const QTextFragment& f : fragments) {
            cursor.setPosition(f.position());
            cursor.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(withoutBase(f.charFormat(), base));
        }
    }
    // The writer leaves out what equals the document's default font and puts
    // that font on the body: with the base as the default, only formats that
    // differ from it are written, and the body's style goes.
    QFont font = copy->defaultFont();
    if (!base.families.isEmpty())
        font.setFamilies(base.families);
    if (base.pointSize > 0)
        font.setPointSizeF(base.pointSize);
    copy->setDefaultFont(font);
    QString out = copy->toHtml();
    static const QRegularExpression bodyStyle(QStringLiteral("<body style=\"[^\"]*\">"));
    out.replace(bodyStyle, QStringLiteral("<body>"));
    return out.toUtf8();
}

} // namespace cb::html
