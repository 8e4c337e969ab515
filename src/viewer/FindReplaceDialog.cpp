#include "viewer/FindReplaceDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace cb {

FindReplaceDialog::FindReplaceDialog(Mode mode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_mode(mode)
{
    const bool replace = mode == Mode::Replace;
    setObjectName(replace ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    setModal(false);

    auto* grid = new QGridLayout;
    m_find = new QLineEdit(this);
    m_find->setObjectName(QStringLiteral("findWhat"));
    auto* findLabel = new QLabel(tr("Fi&nd what:"), this);
    findLabel->setBuddy(m_find);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(m_find, 0, 1);
    if (replace) {
        m_replace = new QLineEdit(this);
        m_replace->setObjectName(QStringLiteral("replaceWith"));
        auto* replaceLabel = new QLabel(tr("Re&place with:"), this);
        replaceLabel->setBuddy(m_replace);
        grid->addWidget(replaceLabel, 1, 0);
        grid->addWidget(m_replace, 1, 1);
    }
    m_wholeWord = new QCheckBox(tr("Match &whole word only"), this);
    m_matchCase = new QCheckBox(tr("Match &case"), this);
    grid->addWidget(m_wholeWord, 2, 0, 1, 2);
    grid->addWidget(m_matchCase, 3, 0, 1, 2);

    auto* buttons = new QVBoxLayout;
    m_findNext = new QPushButton(tr("&Find Next"), this);
    m_findNext->setObjectName(QStringLiteral("btnFindNext"));
    m_findNext->setDefault(true);
    buttons->addWidget(m_findNext);
    if (replace) {
        m_replaceOne = new QPushButton(tr("&Replace"), this);
        m_replaceOne->setObjectName(QStringLiteral("btnReplace"));
        m_replaceAll = new QPushButton(tr("Replace &All"), this);
        m_replaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
        buttons->addWidget(m_replaceOne);
        buttons->addWidget(m_replaceAll);
        connect(m_replaceOne, &QPushButton::clicked, this, &FindReplaceDialog::replaceRequested);
        connect(m_replaceAll, &QPushButton::clicked, this, &FindReplaceDialog::replaceAllRequested);
    }
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    connect(m_findNext, &QPushButton::clicked, this, &FindReplaceDialog::findNextRequested);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addStretch(1);
    row->addLayout(left, 1);
    row->addLayout(buttons);
    m_find->setMinimumWidth(200);
}

QString FindReplaceDialog::findText() const { return m_find->text(); }
void FindReplaceDialog::setFindText(const QString& text) { m_find->setText(text); }
QString FindReplaceDialog::replaceText() const { return m_replace ? m_replace->text() : QString(); }
void FindReplaceDialog::setReplaceText(const QString& text)
{
    if (m_replace)
        m_replace->setText(text);
}
bool FindReplaceDialog::wholeWord() const { return m_wholeWord->isChecked(); }
bool FindReplaceDialog::matchCase() const { return m_matchCase->isChecked(); }

void FindReplaceDialog::done(int r)
{
    QDialog::done(r);
    emit closed();
}

} // namespace cb
