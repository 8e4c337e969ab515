#pragma once
// PNG files written by hand, so that every row filter and every chunk layout
// can be chosen; used by the PNG and capture tests and the PNG fuzzer.
#include <QByteArray>
#include <QList>
#include <QtEndian>

#include <libdeflate.h>

#include <cstdlib>
#include <random>

namespace pngtest {

inline QByteArray chunk(const char* type, const QByteArray& body)
{
    QByteArray out(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(body.size()), out.data());
    QByteArray typed = QByteArray(type, 4) + body;
    out += typed;
    QByteArray crc(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(libdeflate_crc32(0, typed.constData(), size_t(typed.size()))), crc.data());
    return out + crc;
}

inline QByteArray ihdr(quint32 w, quint32 h, int depth, int color, int interlace = 0)
{
    QByteArray b(13, '\0');
    qToBigEndian<quint32>(w, b.data());
    qToBigEndian<quint32>(h, b.data() + 4);
    b[8] = char(depth);
    b[9] = char(color);
    b[12] = char(interlace);
    return chunk("IHDR", b);
}

inline QByteArray zlib(const QByteArray& raw)
{
    libdeflate_compressor* c = libdeflate_alloc_compressor(6);
    QByteArray out(qsizetype(libdeflate_zlib_compress_bound(c, size_t(raw.size()))), Qt::Uninitialized);
    out.resize(qsizetype(libdeflate_zlib_compress(c, raw.constData(), size_t(raw.size()), out.data(),
                                                  size_t(out.size()))));
    libdeflate_free_compressor(c);
    return out;
}

inline int paeth(int a, int b, int c)
{
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
}

// Rows of raw pixels (channels bytes each), filtered with filterOf(row).
inline QByteArray filtered(const QList<QByteArray>& rows, int channels, int (*filterOf)(int))
{
    QByteArray out;
    QByteArray prev(rows.value(0).size(), '\0');
    for (int y = 0; y < rows.size(); ++y) {
        const QByteArray& row = rows[y];
        const int f = filterOf(y);
        out += char(f);
        for (int i = 0; i < row.size(); ++i) {
            const int left = i >= channels ? quint8(row[i - channels]) : 0;
            const int up = quint8(prev[i]);
            const int upLeft = i >= channels ? quint8(prev[i - channels]) : 0;
            const int predictor = f == 1 ? left : f == 2 ? up : f == 3 ? (left + up) / 2 : f == 4 ? paeth(left, up, upLeft) : 0;
            out += char(quint8(row[i]) - predictor);
        }
        prev = row;
    }
    return out;
}

inline QList<QByteArray> randomRows(int w, int h, int channels, unsigned seed)
{
    std::mt19937 gen(seed);
    QList<QByteArray> rows;
    for (int y = 0; y < h; ++y) {
        QByteArray row(w * channels, Qt::Uninitialized);
        for (char& c : row)
            c = char(gen() & 0xFF);
        rows << row;
    }
    return rows;
}

inline QByteArray signature()
{
    return QByteArray("\x89PNG\r\n\x1a\n", 8);
}

// A whole PNG: IDAT split in pieces of at most idatPiece bytes.
inline QByteArray png(int w, int h, int color, const QByteArray& filteredRows, int idatPiece = 1 << 30,
                      const QByteArray& extraBeforeData = {})
{
    QByteArray out = signature() + ihdr(quint32(w), quint32(h), 8, color) + extraBeforeData;
    const QByteArray z = zlib(filteredRows);
    for (qsizetype at = 0; at < z.size(); at += idatPiece)
        out += chunk("IDAT", z.mid(at, idatPiece));
    return out + chunk("IEND", {});
}

} // namespace pngtest
