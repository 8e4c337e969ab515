// The running program's answers to the command line, on the composed window:
// writes go through the store, the rules' path and the clip list (the list
// shows them at once), and a request that comes while the program shuts down
// gets a clear answer with nothing lost.
#include "ComposedWindowFixture.h"

#include "app/CommandRequests.h"
#include "browse/BrowsePanes.h"
#include "browse/ClipListModel.h"
#include "capture/CaptureLimits.h"
#include "cli/CliProtocol.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

using namespace cb;

namespace {

QJsonObject ask(CommandRequests& r, const QString& cmd, const QJsonObject& args = {})
{
    return r.answer(cli::request(cmd, args));
}

QJsonObject addText(const QString& text, QJsonObject args = {})
{
    args.insert("data", QString::fromLatin1(text.toUtf8().toBase64()));
    return args;
}

int code(const QJsonObject& answer)
{
    return answer.value("code").toInt(-1);
}

} // namespace

TEST(CommandRequests, WritesShowInTheWindowAtOnce)
{
    apptest::ComposedWindow w;
    w.start();
    CommandRequests requests(*w.ctx, *w.main, *w.composition);
    BrowsePanes* browse = w.main->panes().browse;
    ClipListModel* list = browse->clipModel();
    const qint64 def = w.ctx->session.defaultCategoryId;
    const qint64 trash = w.ctx->session.trashCategoryId;
    ASSERT_EQ(list->categoryId(), def);
    const int before = list->rowCount();

    const QJsonObject added = ask(requests, "add", addText("from the shell\nsecond line"));
    ASSERT_EQ(code(added), 0) << added.value("error").toString().toStdString();
    const qint64 id = added.value("id").toInteger();
    QApplication::processEvents();
    EXPECT_TRUE(cbtest::waitFor([&] { return list->rowCount() == before + 1; }, 3000));
    EXPECT_EQ(list->clipIdAt(0), id);
    const std::optional<ClipRecord> rec = readClip(w.ctx->store, id);
    ASSERT_TRUE(rec);
    EXPECT_EQ(rec->type, "Text");
    EXPECT_EQ(rec->window, "Cuttlebox");
    EXPECT_EQ(rec->catId, def);

    // Refusals: nothing is stored.
    struct Bad {
        QJsonObject args;
        int code;
    };
    const Bad bad[] = {
        {addText("x", {{"category", "Nowhere"}}), cli::NotFound},
        {addText("x", {{"category", "999"}}), cli::NotFound},
        {{{"data", QString::fromLatin1(QByteArray("bin\0ary", 7).toBase64())}}, cli::Refused},
        {addText("{\\rtf1 broken", {{"type", "image/png"}}), cli::Refused},
        {addText("not rtf", {{"type", "text/rtf"}}), cli::Refused},
        {addText(QString(capturelimits::kMaxTextChars + 1, 'z')), cli::Refused},
        {addText("", {}), cli::Usage},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(code(ask(requests, "add", b.args)), b.code) << QJsonDocument(b.args).toJson().left(120).constData();
    EXPECT_EQ(list->rowCount(), before + 1);

    // The Trash and back.
    EXPECT_EQ(code(ask(requests, "delete", {{"ids", QJsonArray{id}}})), 0);
    EXPECT_EQ(list->rowCount(), before);
    EXPECT_EQ(readClip(w.ctx->store, id)->catId, trash);
    EXPECT_EQ(code(ask(requests, "move", {{"ids", QJsonArray{id}}, {"to", QString::number(def)}})), 0);
    EXPECT_EQ(list->rowCount(), before + 1);
    EXPECT_EQ(code(ask(requests, "move", {{"ids", QJsonArray{id, 424242}}, {"to", "Trash"}})), cli::NotFound);
    EXPECT_EQ(readClip(w.ctx->store, id)->catId, def) << "nothing moves when one id is unknown";
    EXPECT_EQ(code(ask(requests, "delete", {{"ids", QJsonArray{id}}, {"purge", true}})), 0);
    EXPECT_FALSE(readClip(w.ctx->store, id));
    EXPECT_EQ(list->rowCount(), before);

    // Read-only answers come from the same store.
    const QJsonObject count = ask(requests, "count");
    EXPECT_EQ(count.value("count").toInteger(), before);
    const QJsonObject status = ask(requests, "status");
    EXPECT_EQ(status.value("dataFolder").toString(), w.data.path());
    EXPECT_EQ(code(ask(requests, "nonsense")), cli::Usage);
    // No display here: the clipboard commands say so instead of failing silently.
    const QJsonObject kept = ask(requests, "add", addText("kept"));
    EXPECT_EQ(code(ask(requests, "copy", {{"id", kept.value("id")}})), cli::Refused);
    EXPECT_EQ(code(ask(requests, "copy", {{"id", 424242}})), cli::NotFound);
}

TEST(CommandRequests, ShuttingDownAnswersClearlyAndKeepsWhatWasStored)
{
    apptest::ComposedWindow w;
    w.start();
    CommandRequests requests(*w.ctx, *w.main, *w.composition);
    const qint64 id = ask(requests, "add", addText("stored before the exit")).value("id").toInteger();
    ASSERT_GT(id, 0);

    // A request that arrives while the shut-down runs (its steps let events run).
    QJsonObject during;
    w.main->shutdownHooks().saveTreeState = [&, previous = w.main->shutdownHooks().saveTreeState] {
        during = ask(requests, "add", addText("too late"));
        if (previous)
            previous();
    };
    w.main->mnuExitClick();
    ASSERT_TRUE(w.main->closed());
    EXPECT_EQ(code(during), cli::NotRunning);
    EXPECT_EQ(during.value("error").toString(), "Cuttlebox is shutting down");
    EXPECT_EQ(code(ask(requests, "list")), cli::NotRunning);

    ClipStore store;
    store.open(w.databasePath());
    EXPECT_TRUE(readClip(store, id));
    EXPECT_EQ(store.scalar("SELECT COUNT(*) FROM CLIPDATA WHERE Name='too late'").toInt(), 0);
}
