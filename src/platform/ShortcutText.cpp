#include "platform/ShortcutText.h"

#include <QKeySequence>

namespace cb {
namespace {

struct Name {
    const char* text;
    int key;
};

// Names we write; the first entry for a key is the written one.
constexpr Name kNames[] = {
    {"BkSp", Qt::Key_Backspace}, {"Tab", Qt::Key_Tab},     {"Esc", Qt::Key_Escape},
    {"Enter", Qt::Key_Return},   {"Space", Qt::Key_Space}, {"PgUp", Qt::Key_PageUp},
    {"PgDn", Qt::Key_PageDown},  {"End", Qt::Key_End},     {"Home", Qt::Key_Home},
    {"Left", Qt::Key_Left},      {"Up", Qt::Key_Up},       {"Right", Qt::Key_Right},
    {"Down", Qt::Key_Down},      {"Ins", Qt::Key_Insert},  {"Del", Qt::Key_Delete},
    // accepted when read
    {"Backspace", Qt::Key_Backspace}, {"Escape", Qt::Key_Escape}, {"Return", Qt::Key_Return},
    {"Enter", Qt::Key_Enter},    {"PageUp", Qt::Key_PageUp},     {"PgDown", Qt::Key_PageDown},
    {"PageDown", Qt::Key_PageDown}, {"Insert", Qt::Key_Insert}, {"Delete", Qt::Key_Delete},
};

int keyFromName(const QString& name)
{
    if (name.isEmpty())
        return 0;
    for (const Name& n : kNames)
        if (name.compare(QLatin1String(n.text), Qt::CaseInsensitive) == 0)
            return n.key;
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        if (c.isLetterOrNumber() || c.isPunct() || c.isSymbol())
            return int(c.unicode());
        return 0;
    }
    if (name.size() <= 3 && name.at(0).toUpper() == QLatin1Char('F')) {
        bool ok = false;
        const int n = name.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= 24 && name.at(1) != QLatin1Char('0'))
            return Qt::Key_F1 + n - 1;
    }
    if (name.contains(QLatin1Char('+')))
        return 0;
    // Any other key Qt has a name for.
    const QKeySequence seq = QKeySequence::fromString(name, QKeySequence::PortableText);
    if (seq.count() == 1 && seq[0].keyboardModifiers() == Qt::NoModifier
        && seq[0].key() != Qt::Key_unknown) {
        const int key = seq[0].key();
        const bool modifierKey = key == Qt::Key_Shift || key == Qt::Key_Control
            || key == Qt::Key_Alt || key == Qt::Key_Meta || key == Qt::Key_AltGr;
        return modifierKey ? 0 : key;
    }
    return 0;
}

} // namespace

KeyCombo parseShortcutText(const QString& text)
{
    QString rest = text.trimmed();
    Qt::KeyboardModifiers mods;
    for (;;) {
        const qsizetype plus = rest.indexOf(QLatin1Char('+'));
        // A "+" at the very end is the plus key itself ("Ctrl++").
        if (plus <= 0 || plus == rest.size() - 1)
            break;
        const QString mod = rest.left(plus).trimmed();
        if (mod.compare(QLatin1String("Shift"), Qt::CaseInsensitive) == 0)
            mods |= Qt::ShiftModifier;
        else if (mod.compare(QLatin1String("Ctrl"), Qt::CaseInsensitive) == 0
                 || mod.compare(QLatin1String("Control"), Qt::CaseInsensitive) == 0)
            mods |= Qt::ControlModifier;
        else if (mod.compare(QLatin1String("Alt"), Qt::CaseInsensitive) == 0)
            mods |= Qt::AltModifier;
        else
            return {};
        rest = rest.mid(plus + 1);
    }
    const int key = keyFromName(rest.trimmed());
    if (!key)
        return {};
    return KeyCombo{mods, key};
}

QString shortcutKeyName(int qtKey)
{
    if (qtKey == 0)
        return {};
    for (const Name& n : kNames)
        if (n.key == qtKey)
            return QLatin1String(n.text);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(qtKey - Qt::Key_F1 + 1);
    if (qtKey < 0x01000000)
        return QString(QChar(char16_t(qtKey))).toUpper();
    return QKeySequence(qtKey).toString(QKeySequence::PortableText);
}

QString shortcutText(const KeyCombo& combo)
{
    if (!combo.isValid())
        return {};
    QString out;
    if (combo.modifiers & Qt::ShiftModifier)
        out += QLatin1String("Shift+");
    if (combo.modifiers & Qt::ControlModifier)
        out += QLatin1String("Ctrl+");
    if (combo.modifiers & Qt::AltModifier)
        out += QLatin1String("Alt+");
    return out + shortcutKeyName(combo.key);
}

} // namespace cb
