#pragma once
// One client of the single-instance socket: the wake-up line of a plain
// second start, or one command request answered and closed. A client of
// another user, a frame too large or not JSON, or a request that does not
// arrive whole in time is dropped; the window never waits on a client.
#include "cli/CliProtocol.h"

#include <QObject>
#include <QTimer>

class QLocalSocket;

namespace cb {

class SingleInstance;

class CommandConnection : public QObject {
    Q_OBJECT
public:
    CommandConnection(SingleInstance& owner, QLocalSocket* socket);
    ~CommandConnection() override;

private:
    void onReadyRead();
    void reply(const QJsonObject& answer);
    void drop();

    SingleInstance& m_owner;
    QLocalSocket* m_socket;
    cli::FrameReader m_reader;
    QByteArray m_start;      // the first bytes, until they tell line from frame
    QTimer m_deadline;
    bool m_framed = false;   // a request frame, not the wake-up line
    bool m_answered = false;
};

} // namespace cb
