// The command table and what is made from it: the parser (a table of command
// lines), --help, the man page and the bash completion, which must name every
// command and option the parser takes.
#include "cli/CliOptions.h"
#include "cli/CliProtocol.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace cb::cli;

namespace {

struct ParseCase {
    QStringList args;
    Invocation::Kind kind;
    const char* command = nullptr; // the command parsed (or helped with)
    const char* argsJson = "{}";   // the request's arguments
    bool json = false;
    const char* outputFile = "";
    bool readStdin = false;
};

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

} // namespace

TEST(CliOptions, CommandLinesParseAsTheTableSays)
{
    using K = Invocation::Kind;
    const ParseCase cases[] = {
        {{}, K::Program},
        {{"-LOCAL"}, K::Program},
        {{"-platform", "offscreen"}, K::Program},
        {{"-session", "abc"}, K::Program},
        {{"--help"}, K::Help},
        {{"-LOCAL", "-h"}, K::Help},
        {{"--version"}, K::Version},
        {{"list"}, K::Command, "list"},
        {{"-LOCAL", "list", "--limit", "20", "--json"}, K::Command, "list", R"({"limit":20})", true},
        {{"list", "--limit=5", "-c", "Inbox", "--offset", "10"}, K::Command, "list",
         R"({"category":"Inbox","limit":5,"offset":10})"},
        {{"list", "-n3"}, K::Command, "list", R"({"limit":3})"},
        {{"list", "--limit", "x"}, K::Error, "list"},
        {{"list", "--limit", "-1"}, K::Error, "list"},
        {{"list", "--bogus"}, K::Error, "list"},
        {{"list", "extra"}, K::Error, "list"},
        {{"list", "--json=1"}, K::Error, "list"},
        {{"show", "42", "--as", "png", "-o", "f.png"}, K::Command, "show", R"({"as":"png","id":42})", false, "f.png"},
        {{"show", "42", "--as", "gif"}, K::Error, "show"},
        {{"show"}, K::Error, "show"},
        {{"show", "0"}, K::Error, "show"},
        {{"show", "-3"}, K::Error, "show"},
        {{"show", "12abc"}, K::Error, "show"},
        {{"show", "1", "2"}, K::Error, "show"},
        {{"add", "hello world"}, K::Command, "add", R"({"text":"hello world"})"},
        {{"add"}, K::Command, "add", "{}", false, "", true},
        {{"add", "-", "--type", "image/png", "--name", "Logo"}, K::Command, "add", R"({"name":"Logo","type":"image/png"})",
         false, "", true},
        {{"add", "--", "--not-an-option"}, K::Command, "add", R"({"text":"--not-an-option"})"},
        {{"add", "--type", "image/gif", "x"}, K::Error, "add"},
        {{"copy", "7"}, K::Command, "copy", R"({"id":7})"},
        {{"paste", "7"}, K::Command, "paste", R"({"id":7})"},
        {{"search", "invoice", "--in", "name", "--limit", "0"}, K::Command, "search",
         R"({"in":"name","limit":0,"text":"invoice"})"},
        {{"search"}, K::Error, "search"},
        {{"delete", "1", "2", "3", "--purge"}, K::Command, "delete", R"({"ids":[1,2,3],"purge":true})"},
        {{"delete", "1", "x"}, K::Error, "delete"},
        {{"move", "4", "5", "--to", "Work"}, K::Command, "move", R"({"ids":[4,5],"to":"Work"})"},
        {{"move", "4"}, K::Error, "move"},
        {{"categories", "--json"}, K::Command, "categories", "{}", true},
        {{"count", "--category", "3"}, K::Command, "count", R"({"category":"3"})"},
        {{"picker"}, K::Command, "picker"},
        {{"picker", "now"}, K::Error, "picker"},
        {{"--command", "paste-clip", "7"}, K::Command, "paste", R"({"id":7})"},
        {{"--command=picker"}, K::Command, "picker"},
        {{"--command", "show-window"}, K::Command, "show-window"},
        {{"--command", "nope"}, K::Error},
        {{"--command"}, K::Error},
        {{"lsit"}, K::Error},
        {{"help"}, K::Help},
        {{"help", "move"}, K::Help, "move"},
        {{"help", "nope"}, K::Error},
        {{"list", "--help"}, K::Help, "list"},
        {{"status", "--json"}, K::Command, "status", "{}", true},
        {{"pause"}, K::Command, "pause"},
        {{"pause", "--minutes", "15"}, K::Command, "pause", R"({"minutes":15})"},
        {{"pause", "-m0"}, K::Command, "pause", R"({"minutes":0})"},
        {{"pause", "--minutes", "soon"}, K::Error, "pause"},
        {{"pause", "5"}, K::Error, "pause"},
        {{"resume"}, K::Command, "resume"},
        {{"resume", "--minutes", "5"}, K::Error, "resume"},
        {{"toggle-pause"}, K::Command, "toggle-pause"},
    };
    for (const ParseCase& c : cases) {
        const QString line = c.args.join(' ');
        const Invocation inv = parseInvocation(c.args);
        EXPECT_EQ(int(inv.kind), int(c.kind)) << line.toStdString() << ": " << inv.error.toStdString();
        if (c.command) {
            ASSERT_NE(inv.command, nullptr) << line.toStdString();
            EXPECT_STREQ(inv.command->name, c.command) << line.toStdString();
        }
        if (c.kind == K::Command) {
            EXPECT_EQ(compact(inv.args), QString::fromLatin1(c.argsJson)) << line.toStdString();
            EXPECT_EQ(inv.json, c.json) << line.toStdString();
            EXPECT_EQ(inv.outputFile, QString::fromLatin1(c.outputFile)) << line.toStdString();
            EXPECT_EQ(inv.readStdin, c.readStdin) << line.toStdString();
        }
        if (c.kind == K::Error)
            EXPECT_FALSE(inv.error.isEmpty()) << line.toStdString();
    }
}

TEST(CliOptions, HelpManPageAndCompletionNameEveryCommandAndOption)
{
    const QString usage = usageText("/usr/bin/cuttlebox");
    EXPECT_TRUE(usage.startsWith("Usage: cuttlebox [-LOCAL] [--help] [--version]\n")) << usage.toStdString();
    const QString man = manPage("2026-01-01");
    const QString completion = bashCompletion();
    for (const CommandSpec& c : commandTable()) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_TRUE(usage.contains("  " + name + " ")) << c.name;
        EXPECT_TRUE(man.contains(".B " + QString(name).replace('-', "\\-"))) << c.name;
        EXPECT_TRUE(completion.contains(name)) << c.name;
        const QString help = commandHelp(c);
        for (const OptionSpec& o : c.options) {
            const QString option = QStringLiteral("--") + QLatin1String(o.name);
            EXPECT_TRUE(help.contains(option)) << c.name << " " << o.name;
            EXPECT_TRUE(man.contains(QString(option).replace('-', "\\-"))) << c.name << " " << o.name;
            EXPECT_TRUE(completion.contains(option)) << c.name << " " << o.name;
            // What the documents offer, the parser takes.
            QStringList args{name, option};
            if (o.valueName)
                args << (o.choices ? QString::fromLatin1(o.choices).section(' ', 0, 0) : QStringLiteral("1"));
            if (c.arg.arity == Arity::One || c.arg.arity == Arity::Many)
                args << QStringLiteral("5");
            for (const OptionSpec& r : c.options)
                if (r.required && &r != &o)
                    args << QStringLiteral("--") + QLatin1String(r.name) << QStringLiteral("1");
            const Invocation inv = parseInvocation(args);
            EXPECT_EQ(int(inv.kind), int(Invocation::Kind::Command)) << args.join(' ').toStdString() << ": "
                                                                    << inv.error.toStdString();
        }
    }
}

TEST(CliOptions, ManPageIsCleanTroff)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("cuttlebox.1");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(manPage("2026-01-01").toUtf8());
    f.close();
    QProcess groff;
    groff.start("groff", {"-man", "-Tutf8", "-ww", "-z", path});
    ASSERT_TRUE(groff.waitForFinished(20000));
    EXPECT_EQ(groff.exitCode(), 0);
    EXPECT_EQ(groff.readAllStandardError(), QByteArray());
}

// The generated completion file, as bash runs it: the words it offers.
QStringList complete(const QString& script, const QStringList& words)
{
    QStringList quoted;
    for (const QString& w : words)
        quoted << "'" + QString(w).replace("'", "'\\''") + "'";
    const QString program = QStringLiteral("source '%1'\nCOMP_WORDS=(%2)\nCOMP_CWORD=%3\n_cuttlebox\n"
                                           "printf '%s\\n' \"${COMPREPLY[@]}\"\n")
                                .arg(script, quoted.join(' '))
                                .arg(words.size() - 1);
    QProcess bash;
    bash.start("bash", {"--norc", "--noprofile", "-c", program});
    bash.waitForFinished(10000);
    return QString::fromUtf8(bash.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(CliOptions, BashCompletionOffersTheCommandsAndTheirOptions)
{
    const QString script = QStringLiteral(CB_BASH_COMPLETION);
    QFile built(script);
    ASSERT_TRUE(built.open(QIODevice::ReadOnly)) << "the build writes " CB_BASH_COMPLETION;
    EXPECT_EQ(QString::fromUtf8(built.readAll()), bashCompletion());

    QStringList all;
    for (const CommandSpec& c : commandTable())
        all << QString::fromLatin1(c.name);
    const QStringList offered = complete(script, {"cuttlebox", ""});
    for (const QString& name : all)
        EXPECT_TRUE(offered.contains(name)) << name.toStdString();

    EXPECT_EQ(complete(script, {"cuttlebox", "li"}), QStringList{"list"});
    EXPECT_EQ(complete(script, {"cuttlebox", "--command", "pi"}), QStringList{"picker"});
    EXPECT_EQ(complete(script, {"cuttlebox", "show", "3", "--as", "p"}), QStringList{"png"});
    const QStringList listOptions = complete(script, {"cuttlebox", "list", "--"});
    for (const char* o : {"--category", "--limit", "--offset", "--json", "--help"})
        EXPECT_TRUE(listOptions.contains(o)) << o;
    EXPECT_EQ(complete(script, {"cuttlebox", "move", "4", "--t"}), QStringList{"--to"});
    EXPECT_EQ(complete(script, {"cuttlebox", "help", "cat"}), QStringList{"categories"});
}

TEST(CliProtocol, FramesSurviveAnySplitAndBadFramesFail)
{
    const QJsonObject message = request("list", {{"limit", 5}});
    const QByteArray frames = encodeFrame(message) + encodeFrame(answerOk({{"x", 1}}));
    for (int step : {1, 3, 4, 7, 1000}) {
        FrameReader reader(1024);
        QList<QJsonObject> got;
        for (int i = 0; i < frames.size(); i += step) {
            reader.append(frames.mid(i, step));
            while (auto m = reader.next())
                got << *m;
        }
        ASSERT_EQ(got.size(), 2) << step;
        EXPECT_EQ(got[0], message);
        EXPECT_EQ(got[1].value("x").toInt(), 1);
        EXPECT_FALSE(reader.failed());
    }
    FrameReader small(16);
    small.append(encodeFrame(message));
    EXPECT_FALSE(small.next());
    EXPECT_TRUE(small.failed());

    FrameReader notJson(1024);
    notJson.append(QByteArray("\0\0\0\5[1,2]", 9));
    EXPECT_FALSE(notJson.next());
    EXPECT_TRUE(notJson.failed());
}
