#pragma once
// "Edit Rule": the editor of one rule, new or existing. Its check boxes keep
// each other consistent whether the user or the code sets them.
#include "rules/RuleCategories.h"
#include "rules/RuleRecord.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace cb {

class ClipStore;
class Prompter;

class TfrmNewRule : public QDialog {
    Q_OBJECT
public:
    // ruleName: the rule to edit, "" for a new one.
    TfrmNewRule(ClipStore& store, Prompter& prompter, RuleCategoryHost host, const QString& ruleName,
                QWidget* parent = nullptr);

    // The name the rule has after Save ("" before a save).
    QString savedName() const { return m_savedName; }
    // The row Save would write from the controls as they stand.
    RuleRecord rowValues() const;

    // Test seam: runs the pairs list instead of showing it; returns false
    // for Cancel.
    void setPairsRunner(std::function<bool(class TfrmSrchRepAdv&)> run) { m_runPairs = std::move(run); }

    QLineEdit* txtName;
    QComboBox* cboField;
    QComboBox* cboOp;
    QLineEdit* txtValue;
    QComboBox* cboField2;
    QComboBox* cboOp2;
    QLineEdit* txtValue2;
    QCheckBox* chkAnd;
    QCheckBox* chkOr;
    QCheckBox* chkIgnore;
    QCheckBox* chkTransfer;
    QTreeWidget* etCategories;
    QPushButton* btnNewCat;
    QCheckBox* chkPrompt;
    QCheckBox* chkRep;
    QLineEdit* txtRepSrc;
    QLineEdit* txtRepNew;
    QToolButton* SpeedButton1;
    QCheckBox* chkPasteWindow;
    QLineEdit* txtPasteWindow;
    QPushButton* btnSave;
    QPushButton* btnCancel;

public slots:
    void btnSaveClick();
    void btnNewCatClick();
    void SpeedButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void loadTree();
    void loadRule();
    void clearForNewRule();
    void chkAndClick(bool checked);
    void chkOrClick(bool checked);
    void fieldChanged(QComboBox* field, QComboBox* op, QLineEdit* value);
    void chkIgnoreClick(bool checked);
    void chkTransferClick(bool checked);
    void chkPromptClick(bool checked);
    void enableSecondCondition();
    void setActionsShown(bool shown);
    bool refuse(const char* message, QWidget* focus);
    QTreeWidgetItem* itemForId(qint64 id) const;

    ClipStore& m_store;
    Prompter& m_prompter;
    RuleCategoryHost m_host;
    QString m_ruleName;
    QString m_savedName;
    std::function<bool(TfrmSrchRepAdv&)> m_runPairs;
    bool m_loading = false;
};

} // namespace cb
