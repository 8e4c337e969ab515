#include "store/ContentBuffers.h"

#include "richtext/Rtf.h"
#include "richtext/TextDecoding.h"
#include "store/PictureFormats.h"
#include "store/PngToBmp.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextCharFormat>
#include <QTextCursor>

#include <emf2svg.h>

#include <cstdlib>

namespace cb {

namespace {

// Windows line ends would make two paragraphs of each CR LF.
QString normalizedLineEnds(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

void insertPlain(QTextDocument& doc, const QString& text, const QTextCharFormat* format)
{
    QTextCursor cursor(&doc);
    if (format) {
        QTextBlockFormat block;
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(*format);
        cursor.setCharFormat(*format);
        cursor.insertText(normalizedLineEnds(text), *format);
    } else {
        cursor.insertText(normalizedLineEnds(text));
    }
}

} // namespace

// ---------------------------------------------------------------- TextBuffer

TextBuffer::TextBuffer() : m_doc(std::make_unique<QTextDocument>())
{
    m_doc->setUndoRedoEnabled(false);
}

void TextBuffer::clear()
{
    m_doc->clear();
}

void TextBuffer::setPlainText(const QString& text, const QFont& defaultFont)
{
    m_doc->clear();
    m_doc->setDefaultFont(defaultFont);
    QTextCharFormat format;
    format.setFont(defaultFont);
    format.setForeground(QColor(Qt::black));
    insertPlain(*m_doc, text, &format);
}

bool TextBuffer::setRtf(const QByteArray& rtf)
{
    m_doc->clear();
    if (rtf.size() > kMaxTextContentBytes || !rtf::looksLikeRtf(rtf))
        return false;
    if (!rtf::read(rtf, m_doc.get())) {
        m_doc->clear();
        return false;
    }
    m_rich = true;
    return true;
}

void TextBuffer::setHtml(const QString& html)
{
    m_doc->clear();
    m_doc->setHtml(html);
    m_rich = true;
}

bool TextBuffer::loadContent(const QByteArray& bytes)
{
    return loadInto(*m_doc, bytes);
}

bool TextBuffer::loadInto(QTextDocument& doc, const QByteArray& bytes)
{
    doc.clear();
    // Beyond this no clip is text anyone reads; an empty text is shown.
    if (bytes.isEmpty() || bytes.size() > kMaxTextContentBytes)
        return false;
    if (rtf::looksLikeRtf(bytes)) {
        if (rtf::read(bytes, &doc))
            return true;
        doc.clear();
    }
    insertPlain(doc, decodeText(bytes), nullptr);
    return true;
}

QString TextBuffer::plainText() const
{
    return m_doc->toPlainText();
}

QByteArray TextBuffer::toRtf() const
{
    return rtf::write(*m_doc);
}

QByteArray TextBuffer::saveContent() const
{
    if (m_rich)
        return toRtf();
    QString text = m_doc->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return encodeText(text);
}

// ---------------------------------------------------------------- PictureBuffer

void PictureBuffer::clear()
{
    m_kind = Kind::None;
    m_image = QImage();
    m_emf.clear();
    m_bmp.clear();
    m_png.clear();
    m_bmpSize = QSize();
}

void PictureBuffer::setBitmap(const QImage& image)
{
    clear();
    if (image.isNull())
        return;
    m_kind = Kind::Bitmap;
    m_image = image;
}

void PictureBuffer::setBitmapFile(const QByteArray& bmp, QSize size)
{
    clear();
    if (bmp.isEmpty() || size.isEmpty())
        return;
    m_kind = Kind::Bitmap;
    m_bmp = bmp;
    m_bmpSize = size;
}

void PictureBuffer::setBitmapPng(const QByteArray& png, QSize size)
{
    clear();
    if (png.isEmpty() || size.isEmpty())
        return;
    m_kind = Kind::Bitmap;
    m_png = png;
    m_bmpSize = size;
}

bool PictureBuffer::setMetafile(const QByteArray& emf)
{
    clear();
    QImage drawn = renderMetafile(emf);
    if (drawn.isNull())
        return false;
    m_kind = Kind::Metafile;
    m_image = drawn;
    m_emf = emf;
    return true;
}

bool PictureBuffer::loadBitmapContent(const QByteArray& bytes)
{
    clear();
    if (looksLikePng(bytes)) {
        // Compressed content: the size comes from the header, the pixels
        // when the picture is first asked for; an oversized or broken one
        // is refused here, as a BMP would be.
        const QSize size = pngHeaderSize(bytes);
        if (size.isEmpty() || qint64(size.width()) * size.height() > kMaxBitmapPixels)
            return false;
        QImage image;
        if (!image.loadFromData(bytes, "PNG"))
            return false;
        m_kind = Kind::Bitmap;
        m_image = image;
        m_png = bytes;
        m_bmpSize = image.size();
        return true;
    }
    QImage image = decodeBmp(bytes);
    if (image.isNull())
        return false;
    m_kind = Kind::Bitmap;
    m_image = image;
    return true;
}

QSize PictureBuffer::size() const
{
    return m_bmp.isEmpty() && m_png.isEmpty() ? m_image.size() : m_bmpSize;
}

QImage PictureBuffer::image() const
{
    if (m_image.isNull() && !m_bmp.isEmpty())
        m_image = decodeBmp(m_bmp);
    if (m_image.isNull() && !m_png.isEmpty())
        m_image.loadFromData(m_png, "PNG");
    return m_image;
}

QByteArray PictureBuffer::saveContent() const
{
    switch (m_kind) {
    case Kind::Bitmap: return toBmp();
    case Kind::Metafile: return m_emf;
    case Kind::None: break;
    }
    return {};
}

QByteArray PictureBuffer::toBmp() const
{
    if (!m_bmp.isEmpty())
        return m_bmp;
    if (!m_png.isEmpty() && m_image.isNull()) {
        // The usual PNG goes to BMP without a decoded image between them.
        const QByteArray bmp = pngToBmp(m_png, kMaxBitmapPixels);
        if (!bmp.isEmpty())
            return bmp;
    }
    return encodeBmp(image());
}

QByteArray PictureBuffer::toPng() const
{
    if (!m_png.isEmpty())
        return m_png;
    const QImage picture = image();
    if (picture.isNull())
        return {};
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return out;
}

// ---------------------------------------------------------------- metafiles

QImage renderMetafile(const QByteArray& emf, QSize* naturalSize)
{
    if (naturalSize)
        *naturalSize = QSize();
    // The converter is C code that trusts its input: hand it only files whose
    // record chain has been walked and found whole.
    if (!isWellFormedEmf(emf))
        return {};

    generatorOptions options{};
    char emptyNamespace[] = "";
    options.nameSpace = emptyNamespace;
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = 0;
    options.imgHeight = 0;

    char* svg = nullptr;
    size_t svgLength = 0;
    QByteArray input = emf; // the converter takes a non-const buffer
    const int ok = emf2svg(input.data(), size_t(input.size()), &svg, &svgLength, &options);
    QByteArray svgBytes;
    if (svg) {
        if (ok == 1)
            svgBytes = QByteArray(svg, qsizetype(svgLength));
        std::free(svg);
    }
    if (svgBytes.isEmpty())
        return {};

    QSvgRenderer renderer(svgBytes);
    if (!renderer.isValid())
        return {};
    QSize size = renderer.defaultSize();
    if (size.isEmpty())
        size = emfBoundsSize(emf);
    if (size.isEmpty())
        return {};
    if (naturalSize)
        *naturalSize = size;
    const QSize drawn = size.width() > kMaxMetafileSide || size.height() > kMaxMetafileSide
        ? size.scaled(kMaxMetafileSide, kMaxMetafileSide, Qt::KeepAspectRatio)
        : size;
    QImage image(drawn, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(drawn)));
    painter.end();
    return image;
}

// ---------------------------------------------------------------- file lists

QString dropFilesText(const QStringList& paths)
{
    QString out;
    for (const QString& path : paths) {
        out += path;
        out += QLatin1String("\r\n");
    }
    return out;
}

QStringList dropFilesFromText(const QString& text)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r|\u2029|\u2028"));
    QStringList out;
    for (const QString& line : text.split(lineBreak)) {
        if (!line.isEmpty())
            out.append(line);
    }
    return out;
}

} // namespace cb
