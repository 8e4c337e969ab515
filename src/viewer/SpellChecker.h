#pragma once
// Spell checking with Hunspell: the main dictionary (American English unless
// another installed one is chosen), the user's own word list and auto-correct
// list in the data folder (the program's folder is not writable here), and
// words ignored for the rest of the run.
//
// The dictionary takes a good part of a second to read, so it is read the
// first time it is needed, not when the checker is made: on a worker thread
// for live marking (loadInBackground, then loaded()), or at once by the
// calls that need an answer now (isReady, isCorrect, suggestions), which
// wait for a read already under way. The Hunspell object is used only on
// this thread, once its read has finished.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;
class QThread;

namespace cb {

// Where the installed Hunspell dictionaries live.
QStringList hunspellDictionaryFolders();
// Names of the installed dictionaries ("en_US", ...), sorted.
QStringList installedDictionaries();

class SpellChecker : public QObject {
    Q_OBJECT
public:
    // dataFolder holds "custom.dic" and "autocorrect.txt"; dictionary is a
    // name from installedDictionaries() (default "en_US").
    explicit SpellChecker(const QString& dataFolder = {}, const QString& dictionary = QStringLiteral("en_US"),
                          QObject* parent = nullptr);
    ~SpellChecker() override;

    // Whether a dictionary is installed; reads it first if need be.
    bool isReady();
    // The dictionary is read and in use now (never waits).
    bool isLoaded() const { return m_state == State::Loaded; }
    // Starts reading the dictionary on a worker thread unless it is read or
    // being read; loaded() follows.
    void loadInBackground();
    QString dictionary() const { return m_dictionary; }
    void setDictionary(const QString& name);
    void setDataFolder(const QString& folder);

    // True for words known to the dictionaries, added, or ignored; words
    // without letters and with digits are never wrong.
    // Both read the dictionary first if need be.
    bool isCorrect(const QString& word);
    QStringList suggestions(const QString& word);

    // Adds to the user's word list (saved at once) and the running engine.
    void addWord(const QString& word);
    void ignoreAll(const QString& word);
    // The user's word list, one word a line.
    QStringList customWords() const { return m_custom; }
    void setCustomWords(const QStringList& words);
    // Auto-correct list: a misspelling and what it becomes.
    QString autoCorrection(const QString& word) const { return m_autoCorrect.value(word); }
    void addAutoCorrection(const QString& wrong, const QString& right);

    QString customDictionaryPath() const;
    QString autoCorrectPath() const;

signals:
    // The dictionary is in use (what was checked without it can be checked).
    void loaded();

private:
    enum class State { NotRead, Reading, Loaded };
    struct Reading;
    // The dictionary files or the user's lists changed.
    void reload();
    void waitForEngine();
    void startReading(bool inBackground);
    void adopt(std::unique_ptr<Hunspell> engine);
    void loadUserLists();
    void saveCustom() const;
    void saveAutoCorrect() const;

    std::unique_ptr<Hunspell> m_engine;
    State m_state = State::NotRead;
    // The read under way; earlier reads still running are only waited for
    // at the end.
    std::shared_ptr<Reading> m_reading;
    QList<QThread*> m_threads;
    QString m_dictionary;
    QString m_dataFolder;
    QStringList m_custom;
    QSet<QString> m_ignored;
    QHash<QString, QString> m_autoCorrect;
};

// Words of a text with their positions, as the checker sees them: runs of
// letters, digits and inner apostrophes. Lines quoted with ">" are skipped.
struct SpellWord {
    int start = 0;
    QString word;
};
QList<SpellWord> spellWords(const QString& text, int from = 0);

} // namespace cb
