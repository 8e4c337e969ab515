// cb_history N DIR [SEED]: writes a history of N clips into DIR/cuttlebox.db3
// (the program's own file; start it with DataDir pointing there, or copy the
// file into the data folder), then checks the file's integrity.
#include "history/HistoryGenerator.h"
#include "store/ClipStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s N DIR [SEED]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // fonts for the pictures' captions

    cb::HistoryOptions options;
    options.clips = std::atoll(argv[1]);
    if (argc > 3)
        options.seed = quint32(std::strtoul(argv[3], nullptr, 10));
    const QString dir = QString::fromLocal8Bit(argv[2]);
    if (options.clips <= 0 || !QDir().mkpath(dir)) {
        std::fprintf(stderr, "cb_history: need a positive count and a usable folder\n");
        return 2;
    }
    const QString path = QDir(dir).filePath(QStringLiteral("cuttlebox.db3"));
    QElapsedTimer t;
    t.start();
    try {
        const cb::HistoryResult r = cb::writeHistory(path, options, [&](qint64 done, qint64 total) {
            if (done == total || done % 100000 == 0)
                std::fprintf(stderr, "\r%lld / %lld clips", static_cast<long long>(done),
                             static_cast<long long>(total));
        });
        std::fprintf(stderr, "\n");
        cb::ClipStore store;
        store.open(path);
        const QString check = store.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        std::printf("%s: %lld clips, %.1f MB of content, default category %lld, Trash %lld, "
                    "%.1f s, integrity_check: %s\n",
                    qPrintable(path), static_cast<long long>(r.clips), r.contentBytes / 1e6,
                    static_cast<long long>(r.defaultCategoryId), static_cast<long long>(r.trashCategoryId),
                    t.elapsed() / 1000.0, qPrintable(check));
        return check == QLatin1String("ok") ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cb_history: %s\n", e.what());
        return 1;
    }
}
