#pragma once
// Wires the parts of the program into the main window: their panes, their
// commands (placed over the menu placeholders) and their creation and
// shut-down steps. Lives as long as the main window.
#include <QObject>
#include <QString>

namespace cb {

struct AppContext;
class TfrmMain;

class Composition : public QObject {
    Q_OBJECT
public:
    Composition(AppContext& ctx, TfrmMain& main, QObject* parent = nullptr);

private:
    AppContext& m_ctx;
    TfrmMain& m_main;
    QString m_panel1Before;
};

} // namespace cb
