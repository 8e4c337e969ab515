#pragma once
// The program's icon (window and tray), drawn in code so no file is needed.
#include <QIcon>

namespace cb {
QIcon appIcon();
}
