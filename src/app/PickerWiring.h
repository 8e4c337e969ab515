#pragma once
// The paste picker in the running program: the picker hotkey opens it, the
// picked clip goes through PasteClip and the user's window gets its paste
// key. Also lends the picker hotkey and the paste keys to window routing.
#include <QObject>
#include <memory>

namespace cb {

struct AppContext;
class PastePicker;
class PasteWiring;
class RoutingWiring;
class TfrmMain;

class PickerWiring : public QObject {
    Q_OBJECT
public:
    PickerWiring(AppContext& ctx, TfrmMain& main, PasteWiring& paste, RoutingWiring& routing,
                 QObject* parent = nullptr);
    ~PickerWiring() override;

    // Null without a desktop backend.
    PastePicker* picker() const { return m_picker.get(); }

private:
    AppContext& m_ctx;
    TfrmMain& m_main;
    std::unique_ptr<PastePicker> m_picker;
};

} // namespace cb
