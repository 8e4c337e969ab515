// Seeded random damage to PNG files, converted under the sanitizers. Damage
// is made both behind valid checksums (to reach the inflater and the row
// filters) and in the raw bytes (to reach the chunk walk). A conversion must
// be refused or give a whole BMP file. Runs for the given number of seconds
// (default 10), then exits 0.
#include "PngTestImages.h"
#include "store/PngToBmp.h"

#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

int mixed(int y)
{
    return y % 5;
}

QByteArray damagedPng(std::mt19937& gen)
{
    using namespace pngtest;
    const int w = 1 + int(gen() % 70), h = 1 + int(gen() % 70);
    const int color = gen() % 2 ? 6 : 2;
    const int channels = color == 6 ? 4 : 3;
    QByteArray rows = filtered(randomRows(w, h, channels, gen()), channels, mixed);
    for (int i = int(gen() % 4); i > 0; --i)
        rows[gen() % rows.size()] = char(gen());
    QByteArray z = zlib(rows);
    if (gen() % 3 == 0)
        z[gen() % z.size()] = char(gen());
    if (gen() % 5 == 0)
        z.truncate(qsizetype(gen() % z.size()));
    const quint32 hw = gen() % 8 == 0 ? quint32(gen() % 100) : quint32(w);
    const quint32 hh = gen() % 8 == 0 ? quint32(gen() % 100) : quint32(h);
    const int depth = gen() % 10 == 0 ? int(gen() % 17) : 8;
    const int interlace = gen() % 10 == 0 ? 1 : 0;
    QByteArray png = signature() + ihdr(hw, hh, depth, color, interlace);
    const int pieces = 1 + int(gen() % 4);
    const qsizetype piece = z.size() / pieces + 1;
    for (qsizetype at = 0; at < z.size(); at += piece) {
        png += chunk("IDAT", z.mid(at, piece));
        if (gen() % 6 == 0)
            png += chunk(gen() % 2 ? "tEXt" : "pHYs", QByteArray(int(gen() % 12), char(gen())));
    }
    png += chunk("IEND", {});
    // Raw damage: checksums, lengths, truncation.
    for (int i = gen() % 4 == 0 ? 1 + int(gen() % 3) : 0; i > 0; --i)
        png[gen() % png.size()] = char(gen());
    if (gen() % 6 == 0)
        png.truncate(qsizetype(gen() % png.size()));
    return png;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    std::mt19937 gen(argc > 2 ? unsigned(strtoul(argv[2], nullptr, 10)) : 1216u);
    QElapsedTimer clock;
    clock.start();
    long cases = 0, converted = 0;
    while (clock.elapsed() < seconds * 1000LL) {
        const QByteArray png = damagedPng(gen);
        QSize size;
        const QByteArray bmp = cb::pngToBmp(png, 1'000'000, &size);
        ++cases;
        if (bmp.isEmpty())
            continue;
        ++converted;
        const bool alpha = bmp.size() > 14 && quint8(bmp[14]) == 124;
        const qsizetype stride = alpha ? size.width() * 4 : ((size.width() * 3 + 3) / 4) * 4;
        if (bmp.size() != (alpha ? 138 : 54) + stride * size.height()) {
            std::fprintf(stderr, "case %ld: BMP of %lld bytes for %dx%d\n", cases, (long long)bmp.size(),
                         size.width(), size.height());
            return 1;
        }
    }
    std::printf("%ld damaged PNG files, %ld converted, no fault\n", cases, converted);
    return 0;
}
