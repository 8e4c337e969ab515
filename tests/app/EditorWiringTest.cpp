// The editor, search and clip tools in the composed main window: their menu
// commands are live, New (Manual Entry) lands in the editor with the
// placeholder selected, Word Wrap is written, and the search text of the
// welcome clip is there after start.
#include "AppTestSupport.h"

#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/Composition.h"
#include "app/PasteWiring.h"
#include "paste/ClipPaster.h"
#include "app/ShellRegistry.h"
#include "app/TfrmMain.h"
#include "app/TrayController.h"
#include "platform/sim/ScriptedPrompter.h"
#include "store/ClipRows.h"
#include "store/SearchText.h"
#include "store/SettingsTable.h"
#include "viewer/ClipTextView.h"
#include "viewer/EditBar.h"
#include "viewer/ClipViewer.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTextCursor>

using namespace cb;

namespace {

struct EditorWiringTest : ::testing::Test {
    QTemporaryDir data;
    std::unique_ptr<AppContext> ctx;
    ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<Composition> composition;

    void SetUp() override
    {
        ShellRegistry().write("DataDir", data.path());
        ctx = std::make_unique<AppContext>();
        auto p = std::make_unique<ScriptedPrompter>();
        prompter = p.get();
        ctx->prompter = std::move(p);
        main = std::make_unique<TfrmMain>(*ctx);
        main->tray().setAvailabilityCheck([] { return true; });
        composition = std::make_unique<Composition>(*ctx, *main);
        ASSERT_EQ(main->formCreate(), TfrmMain::CreateResult::Ok);
        main->showAtStart();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        if (main && !main->closed())
            main->mnuExitClick();
        composition.reset();
        main.reset();
        ctx.reset();
    }

    QAction* command(const char* name) { return main->commands().action(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(EditorWiringTest, CommandsAreLive)
{
    for (const char* name : {"mnuNew", "mnuSave", "mnuUndo", "mnuPaste", "mnuFindInClip", "mnuReplaceInClip",
                             "mnuUpperCase", "mnuLowerCase", "mnuMixedCase", "mnuToggleCase", "mnuReformat",
                             "mnuSpellCheck", "Find1"}) {
        ASSERT_TRUE(command(name)) << name;
        EXPECT_TRUE(command(name)->isEnabled()) << name;
    }
    // The recent clips are recalled through PasteClip, there only with a desktop.
    EXPECT_EQ(command("RecentClips1")->isEnabled(), composition->paste() && composition->paste()->paster());
}

TEST_F(EditorWiringTest, ManualEntryOpensInTheEditorSelected)
{
    ClipViewer* viewer = main->panes().clipViewer;
    ASSERT_TRUE(viewer);
    prompter->inputs.enqueue(QStringLiteral("Cuttlebox Note"));
    command("mnuNew")->trigger();
    const qint64 id = viewer->shownClipId();
    ASSERT_GT(id, 0);
    const auto rec = readClip(ctx->store, id);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->name, "Cuttlebox Note");
    EXPECT_EQ(rec->type, "Text");
    EXPECT_EQ(rec->size, 0);
    EXPECT_EQ(rec->catId, ctx->session.defaultCategoryId);
    EXPECT_EQ(viewer->currentTab(), ClipViewer::Tab::Clip);
    const QTextCursor c = viewer->textView()->textCursor();
    EXPECT_EQ(c.selectedText(), "Edit this item. Press the Save button above to save it.");
    EXPECT_FALSE(viewer->textView()->isReadOnly());

    // Typing over it and saving (File Save) stores the new text.
    viewer->textView()->insertPlainText("My own note");
    command("mnuSave")->trigger();
    EXPECT_EQ(findClipsByText(ctx->store, "own note"), QList<qint64>{id});
}

TEST_F(EditorWiringTest, WordWrapIsWrittenAndTheWelcomeClipIsSearchable)
{
    ClipViewer* viewer = main->panes().clipViewer;
    QAction* wrap = viewer->action("vpWordWrap");
    ASSERT_TRUE(wrap);
    EXPECT_TRUE(wrap->isChecked());
    wrap->trigger();
    EXPECT_EQ(readSetting(ctx->store, "WordWrap"), "0");
    EXPECT_EQ(viewer->textView()->lineWrapMode(), QTextEdit::NoWrap);
    EXPECT_FALSE(ctx->prefs.wordWrap);

    ASSERT_TRUE(cbtest::waitFor([&] { return !findClipsByText(ctx->store, "Cuttlebox").isEmpty(); }));
}

// The editor's commands are there only when a text clip is on show: with no
// clip or a picture they are disabled, the main toolbar's Font and the editor
// toolbar's buttons as well; on the Comments tab Clip Font and Reformat rest.
TEST_F(EditorWiringTest, EditorCommandsFollowTheShownClip)
{
    ClipViewer* viewer = main->panes().clipViewer;
    ASSERT_TRUE(viewer);
    EditBar* bar = main->findChild<EditBar*>();
    ASSERT_TRUE(bar);
    auto put = [&](const QString& type, const QByteArray& content) {
        ClipRecord r;
        r.catId = 2;
        r.name = "clip";
        r.size = content.size();
        r.date = "12/16/2026 10:34:05 AM";
        r.type = type;
        return insertClip(ctx->store, r, content);
    };
    const qint64 text = put("Text", QByteArray("some words"));
    const qint64 picture = put("Bitmap", QByteArray("BM not really a picture"));

    const QList<const char*> editorCommands = {"mnuClipFont",  "mnuReformat",   "mnuFindInClip",
                                               "mnuReplaceInClip", "mnuUpperCase", "mnuLowerCase",
                                               "mnuMixedCase", "mnuToggleCase", "mnuSpellCheck"};
    auto expectAll = [&](bool on) {
        for (const char* name : editorCommands)
            EXPECT_EQ(command(name)->isEnabled(), on) << name;
        EXPECT_EQ(main->commands().menu("ChangeCase1")->menuAction()->isEnabled(), on);
        for (const char* name : {"ebFont", "ebBold", "ebSave", "ebPaste", "ebBullets"})
            EXPECT_EQ(bar->widgetForAction(bar->action(name))->isEnabled(), on) << name;
        for (const char* name : {"vpReformat", "vpUpperCase", "vpUndo", "vpPaste"})
            EXPECT_EQ(viewer->action(name)->isEnabled(), on) << name;
    };

    viewer->showClip(text);
    {
        SCOPED_TRACE("a text clip");
        expectAll(true);
        EXPECT_TRUE(command("mnuPaste")->isEnabled());
    }
    viewer->showClip(picture);
    {
        SCOPED_TRACE("a picture");
        expectAll(false);
        EXPECT_FALSE(command("mnuPaste")->isEnabled());
    }
    viewer->reset();
    {
        SCOPED_TRACE("no clip");
        expectAll(false);
    }
    viewer->showClip(text);
    viewer->selectTab(ClipViewer::Tab::Comments);
    {
        SCOPED_TRACE("the Comments tab");
        EXPECT_FALSE(command("mnuClipFont")->isEnabled());
        EXPECT_FALSE(command("mnuReformat")->isEnabled());
        EXPECT_TRUE(command("mnuFindInClip")->isEnabled());
        EXPECT_TRUE(command("mnuPaste")->isEnabled()); // into the comments box
    }
    viewer->selectTab(ClipViewer::Tab::Clip);
    EXPECT_TRUE(command("mnuClipFont")->isEnabled());
}
