// The web engine behind the viewer's Web Browser tab, built as a module of
// its own and loaded on first need (see viewer/WebEngineView.h).
#include "viewer/WebEngineView.h"

#include <QQuickWindow>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

using cb::WebEngineView;

// Pages made from clip text never run scripts; web pages the user browses to
// do. Dialogs from scripts are suppressed (silent mode), and links that want
// a new window open in this one.
class ViewerPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame)
            settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, !WebEngineView::isTextPage(url));
        return true;
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
};

class View final : public WebEngineView {
public:
    View(QWidget* parent, const Events& events)
    {
        m_view = new QWebEngineView(parent);
        m_view->setObjectName(QStringLiteral("WebBrowser"));
        m_page = new ViewerPage(m_view);
        QWebEngineSettings* s = m_page->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        m_view->setPage(m_page);
        m_view->setContextMenuPolicy(Qt::CustomContextMenu);

        QWebEngineView* view = m_view;
        if (events.contextMenu)
            QObject::connect(view, &QWidget::customContextMenuRequested, view,
                             [view, f = events.contextMenu](const QPoint& p) { f(view->mapToGlobal(p)); });
        if (events.linkHovered)
            QObject::connect(m_page, &QWebEnginePage::linkHovered, view, events.linkHovered);
        if (events.loadStarted)
            QObject::connect(m_page, &QWebEnginePage::loadStarted, view, events.loadStarted);
        if (events.loadProgress)
            QObject::connect(m_page, &QWebEnginePage::loadProgress, view, events.loadProgress);
        if (events.loadFinished)
            QObject::connect(m_page, &QWebEnginePage::loadFinished, view, events.loadFinished);
        if (events.titleChanged)
            QObject::connect(m_page, &QWebEnginePage::titleChanged, view, events.titleChanged);
        if (events.urlChanged)
            QObject::connect(m_page, &QWebEnginePage::urlChanged, view, events.urlChanged);
    }

    QWidget* widget() override { return m_view; }
    void setUrl(const QUrl& url) override { m_view->setUrl(url); }
    void setHtml(const QByteArray& utf8) override
    {
        m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
        m_page->setContent(utf8, QStringLiteral("text/html;charset=UTF-8"), QUrl(QStringLiteral("about:blank")));
    }
    void back() override { m_view->back(); }
    void forward() override { m_view->forward(); }
    void stop() override { m_view->stop(); }
    void reload() override { m_view->reload(); }
    void copySelection() override { m_view->triggerPageAction(QWebEnginePage::Copy); }
    QUrl url() const override { return m_view->url(); }
    QString title() const override { return m_view->title(); }
    bool javaScriptEnabled() const override
    {
        return m_page->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
    }

private:
    QWebEngineView* m_view = nullptr; // owned by its parent widget
    ViewerPage* m_page = nullptr;
};

} // namespace

extern "C" Q_DECL_EXPORT cb::WebEngineView* cbMakeWebEngineView(QWidget* parent,
                                                                const cb::WebEngineView::Events& events)
{
    // The engine draws through OpenGL; the program shares its context with
    // it (made just before this module was loaded).
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGLRhi);
    return new View(parent, events);
}
