#include "viewer/TextCase.h"

namespace cb {

namespace {

bool isLowerAscii(char16_t c) { return c >= u'a' && c <= u'z'; }
bool isUpperAscii(char16_t c) { return c >= u'A' && c <= u'Z'; }
constexpr char16_t kCaseBit = 0x20;

} // namespace

QString changeCase(const QString& text, CaseChange change)
{
    QString out = text;
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    const qsizetype n = out.size();
    switch (change) {
    case CaseChange::Upper:
        for (qsizetype i = 0; i < n; ++i)
            if (isLowerAscii(p[i]))
                p[i] = char16_t(p[i] - kCaseBit);
        break;
    case CaseChange::Lower:
        for (qsizetype i = 0; i < n; ++i)
            if (isUpperAscii(p[i]))
                p[i] = char16_t(p[i] + kCaseBit);
        break;
    case CaseChange::Toggle:
        for (qsizetype i = 0; i < n; ++i)
            if (isLowerAscii(p[i]) || isUpperAscii(p[i]))
                p[i] = char16_t(p[i] ^ kCaseBit);
        break;
    case CaseChange::Mixed: {
        // Every run of ASCII letters starts with a capital; anything that is
        // not a-z (after lowering) ends the run, an accented letter too.
        bool inWord = false;
        for (qsizetype i = 0; i < n; ++i) {
            if (isUpperAscii(p[i]))
                p[i] = char16_t(p[i] + kCaseBit);
            if (isLowerAscii(p[i])) {
                if (!inWord)
                    p[i] = char16_t(p[i] - kCaseBit);
                inWord = true;
            } else {
                inWord = false;
            }
        }
        break;
    }
    }
    return out;
}

} // namespace cb
