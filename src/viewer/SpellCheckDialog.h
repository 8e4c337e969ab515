#pragma once
// "Spell Check": the interactive check of the editor's text, one unknown word
// at a time, shown in its line, with suggestions and Ignore, Ignore All,
// Change, Change All and Add. Not modal; comes up where it was last left.
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace cb {

class SpellChecker;

class SpellCheckDialog : public QDialog {
    Q_OBJECT
public:
    SpellCheckDialog(SpellChecker& checker, QTextEdit& editor, QWidget* parent = nullptr);

    // Starts at the top of the text; the caret goes back where it was at the end.
    void start();
    QString currentWord() const { return m_word; }
    QListWidget* suggestionList() const { return m_suggestions; }
    QLineEdit* changeTo() const { return m_changeTo; }
    QTextEdit* context() const { return m_context; }

    void ignore();
    void ignoreAll();
    void change();
    void changeAll();
    void add();

signals:
    // The check ran to the end of the text.
    void finished();
    // A word became known (Add): live marking is redone.
    void wordsChanged();

protected:
    void hideEvent(QHideEvent* event) override;

private:
    bool nextWord(int from);
    void showWord();
    void finish();

    SpellChecker& m_checker;
    QTextEdit& m_editor;
    QTextEdit* m_context = nullptr;
    QLineEdit* m_changeTo = nullptr;
    QListWidget* m_suggestions = nullptr;
    QString m_word;
    int m_wordStart = -1;
    int m_caretBefore = 0;
    bool m_running = false;
};

} // namespace cb
