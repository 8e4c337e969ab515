#include "paste/CompositorBindingList.h"

#include "paste/HotkeyChars.h"
#include "platform/ShortcutText.h"
#include "store/ClipStore.h"

namespace cb {

QList<StoredClipHotkey> storedClipHotkeys(ClipStore& store)
{
    QList<StoredClipHotkey> out;
    if (!store.isOpen())
        return out;
    Query q = store.query(QStringLiteral("SELECT HotKeyChars, HotKeyAction, ROWID FROM CLIPDATA "
                                         "WHERE HotKeyChars<>'' ORDER BY ROWID"));
    while (q.next())
        out.append({q.int64(2), q.text(0), int(q.int64(1))});
    return out;
}

QString compositorBindingList(Compositor compositor, const ProgramHotkeyCombos& program,
                              const QList<StoredClipHotkey>& clips, const QString& executable)
{
    QStringList lines;
    auto add = [&](const std::optional<KeyCombo>& combo, const QString& command, const QString& what) {
        if (!combo || !combo->isValid())
            return;
        const QString line = compositorBinding(compositor, *combo, executable, command);
        if (line.isEmpty())
            lines << QStringLiteral("# %1 (%2): this key has no name on the compositor").arg(what, shortcutText(*combo));
        else
            lines << line;
    };
    add(program.picker, QStringLiteral("picker"), QStringLiteral("PastePicker"));
    add(program.openWindow, QStringLiteral("show-window"), QStringLiteral("Open Cuttlebox"));
    add(program.pause, QStringLiteral("toggle-pause"), QStringLiteral("Pause Capture"));
    for (const auto& [combo, what] : {std::pair{program.nextClip, QStringLiteral("Next Clip")},
                                      std::pair{program.previousClip, QStringLiteral("Previous Clip")}})
        if (combo && combo->isValid())
            lines << QStringLiteral("# %1 (%2): not available on Wayland yet").arg(what, shortcutText(*combo));
    for (const StoredClipHotkey& clip : clips) {
        const std::optional<KeyCombo> combo = decodeHotkeyChars(clip.chars);
        // Pasting and typing both paste with the target's paste key here.
        const QString command = clip.action == int(HotkeyAction::ClipboardOnly) ? QStringLiteral("copy")
                                                                                : QStringLiteral("paste");
        add(combo, command + QLatin1Char(' ') + QString::number(clip.clipId),
            QStringLiteral("clip %1").arg(clip.clipId));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace cb
