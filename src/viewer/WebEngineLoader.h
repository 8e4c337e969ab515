#pragma once
// Finds and loads the web engine module (see WebEngineView.h).
#include "viewer/WebEngineView.h"

#include <QString>

namespace cb {

// The module's file beside the program (or in the build folder, for the
// tests); empty when there is none. Looks at the file system only.
QString webEngineModulePath();
// Loads the module once, after giving the program the shared OpenGL context
// the engine draws with; null when it cannot be loaded (said on stderr).
MakeWebEngineView loadWebEngineModule();

} // namespace cb
