// The paste picker over a real database file and the simulated desktop: what
// it lists, which row is preselected, which clip is pasted where, and the
// settings it bounds and writes.
#include "paste/PastePicker.h"
#include "paste/PastePickerPlacement.h"
#include "platform/sim/SimDesktop.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Preferences.h"
#include "store/SchemaUpgrade.h"
#include "store/SessionState.h"
#include "store/SettingsTable.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cb;

namespace {

constexpr qint64 kDefaultCat = 2;
constexpr qint64 kTrashCat = 7;

struct PickerWorld {
    QTemporaryDir dir;
    ClipStore store;
    Preferences prefs;
    SessionState session;
    SimDesktop sim;
    PastePicker picker{sim, store, prefs, session};
    WindowId editor = 0;
    QList<qint64> pastedIds;
    QStringList calls;
    std::function<void(TfrmCTRLV&)> whenShown;
    int shown = 0;
    QStringList listed;
    int preselected = -1;

    PickerWorld()
    {
        store.open(dir.filePath(QStringLiteral("cuttlebox.db3")));
        upgradeDatabase(store);
        session.trashCategoryId = kTrashCat;
        session.defaultCategoryId = kDefaultCat;
        session.mainWindow = sim.addWindow(QStringLiteral("Cuttlebox"));
        editor = sim.addWindow(QStringLiteral("Editor"));
        sim.focusWindow(editor);
        picker.setActivationTimeout(50);
        picker.unregisterPickerHotkey = [this] { calls << "unregister"; };
        picker.registerPickerHotkey = [this] { calls << "register"; };
        picker.hideMainWindow = [this] { calls << "hide"; };
        picker.pasteClip = [this](qint64 id) {
            const auto clip = readClip(store, id);
            if (!clip)
                return false;
            pastedIds << id;
            sim.setClipboard({{QStringLiteral("text/plain"), clip->name.toUtf8()}});
            return true;
        };
        QObject::connect(&picker, &PastePicker::pickerShown, [this](TfrmCTRLV* form) {
            ++shown;
            for (int i = 0; i < form->LstClips2->count(); ++i)
                listed << form->LstClips2->item(i)->text();
            preselected = form->selectedRow();
            if (whenShown)
                whenShown(*form);
            else
                form->reject();
        });
    }
    qint64 add(const QString& name, qint64 cat = kDefaultCat, const QString& type = QStringLiteral("Text"),
               const QString& url = {})
    {
        ClipRecord r;
        r.catId = cat;
        r.name = name;
        r.type = type;
        r.url = url;
        r.date = QStringLiteral("01/02/2026 10:00:00");
        return insertClip(store, r, name.toUtf8());
    }
    static void press(TfrmCTRLV& form, int key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(form.LstClips2, &down);
    }
};

TEST(PastePicker, ThreeClipsPreselectTheSecondAndEnterPastesIt)
{
    PickerWorld w;
    w.add(QStringLiteral("oldest"));
    const qint64 second = w.add(QStringLiteral("second"));
    w.add(QStringLiteral("newest"));
    w.whenShown = [](TfrmCTRLV& f) { PickerWorld::press(f, Qt::Key_Return); };
    w.picker.run();
    EXPECT_EQ(w.listed, (QStringList{"newest", "second", "oldest"}));
    EXPECT_EQ(w.preselected, 1);
    EXPECT_EQ(w.pastedIds, QList<qint64>{second});
    EXPECT_EQ(w.sim.windowText(w.editor), QStringLiteral("second"));
    EXPECT_EQ(w.sim.foregroundWindow(), w.editor);
    EXPECT_EQ(w.calls, (QStringList{"unregister", "hide", "register"}));
    EXPECT_FALSE(w.picker.isOpen());
}

TEST(PastePicker, OneClipStaysSelectedAndIsPasted)
{
    PickerWorld w;
    const qint64 only = w.add(QStringLiteral("only"));
    w.whenShown = [](TfrmCTRLV& f) { PickerWorld::press(f, Qt::Key_Enter); };
    w.picker.run();
    EXPECT_EQ(w.preselected, 0);
    EXPECT_EQ(w.pastedIds, QList<qint64>{only});
    EXPECT_EQ(w.sim.windowText(w.editor), QStringLiteral("only"));
}

TEST(PastePicker, DoubleClickAndMenuEntryAcceptEscCancels)
{
    for (int how = 0; how < 3; ++how) {
        PickerWorld w;
        // The second row, preselected, is the older one.
        const qint64 a = w.add(QStringLiteral("a"));
        w.add(QStringLiteral("b"));
        w.whenShown = [how](TfrmCTRLV& f) {
            if (how == 0)
                emit f.LstClips2->itemDoubleClicked(f.LstClips2->currentItem());
            else if (how == 1)
                f.PasteItem1->trigger();
            else
                PickerWorld::press(f, Qt::Key_Escape);
        };
        w.picker.run();
        EXPECT_EQ(w.pastedIds, how < 2 ? QList<qint64>{a} : QList<qint64>{}) << how;
    }
}

TEST(PastePicker, TrashClipsOnlyWithShowTrash)
{
    PickerWorld w;
    w.add(QStringLiteral("kept"));
    w.add(QStringLiteral("binned"), kTrashCat);
    w.picker.run();
    EXPECT_EQ(w.listed, QStringList{"kept"});

    writeSetting(w.store, QStringLiteral("ShowTrash"), QStringLiteral("1"));
    w.listed.clear();
    w.picker.run();
    EXPECT_EQ(w.listed, (QStringList{"binned", "kept"}));
}

TEST(PastePicker, OurMainWindowInFrontGetsAPlainCtrlV)
{
    PickerWorld w;
    w.add(QStringLiteral("clip"));
    w.sim.focusWindow(w.session.mainWindow);
    w.sim.clearKeyLog();
    w.picker.run();
    EXPECT_EQ(w.shown, 0);
    EXPECT_EQ(w.sim.keyLogText(), QStringLiteral("+Ctrl +V -V -Ctrl"));
    EXPECT_EQ(w.calls, (QStringList{"unregister", "register"}));
    EXPECT_TRUE(w.pastedIds.isEmpty());
}

TEST(PastePicker, NoClipsNoPickerAndTheDesignedSizeIsStored)
{
    PickerWorld w;
    writeSetting(w.store, QStringLiteral("PPWidth"), QStringLiteral("500"));
    writeSetting(w.store, QStringLiteral("PPHeight"), QStringLiteral("400"));
    w.sim.clearKeyLog();
    w.picker.run();
    EXPECT_EQ(w.shown, 0);
    EXPECT_EQ(w.sim.keyLogText(), QString());
    EXPECT_EQ(readSetting(w.store, QStringLiteral("PPWidth")), QStringLiteral("263"));
    EXPECT_EQ(readSetting(w.store, QStringLiteral("PPHeight")), QStringLiteral("119"));
    EXPECT_EQ(w.calls, (QStringList{"unregister", "register"}));
}

TEST(PastePicker, TheClipPickedIsPastedEvenWhenNewClipsArrive)
{
    PickerWorld w;
    w.add(QStringLiteral("a"));
    const qint64 b = w.add(QStringLiteral("b"));
    w.add(QStringLiteral("c"));
    w.whenShown = [&](TfrmCTRLV& f) {
        // Captured while the picker is open: row 2 now holds "c".
        w.add(QStringLiteral("d"));
        PickerWorld::press(f, Qt::Key_Return);
    };
    w.picker.run();
    EXPECT_EQ(w.pastedIds, QList<qint64>{b});
    EXPECT_EQ(w.sim.windowText(w.editor), QStringLiteral("b"));
}

TEST(PastePicker, AClipDeletedMeanwhileIsPastedNowhere)
{
    PickerWorld w;
    w.add(QStringLiteral("a"));
    const qint64 b = w.add(QStringLiteral("b"));
    w.add(QStringLiteral("c"));
    w.whenShown = [&](TfrmCTRLV& f) {
        deleteClip(w.store, b);
        PickerWorld::press(f, Qt::Key_Return);
    };
    w.sim.clearKeyLog();
    w.picker.run();
    EXPECT_TRUE(w.pastedIds.isEmpty());
    EXPECT_EQ(w.sim.keyLogText(), QString());
}

TEST(PastePicker, AnotherApplicationBecomingActiveCancels)
{
    PickerWorld w;
    w.add(QStringLiteral("a"));
    w.add(QStringLiteral("b"));
    w.whenShown = [](TfrmCTRLV& f) { f.applicationDeactivated(); };
    w.sim.clearKeyLog();
    w.picker.run();
    EXPECT_TRUE(w.pastedIds.isEmpty());
    EXPECT_EQ(w.sim.keyLogText(), QString());
}

TEST(PastePicker, TheUsersWindowGoneMeansNoPaste)
{
    PickerWorld w;
    const qint64 a = w.add(QStringLiteral("a"));
    w.whenShown = [&](TfrmCTRLV& f) {
        w.sim.removeWindow(w.editor);
        PickerWorld::press(f, Qt::Key_Return);
    };
    w.sim.clearKeyLog();
    w.picker.run();
    EXPECT_EQ(w.pastedIds, QList<qint64>{a}); // on the clipboard all the same
    EXPECT_EQ(w.sim.keyLogText(), QString());
}

TEST(PastePicker, AutoPasteLeavesThePasteToPasteClip)
{
    PickerWorld w;
    w.prefs.autoPaste = true;
    w.add(QStringLiteral("a"));
    w.whenShown = [](TfrmCTRLV& f) { PickerWorld::press(f, Qt::Key_Return); };
    w.sim.clearKeyLog();
    w.picker.run();
    EXPECT_EQ(w.pastedIds.size(), 1);
    EXPECT_EQ(w.sim.keyLogText(), QString());
}

TEST(PastePicker, NumClipsIsBounded)
{
    PickerWorld w;
    for (int i = 0; i < 60; ++i)
        w.add(QStringLiteral("clip %1").arg(i));
    struct Case {
        const char* value;
        int rows;
    } cases[] = {{"", 10}, {"-5", 5}, {"99999", 50}, {"abc", 10}, {"7", 7}, {" 12 ", 12}};
    for (const Case& c : cases) {
        writeSetting(w.store, QStringLiteral("NumClips"), QString::fromUtf8(c.value));
        w.listed.clear();
        w.picker.run();
        EXPECT_EQ(w.listed.size(), c.rows) << c.value;
    }
}

TEST(PastePicker, OpensAtTheCaretInsideTheWorkArea)
{
    struct Case {
        std::optional<QPoint> caret;
        QPoint pointer;
        const char* width;
        const char* height;
        QRect expected;
    } cases[] = {
        {QPoint(100, 200), {}, "", "", QRect(100, 200, 263, 119)},
        {QPoint(1250, 990), {}, "", "", QRect(1280 - 263, 1000 - 119, 263, 119)},  // bottom-right corner
        {QPoint(-40, -10), {}, "", "", QRect(0, 0, 263, 119)},                      // off the top-left
        {std::nullopt, QPoint(300, 400), "", "", QRect(300, 400, 263, 119)},        // no caret: the pointer
        {QPoint(10, 10), {}, "99999", "99999", QRect(0, 0, 1280, 1000)},            // at most the screen
        {QPoint(10, 10), {}, "-5", "abc", QRect(10, 10, 80, 119)},
        {QPoint(1200, 10), {}, "400", "300", QRect(880, 10, 400, 300)},             // the stored size counts
    };
    for (const Case& c : cases) {
        PickerWorld w;
        w.add(QStringLiteral("a"));
        w.sim.setCaret(c.caret);
        w.sim.setPointer(c.pointer);
        w.sim.setWorkArea(QRect(0, 0, 1280, 1000));
        writeSetting(w.store, QStringLiteral("PPWidth"), QString::fromUtf8(c.width));
        writeSetting(w.store, QStringLiteral("PPHeight"), QString::fromUtf8(c.height));
        QRect got;
        QSize minimum;
        w.whenShown = [&](TfrmCTRLV& f) {
            got = f.geometry();
            minimum = f.minimumPickerSize();
            f.reject();
        };
        w.picker.run();
        QRect expected = c.expected;
        if (QString::fromUtf8(c.width) == QStringLiteral("-5"))
            expected.setWidth(minimum.width());
        EXPECT_EQ(got, expected) << c.width << " " << c.height;
    }
}

TEST(PickerPlacement, BoundsAndIcons)
{
    EXPECT_EQ(pickerClipCount(QString()), 10);
    EXPECT_EQ(pickerClipCount(QStringLiteral("4")), 5);
    EXPECT_EQ(pickerClipCount(QStringLiteral("51")), 50);

    const QRect area(0, 0, 1280, 1000);
    EXPECT_EQ(pickerSize({}, {}, {263, 119}, {80, 30}, area), QSize(263, 119));
    EXPECT_EQ(pickerSize(QStringLiteral("0"), QStringLiteral("0"), {263, 119}, {80, 30}, area), QSize(80, 30));
    // The work area on a second monitor and a taskbar at the top.
    const QRect right(1280, 30, 1024, 738);
    EXPECT_EQ(placePicker({2290, 10}, {263, 119}, right), QPoint(2304 - 263, 30));
    EXPECT_EQ(placePicker({1300, 760}, {263, 119}, right), QPoint(1300, 768 - 119));

    struct Icon {
        const char* type;
        const char* url;
        int index;
    } icons[] = {{"Text", "", 0},   {"RTF", "", 0},         {"Bitmap", "", 1},         {" Bitmap ", "", 1},
                 {"Drop Files", "", 3}, {"Metafile", "", 4}, {"Bitmap", "http://x", 2}, {"Text", "  ", 0},
                 {"Unknown", "", 0}};
    for (const Icon& i : icons)
        EXPECT_EQ(pickerIconIndex(QString::fromUtf8(i.type), QString::fromUtf8(i.url)), i.index) << i.type;
}

TEST(PastePicker, WebIconOnABitmapWithAnAddress)
{
    PickerWorld w;
    w.add(QStringLiteral("picture"), kDefaultCat, QStringLiteral("Bitmap"), QStringLiteral("https://example.org/a.png"));
    w.add(QStringLiteral("plain picture"), kDefaultCat, QStringLiteral("Bitmap"));
    QList<qint64> icons;
    w.whenShown = [&](TfrmCTRLV& f) {
        for (int i = 0; i < f.LstClips2->count(); ++i)
            icons << f.LstClips2->item(i)->icon().cacheKey();
        f.resize(320, 160);
        const QImage shot = f.grab().toImage();
        EXPECT_TRUE(cbtest::saveScreenshot(shot, QStringLiteral("picker.png")));
        f.reject();
    };
    w.picker.run();
    ASSERT_EQ(icons.size(), 2);
    EXPECT_EQ(icons[0], pickerIcon(1).cacheKey());
    EXPECT_EQ(icons[1], pickerIcon(2).cacheKey());
    EXPECT_FALSE(pickerIcon(2).isNull());
    // The size the user left it at is kept.
    EXPECT_EQ(readSetting(w.store, QStringLiteral("PPWidth")), QStringLiteral("320"));
}

} // namespace
