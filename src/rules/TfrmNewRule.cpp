#include "rules/TfrmNewRule.h"

#include "platform/Prompter.h"
#include "rules/DialogPlacement.h"
#include "rules/ReplaceAllPatterns.h"
#include "rules/RuleMessages.h"
#include "rules/TfrmSrchRepAdv.h"
#include "store/ClipStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <tuple>

namespace cb {

namespace {

const QStringList kFields = {"Text", "Window", "URL", "Name", "Is Text", "Is RTF", "Is Image", "Is DropFile"};
const QStringList kOps = {"contains", "does not contain", "is equal to", "does not equal"};
constexpr int kIdRole = Qt::UserRole + 1;

// The stored code of a list's choice: "0".."7", "-" for none.
QString codeOf(const QComboBox* box)
{
    return QString::number(box->currentIndex()).left(1);
}

// A stored code as a list index; -1 for "-" and anything unreadable.
int indexOf(const QString& code, int count)
{
    bool ok = false;
    const int i = code.toInt(&ok);
    return ok && code.size() == 1 && i >= 0 && i < count ? i : -1;
}

bool isTypeIndex(int index) { return index >= 4; }
bool isCompareIndex(int index) { return index >= 0 && index < 4; }

void addNodes(QTreeWidgetItem* parent, const QList<RuleCategoryNode>& nodes)
{
    for (const RuleCategoryNode& n : nodes) {
        auto* item = new QTreeWidgetItem(parent, {n.name});
        item->setIcon(0, n.icon);
        item->setData(0, kIdRole, n.id);
        addNodes(item, n.children);
    }
}

} // namespace

TfrmNewRule::TfrmNewRule(ClipStore& store, Prompter& prompter, RuleCategoryHost host, const QString& ruleName,
                         QWidget* parent)
    : QDialog(parent), m_store(store), m_prompter(prompter), m_host(std::move(host)), m_ruleName(ruleName)
{
    setObjectName(QStringLiteral("TfrmNewRule"));
    setWindowTitle(QStringLiteral("Edit Rule"));
    buildControls();
    // Created with the transfer action chosen.
    chkTransfer->setChecked(true);
    loadTree();
    if (m_ruleName.isEmpty())
        clearForNewRule();
    else
        loadRule();
    enableSecondCondition();
    txtName->setFocus();
}

void TfrmNewRule::buildControls()
{
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    txtName = new QLineEdit(this);
    cboField = new QComboBox(this);
    cboOp = new QComboBox(this);
    txtValue = new QLineEdit(this);
    cboField2 = new QComboBox(this);
    cboOp2 = new QComboBox(this);
    txtValue2 = new QLineEdit(this);
    chkAnd = new QCheckBox(QStringLiteral("And"), this);
    chkOr = new QCheckBox(QStringLiteral("Or"), this);
    chkIgnore = new QCheckBox(QStringLiteral("Ignore clip altogether."), this);
    chkTransfer = new QCheckBox(QStringLiteral("Transfer to category ..."), this);
    etCategories = new QTreeWidget(this);
    btnNewCat = new QPushButton(QStringLiteral("&New Category"), this);
    chkPrompt = new QCheckBox(QStringLiteral("Prompt for comments."), this);
    chkRep = new QCheckBox(QStringLiteral("Replace all occurences of"), this);
    txtRepSrc = new QLineEdit(this);
    txtRepNew = new QLineEdit(this);
    SpeedButton1 = new QToolButton(this);
    chkPasteWindow = new QCheckBox(QStringLiteral("Paste into this window:"), this);
    txtPasteWindow = new QLineEdit(this);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    named(txtName, "txtName");
    named(cboField, "cboField");
    named(cboOp, "cboOp");
    named(txtValue, "txtValue");
    named(cboField2, "cboField2");
    named(cboOp2, "cboOp2");
    named(txtValue2, "txtValue2");
    named(chkAnd, "chkAnd");
    named(chkOr, "chkOr");
    named(chkIgnore, "chkIgnore");
    named(chkTransfer, "chkTransfer");
    named(etCategories, "etCategories");
    named(btnNewCat, "btnNewCat");
    named(chkPrompt, "chkPrompt");
    named(chkRep, "chkRep");
    named(txtRepSrc, "txtRepSrc");
    named(txtRepNew, "txtRepNew");
    named(SpeedButton1, "SpeedButton1");
    named(chkPasteWindow, "chkPasteWindow");
    named(txtPasteWindow, "txtPasteWindow");
    named(btnSave, "btnSave");
    named(btnCancel, "btnCancel");

    cboField->addItems(kFields);
    cboField2->addItems(kFields);
    cboOp->addItems(kOps);
    cboOp2->addItems(kOps);
    SpeedButton1->setText(QStringLiteral(">>"));
    SpeedButton1->setToolTip(QStringLiteral("Expand..."));
    etCategories->setHeaderHidden(true);
    etCategories->setColumnCount(1);
    etCategories->setMinimumHeight(140);
    btnSave->setDefault(true);
    btnCancel->setAutoDefault(false);
    btnNewCat->setAutoDefault(false);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Rule Name : "), this));
    nameRow->addWidget(txtName, 1);

    auto* ruleBox = new QGroupBox(QStringLiteral("Rule : "), this);
    auto* ruleGrid = new QGridLayout(ruleBox);
    ruleGrid->addWidget(cboField, 0, 0);
    ruleGrid->addWidget(cboOp, 0, 1);
    ruleGrid->addWidget(txtValue, 0, 2);
    auto* logicRow = new QHBoxLayout;
    logicRow->addWidget(chkAnd);
    logicRow->addWidget(chkOr);
    logicRow->addStretch();
    ruleGrid->addLayout(logicRow, 1, 0, 1, 3);
    ruleGrid->addWidget(cboField2, 2, 0);
    ruleGrid->addWidget(cboOp2, 2, 1);
    ruleGrid->addWidget(txtValue2, 2, 2);
    ruleGrid->setColumnStretch(2, 1);

    auto* actionBox = new QGroupBox(QStringLiteral("Actions : "), this);
    auto* actions = new QVBoxLayout(actionBox);
    actions->addWidget(chkIgnore);
    actions->addWidget(chkTransfer);
    auto* treeRow = new QHBoxLayout;
    treeRow->addSpacing(20);
    treeRow->addWidget(etCategories, 1);
    auto* treeButtons = new QVBoxLayout;
    treeButtons->addWidget(btnNewCat);
    treeButtons->addStretch();
    treeRow->addLayout(treeButtons);
    actions->addLayout(treeRow);
    actions->addWidget(chkPrompt);
    auto* repRow = new QHBoxLayout;
    repRow->addWidget(chkRep);
    repRow->addWidget(txtRepSrc, 1);
    repRow->addWidget(new QLabel(QStringLiteral("with"), this));
    repRow->addWidget(txtRepNew, 1);
    repRow->addWidget(SpeedButton1);
    actions->addLayout(repRow);
    auto* pasteRow = new QHBoxLayout;
    pasteRow->addWidget(chkPasteWindow);
    pasteRow->addWidget(txtPasteWindow, 1);
    actions->addLayout(pasteRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSave);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(ruleBox);
    layout->addWidget(actionBox, 1);
    layout->addLayout(buttons);
    resize(560, 520);

    connect(chkAnd, &QCheckBox::toggled, this, &TfrmNewRule::chkAndClick);
    connect(chkOr, &QCheckBox::toggled, this, &TfrmNewRule::chkOrClick);
    connect(chkIgnore, &QCheckBox::toggled, this, &TfrmNewRule::chkIgnoreClick);
    connect(chkTransfer, &QCheckBox::toggled, this, &TfrmNewRule::chkTransferClick);
    connect(chkPrompt, &QCheckBox::toggled, this, &TfrmNewRule::chkPromptClick);
    connect(cboField, &QComboBox::currentIndexChanged, this,
            [this] { fieldChanged(cboField, cboOp, txtValue); });
    connect(cboField2, &QComboBox::currentIndexChanged, this,
            [this] { fieldChanged(cboField2, cboOp2, txtValue2); });
    connect(btnSave, &QPushButton::clicked, this, &TfrmNewRule::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNewCat, &QPushButton::clicked, this, &TfrmNewRule::btnNewCatClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TfrmNewRule::SpeedButton1Click);
}

void TfrmNewRule::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    centreOnOwner(this, parentWidget());
    txtName->setFocus();
}

void TfrmNewRule::loadTree()
{
    etCategories->clear();
    const std::optional<RuleCategoryNode> root = m_host.tree ? m_host.tree() : std::nullopt;
    if (!root)
        return;
    auto* top = new QTreeWidgetItem(etCategories, {root->name});
    top->setIcon(0, root->icon);
    top->setData(0, kIdRole, root->id);
    addNodes(top, root->children);
    top->setExpanded(true);
    etCategories->expandAll();
}

QTreeWidgetItem* TfrmNewRule::itemForId(qint64 id) const
{
    for (QTreeWidgetItemIterator it(etCategories); *it; ++it)
        if ((*it)->data(0, kIdRole).toLongLong() == id)
            return *it;
    return nullptr;
}

void TfrmNewRule::clearForNewRule()
{
    m_loading = true;
    txtName->clear();
    cboField->setCurrentIndex(-1);
    cboField2->setCurrentIndex(-1);
    cboOp->setCurrentIndex(-1);
    cboOp2->setCurrentIndex(-1);
    txtValue->clear();
    txtValue2->clear();
    m_loading = false;
    chkIgnore->setChecked(false);
    chkPrompt->setChecked(false);
    chkAnd->setChecked(false);
    chkOr->setChecked(false);
    chkTransfer->setChecked(true);
}

void TfrmNewRule::loadRule()
{
    const std::optional<RuleRecord> rule = readRule(m_store, m_ruleName);
    if (!rule)
        return;
    m_loading = true;
    txtName->setText(rule->name);
    txtValue->setText(trimRuleValue(rule->val1));
    txtValue2->setText(trimRuleValue(rule->val2));

    const int f1 = indexOf(rule->field1, kFields.size());
    cboField->setCurrentIndex(f1);
    const bool compare1 = isCompareIndex(f1);
    cboOp->setCurrentIndex(compare1 ? indexOf(rule->op1, kOps.size()) : -1);
    cboOp->setEnabled(compare1);
    txtValue->setEnabled(compare1);

    if (rule->logic != QLatin1String(RuleLogic::First)) {
        const int f2 = indexOf(rule->field2, kFields.size());
        cboField2->setCurrentIndex(f2);
        cboOp2->setCurrentIndex(isCompareIndex(f2) ? indexOf(rule->op2, kOps.size()) : -1);
    } else {
        cboField2->setCurrentIndex(-1);
        cboOp2->setCurrentIndex(-1);
    }
    m_loading = false;

    chkAnd->setChecked(false);
    chkOr->setChecked(false);
    if (rule->logic == QLatin1String(RuleLogic::And))
        chkAnd->setChecked(true);
    else if (rule->logic == QLatin1String(RuleLogic::Or))
        chkOr->setChecked(true);
    chkPrompt->setChecked(rule->prompt == QLatin1String("1"));

    const QString folder = trimRuleValue(rule->folderName);
    if (!folder.isEmpty()) {
        chkTransfer->setChecked(true);
        chkIgnore->setChecked(false);
        etCategories->setHidden(false);
        btnNewCat->setHidden(false);
        bool ok = false;
        const qint64 id = folder.toLongLong(&ok);
        if (QTreeWidgetItem* item = ok ? itemForId(id) : nullptr) {
            etCategories->setCurrentItem(item);
            etCategories->scrollToItem(item);
        }
        txtPasteWindow->setText(trimRuleValue(rule->pasteWin));
        chkPasteWindow->setChecked(!txtPasteWindow->text().isEmpty());
        txtRepSrc->setText(trimRuleValue(rule->repSrc) + QLatin1Char('\r'));
        txtRepNew->setText(trimRuleValue(rule->repNew) + QLatin1Char('\r'));
        chkRep->setChecked(txtRepSrc->text().size() > 1 && txtRepNew->text().size() > 1);
    } else {
        chkTransfer->setChecked(false);
        chkIgnore->setChecked(true);
        etCategories->setHidden(true);
        btnNewCat->setHidden(true);
        txtPasteWindow->setHidden(true);
        chkPasteWindow->setChecked(false);
    }
}

void TfrmNewRule::enableSecondCondition()
{
    const bool on = chkAnd->isChecked() || chkOr->isChecked();
    cboField2->setEnabled(on);
    const bool compare = !isTypeIndex(cboField2->currentIndex());
    cboOp2->setEnabled(on && compare);
    txtValue2->setEnabled(on && compare);
}

void TfrmNewRule::chkAndClick(bool checked)
{
    if (checked)
        chkOr->setChecked(false);
    enableSecondCondition();
}

void TfrmNewRule::chkOrClick(bool checked)
{
    if (checked)
        chkAnd->setChecked(false);
    enableSecondCondition();
}

void TfrmNewRule::fieldChanged(QComboBox* field, QComboBox* op, QLineEdit* value)
{
    if (m_loading)
        return;
    if (isTypeIndex(field->currentIndex())) {
        op->setCurrentIndex(-1);
        op->setEnabled(false);
        value->clear();
        value->setEnabled(false);
    } else {
        const bool on = field != cboField2 || chkAnd->isChecked() || chkOr->isChecked();
        op->setEnabled(on);
        value->setEnabled(on);
    }
}

void TfrmNewRule::setActionsShown(bool shown)
{
    etCategories->setHidden(!shown);
    btnNewCat->setHidden(!shown);
    txtPasteWindow->setHidden(!shown);
    txtRepSrc->setHidden(!shown);
    txtRepNew->setHidden(!shown);
}

void TfrmNewRule::chkIgnoreClick(bool checked)
{
    if (checked) {
        chkTransfer->setChecked(false);
        chkPrompt->setChecked(false);
        chkPasteWindow->setChecked(false);
        chkRep->setChecked(false);
        setActionsShown(false);
    } else {
        chkTransfer->setChecked(true);
        setActionsShown(true);
    }
}

void TfrmNewRule::chkTransferClick(bool checked)
{
    if (checked) {
        chkIgnore->setChecked(false);
        etCategories->setHidden(false);
        btnNewCat->setHidden(false);
    } else {
        chkIgnore->setChecked(true);
        etCategories->setHidden(true);
        btnNewCat->setHidden(true);
    }
}

void TfrmNewRule::chkPromptClick(bool checked)
{
    if (!checked)
        return;
    chkIgnore->setChecked(false);
    chkTransfer->setChecked(true);
}

bool TfrmNewRule::refuse(const char* message, QWidget* focus)
{
    m_prompter.message(MsgIcon::Information, QString::fromLatin1(kRulesTitle), QString::fromLatin1(message),
                       MsgButtons::Ok);
    focus->setFocus();
    return false;
}

RuleRecord TfrmNewRule::rowValues() const
{
    RuleRecord r;
    r.name = txtName->text();
    r.field1 = codeOf(cboField);
    r.op1 = codeOf(cboOp);
    r.val1 = txtValue->text();
    r.field2 = codeOf(cboField2);
    r.op2 = codeOf(cboOp2);
    r.val2 = txtValue2->text();
    r.logic = chkAnd->isChecked() ? QStringLiteral("1") : chkOr->isChecked() ? QStringLiteral("2") : QStringLiteral("0");
    r.prompt = chkPrompt->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (!etCategories->isHidden() && etCategories->currentItem())
        r.folderName = QString::number(etCategories->currentItem()->data(0, kIdRole).toLongLong());
    if (!txtPasteWindow->isHidden())
        r.pasteWin = txtPasteWindow->text();
    if (!txtRepSrc->isHidden())
        r.repSrc = txtRepSrc->text();
    if (!txtRepNew->isHidden())
        r.repNew = txtRepNew->text();
    // Boxes left empty (shown as a lone line end) store no empty pattern.
    std::tie(r.repSrc, r.repNew) = storedReplacementTexts(r.repSrc, r.repNew);
    return r;
}

void TfrmNewRule::btnSaveClick()
{
    const bool second = chkAnd->isChecked() || chkOr->isChecked();
    if (txtName->text().isEmpty())
        return void(refuse(kMsgRuleName, txtName));
    if (cboField->currentIndex() < 0)
        return void(refuse(kMsgField, cboField));
    if (isCompareIndex(cboField->currentIndex()) && cboOp->currentIndex() < 0)
        return void(refuse(kMsgOperation, cboOp));
    if (second && cboField2->currentIndex() < 0)
        return void(refuse(kMsgField2, cboField2));
    if (second && isCompareIndex(cboField2->currentIndex()) && cboOp2->currentIndex() < 0)
        return void(refuse(kMsgOperation2, cboOp2));
    if (chkTransfer->isChecked() && !etCategories->currentItem())
        return void(refuse(kMsgFolder, etCategories));

    const RuleRecord row = rowValues();
    // A pattern the engine cannot compile would fail on every clip.
    try {
        Replacements check(replacementPairs(row.repSrc, row.repNew));
    } catch (const PatternError& e) {
        m_prompter.message(MsgIcon::Information, QString::fromLatin1(kRulesTitle),
                           brokenPatternMessage(row.name, e), MsgButtons::Ok);
        txtRepSrc->setFocus();
        return;
    }

    if (m_ruleName.isEmpty()) {
        try {
            insertRuleName(m_store, row.name);
        } catch (const SqlError&) {
            refuse(kMsgRuleExists, txtName);
            return;
        }
        m_ruleName = row.name;
    }
    try {
        updateRule(m_store, m_ruleName, row);
    } catch (const SqlError& e) {
        // A rename onto a taken name: the rule stays as it was.
        m_prompter.error(e.text());
        return;
    }
    m_savedName = row.name;
    accept();
}

void TfrmNewRule::btnNewCatClick()
{
    if (!m_host.askName || !m_host.addCategory)
        return;
    const std::optional<QString> name = m_host.askName(this);
    if (!name || name->isEmpty())
        return;
    QTreeWidgetItem* parent = etCategories->currentItem();
    if (!parent) {
        parent = etCategories->topLevelItem(0);
        if (!parent)
            return;
        etCategories->setCurrentItem(parent);
    }
    const qint64 parentId = parent->data(0, kIdRole).toLongLong();
    qint64 id = 0;
    try {
        id = m_host.addCategory(parentId, *name);
    } catch (const SqlError& e) {
        m_prompter.error(e.text());
        return;
    }
    auto* item = new QTreeWidgetItem(parent, {*name});
    item->setIcon(0, m_host.newCategoryIcon);
    item->setData(0, kIdRole, id);
    parent->setExpanded(true);
    etCategories->setCurrentItem(item);
    etCategories->setFocus();
}

void TfrmNewRule::SpeedButton1Click()
{
    TfrmSrchRepAdv pairs(this);
    pairs.loadFromEdits(txtRepSrc->text(), txtRepNew->text());
    const bool saved = m_runPairs ? m_runPairs(pairs) : pairs.exec() == QDialog::Accepted;
    if (!saved || pairs.result() != QDialog::Accepted)
        return;
    txtRepSrc->setText(pairs.repSrc());
    txtRepNew->setText(pairs.repNew());
}

} // namespace cb
