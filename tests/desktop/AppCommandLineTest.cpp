// The command line against the real program running in the X session: each
// command's output parsed, the clipboard, the window and another program's
// text checked, bad input refused with its exit code. One table of steps
// against one running copy.
#include "BuiltPrograms.h"
#include "AppSession.h"
#include "TestSupport.h"
#include "cli/CliProtocol.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <X11/Xlib.h>

namespace {

struct Outcome {
    int code = -1;
    QByteArray out;
    QString err;
};

QByteArray clipboardText()
{
    QProcess x;
    x.start("xclip", {"-o", "-selection", "clipboard"});
    if (!x.waitForFinished(3000)) {
        x.kill(); // by its own PID
        x.waitForFinished(1000);
        return {};
    }
    return x.readAllStandardOutput();
}

QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    return objects;
}

QList<qint64> ids(const QByteArray& out)
{
    QList<qint64> result;
    for (const QJsonObject& o : jsonLines(out))
        result << o.value("id").toInteger();
    return result;
}

class AppCommandLine : public ::testing::Test {
protected:
    cbtest::AppSession session;
    QProcessEnvironment env;
    QProcess* app = nullptr;

    void SetUp() override
    {
        env = session.environment();
        env.insert("CB_NO_WEBENGINE", "1");
        app = session.start({}, &env);
        ASSERT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, 30000))
            << app->readAll().toStdString();
    }

    void TearDown() override
    {
        app->terminate();
        app->waitForFinished(15000);
    }

    Outcome cli(const QStringList& args, const QByteArray& input = {})
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(cb::test::mainAppProgram(), args);
        p.write(input);
        p.closeWriteChannel();
        Outcome r;
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished(3000);
            return r;
        }
        r.code = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    qint64 count() { return cli({"count"}).out.trimmed().toLongLong(); }
};

} // namespace

TEST_F(AppCommandLine, CommandsAgainstTheRunningProgram)
{
    QByteArray png;
    {
        QImage image(16, 12, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        image.save(&b, "PNG");
    }
    const QString pngOut = session.filePath("out.png");
    qint64 text = 0, html = 0, picture = 0, clipsBefore = 0;
    QByteArray fiftyMegabytes(50 * 1024 * 1024, 'x');

    struct Step {
        QStringList args;
        QByteArray input;
        int code;
        std::function<void(const Outcome&)> check;
    };
    // Ids of clips made by earlier steps are filled in as the steps run.
    auto id = [](const qint64& v) { return [&v] { return QString::number(v); }; };
    struct Arg {
        QString text;
        std::function<QString()> late = {};
    };
    const std::vector<std::pair<std::vector<Arg>, Step>> steps = [&] {
        std::vector<std::pair<std::vector<Arg>, Step>> s;
        auto add = [&](std::vector<Arg> args, QByteArray input, int code, std::function<void(const Outcome&)> check) {
            s.push_back({std::move(args), Step{{}, std::move(input), code, std::move(check)}});
        };
        add({{"status"}, {"--json"}}, {}, 0, [&](const Outcome& r) {
            const QJsonObject o = QJsonDocument::fromJson(r.out).object();
            EXPECT_EQ(o.value("capture").toString(), "running");
            EXPECT_EQ(o.value("dataFolder").toString() + "/cuttlebox.db3", session.databasePath());
            clipsBefore = o.value("clips").toInteger();
            EXPECT_GE(clipsBefore, 1); // the welcome clip
        });
        add({{"add"}, {"typed on the command line"}}, {}, 0, [&](const Outcome& r) {
            text = r.out.trimmed().toLongLong();
            EXPECT_GT(text, 0) << r.out.constData();
        });
        add({{"list"}, {"--json"}, {"--limit"}, {"1"}}, {}, 0, [&](const Outcome& r) {
            const QList<QJsonObject> clips = jsonLines(r.out);
            ASSERT_EQ(clips.size(), 1);
            EXPECT_EQ(clips[0].value("id").toInteger(), text);
            EXPECT_EQ(clips[0].value("name").toString(), "typed on the command line");
            EXPECT_EQ(clips[0].value("type").toString(), "Text");
            EXPECT_EQ(clips[0].value("category").toString(), "Cuttlebox");
        });
        add({{"show"}, {"", id(text)}}, {}, 0, [&](const Outcome& r) { EXPECT_EQ(r.out, "typed on the command line"); });
        add({{"search"}, {"COMMAND LINE"}, {"--json"}}, {}, 0,
            [&](const Outcome& r) { EXPECT_EQ(ids(r.out), QList<qint64>{text}); });
        add({{"copy"}, {"", id(text)}}, {}, 0, [&](const Outcome&) {
            EXPECT_TRUE(cbtest::waitFor([] { return clipboardText() == "typed on the command line"; }, 5000))
                << clipboardText().toStdString();
        });
        add({{"add"}, {"--type"}, {"text/html"}, {"-"}}, "<p><b>bold</b> words</p>", 0, [&](const Outcome& r) {
            html = r.out.trimmed().toLongLong();
            EXPECT_GT(html, 0);
        });
        add({{"show"}, {"", id(html)}, {"--as"}, {"rtf"}}, {}, 0, [&](const Outcome& r) {
            EXPECT_TRUE(r.out.startsWith("{\\rtf")) << r.out.constData();
            EXPECT_TRUE(r.out.contains("\\b")) << r.out.constData();
        });
        add({{"add"}, {"--type"}, {"image/png"}, {"--name"}, {"Green"}, {"--category"}, {"trash"}}, png, 0,
            [&](const Outcome& r) { picture = r.out.trimmed().toLongLong(); });
        add({{"list"}, {"--category"}, {"Trash"}, {"--json"}}, {}, 0, [&](const Outcome& r) {
            const QList<QJsonObject> clips = jsonLines(r.out);
            ASSERT_EQ(clips.size(), 1);
            EXPECT_EQ(clips[0].value("id").toInteger(), picture);
            EXPECT_EQ(clips[0].value("name").toString(), "Green");
            EXPECT_EQ(clips[0].value("type").toString(), "Bitmap");
        });
        add({{"show"}, {"", id(picture)}, {"-o"}, {pngOut}}, {}, 0,
            [&](const Outcome&) { EXPECT_EQ(QImage(pngOut).size(), QSize(16, 12)); });
        // Bad input: nothing is stored.
        add({{"add"}, {"-"}}, QByteArray("binary\0data", 11), cb::cli::Refused, {});
        add({{"add"}, {"--type"}, {"image/png"}, {"-"}}, "not a picture", cb::cli::Refused, {});
        add({{"add"}, {"-"}}, fiftyMegabytes, cb::cli::Refused, {});
        add({{"add"}, {"-"}}, QByteArray(5 * 1024 * 1024, 'y'), cb::cli::Refused, {});
        add({{"add"}, {"--category"}, {"Nowhere"}, {"lost"}}, {}, cb::cli::NotFound, {});
        add({{"show"}, {"999999"}}, {}, cb::cli::NotFound, {});
        add({{"copy"}, {"999999"}}, {}, cb::cli::NotFound, {});
        add({{"delete"}, {"", id(text)}, {"999999"}}, {}, cb::cli::NotFound, {});
        add({{"count"}}, {}, 0, [&](const Outcome& r) { EXPECT_EQ(r.out.trimmed().toLongLong(), clipsBefore + 3); });
        // Moves and deletes.
        add({{"move"}, {"", id(text)}, {"--to"}, {"Trash"}}, {}, 0, {});
        add({{"categories"}, {"--json"}}, {}, 0, [&](const Outcome& r) {
            const QList<QJsonObject> cats = jsonLines(r.out);
            ASSERT_FALSE(cats.isEmpty());
            EXPECT_TRUE(cats.last().value("trash").toBool());
            EXPECT_EQ(cats.last().value("clips").toInteger(), 2);
        });
        add({{"delete"}, {"", id(text)}}, {}, 0, {}); // from the Trash: for good
        add({{"show"}, {"", id(text)}}, {}, cb::cli::NotFound, {});
        add({{"delete"}, {"", id(html)}}, {}, 0, {}); // to the Trash
        add({{"count"}, {"--category"}, {"Trash"}}, {}, 0, [&](const Outcome& r) { EXPECT_EQ(r.out, "2\n"); });
        add({{"delete"}, {"--purge"}, {"", id(html)}, {"", id(picture)}}, {}, 0, {});
        add({{"count"}}, {}, 0, [&](const Outcome& r) { EXPECT_EQ(r.out.trimmed().toLongLong(), clipsBefore); });
        // What the program-wide hotkeys do.
        add({{"hide-window"}}, {}, 0, [&](const Outcome&) {
            EXPECT_TRUE(cbtest::waitFor([&] { return cbtest::visibleMainWindows(app).isEmpty(); }, 10000));
        });
        add({{"--command"}, {"show-window"}}, {}, 0, [&](const Outcome&) {
            EXPECT_TRUE(cbtest::waitFor([&] { return !cbtest::visibleMainWindows(app).isEmpty(); }, 10000));
        });
        add({{"toggle-window"}}, {}, 0, [&](const Outcome&) {
            EXPECT_TRUE(cbtest::waitFor([&] { return cbtest::visibleMainWindows(app).isEmpty(); }, 10000));
        });
        // Pause and resume, as the tray shows them.
        auto capture = [&](const char* state, bool timed) {
            return [&, state, timed](const Outcome& r) {
                const QJsonObject o = QJsonDocument::fromJson(cli({"status", "--json"}).out).object();
                EXPECT_EQ(o.value("capture").toString(), state) << r.out.constData();
                EXPECT_EQ(o.contains("pausedUntil"), timed);
            };
        };
        add({{"pause"}}, {}, 0, capture("paused", false));
        add({{"resume"}}, {}, 0, capture("running", false));
        add({{"pause"}, {"--minutes"}, {"5"}}, {}, 0, capture("paused", true));
        add({{"status"}}, {}, 0, [&](const Outcome& r) {
            EXPECT_TRUE(r.out.startsWith("Capture: paused until ")) << r.out.constData();
        });
        add({{"toggle-pause"}}, {}, 0, capture("running", false));
        add({{"toggle-pause"}}, {}, 0, capture("paused", false));
        add({{"pause"}, {"--minutes"}, {"5000"}}, {}, cb::cli::Usage, {});
        add({{"resume"}}, {}, 0, capture("running", false));
        add({{"capture-screen"}}, {}, 0, [&](const Outcome&) {
            EXPECT_TRUE(cbtest::waitFor([&] { return count() == clipsBefore + 1; }, 15000));
        });
        return s;
    }();

    for (const auto& [args, step] : steps) {
        QStringList line;
        for (const Arg& a : args)
            line << (a.late ? a.late() : a.text);
        const Outcome r = cli(line, step.input);
        const std::string shown = line.join(' ').left(80).toStdString();
        EXPECT_EQ(r.code, step.code) << shown << ": " << r.err.toStdString();
        if (step.code != 0)
            EXPECT_EQ(r.err.count('\n'), 1) << shown << ": " << r.err.toStdString();
        else
            EXPECT_TRUE(r.err.isEmpty()) << shown << ": " << r.err.toStdString();
        if (step.check && r.code == step.code)
            step.check(r);
        ASSERT_EQ(app->state(), QProcess::Running) << "after " << shown;
    }
}

TEST_F(AppCommandLine, PastePutsTheClipIntoTheFocusedWindow)
{
    const Outcome added = cli({"add", "pasted from the shell"});
    ASSERT_EQ(added.code, 0) << added.err.toStdString();
    const QString file = session.filePath("target.txt");
    QProcess target;
    target.start(cb::test::targetAppProgram(), {"Shell target", file});
    QByteArray out;
    ASSERT_TRUE(cbtest::waitFor([&] {
        out += target.readAllStandardOutput();
        return out.contains("ACTIVE");
    }, 10000));
    const Outcome pasted = cli({"--command", "paste-clip", QString::fromLatin1(added.out.trimmed())});
    EXPECT_EQ(pasted.code, 0) << pasted.err.toStdString();
    auto text = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_TRUE(cbtest::waitFor([&] { return text() == "pasted from the shell"; }, 10000)) << text().constData();

    target.kill(); // by its own PID
    target.waitForFinished(3000);
}

// The picker key over our own window stands for the paste it replaced: with
// nobody owning the clipboard that paste finds no format to insert, and the
// program must go on running.
TEST_F(AppCommandLine, PickerOverOurOwnWindowWithAnEmptyClipboard)
{
    ASSERT_EQ(cli({"add", "--", "shown in the viewer"}).code, 0);
    {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), None, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }
    ASSERT_EQ(cli({"show-window"}).code, 0);
    const Outcome picker = cli({"picker"});
    EXPECT_EQ(picker.code, 0) << picker.err.toStdString();
    const Outcome status = cli({"status"});
    EXPECT_EQ(status.code, 0) << status.err.toStdString();
    EXPECT_EQ(app->state(), QProcess::Running) << app->readAll().toStdString();
}
