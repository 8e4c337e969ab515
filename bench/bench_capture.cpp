// Capture on a real X server (run under scripts/xsession.sh): from another
// program's clipboard change to the clip committed in the database, and how
// many changes of a fast burst are captured.
//   scripts/xsession.sh build/bench/bench_capture
// The other program is tests/desktop/offer (cb_offer_app); set CB_OFFER_APP
// when it is not in the build tree beside this benchmark.
#include "CaptureParts.h"
#include "capture/CaptureFormats.h"
#include "capture/CaptureLimits.h"
#include "platform/HeapTuning.h"
#include "platform/sim/SimDesktop.h"
#include "platform/x11/X11Desktop.h"
#include "store/ClipRows.h"
#include "store/PictureFormats.h"
#include "store/PngToBmp.h"

#include <QAbstractEventDispatcher>
#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Runs the event loop (sleeping until events arrive) until cond() or timeout.
bool spinUntil(const std::function<bool()>& cond, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.start(20);
    while (!cond()) {
        if (deadline.hasExpired())
            return cond();
        QCoreApplication::eventDispatcher()->processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

QString offerApp()
{
    const QString env = qEnvironmentVariable("CB_OFFER_APP");
    if (!env.isEmpty())
        return env;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/desktop/cb_offer_app");
}

// Our side: the desktop, a fresh database and the capture cycle.
template <typename DesktopT = cb::X11Desktop>
struct Rig : cbtest::CaptureParts {
    DesktopT desktop;
    int captured = 0;
    qint64 capturedAtNs = 0;

    Rig()
    {
        cb::keepLargeBlocksForReuse(); // as the program does at start
        openStore();
        startCycle(desktop);
        QObject::connect(cycle.get(), &cb::CaptureCycle::clipCaptured, [this](qint64) {
            capturedAtNs = monotonicNs();
            ++captured;
        });
    }
    ~Rig() { cycle.reset(); } // before the desktop it listens to
    qint64 countLike(const QString& prefix) const
    {
        return store.scalar(QStringLiteral("SELECT COUNT(DISTINCT Name) FROM CLIPDATA WHERE Name LIKE ?"),
                            {prefix + QLatin1Char('%')}).toLongLong();
    }
};

struct Helper {
    QProcess process;
    QByteArray output;

    bool start(const QStringList& args)
    {
        process.start(offerApp(), args);
        return process.waitForStarted(5000);
    }
    // Waits for a line starting with word; returns its rest.
    std::optional<QByteArray> line(const QByteArray& word, int timeoutMs)
    {
        std::optional<QByteArray> found;
        spinUntil([&] {
            output += process.readAllStandardOutput();
            const qsizetype at = output.indexOf(word);
            if (at < 0)
                return process.state() == QProcess::NotRunning;
            const qsizetype nl = output.indexOf('\n', at);
            if (nl < 0)
                return false;
            found = output.mid(at + word.size(), nl - at - word.size()).trimmed();
            output.remove(0, nl + 1);
            return true;
        }, timeoutMs);
        return found;
    }
    ~Helper()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill(); // by its own PID
            process.waitForFinished(2000);
        }
    }
};

using Formats = QList<QPair<QString, QByteArray>>;

// afterQuiet: the heap is handed back before each change, as the program
// does after a quiet minute, so each capture starts on fresh memory.
void latency(benchmark::State& state, const Formats& formats, int samples, bool afterQuiet = false)
{
    Rig<> rig;
    if (!rig.desktop.isAvailable()) {
        state.SkipWithError("no X display (run under scripts/xsession.sh)");
        return;
    }
    QStringList args{QStringLiteral("--series")};
    int n = 0;
    for (const auto& f : formats) {
        const QString file = rig.dir.filePath(QStringLiteral("format%1").arg(n++));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(f.second);
        out.close();
        args << f.first << file;
    }
    Helper helper;
    if (!helper.start(args) || !helper.line("READY", 5000)) {
        state.SkipWithError("cb_offer_app did not start");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        ms.clear();
        for (int i = 0; i < samples; ++i) {
            const int before = rig.captured;
            if (afterQuiet)
                cb::releaseUnusedHeap();
            helper.process.write("\n");
            const auto set = helper.line("SET ", 5000);
            if (!set || !spinUntil([&] { return rig.captured > before; }, 5000)) {
                state.SkipWithError("change not captured");
                return;
            }
            ms.push_back(double(rig.capturedAtNs - set->toLongLong()) / 1e6);
        }
    }
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, size_t(ms.size() * 0.95))];
    state.counters["max_ms"] = ms.back();
    state.counters["samples"] = double(ms.size());
}

QByteArray text1k()
{
    QByteArray t = "Sample @N@: ";
    while (t.size() < 1024)
        t += "the quick brown fox jumps over the lazy dog. ";
    return t.left(1024);
}

Formats rtf100k()
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs20 Document @N@\\par ";
    QByteArray plain = "Document @N@\n";
    int para = 0;
    while (rtf.size() < 100 * 1024) {
        const QByteArray words = "Paragraph " + QByteArray::number(++para) +
                                 " with some words in it, a few of them bold and coloured.";
        rtf += "{\\b\\cf1 " + words.left(9) + "}" + words.mid(9) + "\\par ";
        plain += words + "\n";
    }
    rtf += "}";
    return {{QStringLiteral("text/rtf"), rtf}, {QStringLiteral("text/plain"), plain}};
}

QByteArray picture1080p()
{
    QImage img(1920, 1080, QImage::Format_RGB32);
    quint32 seed = 12345;
    for (int y = 0; y < img.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 28);
            line[x] = qRgb((x * 255 / 1920 + noise) & 0xFF, (y * 255 / 1080) & 0xFF, ((x + y) / 12 + noise) & 0xFF);
        }
    }
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

void BM_ChangeToClip_Text1KB(benchmark::State& state)
{
    latency(state, {{QStringLiteral("text/plain"), text1k()}}, 100);
}
void BM_ChangeToClip_Rtf100KB(benchmark::State& state) { latency(state, rtf100k(), 40); }
void BM_ChangeToClip_Picture1920x1080(benchmark::State& state)
{
    latency(state, {{QStringLiteral("image/png"), picture1080p()}}, 30);
}

void BM_ChangeToClip_Picture1920x1080AfterQuiet(benchmark::State& state)
{
    latency(state, {{QStringLiteral("image/png"), picture1080p()}}, 15, true);
}

void BM_BurstLoss(benchmark::State& state)
{
    const int intervalMs = int(state.range(0));
    const int count = 1000;
    Rig<> rig;
    if (!rig.desktop.isAvailable()) {
        state.SkipWithError("no X display (run under scripts/xsession.sh)");
        return;
    }
    const QString prefix = QStringLiteral("burst%1ms-").arg(intervalMs);
    for (auto _ : state) {
        Helper helper;
        if (!helper.start({QStringLiteral("--burst"), QString::number(count), QString::number(intervalMs), prefix})) {
            state.SkipWithError("cb_offer_app did not start");
            return;
        }
        const auto done = helper.line("DONE", count * intervalMs * 4 + 10000);
        // Let the last changes settle: nothing new for a second.
        int seen = -1;
        while (seen != rig.captured) {
            seen = rig.captured;
            spinUntil([] { return false; }, 1000);
        }
        state.counters["burst_ms"] = done ? done->toDouble() : -1;
    }
    const qint64 got = rig.countLike(prefix);
    state.counters["captured"] = double(got);
    state.counters["N"] = count;
    state.counters["captured_pct"] = 100.0 * double(got) / count;
}

// Our own share of a capture, without the X transfer: the same cycle on the
// simulated desktop, whose owner answers at once.
void inProcess(benchmark::State& state, const Formats& formats)
{
    Rig<cb::SimDesktop> rig;
    int n = 0;
    for (auto _ : state) {
        cb::ClipboardFormats offer;
        const QByteArray number = QByteArray::number(n++);
        for (const auto& f : formats) {
            QByteArray data = f.second;
            if (f.first.startsWith(QLatin1String("text/")))
                data.replace("@N@", number);
            offer.append({f.first, data});
        }
        const int before = rig.captured;
        rig.desktop.setExternalClipboard(offer);
        // The cycle runs from the event loop, right after the notice.
        while (rig.captured == before)
            QCoreApplication::processEvents();
    }
}

void BM_InProcess_Text1KB(benchmark::State& state) { inProcess(state, {{QStringLiteral("text/plain"), text1k()}}); }
void BM_InProcess_Rtf100KB(benchmark::State& state) { inProcess(state, rtf100k()); }
void BM_InProcess_Picture1920x1080(benchmark::State& state)
{
    inProcess(state, {{QStringLiteral("image/png"), picture1080p()}});
}

// What a photo-like 1920x1080 picture costs on disk, against the PNG the
// copying program offered, stored compressed (the default) and as BMP.
void BM_PictureStoredBytes(benchmark::State& state)
{
    const QByteArray png = picture1080p();
    Rig<cb::SimDesktop> rig;
    rig.prefs.compressImages = state.range(0) != 0;
    for (auto _ : state) {
        const int before = rig.captured;
        rig.desktop.setExternalClipboard({{QStringLiteral("image/png"), png}});
        while (rig.captured == before)
            QCoreApplication::processEvents();
    }
    const qint64 stored =
        rig.store.scalar(QStringLiteral("SELECT Size FROM CLIPDATA ORDER BY ROWID DESC LIMIT 1")).toLongLong();
    state.counters["offered_KB"] = double(png.size()) / 1024.0;
    state.counters["stored_KB"] = double(stored) / 1024.0;
    state.counters["stored_ratio"] = double(stored) / double(png.size());
}

// The picture path in its stages, to see where the time goes.
void BM_PictureStage_DecodePng(benchmark::State& state)
{
    const QByteArray png = picture1080p();
    for (auto _ : state)
        benchmark::DoNotOptimize(cb::decodeBoundedImage(png, cb::capturelimits::kMaxImagePixels));
}
void BM_PictureStage_EncodeBmp(benchmark::State& state)
{
    const QImage image = *cb::decodeBoundedImage(picture1080p(), cb::capturelimits::kMaxImagePixels);
    for (auto _ : state)
        benchmark::DoNotOptimize(cb::encodeBmp(image));
}
void BM_PictureStage_PngToBmp(benchmark::State& state)
{
    const QByteArray png = picture1080p();
    for (auto _ : state)
        benchmark::DoNotOptimize(cb::pngToBmp(png, cb::capturelimits::kMaxImagePixels));
}
void BM_PictureStage_StoreClip(benchmark::State& state)
{
    QTemporaryDir dir;
    cb::ClipStore store;
    store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
    cb::upgradeDatabase(store);
    const QByteArray bmp = cb::encodeBmp(*cb::decodeBoundedImage(picture1080p(), cb::capturelimits::kMaxImagePixels));
    cb::ClipRecord record;
    record.catId = 2;
    record.name = QStringLiteral("Image 1920 x 1080");
    record.type = QStringLiteral("Bitmap");
    for (auto _ : state)
        cb::insertClip(store, record, bmp);
}

} // namespace

BENCHMARK(BM_InProcess_Text1KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcess_Rtf100KB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcess_Picture1920x1080)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PictureStoredBytes)->Arg(1)->Arg(0)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureStage_DecodePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureStage_EncodeBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureStage_PngToBmp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PictureStage_StoreClip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeToClip_Text1KB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeToClip_Rtf100KB)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeToClip_Picture1920x1080)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeToClip_Picture1920x1080AfterQuiet)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BurstLoss)->Arg(5)->Arg(10)->Arg(50)->Iterations(1)->Unit(benchmark::kMillisecond);
