#include "capture/CaptureFormats.h"

#include "capture/CaptureLimits.h"
#include "richtext/TextDecoding.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

namespace cb {

const QStringList& richTextTargets()
{
    static const QStringList t{QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
                               QStringLiteral("text/richtext")};
    return t;
}

const QStringList& plainTextTargets()
{
    static const QStringList t{QStringLiteral("UTF8_STRING"), QStringLiteral("text/plain;charset=utf-8"),
                               QStringLiteral("text/plain"), QStringLiteral("STRING"),
                               QStringLiteral("TEXT")};
    return t;
}

const QStringList& metafileTargets()
{
    static const QStringList t{QStringLiteral("image/x-emf"), QStringLiteral("image/emf")};
    return t;
}

const QStringList& fileListTargets()
{
    static const QStringList t{QStringLiteral("x-special/gnome-copied-files"),
                               QStringLiteral("text/uri-list")};
    return t;
}

QString firstOffered(const QStringList& offered, const QStringList& wanted)
{
    for (const QString& w : wanted)
        for (const QString& o : offered)
            if (o.compare(w, Qt::CaseInsensitive) == 0)
                return o;
    return {};
}

bool offersAny(const QStringList& offered, const QStringList& wanted)
{
    return !firstOffered(offered, wanted).isEmpty();
}

QString bitmapTarget(const QStringList& offered)
{
    const QString png = firstOffered(offered, {QStringLiteral("image/png")});
    if (!png.isEmpty())
        return png;
    for (const QString& o : offered)
        if (o.startsWith(QLatin1String("image/"), Qt::CaseInsensitive) &&
            !metafileTargets().contains(o, Qt::CaseInsensitive))
            return o;
    return {};
}

CapturePath chooseCapturePath(const QStringList& offered)
{
    if (offersAny(offered, richTextTargets()))
        return CapturePath::Rtf;
    const bool text = offersAny(offered, plainTextTargets());
    if (offersAny(offered, {QStringLiteral("x-special/gnome-copied-files")}))
        return CapturePath::DropFiles;
    if (!text) {
        if (offersAny(offered, metafileTargets()))
            return CapturePath::Metafile;
        if (!bitmapTarget(offered).isEmpty())
            return CapturePath::Bitmap;
        if (offersAny(offered, fileListTargets()))
            return CapturePath::DropFiles;
        return CapturePath::None;
    }
    return CapturePath::Text;
}

QString decodeClipboardText(const QByteArray& data, const QString& target)
{
    QString text = target.compare(QLatin1String("STRING"), Qt::CaseInsensitive) == 0
                       ? QString::fromLatin1(data)
                       : decodeText(data);
    text.remove(QChar(0));
    return text;
}

QStringList filePathsFromUriList(const QByteArray& data, int limit, bool* overLimit)
{
    if (overLimit)
        *overLimit = false;
    QStringList paths;
    const QList<QByteArray> lines = data.split('\n');
    bool first = true;
    for (QByteArray line : lines) {
        line = line.trimmed();
        const bool wasFirst = first;
        first = false;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        if (wasFirst && (line == "copy" || line == "cut"))
            continue;
        if (line.contains('\0'))
            return {};
        const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
        if (!url.isValid() || !url.isLocalFile())
            return {};
        const QString path = url.toLocalFile();
        if (path.isEmpty())
            return {};
        if (paths.size() >= limit) {
            if (overLimit)
                *overLimit = true;
            break;
        }
        paths << path;
    }
    return paths;
}

std::optional<QImage> decodeBoundedImage(const QByteArray& data, qint64 maxPixels, bool* tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    QByteArray copy = data; // QBuffer needs a non-const array; shares the data
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(capturelimits::kImageAllocationMb);
    const QSize announced = reader.size();
    const auto over = [&](const QSize& size) {
        const bool is = qint64(size.width()) * size.height() > maxPixels;
        if (is && tooLarge)
            *tooLarge = true;
        return is;
    };
    if (announced.isValid() && over(announced))
        return std::nullopt;
    QImage image = reader.read();
    if (image.isNull() || over(image.size()))
        return std::nullopt;
    return image;
}

} // namespace cb
