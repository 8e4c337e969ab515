#pragma once
// The spell checker's options: which installed dictionary, and the user's own
// word list to edit.
#include <QDialog>

class QComboBox;
class QPlainTextEdit;

namespace cb {

class SpellChecker;

class SpellOptionsDialog : public QDialog {
    Q_OBJECT
public:
    SpellOptionsDialog(const SpellChecker& checker, QWidget* parent = nullptr);

    QString dictionary() const;
    QStringList customWords() const;
    QComboBox* dictionaryBox() const { return m_dictionary; }
    QPlainTextEdit* wordsBox() const { return m_words; }

private:
    QComboBox* m_dictionary = nullptr;
    QPlainTextEdit* m_words = nullptr;
};

} // namespace cb
