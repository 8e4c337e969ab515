#pragma once
// Reads a text clip's stored content into a new QTextDocument, on a worker
// thread for large content so the window keeps answering. A document that is
// not yet attached to a view may be built on another thread; it is handed
// back to the loader's thread before it is delivered.
//
// One read runs at a time. A newer request supersedes the older ones: only
// the newest request's document is ever delivered.
#include <QByteArray>
#include <QObject>
#include <QTextDocument>
#include <functional>
#include <memory>

class QThread;

namespace cb {

// The document of stored text content (RTF, else decoded text), with an
// empty undo history and not modified. Unreadable content gives an empty one.
std::unique_ptr<QTextDocument> documentFromContent(const QByteArray& content);

class TextLoader : public QObject {
    Q_OBJECT
public:
    using Delivery = std::function<void(std::unique_ptr<QTextDocument>)>;

    explicit TextLoader(Delivery deliver, QObject* parent = nullptr);
    // Waits for a read still running; nothing more is delivered.
    ~TextLoader() override;

    // Starts reading; the document comes through the delivery function from
    // the event loop, unless another request or cancel() comes first.
    void start(const QByteArray& content);
    // Nothing asked for so far is delivered.
    void cancel();
    bool isLoading() const { return m_wanted; }
    // The newest request's document now (waiting for the worker, or reading
    // on this thread when it had not started); null when nothing is wanted.
    // It is not delivered afterwards.
    std::unique_ptr<QTextDocument> takeNow();

private:
    struct Job;
    void launchPending();
    void jobFinished();
    std::unique_ptr<QTextDocument> finishRunning();

    Delivery m_deliver;
    quint64 m_ticket = 0;       // the newest request
    bool m_wanted = false;      // the newest request is still to be delivered
    QByteArray m_pending;       // the newest request, when it waits for a running read
    bool m_hasPending = false;
    QThread* m_thread = nullptr;
    std::shared_ptr<Job> m_job; // the running read
};

} // namespace cb
