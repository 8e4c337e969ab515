#include "viewer/WelcomePage.h"

#include "install/InstallLayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QFile>
#include <QSaveFile>

namespace cb {

namespace {

// The user guide as installed with the program, or empty.
QString installedGuide()
{
    const QFileInfo guide(helpGuideFile(QCoreApplication::applicationDirPath()));
    return guide.isFile() ? QUrl::fromLocalFile(guide.absoluteFilePath()).toString() : QString();
}

// A page written by an earlier version, whose links led nowhere.
bool hasPlaceholderLinks(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.size() < 64 * 1024 && f.readAll().contains("example.org/");
}

} // namespace

QString welcomePageHtml()
{
    const QString face = QStringLiteral("Arial, Helvetica, Liberation Sans, DejaVu Sans, sans-serif");
    // Only pages that exist: the user guide's sections when it is installed.
    const QString guide = installedGuide();
    auto item = [&guide](const char* anchor, const char* text) {
        const QString t = QString::fromLatin1(text);
        return guide.isEmpty() ? QStringLiteral("<li>%1</li>\n").arg(t)
                               : QStringLiteral("<li><a href=\"%1#%2\">%3</a></li>\n")
                                     .arg(guide, QString::fromLatin1(anchor), t);
    };
    return QStringLiteral("<html><head><meta charset=\"utf-8\"><title>Welcome to Cuttlebox</title></head><body>\n"
                          "<h1><font face=\"%1\" color=\"navy\">Welcome to Cuttlebox</font></h1>\n"
                          "<p><font face=\"%1\" size=\"2\">Thank you for choosing Cuttlebox, the clipboard history "
                          "that keeps everything you copy at hand.</font></p>\n<ul>")
               .arg(face)
        + item("10", "Cuttlebox user guide") + item("capture", "How clips are captured")
        + item("recall", "Bringing clips back") + QStringLiteral("</ul>\n</body></html>\n");
}

QString ensureWelcomePage(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return {};
    const QString path = QDir(dataFolder).filePath(QStringLiteral("index.html"));
    if (QFile::exists(path) && !hasPlaceholderLinks(path))
        return path;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(welcomePageHtml().toUtf8());
    return f.commit() ? path : QString();
}

} // namespace cb
