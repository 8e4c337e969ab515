#pragma once
// Keystroke scripts: what window routing types into its target before and
// after the paste. One line at a time:
//   - an empty line is skipped;
//   - "{...}" is a key line: the text between the braces is split at every
//     "+" and each token is a modifier to hold (ALT, SHIFT, CTRL), keypad
//     keys (NUM with PLUS/SUB/DIV/MULT), a function key (F1 ... F24), a named
//     key (BKSP, INS, DEL, ENTER, ESCAPE, TAB, LEFT, RIGHT, UP, DOWN,
//     PAGE DOWN, PAGE UP), a pause (WAIT:ms) or else text typed in lower
//     case; Shift, Alt and Ctrl are released at the end of every key line;
//   - any other line is typed as it stands, without a line break.
#include "platform/Desktop.h"

#include <QString>
#include <functional>

namespace cb {

struct KeystrokeScriptOptions {
    // A single WAIT pauses at most this long, and all WAITs of one script
    // together at most maxTotalWaitMs: a script cannot hold the target (and
    // routing) for hours.
    int maxWaitMs = 10'000;
    int maxTotalWaitMs = 60'000;
    // Whether pending events run after every key event.
    bool letEventsRun = true;
    // How a pause is spent; by default the event loop keeps running.
    std::function<void(int ms)> wait;
};

// Sends the script to whatever window has the focus. No modifier stays down
// when it returns. False when some key event could not be sent.
bool SendKeystrokeScript(Desktop& desktop, const QString& script,
                         const KeystrokeScriptOptions& options = {});

// Types one character the keyboard layout has no key for. The old Alt+numpad
// trick does not exist on X11; the desktop maps a spare keycode to the
// character's keysym for a moment instead.
bool SendAltNumpadChar(Desktop& desktop, char32_t ch);

// The longest pause of a WAIT token, before the caps: the integer after the
// first ":", 0 when it is not one or is negative.
int keystrokeWaitMs(const QString& token);

} // namespace cb
