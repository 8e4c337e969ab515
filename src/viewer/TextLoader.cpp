#include "viewer/TextLoader.h"

#include "store/ContentBuffers.h"

#include <QThread>

namespace cb {

std::unique_ptr<QTextDocument> documentFromContent(const QByteArray& content)
{
    auto doc = std::make_unique<QTextDocument>();
    // Reading is not an edit the user could undo.
    doc->setUndoRedoEnabled(false);
    try {
        TextBuffer::loadInto(*doc, content);
    } catch (const std::exception&) {
        doc->clear(); // unreadable content shows as an empty text
    }
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    return doc;
}

struct TextLoader::Job {
    quint64 ticket = 0;
    QByteArray content;
    QThread* home = nullptr;
    std::unique_ptr<QTextDocument> doc;
};

TextLoader::TextLoader(Delivery deliver, QObject* parent) : QObject(parent), m_deliver(std::move(deliver)) {}

TextLoader::~TextLoader()
{
    cancel();
    finishRunning();
}

void TextLoader::start(const QByteArray& content)
{
    ++m_ticket;
    m_wanted = true;
    m_pending = content;
    m_hasPending = true;
    if (!m_thread)
        launchPending();
}

void TextLoader::cancel()
{
    m_wanted = false;
    m_hasPending = false;
    m_pending = QByteArray();
}

void TextLoader::launchPending()
{
    if (!m_hasPending)
        return;
    auto job = std::make_shared<Job>();
    job->ticket = m_ticket;
    job->content = std::exchange(m_pending, QByteArray());
    job->home = thread();
    m_hasPending = false;
    m_job = job;
    // The worker touches nothing but the job until it has finished.
    m_thread = QThread::create([job] {
        job->doc = documentFromContent(job->content);
        job->doc->moveToThread(job->home);
    });
    connect(m_thread, &QThread::finished, this, &TextLoader::jobFinished, Qt::QueuedConnection);
    m_thread->start();
}

std::unique_ptr<QTextDocument> TextLoader::finishRunning()
{
    if (!m_thread)
        return nullptr;
    m_thread->wait();
    disconnect(m_thread, nullptr, this, nullptr);
    delete m_thread;
    m_thread = nullptr;
    const std::shared_ptr<Job> job = std::exchange(m_job, nullptr);
    if (!job || job->ticket != m_ticket || !m_wanted)
        return nullptr; // superseded: dropped here
    return std::move(job->doc);
}

void TextLoader::jobFinished()
{
    // takeNow() may have collected it already.
    if (!m_thread || !m_thread->isFinished())
        return;
    std::unique_ptr<QTextDocument> doc = finishRunning();
    if (doc) {
        m_wanted = false;
        m_deliver(std::move(doc)); // may ask for the next one
    }
    if (!m_thread)
        launchPending();
}

std::unique_ptr<QTextDocument> TextLoader::takeNow()
{
    if (!m_wanted)
        return nullptr;
    std::unique_ptr<QTextDocument> doc = finishRunning();
    if (!doc && m_hasPending) {
        doc = documentFromContent(m_pending);
        m_pending = QByteArray();
        m_hasPending = false;
    }
    m_wanted = false;
    return doc;
}

} // namespace cb
