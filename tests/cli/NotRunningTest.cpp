// The real executable while no copy of the program runs: read-only commands
// answer from the database, opened read-only and left exactly as it was;
// every other command says the program is not running (exit 3). Output
// parsed, one table of cases.
#include "cli/CliProtocol.h"
#include "store/ClipDate.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/ContentBuffers.h"
#include "store/PictureFormats.h"
#include "store/SchemaUpgrade.h"
#include "store/SettingsTable.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int code = -1;
    QByteArray out;
    QString err;
};

// XDG folders of their own, no display, no running copy.
class NotRunning : public ::testing::Test {
protected:
    QTemporaryDir root;
    qint64 work = 0, trash = 0, def = 0;
    qint64 hello = 0, report = 0, picture = 0, files = 0, trashed = 0;

    QString dbPath() const { return root.filePath("data/Cuttlebox/cuttlebox.db3"); }

    Outcome run(const QStringList& args, const QByteArray& input = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        env.insert("XDG_CONFIG_HOME", root.filePath("config"));
        env.insert("XDG_DATA_HOME", root.filePath("data"));
        env.insert("XDG_RUNTIME_DIR", root.filePath("runtime"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(CB_MAIN_APP), args);
        p.write(input);
        p.closeWriteChannel();
        Outcome r;
        if (!p.waitForFinished(30000))
            return r;
        r.code = p.exitCode();
        r.out = p.readAllStandardOutput();
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    qint64 add(qint64 cat, const QString& name, const QByteArray& content, const QString& type)
    {
        cb::ClipStore store;
        store.open(dbPath());
        cb::ClipRecord r;
        r.catId = cat;
        r.name = name;
        r.size = content.size();
        r.date = cb::clipDateText(QDateTime(QDate(2026, 3, 4), QTime(10, 11, 12)));
        r.window = "Editor";
        r.type = type;
        return cb::insertClip(store, r, content);
    }

    static QByteArray text(const QString& t)
    {
        cb::TextBuffer b;
        b.setRich(true);
        b.setPlainText(t, QFont("Arial", 10));
        return b.saveContent();
    }

    void SetUp() override
    {
        for (const char* d : {"config", "data/Cuttlebox", "runtime"})
            QDir().mkpath(root.filePath(d));
        QFile::setPermissions(root.filePath("runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        {
            cb::ClipStore store;
            store.open(dbPath());
            cb::upgradeDatabase(store);
            store.exec("INSERT INTO CATEGORIES (ParentID, CatName) VALUES (0, 'Cuttlebox')");
            def = store.lastInsertRowId();
            store.exec("INSERT INTO CATEGORIES (ParentID, CatName) VALUES (?, 'Work')", {def});
            work = store.lastInsertRowId();
            store.exec("INSERT INTO CATEGORIES (ParentID, CatName) VALUES (0, 'Trash')");
            trash = store.lastInsertRowId();
            cb::writeSetting(store, "DefCat40", QString::number(def));
            cb::writeSetting(store, "TrashCat40", QString::number(trash));
        }
        hello = add(def, "hello world", text("hello world\nsecond line"), "Text");
        report = add(work, "\n  Quarterly report\nline two", text("Quarterly report\nNeedle inside"), "Text");
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::red);
        picture = add(def, "Image 8 x 6", cb::encodeBmp(img), "Bitmap");
        files = add(work, "/tmp/a b.txt  /tmp/c.txt", text(cb::dropFilesText({"/tmp/a b.txt", "/tmp/c.txt"})), "Drop Files");
        trashed = add(trash, "old needle", text("old needle"), "Text");
    }

    QByteArray fileHash() const
    {
        QFile f(dbPath());
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
};

QList<QJsonObject> jsonLines(const QByteArray& out)
{
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty())
            objects << QJsonDocument::fromJson(line).object();
    return objects;
}

QList<qint64> ids(const QList<QJsonObject>& objects)
{
    QList<qint64> out;
    for (const QJsonObject& o : objects)
        out << o.value("id").toInteger();
    return out;
}

} // namespace

TEST_F(NotRunning, ReadOnlyCommandsAnswerFromTheClosedDatabase)
{
    const QByteArray before = fileHash();
    struct Case {
        QStringList args;
        int code;
        std::function<void(const Outcome&)> check;
    };
    const QString png = root.filePath("out.png");
    const Case cases[] = {
        {{"list", "--json"}, 0, [&](const Outcome& r) {
             const QList<QJsonObject> clips = jsonLines(r.out);
             EXPECT_EQ(ids(clips), (QList<qint64>{trashed, files, picture, report, hello}));
             const QJsonObject first = clips.last();
             EXPECT_EQ(first.value("name").toString(), "hello world");
             EXPECT_EQ(first.value("type").toString(), "Text");
             EXPECT_EQ(first.value("category").toString(), "Cuttlebox");
             EXPECT_EQ(first.value("categoryId").toInteger(), def);
             EXPECT_EQ(first.value("date").toString(), "2026-03-04T10:11:12");
             EXPECT_GT(first.value("size").toInteger(), 0);
             EXPECT_EQ(clips[3].value("name").toString(), "Quarterly report"); // its first line with text
         }},
        {{"list"}, 0, [&](const Outcome& r) {
             // Piped: one clip a line, tab-separated, no heading.
             const QList<QByteArray> lines = r.out.trimmed().split('\n');
             ASSERT_EQ(lines.size(), 5);
             const QList<QByteArray> fields = lines.last().split('\t');
             ASSERT_EQ(fields.size(), 6);
             EXPECT_EQ(fields[0].toLongLong(), hello);
             EXPECT_EQ(fields[1], "2026-03-04 10:11");
             EXPECT_EQ(fields[2], "Text");
             EXPECT_EQ(fields[4], "Cuttlebox");
             EXPECT_EQ(fields[5], "hello world");
         }},
        {{"list", "--category", "work", "--json"}, 0,
         [&](const Outcome& r) { EXPECT_EQ(ids(jsonLines(r.out)), (QList<qint64>{files, report})); }},
        {{"list", "--limit", "1", "--offset", "1", "--json"}, 0,
         [&](const Outcome& r) { EXPECT_EQ(ids(jsonLines(r.out)), QList<qint64>{files}); }},
        {{"list", "--category", "Nope"}, 1, {}},
        {{"list", "--category", "999"}, 1, {}},
        {{"show", QString::number(hello)}, 0,
         [&](const Outcome& r) { EXPECT_EQ(r.out, "hello world\nsecond line"); }},
        {{"show", QString::number(hello), "--as", "rtf"}, 0,
         [&](const Outcome& r) { EXPECT_TRUE(r.out.startsWith("{\\rtf")); }},
        {{"show", QString::number(hello), "--as", "html"}, 0,
         [&](const Outcome& r) { EXPECT_TRUE(r.out.contains("hello world")) << r.out.constData(); }},
        {{"show", QString::number(picture), "-o", png}, 0, [&](const Outcome& r) {
             EXPECT_TRUE(r.out.isEmpty());
             EXPECT_EQ(QImage(png).size(), QSize(8, 6));
         }},
        {{"show", QString::number(picture), "--as", "bmp"}, 0,
         [&](const Outcome& r) { EXPECT_TRUE(r.out.startsWith("BM")); }},
        {{"show", QString::number(picture), "--as", "text"}, 2, {}},
        {{"show", QString::number(hello), "--as", "png"}, 2, {}},
        {{"show", QString::number(files), "--as", "uri-list"}, 0,
         [&](const Outcome& r) { EXPECT_EQ(r.out, "file:///tmp/a%20b.txt\r\nfile:///tmp/c.txt\r\n"); }},
        {{"show", QString::number(files)}, 0, [&](const Outcome& r) { EXPECT_EQ(r.out, "/tmp/a b.txt\n/tmp/c.txt\n"); }},
        {{"show", "999"}, 1, {}},
        {{"search", "needle", "--json"}, 0,
         [&](const Outcome& r) { EXPECT_EQ(ids(jsonLines(r.out)), (QList<qint64>{trashed, report})); }},
        {{"search", "NEEDLE", "--category", "Work", "--json"}, 0,
         [&](const Outcome& r) { EXPECT_EQ(ids(jsonLines(r.out)), QList<qint64>{report}); }},
        {{"search", "quarterly", "--in", "name", "--json"}, 0,
         [&](const Outcome& r) { EXPECT_EQ(ids(jsonLines(r.out)), QList<qint64>{report}); }},
        {{"search", "absent"}, 0, [&](const Outcome& r) { EXPECT_TRUE(r.out.isEmpty()); }},
        {{"categories", "--json"}, 0, [&](const Outcome& r) {
             const QList<QJsonObject> cats = jsonLines(r.out);
             ASSERT_EQ(cats.size(), 3);
             EXPECT_EQ(cats[0].value("name").toString(), "Cuttlebox");
             EXPECT_TRUE(cats[0].value("default").toBool());
             EXPECT_EQ(cats[0].value("clips").toInteger(), 2);
             EXPECT_EQ(cats[1].value("name").toString(), "Work");
             EXPECT_EQ(cats[1].value("parentId").toInteger(), def);
             EXPECT_EQ(cats[1].value("depth").toInt(), 2);
             EXPECT_EQ(cats[2].value("id").toInteger(), trash);
             EXPECT_TRUE(cats[2].value("trash").toBool());
         }},
        {{"count"}, 0, [&](const Outcome& r) { EXPECT_EQ(r.out, "5\n"); }},
        {{"count", "--category", "Trash", "--json"}, 0,
         [&](const Outcome& r) { EXPECT_EQ(QJsonDocument::fromJson(r.out).object().value("count").toInt(), 1); }},
    };
    for (const Case& c : cases) {
        const Outcome r = run(c.args);
        const std::string line = c.args.join(' ').toStdString();
        EXPECT_EQ(r.code, c.code) << line << ": " << r.err.toStdString();
        if (c.code == 0) {
            EXPECT_TRUE(r.err.isEmpty()) << line << ": " << r.err.toStdString();
        } else {
            // One line on standard error.
            EXPECT_EQ(r.err.count('\n'), 1) << line << ": " << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty()) << line;
        }
        if (c.check)
            c.check(r);
    }
    EXPECT_EQ(fileHash(), before) << "the database was changed";
}

TEST_F(NotRunning, WriteCommandsSayTheProgramIsNotRunning)
{
    const QByteArray before = fileHash();
    for (const QStringList& args : {QStringList{"add", "text"}, QStringList{"copy", "1"}, QStringList{"paste", "1"},
                                    QStringList{"delete", "1"}, QStringList{"move", "1", "--to", "Work"},
                                    QStringList{"picker"}, QStringList{"--command", "show-window"},
                                    QStringList{"status"}, QStringList{"pause"}, QStringList{"resume"},
                                    QStringList{"toggle-pause"}}) {
        const Outcome r = run(args, "stdin text");
        EXPECT_EQ(r.code, cb::cli::NotRunning) << args.join(' ').toStdString();
        EXPECT_EQ(r.err, "cuttlebox: Cuttlebox is not running\n") << args.join(' ').toStdString();
    }
    EXPECT_EQ(fileHash(), before);

    // Usage errors come first, whatever runs.
    const Outcome bad = run({"show", "abc"});
    EXPECT_EQ(bad.code, cb::cli::Usage);
    EXPECT_EQ(bad.err, "cuttlebox: show: \"abc\" is not a clip id (see \"cuttlebox help show\")\n");
}

TEST_F(NotRunning, NoDatabaseIsNotCreated)
{
    QDir(root.filePath("data/Cuttlebox")).removeRecursively();
    const Outcome r = run({"list"});
    EXPECT_EQ(r.code, cb::cli::NotRunning);
    EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(root.filePath("data/Cuttlebox")));
    EXPECT_FALSE(QFileInfo::exists(root.filePath("config/Veldra/Cuttlebox.conf")));
}
