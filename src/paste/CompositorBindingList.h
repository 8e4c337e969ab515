#pragma once
// The lines a Wayland user adds to the compositor's configuration so that
// our hotkeys work there: each one runs our command line. Program-wide
// hotkeys map to their commands; a clip's hotkey copies or pastes that clip.
#include "platform/CompositorBindings.h"

#include <QList>
#include <QString>
#include <optional>

namespace cb {

class ClipStore;

struct ProgramHotkeyCombos {
    std::optional<KeyCombo> picker;     // "picker"
    std::optional<KeyCombo> openWindow; // "show-window"
    std::optional<KeyCombo> nextClip;   // no command for it yet
    std::optional<KeyCombo> previousClip;
    std::optional<KeyCombo> pause;      // "toggle-pause"
};

struct StoredClipHotkey {
    qint64 clipId = 0;
    QString chars;
    int action = 0;
};

// The clips that carry a hotkey, as the hotkey table reads them.
QList<StoredClipHotkey> storedClipHotkeys(ClipStore& store);

// One line per hotkey for the compositor, with "#" comments for the ones no
// command serves yet.
QString compositorBindingList(Compositor compositor, const ProgramHotkeyCombos& program,
                              const QList<StoredClipHotkey>& clips, const QString& executable);

} // namespace cb
