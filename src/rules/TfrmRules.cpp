#include "rules/TfrmRules.h"

#include "platform/Prompter.h"
#include "rules/DialogPlacement.h"
#include "rules/RuleRecord.h"
#include "rules/TfrmNewRule.h"
#include "store/ClipStore.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace cb {

TfrmRules::TfrmRules(ClipStore& store, Prompter& prompter, RuleCategoryHost host, QWidget* parent)
    : QDialog(parent), m_store(store), m_prompter(prompter), m_host(std::move(host))
{
    setObjectName(QStringLiteral("TfrmRules"));
    setWindowTitle(QStringLiteral("Rules / Filters"));
    lstRules = new QListWidget(this);
    btnNew = new QPushButton(QStringLiteral("New"), this);
    Button2 = new QPushButton(QStringLiteral("Edit"), this);
    Button3 = new QPushButton(QStringLiteral("Delete"), this);
    btnUp = new QToolButton(this);
    btnDown = new QToolButton(this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    lstRules->setObjectName(QStringLiteral("lstRules"));
    btnNew->setObjectName(QStringLiteral("btnNew"));
    Button2->setObjectName(QStringLiteral("Button2"));
    Button3->setObjectName(QStringLiteral("Button3"));
    btnUp->setObjectName(QStringLiteral("btnUp"));
    btnDown->setObjectName(QStringLiteral("btnDown"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnUp->setArrowType(Qt::UpArrow);
    btnDown->setArrowType(Qt::DownArrow);
    btnOK->setDefault(true);
    for (QPushButton* b : {btnNew, Button2, Button3})
        b->setAutoDefault(false);

    auto* order = new QGroupBox(QStringLiteral("Order : "), this);
    auto* arrows = new QVBoxLayout(order);
    arrows->addWidget(btnUp);
    arrows->addWidget(btnDown);

    auto* side = new QVBoxLayout;
    side->addWidget(btnNew);
    side->addWidget(Button2);
    side->addWidget(Button3);
    side->addWidget(order);
    side->addStretch();
    side->addWidget(btnOK);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(lstRules, 1);
    layout->addLayout(side);
    resize(420, 300);

    connect(btnNew, &QPushButton::clicked, this, &TfrmRules::btnNewClick);
    connect(Button2, &QPushButton::clicked, this, &TfrmRules::Button2Click);
    connect(lstRules, &QListWidget::itemDoubleClicked, this, &TfrmRules::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TfrmRules::Button3Click);
    connect(btnUp, &QToolButton::clicked, this, &TfrmRules::btnUpClick);
    connect(btnDown, &QToolButton::clicked, this, &TfrmRules::btnDownClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    // Filled at once, so the list is right whether or not it is ever shown.
    lstRules->addItems(readRuleSeq(m_store));
    m_filled = true;
}

void TfrmRules::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnOwner(this, parentWidget());
}

std::optional<QString> TfrmRules::edit(const QString& name)
{
    m_editing = name;
    if (m_editor)
        return m_editor(name);
    TfrmNewRule editor(m_store, m_prompter, m_host, name, parentWidget() ? parentWidget() : this);
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return editor.savedName();
}

void TfrmRules::btnNewClick()
{
    if (const std::optional<QString> name = edit(QString()))
        lstRules->addItem(*name);
}

void TfrmRules::Button2Click()
{
    QListWidgetItem* item = lstRules->currentItem();
    if (!item || !item->isSelected())
        return;
    const int row = lstRules->row(item);
    const std::optional<QString> name = edit(item->text());
    if (QListWidgetItem* again = lstRules->item(row); again && name)
        again->setText(*name);
    lstRules->setCurrentRow(row);
    lstRules->setFocus();
}

void TfrmRules::Button3Click()
{
    QListWidgetItem* item = lstRules->currentItem();
    if (!item || !item->isSelected())
        return;
    try {
        deleteRule(m_store, item->text());
    } catch (const SqlError& e) {
        m_prompter.error(e.text());
        return;
    }
    delete item;
}

void TfrmRules::btnUpClick()
{
    QListWidgetItem* item = lstRules->currentItem();
    const int row = item && item->isSelected() ? lstRules->row(item) : -1;
    if (row <= 0)
        return;
    lstRules->insertItem(row - 1, lstRules->takeItem(row));
    lstRules->setCurrentRow(row - 1);
}

void TfrmRules::btnDownClick()
{
    QListWidgetItem* item = lstRules->currentItem();
    const int row = item && item->isSelected() ? lstRules->row(item) : -1;
    if (row < 0 || row >= lstRules->count() - 1)
        return;
    lstRules->insertItem(row + 1, lstRules->takeItem(row));
    lstRules->setCurrentRow(row + 1);
}

void TfrmRules::writeOrder()
{
    QStringList names;
    for (int i = 0; i < lstRules->count(); ++i)
        names << lstRules->item(i)->text();
    try {
        writeRuleSeq(m_store, names);
    } catch (const SqlError& e) {
        m_prompter.error(e.text());
    }
}

void TfrmRules::done(int result)
{
    // OK, Escape and the close box all end here.
    if (m_filled)
        writeOrder();
    QDialog::done(result);
}

} // namespace cb
