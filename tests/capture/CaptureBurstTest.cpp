// Capture with every change read the moment it is noticed (as the X11
// backend does): a burst that arrives while the window is busy is handled
// afterwards in copy order, each change with the content, window and owner
// it had when it was made.
#include "rules/RuleRecord.h"

#include "CaptureFixture.h"

#include <QSignalSpy>

using namespace cb;
using namespace cbtest;

namespace {

class SnapshotCapture : public CaptureFixture {
protected:
    void SetUp() override
    {
        CaptureFixture::SetUp();
        cycle.reset();
        desktop.setTakesSnapshots(true);
        startCycle(desktop, tracker.get());
        cycle->setSoundPlayer({});
        ASSERT_TRUE(cycle->readsAtNotice());
    }
    QStringList names() const
    {
        QStringList out;
        for (const ClipRecord& c : clips())
            out.prepend(c.name); // oldest first
        return out;
    }
};

// What one stored clip holds, for comparing two ways of capturing.
struct Stored {
    QString type, name, window, url, notes;
    QByteArray content;
    bool operator==(const Stored&) const = default;
};

QList<Stored> storedClips(const ClipStore& store, qint64 cat)
{
    QList<Stored> out;
    for (const ClipRecord& c : clipsInCategory(store, cat))
        out.prepend({c.type, c.name, c.window, c.url, c.notes, readClipBlob(store, c.rowId)});
    return out;
}

const QByteArray kRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Bold {\\b words}\\par}";

QList<ClipboardFormats> variedOffers()
{
    const QString url = QStringLiteral("https://example.org/article");
    const QByteArray mozUrl(reinterpret_cast<const char*>(url.utf16()), url.size() * 2);
    return {
        {{"UTF8_STRING", "plain words"}},
        {{"text/rtf", kRtf}, {"UTF8_STRING", "Bold words"}},
        {{"image/png", pngBytes(64, 48)}},
        {{"image/png", pngBytes(8, 8)}, {"text/plain", "pic text"}},
        {{"application/rtf", "{\\rtf1\\ansi only rich\\par}"}},
        {{"text/rtf", "{\\rt garbage"}, {"UTF8_STRING", "fallback"}},
        {{"x-special/gnome-copied-files", "copy\nfile:///tmp/a.txt"}, {"UTF8_STRING", "/tmp/a.txt"}},
        {{"text/uri-list", "https://example.org/\r\n"}, {"text/plain", "a link"}},
        {{"text/html", "<p>Some</p>"}, {"text/x-moz-url-priv", mozUrl}, {"UTF8_STRING", "Some"}},
        {{"text/html", "<b>html only</b>"}},
        {{"UTF8_STRING", "plain words"}}, // a repeat only after the others
        {{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}},
        {{"UTF8_STRING", "https://example.org/x and more"}},
    };
}

} // namespace

TEST_F(SnapshotCapture, SameClipsAsReadingWhenHandled)
{
    // The same offers, one at a time, through a capture that reads when it
    // handles a change: every stored clip is the same.
    CaptureParts live;
    live.openStore();
    SimDesktop liveDesktop;
    liveDesktop.focusWindow(liveDesktop.addWindow(QStringLiteral("notes.txt - Editor")));
    live.startCycle(liveDesktop);
    ASSERT_FALSE(live.cycle->readsAtNotice());
    for (const ClipboardFormats& offer : variedOffers()) {
        liveDesktop.setExternalClipboard(offer);
        ASSERT_TRUE(waitFor([&] { return live.cycle->isIdle(); }));
        desktop.setExternalClipboard(offer);
        settle();
    }
    const QList<Stored> expected = storedClips(live.store, kDefaultCat);
    ASSERT_EQ(expected.size(), 11);
    EXPECT_EQ(storedClips(store, kDefaultCat), expected);
}

TEST_F(SnapshotCapture, BurstWhileBusyIsStoredCompleteAndInCopyOrder)
{
    // Every change of the burst arrives before the event loop runs once:
    // each is stored with the window it was copied in, repeats of the
    // previous text are dropped as such, in copy order.
    const WindowId other = desktop.addWindow(QStringLiteral("Terminal"));
    QStringList expected;
    QString previous;
    for (int i = 0; i < 300; ++i) {
        desktop.focusWindow(i % 3 == 0 ? other : editor);
        const QString text = i % 10 == 5 ? previous : QStringLiteral("copy %1").arg(i);
        desktop.setExternalClipboard(textOffer(text));
        if (text != previous)
            expected << text;
        previous = text;
    }
    EXPECT_EQ(cycle->queuedChanges(), 300);
    settle();
    EXPECT_EQ(names(), expected);
    for (const ClipRecord& c : clips()) {
        const int i = c.name.mid(5).toInt();
        EXPECT_EQ(c.window, i % 3 == 0 ? "Terminal" : "notes.txt - Editor") << c.name.toStdString();
    }
    EXPECT_EQ(cycle->lostCopies(), 0u);
}

TEST_F(SnapshotCapture, AppendModeJoinsABurstInCopyOrder)
{
    copyText("x");
    creator->setAppendMode(true);
    for (const char* t : {"a", "b", "b", "c"})
        copyText(QString::fromLatin1(t)); // settles after each
    for (const char* t : {"d", "e", "e", "f"})
        desktop.setExternalClipboard(textOffer(QString::fromLatin1(t))); // one burst
    settle();
    ASSERT_EQ(clipCount(), 1);
    EXPECT_EQ(plainTextOf(clips().first().rowId), "x\na\nb\nc\nd\ne\nf");
}

TEST_F(SnapshotCapture, OwnWriteInsideABurstIsOursAndOthersAreKept)
{
    desktop.setExternalClipboard(textOffer("before our paste"));
    session.ownClipboardWrite = true;
    desktop.setClipboard(textOffer("our own paste"));
    desktop.setExternalClipboard(textOffer("after our paste"));
    settle();
    EXPECT_EQ(names(), (QStringList{"before our paste", "after our paste"}));
    EXPECT_FALSE(session.ownClipboardWrite);
}

TEST_F(SnapshotCapture, CopyWhoseOwnerVanishedIsCountedNotStored)
{
    QSignalSpy lost(cycle.get(), &CaptureCycle::copyLost);
    copyText("kept");
    desktop.setNextOwnerVanishes(true);
    desktop.setExternalClipboard(textOffer("gone before it was read"));
    copyText("kept too");
    EXPECT_EQ(names(), (QStringList{"kept", "kept too"}));
    EXPECT_EQ(cycle->lostCopies(), 1u);
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.first().first().toULongLong(), 1u);

    // A copy made in our own window is not stored, so nothing is lost.
    desktop.focusWindow(mainWindow);
    desktop.setNextOwnerVanishes(true);
    desktop.setExternalClipboard(textOffer("copied in our window"));
    settle();
    EXPECT_EQ(cycle->lostCopies(), 1u);

    // Capture off: nothing was to be stored, so nothing is lost.
    desktop.focusWindow(editor);
    cycle->setCaptureOn(false);
    desktop.setNextOwnerVanishes(true);
    desktop.setExternalClipboard(textOffer("not wanted anyway"));
    settle();
    EXPECT_EQ(cycle->lostCopies(), 1u);
}

TEST_F(SnapshotCapture, FinishStoresEveryChangeAlreadyRead)
{
    for (int i = 0; i < 50; ++i)
        desktop.setExternalClipboard(textOffer(QStringLiteral("read %1").arg(i)));
    cycle->finish(); // at shut-down, without the event loop
    EXPECT_EQ(clipCount(), 50);
    EXPECT_EQ(clips().first().name, "read 49");
    desktop.setExternalClipboard(textOffer("after the end"));
    settle();
    EXPECT_EQ(clipCount(), 50);
}

TEST_F(SnapshotCapture, ScreenCaptureInsideABurstIsStoredBetweenTheOthers)
{
    // Our own write that asks to be captured (a screen capture) holds nothing
    // in its snapshot; it is read from ourselves, and the others' flags stay
    // down.
    desktop.setExternalClipboard(textOffer("before the capture"));
    session.captureFromOwnWindow = true;
    desktop.setClipboard({{QStringLiteral("image/png"), pngBytes(6, 4)}});
    settle();
    desktop.setExternalClipboard(textOffer("after the capture"));
    settle();
    const QList<ClipRecord> all = clips();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].name, "before the capture");
    EXPECT_EQ(all[1].type, "Bitmap");
    EXPECT_EQ(all[0].name, "after the capture");
    EXPECT_FALSE(session.captureFromOwnWindow);

    // An external copy queued before the capture does not take its flag.
    desktop.setExternalClipboard(textOffer("queued first"));
    session.captureFromOwnWindow = true;
    desktop.setClipboard({{QStringLiteral("image/png"), pngBytes(5, 5)}});
    settle();
    ASSERT_EQ(clipCount(), 5);
    EXPECT_EQ(clips()[1].name, "queued first");
    EXPECT_EQ(clips()[0].type, "Bitmap");
}

TEST_F(SnapshotCapture, ScreenCaptureWhoseClipboardWasTakenBeforeCaptureGotToItIsStored)
{
    // The picture is our own data: another program's copy made before the
    // capture was handled does not lose it.
    const QByteArray picture = pngBytes(7, 3);
    desktop.setExternalClipboard(textOffer("before the capture"));
    session.captureFromOwnWindow = true;
    session.captureFromOwnWindowContent = {{QStringLiteral("image/png"), picture}};
    desktop.setClipboard(session.captureFromOwnWindowContent);
    desktop.setExternalClipboard(textOffer("taken over"));
    settle();
    const QList<ClipRecord> all = clips();
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2].name, "before the capture");
    EXPECT_EQ(all[1].type, "Bitmap");
    EXPECT_EQ(all[1].name, "Image 7 x 3");
    EXPECT_EQ(all[0].name, "taken over");
    EXPECT_FALSE(session.captureFromOwnWindow);
    EXPECT_TRUE(session.captureFromOwnWindowContent.isEmpty());
    EXPECT_EQ(cycle->lostCopies(), 0u);
}

TEST_F(SnapshotCapture, RulesAndTheDuplicateCheckActInCopyOrderDuringABurst)
{
    // Rows 1..3; the fixture's default category is 2.
    for (const char* name : {"One", "Default", "Work"})
        store.exec("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, ?, 'N00000')",
                   {QString::fromLatin1(name)});
    // Text containing "report" goes to Work; text containing "skip" is not kept.
    store.exec("INSERT INTO RULES VALUES ('to work','0','0','report','-','-','','0','3','0','','','')");
    store.exec("INSERT INTO RULES VALUES ('drop','0','0','skip','-','-','','0','','0','','','')");
    writeRuleSeq(store, {"to work", "drop"});

    // Our own paste of a text just before the burst: the burst's first copy
    // of that same text is the clipboard's current text, not a new clip.
    session.lastClipboardText = QStringLiteral("pasted");
    session.ownClipboardWrite = true;
    desktop.setClipboard(textOffer("pasted"));
    const QStringList burst = {
        "pasted",          // same as our paste: dropped
        "report 1",        // Work
        "report 1",        // repeat of the previous: dropped
        "note 1",          // default
        "skip this",       // ignored by the rule
        "note 1",          // the previous kept text again, after an ignored one
        "pasted",          // no longer the current text: kept
        "report 2",        // Work
        "note 2",          // default
    };
    for (const QString& text : burst)
        desktop.setExternalClipboard(textOffer(text));
    settle();

    QStringList work, defaults;
    for (const ClipRecord& c : clipsInCategory(store, 3))
        work.prepend(c.name);
    for (const ClipRecord& c : clipsInCategory(store, kDefaultCat))
        defaults.prepend(c.name);
    EXPECT_EQ(work, (QStringList{"report 1", "report 2"}));

    // The same copies one at a time, each handled before the next is made,
    // decide the same for "note 1" after the ignored copy.
    CaptureParts live;
    live.openStore();
    for (const char* name : {"One", "Default", "Work"})
        live.store.exec("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, ?, 'N00000')",
                        {QString::fromLatin1(name)});
    live.store.exec("INSERT INTO RULES VALUES ('to work','0','0','report','-','-','','0','3','0','','','')");
    live.store.exec("INSERT INTO RULES VALUES ('drop','0','0','skip','-','-','','0','','0','','','')");
    writeRuleSeq(live.store, {"to work", "drop"});
    live.session.currentCategoryId = kDefaultCat;
    SimDesktop liveDesktop;
    liveDesktop.focusWindow(liveDesktop.addWindow(QStringLiteral("notes.txt - Editor")));
    live.startCycle(liveDesktop);
    live.cycle->setSoundPlayer({});
    live.session.lastClipboardText = QStringLiteral("pasted");
    for (const QString& text : burst) {
        liveDesktop.setExternalClipboard(textOffer(text));
        ASSERT_TRUE(waitFor([&] { return live.cycle->isIdle(); }));
    }
    QStringList liveDefaults;
    for (const ClipRecord& c : clipsInCategory(live.store, kDefaultCat))
        liveDefaults.prepend(c.name);
    EXPECT_EQ(defaults, liveDefaults);
    EXPECT_EQ(defaults.first(), "note 1");
    EXPECT_EQ(defaults.mid(defaults.size() - 2), (QStringList{"pasted", "note 2"}));
    EXPECT_FALSE(defaults.contains("skip this"));
}

TEST_F(SnapshotCapture, PasteOfOursJudgesOnlyTheCopiesAfterIt)
{
    // Another program copies "A" and, before capture gets to it, we paste
    // "A" ourselves: the copy came first, so it is a clip; a copy of "A"
    // after our paste is the clipboard's current text again.
    copyText("earlier");
    desktop.setExternalClipboard(textOffer("A"));
    session.ownClipboardWrite = true;
    session.lastClipboardText = QStringLiteral("A"); // as our paste sets it
    desktop.setClipboard(textOffer("A"));
    desktop.setExternalClipboard(textOffer("A"));
    desktop.setExternalClipboard(textOffer("B"));
    settle();
    EXPECT_EQ(names(), (QStringList{"earlier", "A", "B"}));
    EXPECT_EQ(session.lastClipboardText, "B");
    EXPECT_FALSE(session.ownClipboardWrite);
}
