#pragma once
// Spell checking with Hunspell: the main dictionary (American English unless
// another installed one is chosen), the user's own word list and auto-correct
// list in the data folder (the program's folder is not writable here), and
// words ignored for the rest of the run.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Hunspell;

namespace cb {

// Where the installed Hunspell dictionaries live.
QStringList hunspellDictionaryFolders();
// Names of the installed dictionaries ("en_US", ...), sorted.
QStringList installedDictionaries();

class SpellChecker {
public:
    // dataFolder holds "custom.dic" and "autocorrect.txt"; dictionary is a
    // name from installedDictionaries() (default "en_US").
    explicit SpellChecker(const QString& dataFolder = {}, const QString& dictionary = QStringLiteral("en_US"));
    ~SpellChecker();

    bool isReady() const { return m_engine != nullptr; }
    QString dictionary() const { return m_dictionary; }
    void setDictionary(const QString& name);
    void setDataFolder(const QString& folder);

    // True for words known to the dictionaries, added, or ignored; words
    // without letters and with digits are never wrong.
    bool isCorrect(const QString& word) const;
    QStringList suggestions(const QString& word) const;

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

private:
    void load();
    void loadUserLists();
    void saveCustom() const;
    void saveAutoCorrect() const;

    std::unique_ptr<Hunspell> m_engine;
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
