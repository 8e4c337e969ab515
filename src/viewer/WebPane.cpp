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

#include "viewer/WebEngineLoader.h"
#include "viewer/WebEngineView.h"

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
    // The module is looked for, not loaded: that waits for the first page.
    if (webEngineModulePath().isEmpty())
        return no("the web engine module is not installed");
    return true;
#endif
}

namespace {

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

WebEngineView* WebPane::view()
{
    if (m_view)
        return m_view.get();
    const MakeWebEngineView make = loadWebEngineModule();
    if (!make)
        return nullptr;
    WebEngineView::Events events;
    events.contextMenu = [this](const QPoint& p) { emit contextMenuRequested(p); };
    events.linkHovered = [this](const QString& link) { m_status->setText(link); };
    events.loadStarted = [this] {
        m_busy = true;
        m_status->setText(tr("Loading..."));
    };
    events.loadProgress = [this](int p) {
        if (m_busy)
            m_status->setText(tr("Loading... %1%").arg(p));
    };
    events.loadFinished = [this](bool ok) { onLoadFinished(ok); };
    events.titleChanged = [this](const QString& title) { emit titleChanged(title); };
    events.urlChanged = [this](const QUrl& url) {
        m_address->setEditText(WebEngineView::isTextPage(url) ? QString() : url.toString());
    };
    m_view.reset(make(this, events));
    QWidget* w = m_view->widget();
    w->setStatusTip(QStringLiteral("Press F1 for Help"));

    auto* lay = static_cast<QVBoxLayout*>(layout());
    delete lay->takeAt(1); // the stretch standing in for the view
    lay->insertWidget(1, w, 1);
    if (m_pending.isValid())
        m_view->setUrl(std::exchange(m_pending, QUrl()));
    return m_view.get();
}

QWidget* WebPane::browserWidget() const
{
    return m_view ? m_view->widget() : nullptr;
}

void WebPane::showEvent(QShowEvent* event)
{
    // The toolbar's pictures are looked up in the icon theme when the pane is
    // first shown: most sessions never show it.
    for (const PendingIcon& p : std::exchange(m_pendingIcons, {}))
        p.action->setIcon(themed(p.name, p.fallback, this));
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

    auto add = [this](const char* name, const QString& text, PendingIcon icon, auto slot) {
        auto* a = new QAction(text, this);
        icon.action = a;
        m_pendingIcons.append(icon);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(text);
        a->setStatusTip(text);
        connect(a, &QAction::triggered, this, slot);
        m_toolbar->addAction(a);
        return a;
    };
    m_launchClip = add("LaunchLocal", tr("Launch Clip URL"),
                       PendingIcon{"applications-internet", QStyle::SP_DriveNetIcon},
                       [this] { emit launchClipUrlRequested(); });
    m_launchClip->setEnabled(false);
    add("webBack", tr("Back"), PendingIcon{"go-previous", QStyle::SP_ArrowBack}, [this] { back(); });
    add("webForward", tr("Forward"), PendingIcon{"go-next", QStyle::SP_ArrowForward}, [this] { forward(); });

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

    add("webGo", tr("Go"), PendingIcon{"go-jump", QStyle::SP_CommandLink},
        [this] { navigateTyped(m_address->currentText()); });
    add("webStop", tr("Stop"), PendingIcon{"process-stop", QStyle::SP_BrowserStop}, [this] { stop(); });
    add("webRefresh", tr("Refresh"), PendingIcon{"view-refresh", QStyle::SP_BrowserReload}, [this] { reload(); });
    add("webHome", tr("Home"), PendingIcon{"go-home", QStyle::SP_DirHomeIcon}, [this] { goHome(); });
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
    if (WebEngineView* v = view())
        v->setUrl(url);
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
    WebEngineView* v = view();
    if (!v)
        return;
    // setHtml carries the document in a data: address limited to 2 MB;
    // cut very long texts rather than show nothing.
    QByteArray bytes = html.toUtf8();
    constexpr qsizetype maxBytes = 1400 * 1024;
    if (bytes.size() > maxBytes)
        bytes.truncate(maxBytes);
    v->setHtml(bytes);
}

void WebPane::goHome()
{
    if (m_home.isValid())
        navigate(m_home);
}

void WebPane::back()
{
    if (WebEngineView* v = view())
        v->back();
}
void WebPane::forward()
{
    if (WebEngineView* v = view())
        v->forward();
}
void WebPane::stop()
{
    if (m_view)
        m_view->stop();
}
void WebPane::reload()
{
    if (WebEngineView* v = view())
        v->reload();
}
void WebPane::copySelection()
{
    if (m_view)
        m_view->copySelection();
}
QUrl WebPane::currentUrl() const { return m_view ? m_view->url() : QUrl(); }
QString WebPane::pageTitle() const { return m_view ? m_view->title() : QString(); }
bool WebPane::javaScriptEnabled() const { return m_view && m_view->javaScriptEnabled(); }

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
    if (ok && !WebEngineView::isTextPage(url)) {
        const QString address = url.toString();
        m_address->setEditText(address);
        if (m_history.record(address))
            reloadHistory();
    }
    emit pageLoaded(ok);
}


} // namespace cb
