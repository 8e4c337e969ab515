#pragma once
// The rules in the running program: the Rules Enabled switch, the rules
// dialogs (Tools menu and toolbar), Filter Selected Clips over the clip list,
// the comments prompt of new clips and the paste-window action after capture.
#include "rules/RuleCategories.h"

#include <QObject>
#include <memory>

namespace cb {

struct AppContext;
class CaptureCycle;
class PasteWindowAction;
class TfrmMain;

class RulesWiring : public QObject {
    Q_OBJECT
public:
    RulesWiring(AppContext& ctx, TfrmMain& main, QObject* parent = nullptr);
    ~RulesWiring() override;

    // Pastes into a rule's window after each capture that asks for it.
    void attachCapture(CaptureCycle& capture);

    // Filters1 / tbFilters: the rules list, modal.
    void openRules();
    // mnuProcessRules: moves the selected clips a rule now transfers.
    void filterSelectedClips();
    // The main window's category tree as the rule editor sees it.
    RuleCategoryHost categoryHost();

private:
    void updateFilterCommand();

    AppContext& m_ctx;
    TfrmMain& m_main;
    std::unique_ptr<PasteWindowAction> m_paste;
};

} // namespace cb
