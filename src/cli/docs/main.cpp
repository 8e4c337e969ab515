// Writes the man page and the bash completion made from the command table:
// cb_cli_docs MAN_PAGE BASH_COMPLETION
#include "cli/CliOptions.h"

#include <QDateTime>
#include <QSaveFile>

#include <cstdio>
#include <cstdlib>

namespace {

bool write(const char* path, const QString& text)
{
    QSaveFile file(QString::fromLocal8Bit(path));
    if (file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit())
        return true;
    std::fprintf(stderr, "cb_cli_docs: cannot write %s: %s\n", path, qPrintable(file.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: cb_cli_docs MAN_PAGE BASH_COMPLETION\n");
        return 2;
    }
    // Reproducible: the date packagers pin, else today.
    QDateTime when = QDateTime::currentDateTimeUtc();
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"))
        when = QDateTime::fromSecsSinceEpoch(std::atoll(epoch), Qt::UTC);
    const bool ok = write(argv[1], cb::cli::manPage(when.toString(QStringLiteral("yyyy-MM-dd")))) &&
                    write(argv[2], cb::cli::bashCompletion());
    return ok ? 0 : 1;
}
