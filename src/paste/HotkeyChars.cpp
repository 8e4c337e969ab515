#include "paste/HotkeyChars.h"

namespace cb {
namespace {

constexpr Qt::KeyboardModifiers kModifiers[] = {
    Qt::ControlModifier | Qt::AltModifier,   // 1 CTRL-ALT
    Qt::ShiftModifier | Qt::AltModifier,     // 2 SHIFT-ALT
    Qt::ControlModifier | Qt::ShiftModifier, // 3 CTRL-SHIFT
    Qt::AltModifier,                         // 4 ALT
    Qt::ControlModifier,                     // 5 CTRL
    Qt::ShiftModifier,                       // 6 SHIFT
};

// Position of a key character in the key list (A-Z 0..25, 0-9 26..35); -1 for
// anything else. Lower-case letters name the same key.
int keyPosition(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 'A' && u <= 'Z')
        return u - 'A';
    if (u >= 'a' && u <= 'z')
        return u - 'a';
    if (u >= '0' && u <= '9')
        return 26 + (u - '0');
    return -1;
}

int qtKeyAt(int keyPos)
{
    return keyPos < 26 ? Qt::Key_A + keyPos : Qt::Key_0 + (keyPos - 26);
}

// "F" + decimal 1 … 12; 0 otherwise.
int functionKeyNumber(const QString& chars)
{
    if (chars.size() < 2 || chars.size() > 3 || chars.at(0) != QLatin1Char('F'))
        return 0;
    int n = 0;
    for (qsizetype i = 1; i < chars.size(); ++i) {
        const char16_t u = chars.at(i).unicode();
        if (u < '0' || u > '9')
            return 0;
        n = n * 10 + (u - '0');
    }
    return n >= 1 && n <= 12 ? n : 0;
}

} // namespace

std::optional<HotkeyChoice> hotkeyChoiceFromChars(const QString& chars)
{
    if (chars.isEmpty())
        return std::nullopt;
    if (chars.size() == 1) {
        const int key = keyPosition(chars.at(0));
        if (key < 0)
            return std::nullopt;
        return HotkeyChoice{0, key};
    }
    if (chars.at(0) == QLatin1Char('F')) {
        const int n = functionKeyNumber(chars);
        if (!n)
            return std::nullopt;
        return HotkeyChoice{n + 5, -1};
    }
    const char16_t digit = chars.at(0).unicode();
    if (digit < '1' || digit > '6')
        return std::nullopt;
    // Only the first two characters count: the dialog writes no longer value.
    const int key = keyPosition(chars.at(1));
    if (key < 0)
        return std::nullopt;
    return HotkeyChoice{int(digit - '1'), key};
}

std::optional<KeyCombo> decodeHotkeyChars(const QString& chars)
{
    const std::optional<HotkeyChoice> choice = hotkeyChoiceFromChars(chars);
    if (!choice)
        return std::nullopt;
    if (choice->combination >= 6)
        return KeyCombo{Qt::NoModifier, Qt::Key_F1 + (choice->combination - 6)};
    return KeyCombo{kModifiers[choice->combination], qtKeyAt(choice->key)};
}

QString HotkeyDisplayText(const QString& chars)
{
    if (chars.isEmpty())
        return {};
    const std::optional<HotkeyChoice> choice = hotkeyChoiceFromChars(chars);
    if (!choice)
        return chars;
    QString text = hotkeyCombinationNames().at(choice->combination) + QLatin1Char('-');
    if (choice->key >= 0)
        text += hotkeyKeyNames().at(choice->key);
    return text;
}

const QStringList& hotkeyCombinationNames()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("CTRL-ALT"), QStringLiteral("SHIFT-ALT"), QStringLiteral("CTRL-SHIFT"),
                      QStringLiteral("ALT"), QStringLiteral("CTRL"), QStringLiteral("SHIFT")};
        for (int i = 1; i <= 12; ++i)
            n << QStringLiteral("F%1").arg(i);
        return n;
    }();
    return names;
}

const QStringList& hotkeyKeyNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (char c = 'A'; c <= 'Z'; ++c)
            n << QString(QLatin1Char(c));
        for (char c = '0'; c <= '9'; ++c)
            n << QString(QLatin1Char(c));
        return n;
    }();
    return names;
}

QString hotkeyCharsFromChoice(int combination, int key)
{
    if (combination >= 6 && combination <= 17)
        return QStringLiteral("F%1").arg(combination - 5);
    if (combination < 0 || combination > 5 || key < 0 || key >= hotkeyKeyNames().size())
        return {};
    return QString::number(combination + 1) + hotkeyKeyNames().at(key);
}

} // namespace cb
