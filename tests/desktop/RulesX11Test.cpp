// Rules acting on real captures: xclip copies while one of our target
// applications has the focus, and the rules file, drop, annotate, rewrite or
// forward the clip on the real X server.
#include "PlatformX11World.h"
#include "TestSupport.h"

#include "CaptureParts.h"
#include "platform/WindowSearch.h"
#include "rules/PasteWindowAction.h"
#include "rules/RuleRecord.h"
#include "rules/TfrmGetComments.h"
#include "store/ClipRows.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace cbtest {
namespace {

const QString kSource = QStringLiteral("Rules Source Notes");
const QString kTarget = QStringLiteral("Rules Target");

class RulesX11 : public ::testing::Test, protected CaptureParts {
protected:
    void SetUp() override
    {
        world = std::make_unique<X11World>();
        if (!world->x11.isAvailable())
            GTEST_SKIP() << "no X display";
        ASSERT_TRUE(dir.isValid());
        openStore();
        // The default category (2) and "Work" (3).
        for (const char* name : {"One", "Default", "Work"})
            store.exec("INSERT INTO CATEGORIES (ParentID, CatName, PurgeOpts) VALUES (0, ?, 'N00000')",
                       {QString::fromLatin1(name)});
        source = world->openTarget(kSource);
        ASSERT_NE(source, 0u);
        startCycle(world->x11);
    }
    void TearDown() override { cycle.reset(); }

    void rule(const QString& field, const QString& value, const QString& folder, const QString& prompt = "0",
              const QString& paste = {}, const QString& src = {}, const QString& dst = {})
    {
        store.exec("INSERT INTO RULES VALUES ('r',?,'0',?,'-','-','','0',?,?,?,?,?)",
                   {field, value, folder, prompt, paste, src, dst});
        cb::writeRuleSeq(store, {"r"});
    }
    bool xclip(const QByteArray& text)
    {
        const quint64 before = cycle->cyclesRun();
        if (!world->offerExternally(QStringLiteral("UTF8_STRING"), text))
            return false;
        return waitFor([&] { return cycle->cyclesRun() > before && !cycle->isRunning(); }, 15000);
    }
    qint64 clipCount() const { return store.scalar("SELECT COUNT(*) FROM CLIPDATA").toLongLong(); }

    std::unique_ptr<X11World> world;
    cb::WindowId source = 0;
};

TEST_F(RulesX11, WindowRuleTransfersToItsCategory)
{
    rule("1", "notes", "3");
    ASSERT_TRUE(xclip("filed by the window's title"));
    const QList<cb::ClipRecord> work = cb::clipsInCategory(store, 3);
    ASSERT_EQ(work.size(), 1);
    EXPECT_EQ(work.first().name, "filed by the window's title");
    EXPECT_EQ(work.first().window, kSource);
    EXPECT_TRUE(cb::clipsInCategory(store, kDefaultCat).isEmpty());
}

TEST_F(RulesX11, IgnoreRuleStoresNothing)
{
    rule("0", "secret", "");
    ASSERT_TRUE(xclip("a secret to drop"));
    EXPECT_EQ(clipCount(), 0);
    ASSERT_TRUE(xclip("an ordinary copy"));
    EXPECT_EQ(clipCount(), 1);
}

TEST_F(RulesX11, PromptRuleShowsTheCommentsBoxAndStoresTheNotes)
{
    rule("0", "annotate", "3", "1");
    creator->setCommentsPrompt([this] { return cb::TfrmGetComments::ask(&world->x11, nullptr); });
    // The box comes to the front on its own; then the user types and clicks OK.
    bool typed = false;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* box = qobject_cast<cb::TfrmGetComments*>(QApplication::activeModalWidget());
        if (typed || !box || !box->isVisible() || world->x11.foregroundWindow() != cb::WindowId(box->winId()))
            return;
        typed = true;
        QProcess::execute("xdotool", {"type", "--delay", "20", "typed notes"});
        QProcess::execute("xdotool", {"key", "Tab", "space"});
    });
    driver.start(100);
    ASSERT_TRUE(xclip("please annotate this"));
    driver.stop();
    EXPECT_TRUE(typed);
    const QList<cb::ClipRecord> work = cb::clipsInCategory(store, 3);
    ASSERT_EQ(work.size(), 1);
    EXPECT_EQ(work.first().notes, "typed notes\r\n");
}

TEST_F(RulesX11, PasteWindowRulePastesIntoTheTargetApplication)
{
    const cb::WindowId target = world->openTarget(kTarget);
    ASSERT_NE(target, 0u);
    ASSERT_TRUE(cb::MakeWindowActive(world->x11, source));
    rule("0", "forward", "3", "0", kTarget);
    cb::PasteWindowAction action(world->x11);
    bool pasted = false;
    QObject::connect(cycle.get(), &cb::CaptureCycle::pasteWindowRequested, cycle.get(),
                     [&](const QString& title) { pasted = action.run(title); });
    ASSERT_TRUE(xclip("forward this to the target"));
    EXPECT_TRUE(pasted);
    EXPECT_TRUE(waitFor([&] { return world->targetText(target).contains("forward this to the target"); }, 5000))
        << world->targetText(target).toStdString();
    EXPECT_FALSE(world->targetText(source).contains("forward this"));
    EXPECT_TRUE(waitFor([&] { return world->x11.foregroundWindow() == source; }, 3000));
}

TEST_F(RulesX11, InvalidPatternStoresTheClipUnreplacedAndSaysSo)
{
    rule("0", "broken", "3", "0", {}, "(broken\r", "x\r");
    ASSERT_TRUE(xclip("a broken (broken pattern"));
    const QList<cb::ClipRecord> work = cb::clipsInCategory(store, 3);
    ASSERT_EQ(work.size(), 1);
    {
        cb::TextBuffer b;
        b.loadContent(cb::readClipBlob(store, work.first().rowId));
        EXPECT_EQ(b.plainText(), "a broken (broken pattern");
    }
    ASSERT_EQ(prompter.shown.size(), 1);
    EXPECT_TRUE(prompter.shown.first().text.contains("\"r\""));
    EXPECT_TRUE(prompter.shown.first().text.contains("missing closing parenthesis"));
}

} // namespace
} // namespace cbtest
