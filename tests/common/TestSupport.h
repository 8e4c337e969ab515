#pragma once
// Small helpers shared by the test executables.
#include <QString>
#include <functional>

namespace cbtest {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at fresh
// sub-folders of root (created with mode 0700).
void pointXdgAt(const QString& root);

// Runs the event loop until cond() is true or timeoutMs passes; returns cond().
bool waitFor(const std::function<bool()>& cond, int timeoutMs = 5000);

// Folder holding the test's data files (tests/data in the source tree).
QString dataDir();

} // namespace cbtest
