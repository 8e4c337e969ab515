#include "platform/CompositorBindings.h"

#include "platform/wayland/VirtualKeyboard.h"

#include <xkbcommon/xkbcommon.h>

namespace cb {
namespace {

QString quoted(const QString& program)
{
    static const QString plain = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789/._-+");
    for (QChar c : program)
        if (!plain.contains(c)) {
            QString q = program;
            q.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
            return QLatin1Char('\'') + q + QLatin1Char('\'');
        }
    return program;
}

} // namespace

QString compositorBinding(Compositor compositor, const KeyCombo& combo, const QString& program,
                          const QString& command)
{
    const quint32 keysym = wayland::keysymForQtKey(combo.key);
    char name[64];
    if (!combo.isValid() || !keysym || xkb_keysym_get_name(keysym, name, sizeof name) <= 0)
        return {};
    const QString key = QString::fromLatin1(name);
    const QString exec = quoted(program) + QStringLiteral(" --command ") + command;
    QStringList mods;
    if (compositor == Compositor::Sway) {
        if (combo.modifiers & Qt::MetaModifier)
            mods << QStringLiteral("Mod4");
        if (combo.modifiers & Qt::ShiftModifier)
            mods << QStringLiteral("Shift");
        if (combo.modifiers & Qt::ControlModifier)
            mods << QStringLiteral("Ctrl");
        if (combo.modifiers & Qt::AltModifier)
            mods << QStringLiteral("Mod1");
        mods << key;
        return QStringLiteral("bindsym --no-repeat ") + mods.join(QLatin1Char('+')) + QStringLiteral(" exec ") + exec;
    }
    if (combo.modifiers & Qt::MetaModifier)
        mods << QStringLiteral("SUPER");
    if (combo.modifiers & Qt::ShiftModifier)
        mods << QStringLiteral("SHIFT");
    if (combo.modifiers & Qt::ControlModifier)
        mods << QStringLiteral("CTRL");
    if (combo.modifiers & Qt::AltModifier)
        mods << QStringLiteral("ALT");
    return QStringLiteral("bind = ") + mods.join(QLatin1Char(' ')) + QStringLiteral(", ") + key
        + QStringLiteral(", exec, ") + exec;
}

} // namespace cb
