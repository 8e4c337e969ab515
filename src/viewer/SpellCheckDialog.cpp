#include "viewer/SpellCheckDialog.h"

#include "viewer/SpellChecker.h"

#include <QGridLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

namespace cb {

namespace {

// Where the user last left the dialog, for the rest of the run.
QPoint g_lastPosition;
bool g_havePosition = false;

} // namespace

SpellCheckDialog::SpellCheckDialog(SpellChecker& checker, QTextEdit& editor, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_checker(checker),
      m_editor(editor)
{
    setObjectName(QStringLiteral("SpellCheckDialog"));
    setWindowTitle(tr("Spell Check"));
    setModal(false);

    m_context = new QTextEdit(this);
    m_context->setObjectName(QStringLiteral("spellContext"));
    m_context->setReadOnly(true);
    m_context->setFixedHeight(60);
    m_changeTo = new QLineEdit(this);
    m_changeTo->setObjectName(QStringLiteral("spellChangeTo"));
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("spellSuggestions"));
    connect(m_suggestions, &QListWidget::currentTextChanged, m_changeTo, &QLineEdit::setText);
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, [this] { change(); });

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Not in dictionary:"), this), 0, 0);
    grid->addWidget(m_context, 1, 0);
    grid->addWidget(new QLabel(tr("Change to:"), this), 2, 0);
    grid->addWidget(m_changeTo, 3, 0);
    grid->addWidget(new QLabel(tr("Suggestions:"), this), 4, 0);
    grid->addWidget(m_suggestions, 5, 0);

    auto* buttons = new QVBoxLayout;
    auto button = [&](const QString& text, const char* name, void (SpellCheckDialog::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    button(tr("&Ignore"), "btnIgnore", &SpellCheckDialog::ignore);
    button(tr("I&gnore All"), "btnIgnoreAll", &SpellCheckDialog::ignoreAll);
    button(tr("&Change"), "btnChange", &SpellCheckDialog::change)->setDefault(true);
    button(tr("Change A&ll"), "btnChangeAll", &SpellCheckDialog::changeAll);
    button(tr("&Add"), "btnAdd", &SpellCheckDialog::add);
    buttons->addStretch(1);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(close);

    auto* row = new QHBoxLayout(this);
    row->addLayout(grid, 1);
    row->addLayout(buttons);
    resize(420, 300);
}

void SpellCheckDialog::start()
{
    m_caretBefore = m_editor.textCursor().position();
    m_running = true;
    if (g_havePosition)
        move(g_lastPosition);
    if (!nextWord(0)) {
        finish();
        return;
    }
    show();
    raise();
}

bool SpellCheckDialog::nextWord(int from)
{
    QTextDocument* doc = m_editor.document();
    for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next()) {
        for (const SpellWord& w : spellWords(b.text())) {
            const int pos = b.position() + w.start;
            if (pos < from)
                continue;
            if (!m_checker.isCorrect(w.word)) {
                m_word = w.word;
                m_wordStart = pos;
                showWord();
                return true;
            }
        }
    }
    m_word.clear();
    m_wordStart = -1;
    return false;
}

void SpellCheckDialog::showWord()
{
    // The word in its line, marked.
    QTextCursor c(m_editor.document());
    c.setPosition(m_wordStart);
    const QTextBlock block = c.block();
    const QString line = block.text();
    const int at = m_wordStart - block.position();
    int from = qMax(0, at - 60);
    int to = qMin(int(line.size()), at + int(m_word.size()) + 60);
    // Whole words only at either end of the context.
    while (from > 0 && from < at && !line.at(from - 1).isSpace())
        ++from;
    while (to < line.size() && !line.at(to).isSpace() && to > at + m_word.size())
        --to;
    m_context->setHtml(line.mid(from, at - from).toHtmlEscaped() + QStringLiteral("<b><font color=\"red\">") +
                       m_word.toHtmlEscaped() + QStringLiteral("</font></b>") +
                       line.mid(at + m_word.size(), to - at - m_word.size()).toHtmlEscaped());
    m_suggestions->clear();
    const QStringList s = m_checker.suggestions(m_word);
    m_suggestions->addItems(s);
    const QString auto_ = m_checker.autoCorrection(m_word);
    m_changeTo->setText(!auto_.isEmpty() ? auto_ : (s.isEmpty() ? m_word : s.first()));
    if (!s.isEmpty())
        m_suggestions->setCurrentRow(auto_.isEmpty() ? 0 : -1);
    // Show the word in the editor too.
    c.setPosition(m_wordStart + int(m_word.size()), QTextCursor::KeepAnchor);
    m_editor.setTextCursor(c);
    m_editor.ensureCursorVisible();
}

void SpellCheckDialog::ignore()
{
    if (m_wordStart < 0)
        return;
    if (!nextWord(m_wordStart + int(m_word.size())))
        finish();
}

void SpellCheckDialog::ignoreAll()
{
    if (m_wordStart < 0)
        return;
    m_checker.ignoreAll(m_word);
    emit wordsChanged();
    ignore();
}

void SpellCheckDialog::change()
{
    if (m_wordStart < 0)
        return;
    const QString to = m_changeTo->text();
    QTextCursor c(m_editor.document());
    c.setPosition(m_wordStart);
    c.setPosition(m_wordStart + int(m_word.size()), QTextCursor::KeepAnchor);
    if (!m_editor.isReadOnly())
        c.insertText(to);
    if (!nextWord(m_wordStart + int(to.size())))
        finish();
}

void SpellCheckDialog::changeAll()
{
    if (m_wordStart < 0)
        return;
    const QString word = m_word;
    const QString to = m_changeTo->text();
    m_checker.addAutoCorrection(word, to);
    const int start = m_wordStart;
    QTextDocument* doc = m_editor.document();
    QTextCursor edit(doc);
    edit.beginEditBlock();
    QTextCursor found = doc->find(word, start, QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
    while (!found.isNull() && !m_editor.isReadOnly()) {
        found.insertText(to);
        found = doc->find(word, found.position(), QTextDocument::FindCaseSensitively | QTextDocument::FindWholeWords);
    }
    edit.endEditBlock();
    if (!nextWord(start + int(to.size())))
        finish();
}

void SpellCheckDialog::add()
{
    if (m_wordStart < 0)
        return;
    m_checker.addWord(m_word);
    emit wordsChanged();
    ignore();
}

void SpellCheckDialog::finish()
{
    if (!m_running)
        return;
    m_running = false;
    QTextCursor c(m_editor.document());
    c.setPosition(qMin(m_caretBefore, m_editor.document()->characterCount() - 1));
    m_editor.setTextCursor(c);
    hide();
    emit finished();
}

void SpellCheckDialog::hideEvent(QHideEvent* event)
{
    g_lastPosition = pos();
    g_havePosition = true;
    if (m_running) {
        m_running = false;
        QTextCursor c(m_editor.document());
        c.setPosition(qMin(m_caretBefore, m_editor.document()->characterCount() - 1));
        m_editor.setTextCursor(c);
    }
    QDialog::hideEvent(event);
}

} // namespace cb
