#pragma once
// The command line's conversation with the running program over the
// single-instance socket. One request, one answer, then the connection ends.
// Each message is a frame: four bytes of length (big-endian, unsigned) and
// that many bytes of UTF-8 JSON holding one object.
//
// Request: {"v": 1, "cmd": "list", "args": {...}}
// Answer:  {"v": 1, "ok": true, "code": 0, ...} or
//          {"v": 1, "ok": false, "code": 1-4, "error": "one line"}
// Binary content travels Base64-encoded in "data".
//
// A copy started without a command still sends the plain wake-up line of
// older versions (kActivateLine), which the server tells apart from a frame
// by its first bytes.
#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace cb::cli {

inline constexpr int kProtocolVersion = 1;
inline constexpr char kActivateLine[] = "Cuttlebox_Activate_Message";

// The exit codes of every command, and the "code" of an answer.
enum ExitCode : int {
    Done = 0,
    NotFound = 1,   // no such clip or category
    Usage = 2,      // the command line or the request is wrong
    NotRunning = 3, // the program is not running (or is shutting down)
    Refused = 4,    // the program refuses: too large, another user, a rule...
};

// Largest request the program reads (an added clip of kMaxAddBytes in Base64
// with room for the rest), and largest answer a client reads.
inline constexpr qint64 kMaxAddBytes = 16ll * 1024 * 1024;
inline constexpr qint64 kMaxRequestBytes = kMaxAddBytes / 3 * 4 + 64 * 1024;
inline constexpr qint64 kMaxAnswerBytes = 1024ll * 1024 * 1024;

QByteArray encodeFrame(const QJsonObject& message);

// Collects bytes until whole frames are there.
class FrameReader {
public:
    explicit FrameReader(qint64 maxFrameBytes) : m_max(maxFrameBytes) {}
    void append(const QByteArray& bytes) { m_buffer.append(bytes); }
    // The next whole message; nullopt while incomplete. A frame over the
    // limit, or one that is not a JSON object, makes failed() true.
    std::optional<QJsonObject> next();
    bool failed() const { return !m_error.isEmpty(); }
    QString error() const { return m_error; }
    qint64 buffered() const { return m_buffer.size(); }
    // Length announced by the frame being read (0 until its header is in).
    qint64 announced() const;

private:
    QByteArray m_buffer;
    qint64 m_max;
    QString m_error;
};

QJsonObject request(const QString& command, const QJsonObject& args);
QJsonObject answerOk(QJsonObject fields = {});
QJsonObject answerError(ExitCode code, const QString& message);

} // namespace cb::cli
