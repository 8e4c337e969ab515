// The output commands in the composed main window: every one stands in its
// menu, enabled, and does its work; every launch command hands only web,
// FTP and mail addresses to the desktop's handler (a fake xdg-open on PATH
// records what reaches it).
#include "app/AppContext.h"
#include "app/CommandSet.h"
#include "app/Composition.h"
#include "app/ShellRegistry.h"
#include "app/TfrmMain.h"
#include "browse/BrowsePanes.h"
#include "browse/ClipListModel.h"
#include "browse/ClipListView.h"
#include "platform/sim/ScriptedPrompter.h"
#include "platform/sim/SimDesktop.h"
#include "store/ClipDate.h"
#include "store/ClipRows.h"
#include "store/ContentBuffers.h"
#include "viewer/ClipTextView.h"
#include "viewer/ClipViewer.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QTextCursor>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace cb;

namespace {

struct AppOutputTest : ::testing::Test {
    QTemporaryDir data;
    QTemporaryDir bin;
    QByteArray oldPath;
    std::unique_ptr<AppContext> ctx;
    ScriptedPrompter* prompter = nullptr;
    std::unique_ptr<TfrmMain> main;
    std::unique_ptr<Composition> composition;

    void SetUp() override
    {
        // A desktop handler that only writes down what it was asked to open.
        const QString fake = bin.filePath("xdg-open");
        QFile f(fake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + bin.filePath("opened.txt").toUtf8() + "\"\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ":" + oldPath);

        ShellRegistry().write("DataDir", data.path());
        ctx = std::make_unique<AppContext>();
        auto p = std::make_unique<ScriptedPrompter>();
        prompter = p.get();
        ctx->prompter = std::move(p);
        ctx->desktop = std::make_unique<SimDesktop>();
        main = std::make_unique<TfrmMain>(*ctx);
        composition = std::make_unique<Composition>(*ctx, *main);
        ASSERT_EQ(main->formCreate(), TfrmMain::CreateResult::Ok) << prompter->lastText().toStdString();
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
        qputenv("PATH", oldPath);
    }

    QAction* command(const char* name) { return main->commands().action(QString::fromLatin1(name)); }
    BrowsePanes* browse() { return main->panes().browse; }
    ClipViewer* viewer() { return main->panes().clipViewer; }
    ClipListView* list() { return static_cast<ClipListView*>(browse()->clipList()); }

    qint64 addText(const QString& name, const QString& text, const QString& url = {})
    {
        TextBuffer b;
        b.setRich(true);
        b.setPlainText(text, QFont("Arial", 10));
        ClipRecord r;
        r.catId = ctx->session.defaultCategoryId;
        r.name = name;
        r.size = text.size();
        r.date = clipDateText(QDateTime::currentDateTime());
        r.window = "Editor";
        r.type = "Text";
        r.url = url;
        return insertClip(ctx->store, r, b.saveContent());
    }

    void selectOnly(qint64 id)
    {
        browse()->reloadClipList();
        list()->selectSingleRow(browse()->clipModel()->rowOfClip(id));
    }

    QStringList opened() const
    {
        QFile f(bin.filePath("opened.txt"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

} // namespace

TEST_F(AppOutputTest, EveryOutputCommandIsPlacedAndEnabled)
{
    QMenu* file = main->commands().menu("File1");
    ASSERT_TRUE(file);
    QList<QAction*> fileActions = file->actions();
    if (QMenu* merge = main->commands().menu("MergeClips1"))
        fileActions += merge->actions();
    for (const char* name : {"SaveAs1", "ToNewClip1", "ToFile1", "ExportCategoryList1", "Print1", "PrintPreview1",
                             "PageSetup1", "PrintSelectedClips1", "mnuSMTP"}) {
        QAction* a = command(name);
        ASSERT_TRUE(a) << name;
        EXPECT_TRUE(a->isEnabled()) << name;
        EXPECT_TRUE(fileActions.contains(a)) << name;
        EXPECT_FALSE(a->text().isEmpty()) << name;
    }
    EXPECT_EQ(command("Print1")->shortcut(), QKeySequence("Ctrl+P"));
    EXPECT_EQ(command("mnuLaunchURL")->shortcut(), QKeySequence("Ctrl+L"));
    EXPECT_TRUE(command("mnuLaunchURL")->isEnabled());
    // The clip list's pop-up offers them too.
    QStringList popup;
    for (QAction* a : browse()->clipPopup()->actions())
        popup << a->text();
    for (const char* caption : {"Save As", "&Merge to Clip", "Merge to &File", "Print", "Send Clip by &Email"})
        EXPECT_TRUE(popup.contains(QString::fromLatin1(caption))) << caption;
    EXPECT_TRUE(viewer()->action("vpSaveAs")->isEnabled());
}

TEST_F(AppOutputTest, MergeToClipFromTheMenu)
{
    const qint64 a = addText("a", "abc");
    const qint64 d = addText("d", "def");
    browse()->reloadClipList();
    list()->clearSelection();
    for (qint64 id : {d, a})
        list()->selectionModel()->select(browse()->clipModel()->index(browse()->clipModel()->rowOfClip(id), 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
    command("ToNewClip1")->trigger();
    EXPECT_EQ(browse()->clipModel()->rowAt(0).name, QStringLiteral("Merged Clip"));
    EXPECT_EQ(browse()->clipModel()->rowAt(0).size, 10);
}

TEST_F(AppOutputTest, EmailWithoutSettingsSaysWhatIsMissing)
{
    ctx->prefs.email.clear();
    command("mnuSMTP")->trigger();
    ASSERT_EQ(prompter->shown.size(), 1);
    EXPECT_EQ(prompter->shown[0].icon, MsgIcon::Information);
    EXPECT_EQ(prompter->lastText(), QStringLiteral("You need to set your email address and SMTP server in Settings \n"
                                                   "before you can send email.  Select Tools/Options and then Internet."));
}

TEST_F(AppOutputTest, LaunchCommandsOpenOnlyWebFtpAndMailAddresses)
{
    ctx->prefs.urlLaunch = 0;
    struct Case { const char* url; bool opens; };
    const Case cases[] = {
        {"http://example.com/a", true},     {"https://example.com/b", true}, {"ftp://example.com/c", true},
        {"mailto:someone@example.com", true}, {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
        {"data:text/html,<b>x</b>", false}, {"javascript://%0aalert(1)", false},
    };
    QStringList expected;
    for (const Case& c : cases) {
        const qint64 id = addText(QString::fromLatin1(c.url), "x", QString::fromLatin1(c.url));
        selectOnly(id);
        // Launch URL from the menu (and so the toolbar button, the same action).
        command("mnuLaunchURL")->trigger();
        // Launch URL on Select.
        command("mnuURLOnSelect")->setChecked(true);
        list()->clearSelection();
        selectOnly(id);
        command("mnuURLOnSelect")->setChecked(false);
        // A click on the address in the clip's text (the viewer marks
        // http:// addresses as links).
        ClipTextView* text = viewer()->textView();
        text->setPlainText(QString::fromLatin1(c.url));
        QTextCursor at(text->document());
        at.setPosition(3);
        const QPoint p = text->cursorRect(at).center();
        QMouseEvent move(QEvent::MouseMove, p, text->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(text->viewport(), &move);
        QMouseEvent press(QEvent::MouseButtonPress, p, text->viewport()->mapToGlobal(p), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(text->viewport(), &press);
        const bool editorLink = QString::fromLatin1(c.url).startsWith(QLatin1String("http://"));
        if (c.opens)
            for (int i = 0; i < (editorLink ? 3 : 2); ++i)
                expected << QString::fromLatin1(c.url);
    }
    ASSERT_TRUE(cbtest::waitFor([&] { return opened().size() >= expected.size(); }, 10000))
        << opened().join(" | ").toStdString();
    QTest::qWait(300); // anything wrongly launched would have arrived by now
    // The handlers run side by side, so they may write in any order.
    QStringList got = opened();
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
}
