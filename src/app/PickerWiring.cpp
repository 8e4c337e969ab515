#include "app/PickerWiring.h"

#include "app/AppContext.h"
#include "app/PasteWiring.h"
#include "app/RoutingWiring.h"
#include "app/TfrmMain.h"
#include "paste/ClipPaster.h"
#include "paste/HotkeyManager.h"
#include "paste/PastePicker.h"
#include "paste/WindowRouting.h"
#include "platform/SendKeys.h"

namespace cb {
namespace {

// A paste key as TSendKeys codes: modifiers down, the key, modifiers up.
QString pasteCodes(const KeyCombo& combo)
{
    QString key;
    if (combo.key >= Qt::Key_A && combo.key <= Qt::Key_Z)
        key = QChar(char16_t('a' + (combo.key - Qt::Key_A)));
    else if (combo.key == Qt::Key_Insert)
        key = QChar(SendCode::Insert);
    else
        return ctrlVCodes();
    QString down, up;
    if (combo.modifiers & Qt::ControlModifier) {
        down += QChar(SendCode::CtrlDown);
        up.prepend(QChar(SendCode::CtrlUp));
    }
    if (combo.modifiers & Qt::ShiftModifier) {
        down += QChar(SendCode::ShiftDown);
        up.prepend(QChar(SendCode::ShiftUp));
    }
    if (combo.modifiers & Qt::AltModifier) {
        down += QChar(SendCode::AltDown);
        up.prepend(QChar(SendCode::AltUp));
    }
    return down + key + up;
}

} // namespace

PickerWiring::PickerWiring(AppContext& ctx, TfrmMain& main, PasteWiring& paste, RoutingWiring& routing,
                           QObject* parent)
    : QObject(parent), m_ctx(ctx), m_main(main)
{
    ClipPaster* paster = paste.paster();
    HotkeyManager* hotkeys = paste.hotkeys();
    if (!m_ctx.desktop || !paster || !hotkeys)
        return;
    const auto withdraw = [hotkeys] { hotkeys->UnregisterPickerHotkey(); };
    const auto restore = [hotkeys] { hotkeys->RegisterPickerHotkey(); };
    const auto codesFor = [paster](WindowId w) { return pasteCodes(paster->pasteKeyFor(w)); };

    m_picker = std::make_unique<PastePicker>(*m_ctx.desktop, m_ctx.store, m_ctx.prefs, m_ctx.session);
    m_picker->unregisterPickerHotkey = withdraw;
    m_picker->registerPickerHotkey = restore;
    m_picker->pasteCodesFor = codesFor;
    m_picker->pasteClip = [paster](qint64 id) { return paster->PasteClip(id); };
    m_picker->hideMainWindow = [this] {
        if (!m_main.hiddenToTray())
            m_main.mnuHideClick();
    };
    // Out of the hotkey's own handling: other hotkeys keep working while the
    // picker is open.
    connect(hotkeys, &HotkeyManager::pickerRequested, m_picker.get(), &PastePicker::run, Qt::QueuedConnection);

    if (WindowRouter* router = routing.router()) {
        router->unregisterPickerHotkey = withdraw;
        router->registerPickerHotkey = restore;
        router->pasteCodesFor = codesFor;
    }
}

PickerWiring::~PickerWiring() = default;

} // namespace cb
