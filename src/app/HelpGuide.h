#pragma once
// The user guide: HTML pages beside the program ("help/") or installed, one
// anchor per help context. Contents is context 10, the main window 50; a
// dialog names its own context with setHelpContext, and F1 opens the guide
// at the context of the window that has the focus.
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QWidget;

namespace cb {

inline constexpr int kHelpContents = 10;
inline constexpr int kHelpMainWindow = 50;

// ProgramFolder + "/help/cuttlebox.html", or the installed guide
// (install/InstallLayout.h).
QString helpGuidePath(const QString& programFolder);
// The guide at a context's anchor; empty when the guide is not installed.
QUrl helpUrl(const QString& programFolder, int context);

void setHelpContext(QWidget* window, int context);
// The context of the widget or the nearest parent that names one; Contents
// when none does.
int helpContextOf(const QWidget* widget);

class HelpWindow;

// Opens the guide; F1 anywhere in the program opens it at the focused
// window's context. The guide goes to the user's browser (xdg-open); when
// no browser can be launched there, to a window of our own.
class HelpGuide : public QObject {
    Q_OBJECT
public:
    explicit HelpGuide(QString programFolder, QObject* parent = nullptr);
    ~HelpGuide() override;

    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    // Opens the guide at the context; false when it is not installed.
    bool open(int context);
    // Told when the guide is asked for but not installed.
    std::function<void()> onMissing;
    // Replaces the browser launch (tests); false means it could not, and
    // the guide shows in our own window.
    void setOpener(std::function<bool(const QUrl&)> opener) { m_open = std::move(opener); }
    // Our own window, once it was needed.
    HelpWindow* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Starts xdg-open; a launcher that is missing or ends in failure (no
    // browser found) brings our own window instead.
    bool launchBrowser(const QUrl& url);
    void showInOwnWindow(const QUrl& url);

    QString m_programFolder;
    std::function<bool(const QUrl&)> m_open;
    HelpWindow* m_window = nullptr;
};

} // namespace cb
