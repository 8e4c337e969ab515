#include "cli/CliClient.h"

#include "cli/CliProtocol.h"
#include "cli/InstanceSocket.h"
#include "cli/CliOutput.h"

#include <QJsonArray>

#include <sys/ioctl.h>
#include <unistd.h>

namespace cb::cli {

namespace {

// Connecting is immediate when the program runs; the answer may wait on the
// user (a rule's comments prompt) or on a large clip.
constexpr int kConnectMs = 2000;
constexpr int kSendMs = 30000;
constexpr int kAnswerMs = 60000;

void printError(const ClientStreams& s, const QString& text)
{
    std::fprintf(s.err, "cuttlebox: %s\n", text.toLocal8Bit().constData());
}

// Standard input, at most limit + 1 bytes (one more tells it is too large).
QByteArray readAll(std::FILE* in, qint64 limit)
{
    QByteArray data;
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    while (data.size() <= limit) {
        const size_t n = std::fread(chunk.data(), 1, size_t(chunk.size()), in);
        if (n == 0)
            break;
        data.append(chunk.constData(), qsizetype(n));
    }
    return data;
}

} // namespace

ClientStreams standardStreams()
{
    ClientStreams s;
    s.outIsTerminal = ::isatty(STDOUT_FILENO) == 1;
    if (s.outIsTerminal) {
        winsize w{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &w) == 0)
            s.terminalColumns = w.ws_col;
    }
    return s;
}

int runCommand(const Invocation& inv, const LocalAnswer& local, const ClientStreams& streams,
               const QString& socketPath)
{
    const CommandSpec& spec = *inv.command;
    QJsonObject args = inv.args;
    if (QLatin1String(spec.name) == QLatin1String("add")) {
        QByteArray content;
        if (inv.readStdin)
            content = readAll(streams.in, kMaxAddBytes);
        else
            content = args.value(QStringLiteral("text")).toString().toUtf8();
        args.remove(QStringLiteral("text"));
        if (content.size() > kMaxAddBytes) {
            printError(streams, QStringLiteral("refused: a new clip may hold at most %1 MB").arg(kMaxAddBytes >> 20));
            return Refused;
        }
        args.insert(QStringLiteral("data"), QString::fromLatin1(content.toBase64()));
    }
    const QJsonObject request = cli::request(QString::fromLatin1(spec.name), args);

    InstanceConnection connection;
    std::optional<QJsonObject> answer;
    switch (connection.connect(socketPath, kConnectMs)) {
    case InstanceConnection::State::OtherUser:
        printError(streams, QStringLiteral("refused: %1").arg(connection.error()));
        return Refused;
    case InstanceConnection::State::NotRunning:
        if (!spec.readOnly) {
            printError(streams, QStringLiteral("Cuttlebox is not running"));
            return NotRunning;
        }
        {
            QString error;
            answer = local(request, &error);
            if (!answer) {
                printError(streams, error);
                return NotRunning;
            }
        }
        break;
    case InstanceConnection::State::Connected:
        if (!connection.send(encodeFrame(request), kSendMs) || !(answer = connection.receive(kAnswerMs))) {
            printError(streams, QStringLiteral("Cuttlebox did not answer: %1").arg(connection.error()));
            return NotRunning;
        }
        break;
    }
    return printAnswer(spec, *answer, inv, streams);
}

int printAnswer(const CommandSpec& spec, const QJsonObject& answer, const Invocation& inv,
                const ClientStreams& streams)
{
    if (answer.value(QStringLiteral("v")).toInt() != kProtocolVersion) {
        printError(streams, QStringLiteral("the running program speaks another version of the command protocol; "
                                           "restart it"));
        return Refused;
    }
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        int code = answer.value(QStringLiteral("code")).toInt(Refused);
        if (code < NotFound || code > Refused)
            code = Refused;
        QString text = answer.value(QStringLiteral("error")).toString();
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        printError(streams, text.isEmpty() ? QStringLiteral("failed") : text);
        return code;
    }
    const QString name = QLatin1String(spec.name);
    QString problem;
    int code = Done;
    if (name == QLatin1String("list") || name == QLatin1String("search"))
        printClips(answer.value(QStringLiteral("clips")).toArray(), inv.json, streams);
    else if (name == QLatin1String("categories"))
        printCategories(answer.value(QStringLiteral("categories")).toArray(), inv.json, streams);
    else if (name == QLatin1String("show"))
        code = writeContent(answer, inv.outputFile, streams, &problem);
    else if (name == QLatin1String("add"))
        std::fprintf(streams.out, "%lld\n", answer.value(QStringLiteral("id")).toInteger());
    else if (name == QLatin1String("count") || name == QLatin1String("status"))
        printFields(name, answer, inv.json, streams);
    if (code != Done)
        printError(streams, problem);
    return code;
}

} // namespace cb::cli
