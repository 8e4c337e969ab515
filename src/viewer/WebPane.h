#pragma once
// The Web Browser tab: toolbar (Launch Clip URL, Back, Forward, address box,
// Go, Stop, Refresh, Home), the embedded browser and its status line.
// Built on Qt WebEngine when available, loaded from its module when first
// needed; create() returns nullptr when the browser cannot run here (see
// usable()).
#include "viewer/AddressHistory.h"

#include <QList>
#include <QStyle>
#include <QUrl>
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QToolBar;

namespace cb {

class WebEngineView;

class WebPane : public QWidget {
    Q_OBJECT
public:
    // False when WebEngine is not built in, the platform has no real display
    // ("offscreen", "minimal"), CB_NO_WEBENGINE=1 is set, or we run as root
    // without QTWEBENGINE_DISABLE_SANDBOX=1 (Chromium refuses to start).
    static bool usable(QString* whyNot = nullptr);
    static WebPane* create(QWidget* parent);
    ~WebPane() override;

    void navigate(const QUrl& url);
    // Loads url when the browser is first needed (now, if it already is):
    // the start page does not bring up the web engine by itself.
    void openWhenShown(const QUrl& url);
    // Shows a text as an HTML document with scripts off and no access to
    // local files.
    void showHtml(const QString& html);
    void setHomePage(const QUrl& url) { m_home = url; }
    void goHome();

    void back();
    void forward();
    void stop();
    void reload();
    void copySelection();

    bool isBusy() const { return m_busy; }
    QUrl currentUrl() const;
    QString pageTitle() const;
    bool javaScriptEnabled() const;

    // The "_history" file: loaded into the address box now and after every
    // addition.
    void setHistoryFile(const QString& path);
    void reloadHistory();
    const AddressHistory& history() const { return m_history; }

    QComboBox* addressBox() const { return m_address; }
    QToolBar* toolBar() const { return m_toolbar; }
    QLabel* statusLine() const { return m_status; }
    // The browser view, made on first need: null until the tab is shown or a
    // page is asked for.
    QWidget* browserWidget() const;
    QAction* launchClipUrlAction() const { return m_launchClip; }

signals:
    void launchClipUrlRequested();
    void contextMenuRequested(const QPoint& globalPos);
    void pageLoaded(bool ok);
    void titleChanged(const QString& title);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    explicit WebPane(QWidget* parent);
    WebEngineView* view(); // the browser, made when first needed; null if it cannot load
    void buildToolbar();
    void navigateTyped(const QString& text);
    void onLoadFinished(bool ok);

    QToolBar* m_toolbar = nullptr;
    QComboBox* m_address = nullptr;
    QLabel* m_status = nullptr;
    std::unique_ptr<WebEngineView> m_view;
    QAction* m_launchClip = nullptr;
    // Toolbar pictures still to be made (at the first show).
    struct PendingIcon {
        const char* name = nullptr;
        QStyle::StandardPixmap fallback = QStyle::SP_CustomBase;
        QAction* action = nullptr;
    };
    QList<PendingIcon> m_pendingIcons;
    QUrl m_home;
    QUrl m_pending; // opened when the view is made
    AddressHistory m_history;
    bool m_busy = false;
};

} // namespace cb
