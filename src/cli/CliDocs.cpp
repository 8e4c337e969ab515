// The man page and the bash completion, made from the command table.
#include "cli/CliOptions.h"

#include <QStringList>

namespace cb::cli {

namespace {

// Text as troff reads it: backslashes doubled, minus signs as \-, and no
// line starting with a control character.
QString roff(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    s.replace(QLatin1Char('-'), QStringLiteral("\\-"));
    if (s.startsWith(QLatin1Char('.')) || s.startsWith(QLatin1Char('\'')))
        s.prepend(QStringLiteral("\\&"));
    return s;
}

QString roff(const char* text) { return roff(QString::fromUtf8(text)); }

QStringList optionWords(const CommandSpec& c)
{
    QStringList words;
    for (const OptionSpec& o : c.options) {
        words << QStringLiteral("--") + QLatin1String(o.name);
        if (o.shortName)
            words << QStringLiteral("-") + QLatin1Char(o.shortName);
    }
    words << QStringLiteral("--help");
    return words;
}

} // namespace

QString manPage(const QString& date)
{
    QString s;
    s += QStringLiteral(".\\\" Generated from the program's option table; do not edit.\n");
    s += QStringLiteral(".TH CUTTLEBOX 1 \"%1\" \"Cuttlebox %2\" \"User Commands\"\n").arg(date, QLatin1String(CB_VERSION));
    s += QStringLiteral(".SH NAME\ncuttlebox \\- clipboard history manager\n");
    s += QStringLiteral(".SH SYNOPSIS\n.B cuttlebox\n[\\fB\\-LOCAL\\fR] [\\fB\\-\\-help\\fR] [\\fB\\-\\-version\\fR]\n.br\n"
                        ".B cuttlebox\n\\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n.br\n"
                        ".B cuttlebox \\-\\-command\n\\fICOMMAND\\fR [\\fIOPTIONS\\fR] [\\fIARGUMENTS\\fR]\n");
    s += QStringLiteral(".SH DESCRIPTION\n") +
         roff("Cuttlebox keeps a history of everything copied to the clipboard: text, rich text, pictures "
              "and lists of files, filed in categories. Started without a command it runs the program "
              "(one copy per user); started again, it brings the running program's window to the front.") +
         QStringLiteral("\n.PP\n") +
         roff("With a command it talks to the running program over its private socket, so that every "
              "change goes through the program's own store, rules and clip list. The read-only commands "
              "(list, show, search, categories, count) also work when the program is not running: they "
              "then open the database read-only. The other commands then end with exit status 3.") +
         QLatin1Char('\n');
    s += QStringLiteral(".SH OPTIONS\n");
    for (const GlobalOption& o : globalOptions())
        s += QStringLiteral(".TP\n.B %1\n%2\n").arg(roff(o.spelling), roff(o.help));
    s += QStringLiteral(".SH COMMANDS\n");
    for (const CommandSpec& c : commandTable()) {
        s += QStringLiteral(".TP\n.B %1\n").arg(roff(commandSynopsis(c).mid(10)));
        s += roff(c.description) + QLatin1Char('\n');
        if (c.alias)
            s += roff(QStringLiteral("Also spelled %1.").arg(QLatin1String(c.alias))) + QLatin1Char('\n');
        if (c.readOnly)
            s += roff("Works also when the program is not running.") + QLatin1Char('\n');
        if (!c.options.empty()) {
            s += QStringLiteral(".RS\n");
            for (const OptionSpec& o : c.options)
                s += QStringLiteral(".TP\n.B %1\n%2\n").arg(roff(optionSpelling(o)), roff(o.help));
            s += QStringLiteral(".RE\n");
        }
    }
    s += QStringLiteral(".SH JSON OUTPUT\n") +
         roff("With --json, list and search print one JSON object a line for each clip, with the keys "
              "id (number), date (ISO 8601 local time, or the stored text when it cannot be read), type "
              "(Text, RTF, Bitmap, Metafile or Drop Files), size (bytes), category, categoryId and name. "
              "categories prints one object a line with id, name, parentId, depth, clips, default and trash; "
              "count and status print one object.") +
         QLatin1Char('\n');
    s += QStringLiteral(".SH EXIT STATUS\n");
    const char* codes[][2] = {{"0", "done"},
                              {"1", "not found: no such clip or category"},
                              {"2", "usage error"},
                              {"3", "the program is not running (or is shutting down)"},
                              {"4", "refused: too large, not of the type given, dropped by a rule, or "
                                    "another user's program"}};
    for (const auto& c : codes)
        s += QStringLiteral(".TP\n.B %1\n%2\n").arg(QLatin1String(c[0]), roff(c[1]));
    s += QStringLiteral(".SH FILES\n.TP\n.I $XDG_DATA_HOME/Cuttlebox/cuttlebox.db3\n") +
         roff("the clip database (default ~/.local/share/Cuttlebox)") +
         QStringLiteral("\n.TP\n.I $XDG_CONFIG_HOME/Veldra/Cuttlebox.conf\n") +
         roff("settings read before the database opens") +
         QStringLiteral("\n.TP\n.I $XDG_RUNTIME_DIR/Cuttlebox_Single_Instance\\-UID\n") +
         roff("the running program's socket, for this user only") + QLatin1Char('\n');
    s += QStringLiteral(".SH EXAMPLES\n.nf\n") + roff("cuttlebox list --limit 5") + QLatin1Char('\n') +
         roff("cuttlebox show 42 > clip.txt") + QLatin1Char('\n') + roff("date | cuttlebox add --category Notes -") +
         QLatin1Char('\n') + roff("cuttlebox search invoice --json") + QStringLiteral("\n.fi\n");
    return s;
}

QString bashCompletion()
{
    QStringList names;
    for (const CommandSpec& c : commandTable()) {
        names << QLatin1String(c.name);
        if (c.alias)
            names << QLatin1String(c.alias);
    }
    names << QStringLiteral("help");

    QString s;
    s += QStringLiteral("# bash completion for cuttlebox; generated from the program's option table.\n"
                        "_cuttlebox()\n"
                        "{\n"
                        "    local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n"
                        "    local commands=\"%1\"\n"
                        "    local i cmd=\"\" opts=\"\"\n"
                        "    for ((i = 1; i < COMP_CWORD; i++)); do\n"
                        "        case \"${COMP_WORDS[i]}\" in\n"
                        "            -*) ;;\n"
                        "            *) cmd=\"${COMP_WORDS[i]}\"; break ;;\n"
                        "        esac\n"
                        "    done\n"
                        "    if [[ -z $cmd ]]; then\n"
                        "        if [[ $cur == -* ]]; then\n"
                        "            COMPREPLY=($(compgen -W \"-LOCAL --command --help --version\" -- \"$cur\"))\n"
                        "        else\n"
                        "            COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\"))\n"
                        "        fi\n"
                        "        return\n"
                        "    fi\n"
                        "    case \"$prev\" in\n")
             .arg(names.join(QLatin1Char(' ')));
    // Values of options: fixed choices, file names, or nothing to offer.
    QStringList seen;
    for (const CommandSpec& c : commandTable())
        for (const OptionSpec& o : c.options) {
            if (!o.valueName || seen.contains(QLatin1String(o.name)))
                continue;
            seen << QLatin1String(o.name);
            QString pattern = QStringLiteral("--") + QLatin1String(o.name);
            if (o.shortName)
                pattern += QStringLiteral("|-") + QLatin1Char(o.shortName);
            QString action;
            if (o.choices)
                action = QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))").arg(QLatin1String(o.choices));
            else if (QLatin1String(o.valueName) == QLatin1String("FILE"))
                action = QStringLiteral("COMPREPLY=($(compgen -f -- \"$cur\"))");
            else
                action = QStringLiteral("COMPREPLY=()");
            s += QStringLiteral("        %1) %2; return ;;\n").arg(pattern, action);
        }
    s += QStringLiteral("    esac\n"
                        "    case \"$cmd\" in\n"
                        "        help) COMPREPLY=($(compgen -W \"$commands\" -- \"$cur\")); return ;;\n");
    for (const CommandSpec& c : commandTable()) {
        QString pattern = QLatin1String(c.name);
        if (c.alias)
            pattern += QLatin1Char('|') + QLatin1String(c.alias);
        s += QStringLiteral("        %1) opts=\"%2\" ;;\n").arg(pattern, optionWords(c).join(QLatin1Char(' ')));
    }
    s += QStringLiteral("    esac\n"
                        "    if [[ $cur == -* ]]; then\n"
                        "        COMPREPLY=($(compgen -W \"$opts\" -- \"$cur\"))\n"
                        "    elif [[ $cmd == add ]]; then\n"
                        "        COMPREPLY=($(compgen -W \"-\" -- \"$cur\"))\n"
                        "    fi\n"
                        "}\n"
                        "complete -F _cuttlebox cuttlebox\n");
    return s;
}

} // namespace cb::cli
