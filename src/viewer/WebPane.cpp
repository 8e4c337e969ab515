#include "viewer/WebPane.h"

#include "viewer/WebAddress.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <unistd.h>
#include <utility>

#ifdef CB_HAVE_WEBENGINE
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#endif

namespace cb {

bool WebPane::usable(QString* whyNot)
{
    auto no = [whyNot](const char* why) {
        if (whyNot)
            *whyNot = QString::fromLatin1(why);
        return false;
    };
#ifndef CB_HAVE_WEBENGINE
    return no("built without Qt WebEngine");
#else
    if (qgetenv("CB_NO_WEBENGINE") == "1")
        return no("CB_NO_WEBENGINE=1");
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return no("no real display");
    if (::geteuid() == 0 && qgetenv("QTWEBENGINE_DISABLE_SANDBOX") != "1"
        && !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox"))
        return no("running as root needs QTWEBENGINE_DISABLE_SANDBOX=1");
    return true;
#endif
}

#ifdef CB_HAVE_WEBENGINE

namespace {

// Pages made from clip text (data:, about:) never run scripts; web pages the
// user browses to do. Dialogs from scripts are suppressed (silent mode), and
// links that want a new window open in this one.
class ViewerPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

    static bool isTextPage(const QUrl& url)
    {
        const QString s = url.scheme().toLower();
        return s == QLatin1String("data") || s == QLatin1String("about") || s.isEmpty();
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override
    {
        if (isMainFrame)
            settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, !isTextPage(url));
        return true;
    }
    void javaScriptAlert(const QUrl&, const QString&) override {}
    bool javaScriptConfirm(const QUrl&, const QString&) override { return false; }
    bool javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
    QWebEnginePage* createWindow(WebWindowType) override { return this; }
};

QWebEngineView* webView(QWidget* w) { return static_cast<QWebEngineView*>(w); }

QIcon themed(const char* name, QStyle::StandardPixmap fallback, QWidget* w)
{
    return QIcon::fromTheme(QString::fromLatin1(name), w->style()->standardIcon(fallback));
}

} // namespace

WebPane* WebPane::create(QWidget* parent)
{
    if (!usable())
        return nullptr;
    return new WebPane(parent);
}

WebPane::WebPane(QWidget* parent) : QWidget(parent)
{
    buildToolbar();

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("WebStatus"));
    m_status->setTextFormat(Qt::PlainText);
    m_status->setContentsMargins(4, 1, 4, 1);

    // The browser itself is made when first needed (see view()): the web
    // engine and its helper processes cost a large share of start-up time
    // and memory, and many sessions never show a web page.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_toolbar);
    lay->addStretch(1);
    lay->addWidget(m_status);
}

QWidget* WebPane::view()
{
    if (m_view)
        return m_view;
    auto* view = new QWebEngineView(this);
    view->setObjectName(QStringLiteral("WebBrowser"));
    auto* page = new ViewerPage(view);
    QWebEngineSettings* s = page->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    view->setPage(page);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    view->setStatusTip(QStringLiteral("Press F1 for Help"));
    m_view = view;

    auto* lay = static_cast<QVBoxLayout*>(layout());
    delete lay->takeAt(1); // the stretch standing in for the view
    lay->insertWidget(1, view, 1);

    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& p) { emit contextMenuRequested(view->mapToGlobal(p)); });
    connect(page, &QWebEnginePage::linkHovered, m_status, &QLabel::setText);
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        m_busy = true;
        m_status->setText(tr("Loading..."));
    });
    connect(page, &QWebEnginePage::loadProgress, this, [this](int p) {
        if (m_busy)
            m_status->setText(tr("Loading... %1%").arg(p));
    });
    connect(page, &QWebEnginePage::loadFinished, this, &WebPane::onLoadFinished);
    connect(page, &QWebEnginePage::titleChanged, this, &WebPane::titleChanged);
    connect(page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
        m_address->setEditText(ViewerPage::isTextPage(url) ? QString() : url.toString());
    });
    if (m_pending.isValid())
        view->setUrl(std::exchange(m_pending, QUrl()));
    return m_view;
}

void WebPane::showEvent(QShowEvent* event)
{
    view(); // the tab is on screen: now the browser is needed
    QWidget::showEvent(event);
}

WebPane::~WebPane() = default;

void WebPane::buildToolbar()
{
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("webbar"));
    m_toolbar->setIconSize(QSize(16, 16));
    m_toolbar->setToolButtonStyle(Qt::ToolButtonIconOnly);

    auto add = [this](const char* name, const QString& text, const QIcon& icon, auto slot) {
        auto* a = new QAction(icon, text, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(text);
        a->setStatusTip(text);
        connect(a, &QAction::triggered, this, slot);
        m_toolbar->addAction(a);
        return a;
    };
    m_launchClip = add("LaunchLocal", tr("Launch Clip URL"),
                       themed("applications-internet", QStyle::SP_DriveNetIcon, this),
                       [this] { emit launchClipUrlRequested(); });
    m_launchClip->setEnabled(false);
    add("webBack", tr("Back"), themed("go-previous", QStyle::SP_ArrowBack, this), [this] { back(); });
    add("webForward", tr("Forward"), themed("go-next", QStyle::SP_ArrowForward, this), [this] { forward(); });

    m_address = new QComboBox(this);
    m_address->setObjectName(QStringLiteral("cboURL"));
    m_address->setEditable(true);
    m_address->setInsertPolicy(QComboBox::NoInsert);
    m_address->setMaxVisibleItems(8);
    m_address->setDuplicatesEnabled(false);
    m_address->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_address->setMinimumContentsLength(20);
    m_address->setStatusTip(tr("Press F1 for Help"));
    m_address->lineEdit()->installEventFilter(this);
    m_address->lineEdit()->setPlaceholderText(tr("Address"));
    connect(m_address->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        if (const auto replaced = applyWwwRule(text)) {
            m_address->lineEdit()->setText(*replaced);
            m_address->lineEdit()->setCursorPosition(int(replaced->size()));
        }
    });
    connect(m_address, &QComboBox::activated, this,
            [this](int index) { navigateTyped(m_address->itemText(index)); });
    m_toolbar->addWidget(m_address);

    add("webGo", tr("Go"), themed("go-jump", QStyle::SP_CommandLink, this),
        [this] { navigateTyped(m_address->currentText()); });
    add("webStop", tr("Stop"), themed("process-stop", QStyle::SP_BrowserStop, this), [this] { stop(); });
    add("webRefresh", tr("Refresh"), themed("view-refresh", QStyle::SP_BrowserReload, this), [this] { reload(); });
    add("webHome", tr("Home"), themed("go-home", QStyle::SP_DirHomeIcon, this), [this] { goHome(); });
}

bool WebPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_address->lineEdit() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            navigateTyped(m_address->currentText());
            return true; // consumed: the combo box adds nothing on its own
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WebPane::navigateTyped(const QString& text)
{
    const QUrl url = addressFromTyped(text);
    if (url.isValid())
        navigate(url);
}

void WebPane::navigate(const QUrl& url)
{
    if (!url.isValid())
        return;
    m_pending = QUrl();
    webView(view())->setUrl(url);
}

void WebPane::openWhenShown(const QUrl& url)
{
    if (m_view)
        navigate(url);
    else
        m_pending = url;
}

void WebPane::showHtml(const QString& html)
{
    m_pending = QUrl(); // asked for after the start page: it replaces it
    auto* page = webView(view())->page();
    page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    // setHtml carries the document in a data: address limited to 2 MB;
    // cut very long texts rather than show nothing.
    QByteArray bytes = html.toUtf8();
    constexpr qsizetype maxBytes = 1400 * 1024;
    if (bytes.size() > maxBytes)
        bytes.truncate(maxBytes);
    page->setContent(bytes, QStringLiteral("text/html;charset=UTF-8"), QUrl(QStringLiteral("about:blank")));
}

void WebPane::goHome()
{
    if (m_home.isValid())
        navigate(m_home);
}

void WebPane::back() { webView(view())->back(); }
void WebPane::forward() { webView(view())->forward(); }
void WebPane::stop()
{
    if (m_view)
        webView(m_view)->stop();
}
void WebPane::reload() { webView(view())->reload(); }
void WebPane::copySelection()
{
    if (m_view)
        webView(m_view)->triggerPageAction(QWebEnginePage::Copy);
}
QUrl WebPane::currentUrl() const { return m_view ? webView(m_view)->url() : QUrl(); }
QString WebPane::pageTitle() const { return m_view ? webView(m_view)->title() : QString(); }
bool WebPane::javaScriptEnabled() const
{
    return m_view && webView(m_view)->page()->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
}

void WebPane::setHistoryFile(const QString& path)
{
    m_history.setPath(path);
    reloadHistory();
}

void WebPane::reloadHistory()
{
    const QString typed = m_address->currentText();
    m_address->clear();
    m_address->addItems(m_history.load());
    m_address->setEditText(typed);
}

void WebPane::onLoadFinished(bool ok)
{
    m_busy = false;
    m_status->setText(ok ? tr("Done") : tr("The page could not be loaded."));
    const QUrl url = currentUrl();
    if (ok && !ViewerPage::isTextPage(url)) {
        const QString address = url.toString();
        m_address->setEditText(address);
        if (m_history.record(address))
            reloadHistory();
    }
    emit pageLoaded(ok);
}

#else // no WebEngine: the tab is never built

WebPane* WebPane::create(QWidget*) { return nullptr; }
WebPane::WebPane(QWidget* parent) : QWidget(parent) {}
WebPane::~WebPane() = default;
QWidget* WebPane::view() { return nullptr; }
void WebPane::showEvent(QShowEvent* e) { QWidget::showEvent(e); }
void WebPane::buildToolbar() {}
bool WebPane::eventFilter(QObject* w, QEvent* e) { return QWidget::eventFilter(w, e); }
void WebPane::navigateTyped(const QString&) {}
void WebPane::navigate(const QUrl&) {}
void WebPane::openWhenShown(const QUrl&) {}
void WebPane::showHtml(const QString&) {}
void WebPane::goHome() {}
void WebPane::back() {}
void WebPane::forward() {}
void WebPane::stop() {}
void WebPane::reload() {}
void WebPane::copySelection() {}
QUrl WebPane::currentUrl() const { return {}; }
QString WebPane::pageTitle() const { return {}; }
bool WebPane::javaScriptEnabled() const { return false; }
void WebPane::setHistoryFile(const QString& path) { m_history.setPath(path); }
void WebPane::reloadHistory() {}
void WebPane::onLoadFinished(bool) {}

#endif

} // namespace cb
