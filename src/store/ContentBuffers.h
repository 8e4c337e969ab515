#pragma once
// The hidden text and picture buffers that capture, pasting and merging pass
// content through (EditCache and ImageCache). No widget is needed.
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QStringList>
#include <QTextDocument>
#include <memory>

namespace cb {

// Text content larger than this is not decoded (shown as an empty text).
constexpr qsizetype kMaxTextContentBytes = 64 * 1024 * 1024;

// EditCache: a text document in rich or plain mode.
class TextBuffer {
public:
    TextBuffer();
    QTextDocument& document() { return *m_doc; }
    const QTextDocument& document() const { return *m_doc; }

    bool isRich() const { return m_rich; }
    void setRich(bool rich) { m_rich = rich; }
    void clear();

    // Plain text in the given default font, black. Leaves the mode as it is:
    // a captured "Text" clip is stored as RTF, so call setRich(true) first.
    // CR LF, CR and LF all end a paragraph.
    void setPlainText(const QString& text, const QFont& defaultFont);
    // RTF bytes as read from the clipboard or a file; switches to rich mode.
    // False (buffer empty) when the bytes are not RTF.
    bool setRtf(const QByteArray& rtf);
    // HTML as from the clipboard; switches to rich mode.
    void setHtml(const QString& html);
    // Stored text-like content, by the reading rule (RTF, else BOM text,
    // else UTF-8 when valid, else Windows-1252). Leaves the mode as it is.
    // False (buffer empty) for empty content or content over
    // kMaxTextContentBytes.
    bool loadContent(const QByteArray& bytes);
    // The same reading into another document (one on show), which is far
    // quicker than copying a loaded buffer into it.
    static bool loadInto(QTextDocument& doc, const QByteArray& bytes);

    QString plainText() const;
    // The stored form: RTF in rich mode; in plain mode the text with CR LF
    // line ends as UTF-8 without a byte-order mark.
    QByteArray saveContent() const;
    QByteArray toRtf() const;

private:
    std::unique_ptr<QTextDocument> m_doc;
    bool m_rich = false;
};

// ImageCache: a bitmap or a metafile.
class PictureBuffer {
public:
    enum class Kind { None, Bitmap, Metafile };

    Kind kind() const { return m_kind; }
    bool isEmpty() const { return m_kind == Kind::None; }
    void clear();

    void setBitmap(const QImage& image);
    // A BMP file made elsewhere (see pngToBmp) and its size: kept as the
    // stored form; the image is decoded from it only when asked for.
    void setBitmapFile(const QByteArray& bmp, QSize size);
    // A PNG file the copying program offered, checked (isStorablePng): kept
    // as it is, for storing compressed; decoded only when asked for.
    void setBitmapPng(const QByteArray& png, QSize size);
    // Complete EMF (or placeable WMF) file bytes. False when undrawable.
    bool setMetafile(const QByteArray& emf);
    // Stored content by type: "Bitmap" (BMP or PNG bytes) or "Metafile" (EMF
    // bytes). False (buffer empty) for bytes that are not a sane, whole picture.
    bool loadBitmapContent(const QByteArray& bytes);
    bool loadMetafileContent(const QByteArray& emf) { return setMetafile(emf); }

    QSize size() const;            // pixels
    QImage image() const;          // the bitmap, or the metafile drawn
    QByteArray metafileBytes() const { return m_emf; }
    // The stored form: a complete BMP file (32-bit with alpha when the picture
    // has an alpha channel), or the EMF bytes.
    QByteArray saveContent() const;
    QByteArray toBmp() const;
    QByteArray toPng() const;
    // The stored form of a bitmap: PNG when compressed (the offered bytes
    // when there are any), else a complete BMP file.
    QByteArray bitmapContent(bool compressed) const { return compressed ? toPng() : toBmp(); }

private:
    Kind m_kind = Kind::None;
    mutable QImage m_image;
    QByteArray m_emf;
    QByteArray m_bmp; // set with setBitmapFile; m_image is then made on demand
    QByteArray m_png; // set with setBitmapPng or loaded; likewise
    QSize m_bmpSize;
};

// Draws EMF bytes to an image (through SVG); null image when it cannot (a
// placeable WMF, damaged or oversized files). naturalSize gets the drawing's
// own size; the image is scaled down to at most 4096 pixels a side.
QImage renderMetafile(const QByteArray& emf, QSize* naturalSize = nullptr);

// "Drop Files" content: each path followed by CR LF.
QString dropFilesText(const QStringList& paths);
QStringList dropFilesFromText(const QString& text);

} // namespace cb
