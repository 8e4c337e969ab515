#include "output/SaveClip.h"

#include "output/OutputFile.h"
#include "richtext/Rtf.h"
#include "store/ContentBuffers.h"

#include <QBuffer>
#include <QPainter>
#include <QTextDocument>

namespace cb {

QByteArray pictureFileBytes(const PictureBuffer& picture, const QString& path)
{
    if (picture.isEmpty())
        return {};
    if (upperExtension(path) == QLatin1String(".JPG")) {
        const QImage image = picture.image();
        if (image.isNull())
            return {};
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        // JPEG has no alpha: flatten onto white as a bitmap would show it.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            QPainter p(&flat);
            p.drawImage(0, 0, image);
        }
        if (!flat.save(&out, "JPG"))
            return {};
        return jpeg;
    }
    return picture.saveContent();
}

QByteArray textFileBytes(const QTextDocument& doc, const QString& plainText, const QString& path)
{
    if (upperExtension(path) == QLatin1String(".RTF"))
        return rtf::write(doc);
    return crlfUtf8(plainText + QLatin1String("\r\n"));
}

QByteArray textFileBytes(const QTextDocument& doc, const QString& path)
{
    return textFileBytes(doc, doc.toPlainText(), path);
}

} // namespace cb
