#pragma once
// "Rules / Filters": the rule names in evaluation order, with New, Edit,
// Delete and the order arrows. The order is written whenever it closes.
#include "rules/RuleCategories.h"

#include <QDialog>
#include <functional>
#include <optional>

class QListWidget;
class QPushButton;
class QToolButton;

namespace cb {

class ClipStore;
class Prompter;

class TfrmRules : public QDialog {
    Q_OBJECT
public:
    TfrmRules(ClipStore& store, Prompter& prompter, RuleCategoryHost host, QWidget* parent = nullptr);

    // Opens the editor for a rule ("" for a new one); returns the name it
    // reports after Save, nullopt when cancelled. Default: TfrmNewRule.
    using Editor = std::function<std::optional<QString>(const QString& ruleName)>;
    void setEditor(Editor editor) { m_editor = std::move(editor); }

    QListWidget* lstRules;
    QPushButton* btnNew;
    QPushButton* Button2;
    QPushButton* Button3;
    QToolButton* btnUp;
    QToolButton* btnDown;
    QPushButton* btnOK;

public slots:
    void btnNewClick();
    void Button2Click();
    void Button3Click();
    void btnUpClick();
    void btnDownClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::optional<QString> edit(const QString& name);
    void writeOrder();

    ClipStore& m_store;
    Prompter& m_prompter;
    RuleCategoryHost m_host;
    Editor m_editor;
    QString m_editing;
    bool m_filled = false;
};

} // namespace cb
