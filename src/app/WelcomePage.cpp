#include "app/WelcomePage.h"

#include <QFile>
#include <QSaveFile>

namespace cb {

QString welcomePageHtml()
{
    return QStringLiteral(
        "<html><head><meta charset=\"utf-8\"><title>Welcome to Cuttlebox</title></head><body>\n"
        "<h1><font face=\"Arial\" color=\"navy\">Welcome to Cuttlebox</font></h1>\n"
        "<p><font face=\"Arial\" size=\"2\">Thank you for choosing Cuttlebox, the clipboard history that keeps everything you copy.</font></p>\n"
        "<ul>\n"
        "<li><a href=\"https://cuttlebox.veldra.example/\">The Cuttlebox web site</a></li>\n"
        "<li><a href=\"https://www.veldra.example/\">Veldra</a></li>\n"
        "<li><a href=\"https://www.veldra.example/support/\">Support</a></li>\n"
        "</ul></body></html>\n");
}

bool ensureWelcomePage(const QString& folder)
{
    const QString path = folder + QStringLiteral("/index.html");
    if (QFile::exists(path))
        return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(welcomePageHtml().toUtf8());
    return file.commit();
}

} // namespace cb
