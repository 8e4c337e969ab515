#pragma once
// The Options dialog in the running program: Tools > Options and the tray's
// Options (which does nothing while the dialog is open), the purge rules of
// the default and Trash categories written after it closes either way, and
// the settings reloaded.
#include <QObject>
#include <QPointer>
#include <functional>

namespace cb {

struct AppContext;
class TfrmMain;
class TfrmSettings;

class OptionsWiring : public QObject {
    Q_OBJECT
public:
    OptionsWiring(AppContext& ctx, TfrmMain& main, QObject* parent = nullptr);

    // Opens the editor's spell-checker options; Options... stays disabled
    // while this is empty.
    std::function<void()> openSpellOptions;
    // Test seam: runs the shown dialog instead of exec().
    std::function<int(TfrmSettings&)> runDialog;

    bool dialogOpen() const { return !m_dialog.isNull(); }

public slots:
    void options2Click();
    void options1Click();

private:
    void moveDataFolder(const QString& folder);

    AppContext& m_ctx;
    TfrmMain& m_main;
    QPointer<TfrmSettings> m_dialog;
};

} // namespace cb
