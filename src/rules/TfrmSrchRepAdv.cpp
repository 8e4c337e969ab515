#include "rules/TfrmSrchRepAdv.h"

#include "rules/DialogPlacement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace cb {

namespace {

const QLatin1Char kCr('\r');

// CR-ended entries; what follows the last CR is dropped.
QStringList crEntries(const QString& text)
{
    QStringList parts = text.split(kCr);
    parts.removeLast();
    return parts;
}

} // namespace

TfrmSrchRepAdv::TfrmSrchRepAdv(QWidget* parent)
    : QDialog(parent), m_search(new QLineEdit(this)), m_replace(new QLineEdit(this)),
      m_add(new QPushButton(QStringLiteral("Add"), this)), m_del(new QPushButton(QStringLiteral("Delete"), this)),
      m_edit(new QPushButton(QStringLiteral("Edit"), this)), m_save(new QPushButton(QStringLiteral("Save"), this)),
      m_cancel(new QPushButton(QStringLiteral("Cancel"), this)), m_list(new QTreeWidget(this))
{
    setObjectName(QStringLiteral("TfrmSrchRepAdv"));
    setWindowTitle(QStringLiteral("Advanced String Replacement"));
    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_replace->setObjectName(QStringLiteral("txtReplace"));
    m_add->setObjectName(QStringLiteral("btnAdd"));
    m_del->setObjectName(QStringLiteral("btnDel"));
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_save->setObjectName(QStringLiteral("btnSave"));
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_list->setObjectName(QStringLiteral("lstSrchRep"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Search for:"), QStringLiteral("Replace with:")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->header()->setSectionResizeMode(QHeaderView::Stretch);
    m_save->setDefault(true);
    m_add->setAutoDefault(false);
    m_del->setAutoDefault(false);
    m_edit->setAutoDefault(false);
    m_cancel->setAutoDefault(false);

    auto* note = new QLabel(QStringLiteral("Add search strings to the list on the left with corresponding "
                                           "replacement strings to the list on the right.  Search strings can "
                                           "contain regular expressions."),
                            this);
    note->setWordWrap(true);

    auto* edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("Search for:"), this), 0, 0);
    edits->addWidget(new QLabel(QStringLiteral("Replace with:"), this), 0, 1);
    edits->addWidget(m_search, 1, 0);
    edits->addWidget(m_replace, 1, 1);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(m_add);
    listButtons->addWidget(m_edit);
    listButtons->addWidget(m_del);
    listButtons->addStretch();

    auto* closeButtons = new QHBoxLayout;
    closeButtons->addStretch();
    closeButtons->addWidget(m_save);
    closeButtons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(edits);
    layout->addLayout(listButtons);
    layout->addWidget(m_list, 1);
    layout->addLayout(closeButtons);
    resize(520, 380);

    connect(m_add, &QPushButton::clicked, this, &TfrmSrchRepAdv::btnAddClick);
    connect(m_edit, &QPushButton::clicked, this, &TfrmSrchRepAdv::btnEditClick);
    connect(m_del, &QPushButton::clicked, this, &TfrmSrchRepAdv::btnDelClick);
    connect(m_save, &QPushButton::clicked, this, &TfrmSrchRepAdv::btnSaveClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSrchRepAdv::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnOwner(this, parentWidget());
}

void TfrmSrchRepAdv::addRow(const QString& search, const QString& replace)
{
    auto* item = new QTreeWidgetItem(m_list, {search, replace});
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
}

void TfrmSrchRepAdv::loadFromEdits(const QString& repSrc, const QString& repNew)
{
    m_list->clear();
    if (!repSrc.contains(kCr)) {
        addRow(repSrc, repNew);
        return;
    }
    for (const QString& s : crEntries(repSrc))
        addRow(s, QString());
    const QStringList targets = crEntries(repNew);
    for (int i = 0; i < targets.size() && i < m_list->topLevelItemCount(); ++i)
        m_list->topLevelItem(i)->setText(1, targets.at(i));
}

QList<QPair<QString, QString>> TfrmSrchRepAdv::rows() const
{
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        out.append({m_list->topLevelItem(i)->text(0), m_list->topLevelItem(i)->text(1)});
    return out;
}

void TfrmSrchRepAdv::btnAddClick()
{
    if (m_add->text() == QLatin1String("Update")) {
        if (QTreeWidgetItem* item = m_list->topLevelItem(m_editing)) {
            item->setText(0, m_search->text());
            item->setText(1, m_replace->text());
        }
        m_editing = -1;
        m_del->setEnabled(true);
        m_add->setText(QStringLiteral("Add"));
        return;
    }
    addRow(m_search->text(), m_replace->text());
}

void TfrmSrchRepAdv::btnEditClick()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    m_editing = m_list->indexOfTopLevelItem(item);
    m_search->setText(item->text(0));
    m_replace->setText(item->text(1));
    m_add->setText(QStringLiteral("Update"));
    m_del->setEnabled(false);
}

void TfrmSrchRepAdv::btnDelClick()
{
    QTreeWidgetItem* item = m_list->currentItem();
    if (!item || !item->isSelected())
        return;
    delete item;
}

void TfrmSrchRepAdv::btnSaveClick()
{
    m_repSrc.clear();
    m_repNew.clear();
    for (const auto& [search, replace] : rows()) {
        m_repSrc += search + kCr;
        m_repNew += replace + kCr;
    }
    accept();
}

} // namespace cb
