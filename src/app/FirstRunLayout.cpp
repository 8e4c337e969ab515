#include "app/FirstRunLayout.h"

#include "store/SettingsTable.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <QTime>

#include <algorithm>

namespace cb {

bool layoutStored(const ClipStore& store)
{
    for (const char* key : {"Width", "Height", "Top", "Left", "HSplit", "VSplit"})
        if (!readSetting(store, QString::fromLatin1(key)).isEmpty())
            return true;
    return false;
}

WindowLayout firstRunLayout(const QRect& workArea, const QFontMetrics& fm)
{
    WindowLayout l;
    const QRect area = workArea.isValid() ? workArea : QRect(0, 0, 1024, 768);
    l.width = std::max(640, area.width() * 2 / 3);
    l.height = std::max(480, area.height() * 2 / 3);
    l.width = std::min(l.width, std::max(area.width(), 320));
    l.height = std::min(l.height, std::max(area.height(), 240));
    l.left = area.x() + (area.width() - l.width) / 2;
    l.top = area.y() + (area.height() - l.height) / 2;
    l.treeWidth = std::clamp(l.width / 6, 180, 320);
    l.listHeight = std::max(kDesignedListHeight, l.height * 2 / 5);

    // Each column as wide as the widest thing it shows, plus the cell's margins.
    const int pad = fm.horizontalAdvance(QLatin1Char('M')) * 2;
    auto width = [&](std::initializer_list<QString> samples) {
        int w = 0;
        for (const QString& s : samples)
            w = std::max(w, fm.horizontalAdvance(s));
        return w + pad;
    };
    const QLocale locale;
    const QString date = locale.toString(QDate(2026, 12, 28), QLocale::ShortFormat) + QLatin1Char(' ')
        + locale.toString(QTime(23, 58, 58), QLocale::ShortFormat);
    l.columns[1] = width({QStringLiteral("Size"), QStringLiteral("99999999")});
    l.columns[2] = width({QStringLiteral("Date"), date});
    l.columns[4] = width({QStringLiteral("Type"), QStringLiteral("Drop Files"), QStringLiteral("Metafile")});
    l.columns[6] = width({QStringLiteral("Hotkey"), QStringLiteral("Ctrl+Alt+Shift+F12")});
    // Name, Window and URL share what the window leaves, 2 : 1 : 1.
    const int room = l.width - l.treeWidth - 40 - l.columns[1] - l.columns[2] - l.columns[4] - l.columns[6];
    const int minimum = width({QStringLiteral("Window")});
    l.columns[0] = std::max(minimum, room / 2);
    l.columns[3] = std::max(minimum, room / 4);
    l.columns[5] = std::max(minimum, room / 4);
    return l;
}

} // namespace cb
