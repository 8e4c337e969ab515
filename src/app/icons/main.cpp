// Writes the program's icon as the theme's PNG files at build time:
// cb_icon_files FOLDER SIZE... makes FOLDER/SIZE.png for each size, drawn as
// the window and the tray draw it.
#include "app/AppIcon.h"

#include <QDir>
#include <QString>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: cb_icon_files FOLDER SIZE...\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QString path = folder.filePath(QStringLiteral("%1.png").arg(size));
        if (size <= 0 || !cb::appIconImage(size).save(path, "PNG")) {
            std::fprintf(stderr, "cb_icon_files: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
