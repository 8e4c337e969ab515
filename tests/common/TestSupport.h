#pragma once
// Small helpers shared by the test executables.
#include <QLocale>
#include <QString>
#include <functional>

class QImage;

namespace cbtest {

// Points XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_RUNTIME_DIR at fresh
// sub-folders of root (created with mode 0700).
void pointXdgAt(const QString& root);

// Runs the event loop until cond() is true or timeoutMs passes; returns cond().
bool waitFor(const std::function<bool()>& cond, int timeoutMs = 5000);

// Writes a screenshot, for a look, into $CB_SCREENSHOT_DIR when that is set
// (never into a shared fixed path that runs side by side would both write).
// True when nothing was asked or the picture was written.
bool saveScreenshot(const QImage& shot, const QString& fileName);

// Makes a locale the default for its lifetime and restores the previous one
// however the scope is left, so a failing test cannot hand its locale on.
class DefaultLocaleScope {
public:
    explicit DefaultLocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocaleScope() { QLocale::setDefault(m_before); }
    DefaultLocaleScope(const DefaultLocaleScope&) = delete;
    DefaultLocaleScope& operator=(const DefaultLocaleScope&) = delete;

private:
    const QLocale m_before;
};

// Folder holding the test's data files (tests/data in the source tree).
QString dataDir();

} // namespace cbtest
