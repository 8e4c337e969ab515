#pragma once
// Window routing in the running program: the "&Window Routing..." command and
// its toolbar button open the dialog, and the router follows the capture's
// handled changes.
#include <QObject>
#include <functional>
#include <memory>

namespace cb {

struct AppContext;
class CaptureCycle;
class TfrmMain;
class WindowRouter;

class RoutingWiring : public QObject {
    Q_OBJECT
public:
    RoutingWiring(AppContext& ctx, TfrmMain& main, QObject* parent = nullptr);
    ~RoutingWiring() override;

    // Routing runs after each change this capture has handled.
    void attachCapture(CaptureCycle& capture);
    WindowRouter* router() const { return m_router.get(); }

    // Opens the Window Routing dialog; true when it was confirmed.
    bool openDialog();

private:
    void showRoutingState();

    AppContext& m_ctx;
    TfrmMain& m_main;
    std::unique_ptr<WindowRouter> m_router;
};

} // namespace cb
