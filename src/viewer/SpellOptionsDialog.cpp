#include "viewer/SpellOptionsDialog.h"

#include "viewer/SpellChecker.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace cb {

SpellOptionsDialog::SpellOptionsDialog(const SpellChecker& checker, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SpellOptionsDialog"));
    setWindowTitle(tr("Spelling Options"));
    m_dictionary = new QComboBox(this);
    m_dictionary->setObjectName(QStringLiteral("cboDictionary"));
    m_dictionary->addItems(installedDictionaries());
    m_dictionary->setCurrentText(checker.dictionary());
    m_words = new QPlainTextEdit(this);
    m_words->setObjectName(QStringLiteral("txtCustomWords"));
    m_words->setPlainText(checker.customWords().join(QLatin1Char('\n')));

    auto* form = new QFormLayout;
    form->addRow(tr("&Dictionary:"), m_dictionary);
    form->addRow(tr("&Your words (one a line):"), m_words);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addWidget(buttons);
    resize(360, 320);
}

QString SpellOptionsDialog::dictionary() const
{
    return m_dictionary->currentText();
}

QStringList SpellOptionsDialog::customWords() const
{
    return m_words->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace cb
