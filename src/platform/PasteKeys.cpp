#include "platform/PasteKeys.h"

#include "platform/SendKeys.h"
#include "platform/ShortcutText.h"

#include <QStringList>

namespace cb {

QString defaultPasteKeys()
{
    static const char* const terminals[] = {
        "Gnome-terminal", "gnome-terminal-server", "konsole",  "Xfce4-terminal", "Tilix",
        "Alacritty",      "kitty",                 "Terminator", "mate-terminal", "Lxterminal",
        "qterminal",
    };
    QStringList lines;
    for (const char* t : terminals)
        lines << QString::fromLatin1(t) + QStringLiteral("=Ctrl+Shift+V");
    return lines.join(QStringLiteral("\r\n"));
}

KeyCombo ctrlV()
{
    return KeyCombo{Qt::ControlModifier, Qt::Key_V};
}

KeyCombo pasteKeyForClass(const QString& wmClass, const QString& pasteKeysSetting)
{
    const QString cls = wmClass.trimmed();
    if (cls.isEmpty())
        return ctrlV();
    const QString setting = pasteKeysSetting.trimmed().isEmpty() ? defaultPasteKeys() : pasteKeysSetting;
    for (QString line : setting.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        if (line.left(eq).trimmed().compare(cls, Qt::CaseInsensitive) != 0)
            continue;
        const KeyCombo combo = parseShortcutText(line.mid(eq + 1));
        if (combo.isValid())
            return combo;
    }
    return ctrlV();
}

KeyCombo pasteKeyForWindow(Desktop& desktop, WindowId window, const QString& pasteKeysSetting)
{
    if (!window)
        return ctrlV();
    const std::optional<WindowInfo> info = desktop.windowInfo(window);
    return pasteKeyForClass(info ? info->className : QString(), pasteKeysSetting);
}

bool sendPasteKey(TSendKeys& keys, const KeyCombo& combo)
{
    const KeyCombo c = combo.isValid() ? combo : ctrlV();
    return keys.PostKey(c.key, c.modifiers);
}

} // namespace cb
