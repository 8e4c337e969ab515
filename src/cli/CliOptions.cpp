#include "cli/CliOptions.h"

#include <QJsonArray>

namespace cb::cli {

namespace {

const OptionSpec kJson{"json", 0, nullptr, "print JSON, one object a line", nullptr, false, true};

OptionSpec categoryOption(const char* help)
{
    return OptionSpec{"category", 'c', "NAME|ID", help};
}

OptionSpec limitOption(const char* help)
{
    return OptionSpec{"limit", 'n', "N", help, nullptr, true};
}

std::vector<CommandSpec> makeTable()
{
    std::vector<CommandSpec> t;
    t.push_back({"list", "list clips, newest first",
                 "Lists the clips of every category, or of one, newest first: id, date, type, size, category "
                 "and name (its first line). On a terminal the columns line up; piped, each clip is one line "
                 "of tab-separated fields.",
                 {},
                 {categoryOption("only the clips of this category"),
                  limitOption("at most N clips (default 100; 0: all)"),
                  {"offset", 0, "N", "skip the N newest first", nullptr, true},
                  kJson},
                 true});
    t.push_back({"show", "write a clip's content to standard output",
                 "Writes the clip's content to standard output, binary safe, in the form asked for. "
                 "By default text clips are written as plain UTF-8 text, pictures as PNG. "
                 "Binary forms are not written to a terminal.",
                 {"id", "ID", Arity::One, true},
                 {{"as", 0, "FORM", "text, rtf, html, png, bmp or uri-list", "text rtf html png bmp uri-list"},
                  {"output", 'o', "FILE", "write to FILE instead of standard output", nullptr, false, true}},
                 true});
    t.push_back({"add", "add a clip from an argument or standard input",
                 "Stores a new clip from TEXT, or from standard input when TEXT is - or missing. Rules apply "
                 "as they do to a copied clip; --category puts the clip there whatever a rule says. Prints "
                 "the new clip's id.",
                 {"text", "TEXT|-", Arity::Optional, false},
                 {categoryOption("the category of the new clip"),
                  {"name", 0, "NAME", "the clip's name (default: its first characters)"},
                  {"type", 't', "MIME", "text/plain (default), text/rtf, text/html or image/png",
                   "text/plain text/rtf text/html image/png"}},
                 false});
    t.push_back({"copy", "put a clip on the clipboard",
                 "Puts the clip on the clipboard in its own formats, as the Copy command does.",
                 {"id", "ID", Arity::One, true},
                 {},
                 false});
    t.push_back({"paste", "put a clip on the clipboard and paste it",
                 "Puts the clip on the clipboard and pastes it into the window that has the focus, with "
                 "that window's paste key.",
                 {"id", "ID", Arity::One, true},
                 {},
                 false,
                 "paste-clip"});
    t.push_back({"search", "search clips as the Find dialog does",
                 "Finds the clips whose text (or name, window, web address or comments) contains TEXT, "
                 "ignoring case; in names, windows, addresses and comments % and _ are wildcards. "
                 "Lists them as list does.",
                 {"text", "TEXT", Arity::One, false},
                 {categoryOption("search this category only"),
                  {"in", 0, "FIELD", "text (default), name, window, url or comments",
                   "text name window url comments"},
                  limitOption("at most N clips (default 100; 0: all)"),
                  kJson},
                 true});
    t.push_back({"delete", "move clips to the Trash, or delete them",
                 "Moves the clips to the Trash; clips already in the Trash are deleted for good, as the "
                 "Delete command does there. With --purge every clip named is deleted for good. Nothing is "
                 "done when one of the ids does not exist.",
                 {"ids", "ID...", Arity::Many, true},
                 {{"purge", 0, nullptr, "delete for good instead of moving to the Trash"}},
                 false});
    t.push_back({"move", "move clips to a category",
                 "Moves the clips to the category. Nothing is done when one of the ids does not exist.",
                 {"ids", "ID...", Arity::Many, true},
                 {{"to", 0, "NAME|ID", "the category to move them to", nullptr, false, false, true}},
                 false});
    t.push_back({"categories", "list the category tree",
                 "Lists the categories as a tree, with their ids and clip counts; the default category "
                 "and the Trash are marked.",
                 {},
                 {kJson},
                 true});
    t.push_back({"count", "count clips", "Prints the number of clips, in all or in one category.",
                 {},
                 {categoryOption("count this category only"), kJson},
                 true});
    t.push_back({"show-window", "show the main window", "Shows the main window and brings it to the front.",
                 {}, {}, false});
    t.push_back({"hide-window", "hide the main window", "Hides the main window to the notification area.",
                 {}, {}, false});
    t.push_back({"toggle-window", "show or hide the main window",
                 "Shows the main window when it is hidden, else hides it.", {}, {}, false});
    t.push_back({"picker", "open the paste picker",
                 "Opens the paste picker at the caret, as its hotkey does.", {}, {}, false});
    t.push_back({"capture-screen", "capture the screen as a clip",
                 "Captures the whole screen; the picture becomes a clip.", {}, {}, false});
    t.push_back({"new-clip", "start a new manual entry",
                 "Asks for a title and starts a new manual entry in the category on display, as "
                 "File > New does.",
                 {}, {}, false});
    t.push_back({"pause", "pause capture",
                 "Stores no copy until capture is resumed; the tray icon shows the pause. With --minutes "
                 "capture resumes by itself after N minutes (0: only when resumed); without it, as set in "
                 "Options.",
                 {},
                 {{"minutes", 'm', "N", "resume by itself after N minutes (at most 1440)", nullptr, true}},
                 false});
    t.push_back({"resume", "resume capture after a pause", "Ends a pause of capture.", {}, {}, false});
    t.push_back({"toggle-pause", "pause capture, or resume it",
                 "Pauses capture when it runs, else resumes it, as the Pause Capture hotkey does.", {}, {},
                 false});
    t.push_back({"status", "say whether capture runs",
                 "Prints whether capture runs (running, paused or off), the data folder and the number of "
                 "clips.",
                 {},
                 {kJson},
                 false});
    return t;
}

bool isWholeNumber(const QString& text, bool positive)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok && !text.startsWith(QLatin1Char('+')) && (positive ? n > 0 : n >= 0);
}

QString choicesText(const char* choices)
{
    return QString::fromLatin1(choices).replace(QLatin1Char(' '), QStringLiteral(", "));
}

Invocation usageError(const QString& text, const CommandSpec* command = nullptr)
{
    Invocation inv;
    inv.kind = Invocation::Kind::Error;
    inv.command = command;
    inv.error = text;
    return inv;
}

// The command's own arguments, after its name.
Invocation parseCommand(const CommandSpec& spec, const QStringList& args)
{
    Invocation inv;
    inv.kind = Invocation::Kind::Command;
    inv.command = &spec;
    const QString cmd = QString::fromLatin1(spec.name);
    QStringList positional;
    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args[i];
        if (optionsEnded || a == QLatin1String("-") || !a.startsWith(QLatin1Char('-')) || a.size() == 1) {
            positional << a;
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            Invocation help;
            help.kind = Invocation::Kind::Help;
            help.command = &spec;
            return help;
        }
        // A negative number is an argument, not an option.
        if (a.size() > 1 && a[1].isDigit()) {
            positional << a;
            continue;
        }
        const OptionSpec* opt = nullptr;
        QString value;
        bool hasValue = false;
        if (a.startsWith(QLatin1String("--"))) {
            QString name = a.mid(2);
            if (const qsizetype eq = name.indexOf(QLatin1Char('=')); eq >= 0) {
                value = name.mid(eq + 1);
                name.truncate(eq);
                hasValue = true;
            }
            for (const OptionSpec& o : spec.options)
                if (name == QLatin1String(o.name))
                    opt = &o;
        } else {
            for (const OptionSpec& o : spec.options)
                if (o.shortName && a[1] == QLatin1Char(o.shortName))
                    opt = &o;
            if (opt && a.size() > 2) {
                value = a.mid(2);
                hasValue = true;
            }
        }
        if (!opt)
            return usageError(QStringLiteral("%1: unknown option %2").arg(cmd, a), &spec);
        const QString shown = QStringLiteral("--") + QLatin1String(opt->name);
        if (!opt->valueName) {
            if (hasValue)
                return usageError(QStringLiteral("%1: %2 takes no value").arg(cmd, shown), &spec);
            if (opt->clientOnly)
                inv.json = true;
            else
                inv.args.insert(QLatin1String(opt->name), true);
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= args.size())
                return usageError(QStringLiteral("%1: %2 needs a value (%3)")
                                      .arg(cmd, shown, QLatin1String(opt->valueName)),
                                  &spec);
            value = args[++i];
        }
        if (opt->number && !isWholeNumber(value, false))
            return usageError(QStringLiteral("%1: %2 wants a whole number, not \"%3\"").arg(cmd, shown, value), &spec);
        if (opt->choices && !QString::fromLatin1(opt->choices).split(QLatin1Char(' ')).contains(value))
            return usageError(QStringLiteral("%1: %2 is one of %3, not \"%4\"")
                                  .arg(cmd, shown, choicesText(opt->choices), value),
                              &spec);
        if (opt->clientOnly)
            inv.outputFile = value;
        else if (opt->number)
            inv.args.insert(QLatin1String(opt->name), value.toLongLong());
        else
            inv.args.insert(QLatin1String(opt->name), value);
    }
    for (const OptionSpec& o : spec.options)
        if (o.required && !inv.args.contains(QLatin1String(o.name)))
            return usageError(QStringLiteral("%1: --%2 %3 is required").arg(cmd, QLatin1String(o.name),
                                                                            QLatin1String(o.valueName)),
                              &spec);

    const ArgSpec& arg = spec.arg;
    const QString display = arg.display ? QString::fromLatin1(arg.display) : QString();
    switch (arg.arity) {
    case Arity::None:
        if (!positional.isEmpty())
            return usageError(QStringLiteral("%1 takes no arguments (\"%2\")").arg(cmd, positional.first()), &spec);
        break;
    case Arity::One:
    case Arity::Optional:
        if (positional.size() > 1)
            return usageError(QStringLiteral("%1 takes one %2, not %3 arguments").arg(cmd, display).arg(positional.size()),
                              &spec);
        if (positional.isEmpty()) {
            if (arg.arity == Arity::One)
                return usageError(QStringLiteral("%1: %2 is missing").arg(cmd, display), &spec);
            inv.readStdin = true;
            break;
        }
        if (arg.clipIds) {
            if (!isWholeNumber(positional.first(), true))
                return usageError(QStringLiteral("%1: \"%2\" is not a clip id").arg(cmd, positional.first()), &spec);
            inv.args.insert(QLatin1String(arg.key), positional.first().toLongLong());
        } else if (arg.arity == Arity::Optional && positional.first() == QLatin1String("-")) {
            inv.readStdin = true;
        } else {
            inv.args.insert(QLatin1String(arg.key), positional.first());
        }
        break;
    case Arity::Many: {
        if (positional.isEmpty())
            return usageError(QStringLiteral("%1: %2 is missing").arg(cmd, display), &spec);
        QJsonArray ids;
        for (const QString& p : positional) {
            if (!isWholeNumber(p, true))
                return usageError(QStringLiteral("%1: \"%2\" is not a clip id").arg(cmd, p), &spec);
            ids.append(p.toLongLong());
        }
        inv.args.insert(QLatin1String(arg.key), ids);
        break;
    }
    }
    return inv;
}

} // namespace

QString optionSpelling(const OptionSpec& o)
{
    QString s;
    if (o.shortName)
        s += QStringLiteral("-%1, ").arg(QLatin1Char(o.shortName));
    s += QStringLiteral("--") + QLatin1String(o.name);
    if (o.valueName)
        s += QLatin1Char(' ') + QLatin1String(o.valueName);
    return s;
}

const std::vector<CommandSpec>& commandTable()
{
    static const std::vector<CommandSpec> table = makeTable();
    return table;
}

const CommandSpec* findCommand(const QString& name)
{
    for (const CommandSpec& c : commandTable())
        if (name == QLatin1String(c.name) || (c.alias && name == QLatin1String(c.alias)))
            return &c;
    return nullptr;
}

const std::vector<GlobalOption>& globalOptions()
{
    static const std::vector<GlobalOption> options{
        {"-LOCAL", "keep the database in the program's own folder"},
        {"--command NAME", "run the command NAME (another spelling of \"cuttlebox NAME\")"},
        {"-h, --help", "show this help and exit; \"cuttlebox help COMMAND\" shows a command's"},
        {"-v, --version", "show the version and exit"},
    };
    return options;
}

Invocation parseInvocation(const QStringList& args)
{
    int i = 0;
    // -LOCAL may stand before the command; it chooses the data folder.
    while (i < args.size() && args[i] == QLatin1String("-LOCAL"))
        ++i;
    if (i < args.size()) {
        QString name = args[i];
        int rest = i + 1;
        if (name == QLatin1String("--command") || name.startsWith(QLatin1String("--command="))) {
            if (name.size() > 9) {
                name = name.mid(10);
            } else if (rest < args.size()) {
                name = args[rest++];
            } else {
                return usageError(QStringLiteral("--command needs a command name"));
            }
            if (!findCommand(name) && name != QLatin1String("help"))
                return usageError(QStringLiteral("unknown command \"%1\"").arg(name));
        }
        if (name == QLatin1String("help")) {
            Invocation help;
            help.kind = Invocation::Kind::Help;
            if (rest < args.size()) {
                help.command = findCommand(args[rest]);
                if (!help.command)
                    return usageError(QStringLiteral("unknown command \"%1\"").arg(args[rest]));
            }
            return help;
        }
        if (const CommandSpec* spec = findCommand(name))
            return parseCommand(*spec, args.mid(rest));
        // A word that is no command is a mistyped one; options (the
        // toolkit's own too, such as -platform or -session) start the program.
        if (!name.startsWith(QLatin1Char('-')))
            return usageError(QStringLiteral("unknown command \"%1\"").arg(name));
    }
    for (const QString& a : args) {
        if (a == QLatin1String("--help") || a == QLatin1String("-h") || a == QLatin1String("-?")) {
            Invocation help;
            help.kind = Invocation::Kind::Help;
            return help;
        }
        if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            Invocation version;
            version.kind = Invocation::Kind::Version;
            return version;
        }
    }
    return Invocation{};
}

QString usageText(const QString& programName)
{
    QString name = programName.isEmpty() ? QStringLiteral("cuttlebox") : programName;
    if (const qsizetype slash = name.lastIndexOf(QLatin1Char('/')); slash >= 0)
        name = name.mid(slash + 1);
    QString s = QStringLiteral("Usage: %1 [-LOCAL] [--help] [--version]\n"
                               "       %1 COMMAND [OPTIONS] [ARGUMENTS]\n"
                               "\n"
                               "Cuttlebox keeps a history of everything copied to the clipboard.\n"
                               "Started without a command it runs the program; started again, it brings\n"
                               "the running program's window to the front.\n"
                               "\n"
                               "Commands:\n")
                    .arg(name);
    for (const CommandSpec& c : commandTable())
        s += QStringLiteral("  %1%2\n").arg(QString::fromLatin1(c.name).leftJustified(16), QLatin1String(c.summary));
    s += QStringLiteral("\nOptions:\n");
    for (const GlobalOption& o : globalOptions())
        s += QStringLiteral("  %1%2\n").arg(QString::fromLatin1(o.spelling).leftJustified(16), QLatin1String(o.help));
    s += QStringLiteral("\n"
                        "Exit status: 0 done, 1 not found, 2 usage error, 3 not running, 4 refused.\n"
                        "Data: $XDG_DATA_HOME/Cuttlebox (default ~/.local/share/Cuttlebox)\n"
                        "Settings read before the database opens: $XDG_CONFIG_HOME/Veldra/Cuttlebox.conf\n");
    return s;
}

QString commandSynopsis(const CommandSpec& c)
{
    QString s = QStringLiteral("cuttlebox ") + QLatin1String(c.name);
    for (const OptionSpec& o : c.options) {
        QString one = QStringLiteral("--") + QLatin1String(o.name);
        if (o.valueName)
            one += QLatin1Char(' ') + QLatin1String(o.valueName);
        s += o.required ? QLatin1Char(' ') + one : QStringLiteral(" [%1]").arg(one);
    }
    if (c.arg.arity == Arity::Optional)
        s += QStringLiteral(" [%1]").arg(QLatin1String(c.arg.display));
    else if (c.arg.arity != Arity::None)
        s += QLatin1Char(' ') + QLatin1String(c.arg.display);
    return s;
}

QString commandHelp(const CommandSpec& c)
{
    QString s = QStringLiteral("Usage: ") + commandSynopsis(c) + QStringLiteral("\n\n");
    s += QLatin1String(c.description) + QLatin1Char('\n');
    if (c.alias)
        s += QStringLiteral("Also spelled \"%1\".\n").arg(QLatin1String(c.alias));
    if (c.readOnly)
        s += QStringLiteral("Works also when the program is not running.\n");
    if (!c.options.empty()) {
        s += QStringLiteral("\nOptions:\n");
        for (const OptionSpec& o : c.options)
            s += QStringLiteral("  %1%2\n").arg(optionSpelling(o).leftJustified(24), QLatin1String(o.help));
    }
    return s;
}

} // namespace cb::cli
