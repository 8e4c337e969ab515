// cb_offer_app TYPE FILE [TYPE FILE ...]
//   Takes the clipboard offering every TYPE at once with the bytes of its
//   FILE (xclip offers one type per process), prints "READY" and keeps
//   serving until another client takes the clipboard or it is killed.
// cb_offer_app --series TYPE FILE [TYPE FILE ...]
//   For every line read on stdin takes the clipboard afresh with the formats
//   ("@N@" in text/* data replaced by a running number, so each change is
//   new) and prints "SET <CLOCK_MONOTONIC ns>" taken just before.
// cb_offer_app --burst COUNT INTERVAL_MS PREFIX
//   Sets the texts PREFIX0 … PREFIX<COUNT-1> one after another, each held
//   INTERVAL_MS, prints "DONE" and keeps serving the last until killed.
//   A first text ("warm-up") is held for half a second before them: this
//   program answers its very first clipboard request slowly (Qt sets itself
//   up then), which is its own delay, not the reader's.
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

int offer(QApplication& app, const QStringList& args)
{
    auto* mime = new QMimeData;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        QFile f(args.at(i + 1));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(i + 1)));
            return 2;
        }
        mime->setData(args.at(i), f.readAll());
    }
    QClipboard* cb = QGuiApplication::clipboard();
    cb->setMimeData(mime, QClipboard::Clipboard);
    QObject::connect(cb, &QClipboard::dataChanged, &app, [&] {
        if (!cb->ownsClipboard())
            app.quit();
    });
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

int series(QApplication& app, const QStringList& args)
{
    QList<QPair<QString, QByteArray>> formats;
    for (int i = 0; i + 1 < args.size(); i += 2) {
        QFile f(args.at(i + 1));
        if (!f.open(QIODevice::ReadOnly))
            return 2;
        formats.append({args.at(i), f.readAll()});
    }
    int n = 0;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t got = ::read(STDIN_FILENO, buf, sizeof buf);
        if (got <= 0) {
            app.quit();
            return;
        }
        for (ssize_t k = 0; k < got; ++k) {
            if (buf[k] != '\n')
                continue;
            auto* mime = new QMimeData;
            const QByteArray number = QByteArray::number(n++);
            for (const auto& f : std::as_const(formats)) {
                QByteArray data = f.second;
                if (f.first.startsWith(QLatin1String("text/")))
                    data.replace("@N@", number);
                mime->setData(f.first, data);
            }
            const qint64 at = monotonicNs();
            QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
            std::printf("SET %lld\n", static_cast<long long>(at));
            std::fflush(stdout);
        }
    });
    std::printf("READY\n");
    std::fflush(stdout);
    return app.exec();
}

int burst(QApplication& app, int count, int intervalMs, const QString& prefix)
{
    QClipboard* cb = QGuiApplication::clipboard();
    int next = 0;
    QElapsedTimer clock;
    clock.start();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    auto step = [&] {
        if (next >= count) {
            timer.stop();
            std::printf("DONE %lld\n", static_cast<long long>(clock.elapsed()));
            std::fflush(stdout);
            return;
        }
        cb->setText(prefix + QString::number(next++), QClipboard::Clipboard);
    };
    QObject::connect(&timer, &QTimer::timeout, &app, step);
    cb->setText(QStringLiteral("warm-up"), QClipboard::Clipboard);
    QTimer::singleShot(500, &app, [&] {
        clock.start();
        step();
        timer.start(intervalMs);
    });
    return app.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 4 && args.first() == QLatin1String("--burst"))
        return burst(app, args.at(1).toInt(), args.at(2).toInt(), args.at(3));
    if (args.size() >= 3 && args.first() == QLatin1String("--series"))
        return series(app, args.mid(1));
    if (args.isEmpty() || args.size() % 2 != 0) {
        std::fprintf(stderr, "usage: cb_offer_app TYPE FILE [TYPE FILE ...] | --burst COUNT INTERVAL_MS PREFIX\n");
        return 2;
    }
    return offer(app, args);
}
