#include "app/WindowLayout.h"

#include "app/SettingsLoader.h"
#include "store/ClipStore.h"
#include "store/SettingsTable.h"

#include <climits>

namespace cb {

namespace {

std::optional<int> readInt(const ClipStore& store, const QString& key)
{
    const QString v = readSetting(store, key);
    if (v.isEmpty())
        return std::nullopt;
    const qint64 n = settingToInt(key, v);
    if (n < INT_MIN || n > INT_MAX)
        throw SettingConversionError(key, v);
    return int(n);
}

QString colKey(int i) { return QStringLiteral("Col%1").arg(i); }

} // namespace

void LayoutRestore::applyTo(WindowLayout& layout) const
{
    if (height) layout.height = *height;
    if (width) layout.width = *width;
    if (top) layout.top = *top;
    if (left) layout.left = *left;
    if (listHeight) layout.listHeight = *listHeight;
    if (treeWidth) layout.treeWidth = *treeWidth;
    for (int i = 0; i < kLayoutColumns; ++i)
        if (columns[size_t(i)])
            layout.columns[size_t(i)] = *columns[size_t(i)];
}

void readLayout(const ClipStore& store, int savedDesignLeft, LayoutRestore& out)
{
    out = LayoutRestore{};
    out.height = readInt(store, QStringLiteral("Height")).value_or(480);
    out.width = readInt(store, QStringLiteral("Width")).value_or(640);
    out.top = readInt(store, QStringLiteral("Top"));
    out.topAbsent = !out.top.has_value();
    out.left = readInt(store, QStringLiteral("Left")).value_or(savedDesignLeft);
    out.listHeight = readInt(store, QStringLiteral("HSplit")).value_or(kDesignedListHeight);
    out.treeWidth = readInt(store, QStringLiteral("VSplit")).value_or(105);
    for (int i = 0; i < kLayoutColumns; ++i)
        out.columns[size_t(i)] = readInt(store, colKey(i)).value_or(kDefaultColumnWidths[size_t(i)]);
}

void writeLayout(ClipStore& store, const WindowLayout& layout)
{
    auto put = [&](const QString& key, int v) { writeSetting(store, key, QString::number(v)); };
    put(QStringLiteral("Top"), layout.top);
    put(QStringLiteral("Left"), layout.left);
    put(QStringLiteral("Height"), layout.height);
    put(QStringLiteral("Width"), layout.width);
    put(QStringLiteral("HSplit"), layout.listHeight);
    put(QStringLiteral("VSplit"), layout.treeWidth);
    for (int i = 0; i < kLayoutColumns; ++i)
        put(colKey(i), layout.columns[size_t(i)]);
}

} // namespace cb
