#pragma once
// The running program's side of the command line: each request from the
// single-instance socket answered by the same functions the window's own
// commands, menus and hotkeys use. Writes go through the program's store,
// rules and clip list, so the window shows them at once.
#include <QJsonObject>

namespace cb {

struct AppContext;
class Composition;
class TfrmMain;

class CommandRequests {
public:
    CommandRequests(AppContext& ctx, TfrmMain& main, Composition& composition);

    // A protocol request ({"v", "cmd", "args"}) answered.
    QJsonObject answer(const QJsonObject& request);

private:
    QJsonObject add(const QJsonObject& args);
    QJsonObject copyOrPaste(const QJsonObject& args, bool paste);
    QJsonObject removeOrMove(const QJsonObject& args, bool move);
    QJsonObject windowCommand(const QString& command);
    QJsonObject status();
    // pause, resume and toggle-pause; answered with the status.
    QJsonObject pauseCommand(const QString& command, const QJsonObject& args);
    // The window after clips moved or went: the list and Empty Trash.
    void showChanges();

    AppContext& m_ctx;
    TfrmMain& m_main;
    Composition& m_composition;
};

} // namespace cb
