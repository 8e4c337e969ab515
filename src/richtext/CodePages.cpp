#include "richtext/CodePages.h"

#include <QMutex>

#include <array>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>
#include <vector>

namespace cb::codepage {

namespace {

// 0x80..0x9F; the five bytes Windows leaves unassigned stay C1 controls.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

using Table = std::array<char16_t, 256>;

QByteArray iconvName(int codePage)
{
    if (codePage == 10000)
        return "MACINTOSH";
    return "CP" + QByteArray::number(codePage);
}

// Converts with iconv into UTF-16; an undecodable byte becomes U+FFFD and
// decoding goes on after it. Returns false when iconv lacks the page.
bool iconvDecode(const char* data, qsizetype size, int codePage, QString* out)
{
    iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage).constData());
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::vector<char16_t> buf(static_cast<size_t>(size) + 4);
    char* in = const_cast<char*>(data);
    size_t inLeft = static_cast<size_t>(size);
    char* o = reinterpret_cast<char*>(buf.data());
    size_t outLeft = buf.size() * sizeof(char16_t);
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1))
            break;
        if ((errno != EILSEQ && errno != EINVAL) || outLeft < 2)
            break;
        const char16_t repl = 0xFFFD;
        memcpy(o, &repl, 2);
        o += 2;
        outLeft -= 2;
        ++in;
        --inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    iconv_close(cd);
    const size_t produced = (buf.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t);
    *out = QString(reinterpret_cast<const QChar*>(buf.data()), static_cast<qsizetype>(produced));
    return true;
}

// Table of a single-byte page, or null when iconv does not know it.
const Table* singleByteTable(int codePage)
{
    static QMutex mutex;
    static std::map<int, std::unique_ptr<Table>> tables;
    QMutexLocker lock(&mutex);
    auto it = tables.find(codePage);
    if (it != tables.end())
        return it->second.get();
    std::unique_ptr<Table> table;
    iconv_t cd = iconv_open("UTF-16LE", iconvName(codePage).constData());
    if (cd != reinterpret_cast<iconv_t>(-1)) {
        table = std::make_unique<Table>();
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char* ip = &in;
            size_t inLeft = 1;
            char16_t u = 0xFFFD;
            char* op = reinterpret_cast<char*>(&u);
            size_t outLeft = 2;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // CP1255 and CP1258 hold a base letter back for combining marks:
            // the flush call releases it.
            const bool ok = iconv(cd, &ip, &inLeft, &op, &outLeft) != static_cast<size_t>(-1)
                && iconv(cd, nullptr, nullptr, &op, &outLeft) != static_cast<size_t>(-1);
            if (!ok || outLeft != 0)
                u = b < 0x80 ? char16_t(b) : char16_t(0xFFFD);
            (*table)[b] = u;
        }
        iconv_close(cd);
    }
    const Table* result = table.get();
    tables.emplace(codePage, std::move(table));
    return result;
}

} // namespace

int fromCharset(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 254: return 437;
    case 255: return 850;
    default: return 0;
    }
}

bool isDoubleByte(int codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 || codePage == 1361;
}

QString decodeCp1252(const char* data, qsizetype size)
{
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(data[i]);
        d[i] = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80]) : QChar(b);
    }
    return out;
}

int toCp1252(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == ch && !(ch >= 0x80 && ch < 0xA0))
            return 0x80 + i;
    }
    return -1;
}

QString decode(const char* data, qsizetype size, int codePage)
{
    if (size <= 0)
        return {};
    if (codePage == 1252 || codePage <= 0)
        return decodeCp1252(data, size);
    if (codePage == 65001)
        return QString::fromUtf8(data, size);
    if (isDoubleByte(codePage)) {
        QString out;
        if (iconvDecode(data, size, codePage, &out))
            return out;
        return decodeCp1252(data, size);
    }
    const Table* table = singleByteTable(codePage);
    if (!table)
        return decodeCp1252(data, size);
    QString out(size, Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < size; ++i)
        d[i] = QChar((*table)[static_cast<unsigned char>(data[i])]);
    return out;
}

} // namespace cb::codepage
