#pragma once
// Clip search in the running program: Search Clips (menu, Ctrl+Alt+F,
// toolbar) opens the Find dialog, and the derived search text is brought in
// step after the category tree has loaded, with its progress in the status
// bar while the window stays usable.
#include <QObject>
#include <memory>

namespace cb {

struct AppContext;
class SearchIndexer;
class TfrmMain;

class SearchWiring : public QObject {
    Q_OBJECT
public:
    SearchWiring(AppContext& ctx, TfrmMain& main, QObject* parent = nullptr);
    ~SearchWiring() override;

    SearchIndexer* indexer() const { return m_indexer.get(); }
    // Find1Click: the dialog, modal, with list events suppressed meanwhile.
    void find1Click();

private:
    void startIndexer();

    AppContext& m_ctx;
    TfrmMain& m_main;
    std::unique_ptr<SearchIndexer> m_indexer;
    bool m_indexerStarted = false;
};

} // namespace cb
