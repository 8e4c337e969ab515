#include "viewer/SpellChecker.h"

#include <hunspell/hunspell.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QThread>

#include <mutex>

namespace cb {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QChar(0x00AD);
}

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

} // namespace

QStringList hunspellDictionaryFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell/dicts"),
            QStringLiteral("/usr/share/myspell")};
}

QStringList installedDictionaries()
{
    QStringList names;
    for (const QString& folder : hunspellDictionaryFolders()) {
        const QDir dir(folder);
        for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.dic")}, QDir::Files)) {
            const QString base = fi.completeBaseName();
            if (QFileInfo::exists(dir.filePath(base + QStringLiteral(".aff"))) && !names.contains(base))
                names.append(base);
        }
    }
    names.sort();
    return names;
}

struct SpellChecker::Reading {
    std::mutex mutex;
    std::unique_ptr<Hunspell> engine;
    QThread* thread = nullptr;
};

namespace {

// One dictionary read at a time, whichever thread reads it.
std::mutex g_readingMutex;

std::unique_ptr<Hunspell> readDictionary(const QString& name)
{
    const std::lock_guard lock(g_readingMutex);
    for (const QString& folder : hunspellDictionaryFolders()) {
        const QDir dir(folder);
        const QString aff = dir.filePath(name + QStringLiteral(".aff"));
        const QString dic = dir.filePath(name + QStringLiteral(".dic"));
        if (QFileInfo::exists(aff) && QFileInfo::exists(dic))
            return std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
    }
    return nullptr;
}

} // namespace

SpellChecker::SpellChecker(const QString& dataFolder, const QString& dictionary, QObject* parent)
    : QObject(parent), m_dictionary(dictionary.isEmpty() ? QStringLiteral("en_US") : dictionary),
      m_dataFolder(dataFolder)
{
    loadUserLists();
}

SpellChecker::~SpellChecker()
{
    for (QThread* thread : std::as_const(m_threads)) {
        thread->wait();
        delete thread;
    }
}

void SpellChecker::setDictionary(const QString& name)
{
    if (name.isEmpty() || name == m_dictionary)
        return;
    m_dictionary = name;
    reload();
}

void SpellChecker::setDataFolder(const QString& folder)
{
    if (folder == m_dataFolder)
        return;
    m_dataFolder = folder;
    loadUserLists();
    reload();
}

void SpellChecker::reload()
{
    // Read again only if it was wanted; otherwise the first need reads it.
    const bool wanted = m_state != State::NotRead;
    m_engine.reset();
    m_reading.reset();
    m_state = State::NotRead;
    if (wanted)
        startReading(true);
}

void SpellChecker::loadInBackground()
{
    if (m_state == State::NotRead)
        startReading(true);
}

bool SpellChecker::isReady()
{
    waitForEngine();
    return m_engine != nullptr;
}

void SpellChecker::startReading(bool inBackground)
{
    const QString name = m_dictionary;
    if (!inBackground) {
        adopt(readDictionary(name));
        return;
    }
    auto reading = std::make_shared<Reading>();
    QThread* thread = QThread::create([reading, name] {
        std::unique_ptr<Hunspell> engine = readDictionary(name);
        const std::lock_guard lock(reading->mutex);
        reading->engine = std::move(engine);
    });
    reading->thread = thread;
    m_reading = reading;
    m_state = State::Reading;
    m_threads.append(thread);
    connect(thread, &QThread::finished, this, [this, reading, thread] {
        thread->wait();
        m_threads.removeOne(thread);
        delete thread;
        if (m_reading != reading)
            return; // waited for already, or replaced by a newer read
        std::unique_ptr<Hunspell> engine;
        {
            const std::lock_guard lock(reading->mutex);
            engine = std::move(reading->engine);
        }
        adopt(std::move(engine));
    });
    thread->start(QThread::LowPriority);
}

void SpellChecker::waitForEngine()
{
    if (m_state == State::Loaded)
        return;
    if (m_state == State::NotRead) {
        startReading(false);
        return;
    }
    const std::shared_ptr<Reading> reading = m_reading;
    reading->thread->wait();
    std::unique_ptr<Hunspell> engine;
    {
        const std::lock_guard lock(reading->mutex);
        engine = std::move(reading->engine);
    }
    adopt(std::move(engine));
}

void SpellChecker::adopt(std::unique_ptr<Hunspell> engine)
{
    m_engine = std::move(engine);
    m_reading.reset();
    m_state = State::Loaded;
    if (m_engine) {
        // The program's own name, all through its welcome clip.
        m_engine->add("Cuttlebox");
        // Words added while the dictionary was being read are kept here.
        for (const QString& w : std::as_const(m_custom))
            m_engine->add(w.toStdString());
    }
    // Later, not inside the call that needed the dictionary.
    QMetaObject::invokeMethod(this, [this] { emit loaded(); }, Qt::QueuedConnection);
}

QString SpellChecker::customDictionaryPath() const
{
    return m_dataFolder.isEmpty() ? QString() : QDir(m_dataFolder).filePath(QStringLiteral("custom.dic"));
}

QString SpellChecker::autoCorrectPath() const
{
    return m_dataFolder.isEmpty() ? QString() : QDir(m_dataFolder).filePath(QStringLiteral("autocorrect.txt"));
}

void SpellChecker::loadUserLists()
{
    m_custom.clear();
    m_autoCorrect.clear();
    QFile custom(customDictionaryPath());
    if (!custom.fileName().isEmpty() && custom.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&custom);
        while (!in.atEnd()) {
            const QString w = in.readLine().trimmed();
            if (!w.isEmpty() && !m_custom.contains(w))
                m_custom.append(w);
        }
    }
    QFile ac(autoCorrectPath());
    if (!ac.fileName().isEmpty() && ac.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&ac);
        while (!in.atEnd()) {
            const QString line = in.readLine();
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq > 0)
                m_autoCorrect.insert(line.left(eq), line.mid(eq + 1));
        }
    }
}

void SpellChecker::saveCustom() const
{
    const QString path = customDictionaryPath();
    if (path.isEmpty())
        return;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (const QString& w : m_custom)
        f.write(w.toUtf8() + '\n');
    f.commit();
}

void SpellChecker::saveAutoCorrect() const
{
    const QString path = autoCorrectPath();
    if (path.isEmpty())
        return;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return;
    for (auto it = m_autoCorrect.cbegin(); it != m_autoCorrect.cend(); ++it)
        f.write((it.key() + QLatin1Char('=') + it.value()).toUtf8() + '\n');
    f.commit();
}

bool SpellChecker::isCorrect(const QString& word)
{
    if (word.isEmpty())
        return true;
    bool letters = false;
    for (QChar c : word) {
        if (c.isDigit())
            return true;
        letters = letters || c.isLetter();
    }
    if (!letters || m_ignored.contains(word))
        return true;
    waitForEngine();
    if (!m_engine)
        return true;
    // Hunspell's dictionaries here are UTF-8.
    return m_engine->spell(word.toStdString());
}

QStringList SpellChecker::suggestions(const QString& word)
{
    QStringList out;
    if (word.isEmpty())
        return out;
    waitForEngine();
    if (!m_engine)
        return out;
    for (const std::string& s : m_engine->suggest(word.toStdString()))
        out.append(QString::fromStdString(s));
    return out;
}

void SpellChecker::addWord(const QString& word)
{
    const QString w = word.trimmed();
    if (w.isEmpty() || m_custom.contains(w))
        return;
    m_custom.append(w);
    if (m_engine)
        m_engine->add(w.toStdString());
    saveCustom();
}

void SpellChecker::ignoreAll(const QString& word)
{
    m_ignored.insert(word);
}

void SpellChecker::setCustomWords(const QStringList& words)
{
    QStringList clean;
    for (const QString& w : words) {
        const QString t = w.trimmed();
        if (!t.isEmpty() && !clean.contains(t))
            clean.append(t);
    }
    m_custom = clean;
    saveCustom();
    reload(); // a removed word must be unknown again
}

void SpellChecker::addAutoCorrection(const QString& wrong, const QString& right)
{
    if (wrong.isEmpty() || wrong.contains(QLatin1Char('=')) || wrong.contains(QLatin1Char('\n')))
        return;
    QString r = right;
    r.replace(QLatin1Char('\n'), QLatin1Char(' '));
    m_autoCorrect.insert(wrong, r);
    saveAutoCorrect();
}

QList<SpellWord> spellWords(const QString& text, int from)
{
    QList<SpellWord> out;
    const int n = int(text.size());
    int i = from;
    bool lineStart = (i == 0) || (i > 0 && (text.at(i - 1) == QLatin1Char('\n') || text.at(i - 1) == QChar::ParagraphSeparator));
    while (i < n) {
        if (lineStart) {
            // A quoted line (">" first, after blanks) is someone else's text.
            int j = i;
            while (j < n && (text.at(j) == QLatin1Char(' ') || text.at(j) == QLatin1Char('\t')))
                ++j;
            if (j < n && text.at(j) == QLatin1Char('>')) {
                while (j < n && text.at(j) != QLatin1Char('\n') && text.at(j) != QChar::ParagraphSeparator)
                    ++j;
                i = j;
                continue;
            }
            lineStart = false;
        }
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QChar::ParagraphSeparator) {
            lineStart = true;
            ++i;
            continue;
        }
        if (!isWordChar(c)) {
            ++i;
            continue;
        }
        const int start = i;
        while (i < n && (isWordChar(text.at(i)) ||
                         (isApostrophe(text.at(i)) && i + 1 < n && isWordChar(text.at(i + 1)) && i > start)))
            ++i;
        out.append({start, text.mid(start, i - start)});
    }
    return out;
}

} // namespace cb
