#pragma once
// A real database in a temporary folder, the simulated desktop and the recall
// parts over them, for the paste tests.
#include "paste/ClipPaster.h"
#include "paste/HotkeyManager.h"
#include "platform/sim/SimDesktop.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"

#include <QFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace pastetest {

inline QByteArray rtfOf(const QString& text)
{
    cb::TextBuffer b;
    b.setRich(true);
    b.setPlainText(text, QFont(QStringLiteral("Arial"), 10));
    return b.saveContent();
}

inline QByteArray pngOf(int w, int h, QColor c = Qt::red)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    cb::PictureBuffer p;
    p.setBitmap(img);
    return p.toBmp();
}

struct PasteFixture : ::testing::Test {
    QTemporaryDir dir;
    cb::ClipStore store;
    cb::SimDesktop desktop;
    cb::SessionState session;
    cb::Preferences prefs;
    cb::TextBuffer editCache;
    cb::PictureBuffer imageCache;
    std::unique_ptr<cb::ClipPaster> paster;
    std::unique_ptr<cb::HotkeyManager> hotkeys;
    cb::WindowId mainWindow = 0;

    void SetUp() override
    {
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        cb::upgradeDatabase(store);
        mainWindow = desktop.addWindow(QStringLiteral("Cuttlebox"), QStringLiteral("cuttlebox"));
        session.mainWindow = mainWindow;
        paster = std::make_unique<cb::ClipPaster>(desktop, store, session, prefs, editCache, imageCache);
        paster->sendKeys().setLetEventsRun(true);
        hotkeys = std::make_unique<cb::HotkeyManager>(desktop, store, session, *paster);
    }

    qint64 addClip(const QString& type, const QByteArray& content, const QString& hotkey = {}, int action = 0,
                   const QString& name = QStringLiteral("clip"))
    {
        cb::ClipRecord r;
        r.catId = 1;
        r.name = name;
        r.size = content.size();
        r.date = QStringLiteral("01/02/2026 10:00:00");
        r.type = type;
        r.hotkeyChars = hotkey;
        r.hotkeyAction = action;
        r.hotkeyActionSet = true;
        const qint64 id = cb::insertClip(store, r, content);
        store.exec(QStringLiteral("UPDATE CLIPDATA SET HotkeyChars=?, HotkeyAction=? WHERE ROWID=?"),
                   {hotkey, action, id});
        return id;
    }

    QByteArray clipboard(const QString& mime) const
    {
        return desktop.externalRead(mime).value_or(QByteArray());
    }
};

} // namespace pastetest
