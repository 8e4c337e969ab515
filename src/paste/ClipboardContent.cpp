#include "paste/ClipboardContent.h"

#include "richtext/HtmlForm.h"
#include "store/ContentBuffers.h"
#include "store/PngToBmp.h"
#include "store/PictureFormats.h"

#include <QUrl>

namespace cb {
namespace {

std::optional<ClipboardContent> textContent(ClipType type, const QByteArray& content, TextBuffer& editCache)
{
    editCache.setRich(true);
    editCache.clear();
    const bool loaded = editCache.loadContent(content);
    ClipboardContent out;
    out.textLike = true;
    if (loaded) {
        out.plainText = editCache.plainText();
        if (type == ClipType::DropFiles) {
            out.formats = fileListFormats(dropFilesFromText(out.plainText));
        } else {
            // A plain clip's HTML carries no font or colour it never had.
            const QByteArray html = type == ClipType::Text ? html::plainForm(editCache.document())
                                                           : html::richForm(editCache.document());
            out.formats = {{QStringLiteral("text/rtf"), editCache.toRtf()},
                           {QStringLiteral("text/html"), html},
                           {QStringLiteral("text/plain"), out.plainText.toUtf8()}};
        }
    }
    editCache.setRich(false);
    if (out.formats.isEmpty())
        return std::nullopt;
    return out;
}

std::optional<ClipboardContent> bitmapContent(const QByteArray& content, PictureBuffer& imageCache)
{
    // Stored as PNG or as a BMP file: offered in both forms, the stored one
    // as it is.
    if (!imageCache.loadBitmapContent(content))
        return std::nullopt;
    const bool png = looksLikePng(content);
    const QByteArray other = png ? imageCache.toBmp() : imageCache.toPng();
    if (other.isEmpty())
        return std::nullopt;
    ClipboardContent out;
    out.formats = {{QStringLiteral("image/png"), png ? content : other},
                   {QStringLiteral("image/bmp"), png ? other : content}};
    return out;
}

std::optional<ClipboardContent> metafileContent(const QByteArray& content, PictureBuffer& imageCache)
{
    if (!imageCache.loadMetafileContent(content))
        return std::nullopt;
    ClipboardContent out;
    out.formats = {{QStringLiteral("image/x-emf"), content}};
    const QByteArray png = imageCache.toPng();
    if (!png.isEmpty())
        out.formats.append({QStringLiteral("image/png"), png});
    return out;
}

} // namespace

ClipboardFormats fileListFormats(const QStringList& paths)
{
    QByteArray uris, gnome("copy"), plain;
    for (const QString& path : paths) {
        if (path.isEmpty())
            continue;
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
        uris += uri + "\r\n";
        gnome += '\n' + uri;
        if (!plain.isEmpty())
            plain += '\n';
        plain += path.toUtf8();
    }
    if (uris.isEmpty())
        return {};
    return {{QStringLiteral("text/uri-list"), uris},
            {QStringLiteral("x-special/gnome-copied-files"), gnome},
            {QStringLiteral("text/plain"), plain}};
}

std::optional<ClipboardContent> clipboardContentFor(const QString& type, const QByteArray& content,
                                                    TextBuffer& editCache, PictureBuffer& imageCache)
{
    if (content.isEmpty())
        return std::nullopt;
    switch (clipTypeFromName(type.trimmed())) {
    case ClipType::Bitmap: return bitmapContent(content, imageCache);
    case ClipType::Metafile: return metafileContent(content, imageCache);
    case ClipType::Text: return textContent(ClipType::Text, content, editCache);
    case ClipType::Rtf: return textContent(ClipType::Rtf, content, editCache);
    case ClipType::DropFiles: return textContent(ClipType::DropFiles, content, editCache);
    case ClipType::Unknown: break;
    }
    return std::nullopt;
}

} // namespace cb
