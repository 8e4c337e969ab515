#include "viewer/WelcomePage.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace cb {

QString welcomePageHtml()
{
    return QStringLiteral(
        "<html><head><meta charset=\"utf-8\"><title>Welcome to Cuttlebox</title></head><body>\n"
        "<h1><font face=\"Arial, Helvetica, Liberation Sans, DejaVu Sans, sans-serif\" color=\"navy\">Welcome to Cuttlebox</font></h1>\n"
        "<p><font face=\"Arial, Helvetica, Liberation Sans, DejaVu Sans, sans-serif\" size=\"2\">Thank you for choosing Cuttlebox, the clipboard history "
        "that keeps everything you copy at hand.</font></p>\n"
        "<ul><li><a href=\"https://cuttlebox.example.org/\">Cuttlebox web site</a></li>\n"
        "<li><a href=\"https://veldra.example.org/\">Veldra web site</a></li>\n"
        "<li><a href=\"https://veldra.example.org/support/\">Support</a></li></ul>\n"
        "</body></html>\n");
}

QString ensureWelcomePage(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return {};
    const QString path = QDir(dataFolder).filePath(QStringLiteral("index.html"));
    if (QFile::exists(path))
        return path;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(welcomePageHtml().toUtf8());
    return f.commit() ? path : QString();
}

} // namespace cb
