#pragma once
// The key that pastes in a given window. Ctrl+V everywhere, except where the
// PasteKeys setting names the window's WM_CLASS: terminal emulators paste with
// Ctrl+Shift+V and take a Ctrl+V as a control character. Every synthetic paste
// of the program (AutoPaste, picker, routing, the rules' paste action) asks
// here.
//
// PasteKeys holds lines "class=shortcut" (CR LF or LF between them); the class
// matches WM_CLASS's class part without regard to case. An empty setting means
// defaultPasteKeys(). Lines that do not parse are skipped.
#include "platform/Desktop.h"

namespace cb {

class TSendKeys;

// The default list: the common terminal emulators with Ctrl+Shift+V.
QString defaultPasteKeys();

// Ctrl+V.
KeyCombo ctrlV();

// The paste key for a window class under the given setting text.
KeyCombo pasteKeyForClass(const QString& wmClass, const QString& pasteKeysSetting);

// The paste key for a window (its WM_CLASS looked up on the desktop); Ctrl+V
// for an unknown window.
KeyCombo pasteKeyForWindow(Desktop& desktop, WindowId window, const QString& pasteKeysSetting);

// Presses the paste key (modifiers around it, all released afterwards).
bool sendPasteKey(TSendKeys& keys, const KeyCombo& combo);

} // namespace cb
