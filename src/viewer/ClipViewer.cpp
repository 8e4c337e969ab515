#include "viewer/ClipViewer.h"

#include "platform/Prompter.h"
#include "store/ClipRecord.h"
#include "store/ClipRows.h"
#include "store/ClipStore.h"
#include "store/Preferences.h"
#include "store/SessionState.h"
#include "viewer/ClipTextView.h"
#include "viewer/PictureView.h"
#include "viewer/TextLoader.h"
#include "viewer/WebAddress.h"
#include "viewer/WebPane.h"
#include "viewer/WelcomePage.h"

#include <QAction>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QVBoxLayout>

namespace cb {

namespace {

// tc1's tabs are a fixed 100 pixels wide.
class ViewerTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override
    {
        QSize s = QTabBar::tabSizeHint(index);
        s.setWidth(100);
        return s;
    }
};

const QString kHelpHint = QStringLiteral("Press F1 for Help");

} // namespace

ClipViewer::ClipViewer(ClipStore& store, SessionState& session, const Preferences& prefs,
                       Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_store(store), m_session(session), m_prefs(prefs), m_prompter(prompter)
{
    setObjectName(QStringLiteral("tc1"));
    m_openExternally = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    m_loader = std::make_unique<TextLoader>([this](std::unique_ptr<QTextDocument> doc) {
        installDocument(std::move(doc));
        emit textLoaded(m_clipId);
    });
    if (m_store.isOpen() && !m_store.path().isEmpty())
        m_dataFolder = QFileInfo(m_store.path()).absolutePath();
    buildWidgets();
    buildActions();
    createWebBrowser();
    applyPreferences();
    reset();
}

ClipViewer::~ClipViewer() = default;

void ClipViewer::buildWidgets()
{
    m_tabs = new ViewerTabBar(this);
    m_tabs->setObjectName(QStringLiteral("tc1Tabs"));
    m_tabs->setDrawBase(true);
    m_tabs->setExpanding(false);
    m_tabs->addTab(tr("Clip"));
    m_tabs->addTab(tr("Comments"));

    m_stack = new QStackedWidget(this);

    m_textPage = new QWidget(m_stack);
    m_textLayout = new QVBoxLayout(m_textPage);
    m_textLayout->setContentsMargins(0, 0, 0, 0);
    m_textLayout->setSpacing(0);
    m_text = new ClipTextView(m_textPage);
    m_text->setObjectName(QStringLiteral("EditView"));
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_text->setContextMenuPolicy(Qt::CustomContextMenu);
    m_text->setStatusTip(kHelpHint);
    m_textLayout->addWidget(m_text, 1);
    m_stack->addWidget(m_textPage);

    m_pictureView = new PictureView(m_stack);
    m_pictureView->setObjectName(QStringLiteral("ImageView"));
    m_pictureView->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pictureView->setStatusTip(kHelpHint);
    m_stack->addWidget(m_pictureView);

    m_comments = new QPlainTextEdit(m_stack);
    m_comments->setObjectName(QStringLiteral("memoComments"));
    m_comments->setStatusTip(kHelpHint);
    m_comments->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_comments->setPlaceholderText(tr("Comments for this clip"));
    m_comments->installEventFilter(this);
    m_stack->addWidget(m_comments);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_tabs);
    lay->addWidget(m_stack, 1);

    connect(m_tabs, &QTabBar::currentChanged, this, [this] { applyTab(!m_selectingTab); });
    connect(m_text, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { showPopup(m_text->viewport()->mapToGlobal(p)); });
    connect(m_pictureView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { showPopup(m_pictureView->mapToGlobal(p)); });
    connect(m_text, &ClipTextView::addressClicked, this, [this](const QString& a) { launchUrl(a); });
}

QAction* ClipViewer::makeAction(const char* name, const QString& text, const QString& hint,
                                const QKeySequence& key)
{
    auto* a = new QAction(text, this);
    a->setObjectName(QString::fromLatin1(name));
    // Hints are "short|long": the tooltip and the status-bar text.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    const QString shortHint = bar < 0 ? hint : hint.left(bar);
    const QString longHint = bar < 0 ? hint : hint.mid(bar + 1);
    if (!shortHint.isEmpty())
        a->setToolTip(shortHint);
    a->setStatusTip(longHint);
    if (!key.isEmpty())
        a->setShortcut(key);
    m_actions.append(a);
    return a;
}

void ClipViewer::buildActions()
{
    QAction* toggle = makeAction("mnuToggleClipComments", tr("&Toggle Clip/Comments"),
                                 tr("Toggle Clip/Comments|Switch between the clip and its comments"),
                                 QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(toggle, &QAction::triggered, this, &ClipViewer::toggleClipComments);

    QAction* full = makeAction("mnuFullPane", tr("&Full Pane View"),
                               tr("Full Pane View|Give the viewer the whole window"), QKeySequence(Qt::Key_F11));
    full->setCheckable(true);
    connect(full, &QAction::toggled, this, &ClipViewer::fullPaneToggled);

    QAction* html = makeAction("mnuViewHTML", tr("View as &HTML"), tr("View as HTML|Show the clip as a web page"));
    connect(html, &QAction::triggered, this, &ClipViewer::viewAsHtml);

    // Both work wherever the viewer's window has the focus.
    addAction(toggle);
    addAction(full);

    // The viewer's pop-up menu (ViewerPop). Its shortcuts are shown for
    // reference; the main menu's commands own the keys.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("ViewerPop"));
    auto popupItem = [this](const char* name, const QString& text, const QKeySequence& key = {}) {
        QAction* a = makeAction(name, text, QStringLiteral("|") + kHelpHint, key);
        a->setShortcutContext(Qt::WidgetShortcut);
        m_popup->addAction(a);
        return a;
    };
    connect(popupItem("vpCopy", tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C)), &QAction::triggered, this,
            &ClipViewer::popupCopy);
    connect(popupItem("vpPaste", tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V)), &QAction::triggered, this,
            &ClipViewer::popupPaste);
    connect(popupItem("vpUndo", tr("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z)), &QAction::triggered, this,
            &ClipViewer::popupUndo);
    popupItem("vpReformat", tr("&Reformat"));
    QMenu* caseMenu = m_popup->addMenu(tr("Change Ca&se..."));
    QAction* caseAction = caseMenu->menuAction();
    caseAction->setObjectName(QStringLiteral("vpChangeCase"));
    m_actions.append(caseAction);
    for (auto [name, text] : {std::pair{"vpUpperCase", tr("&Upper Case")}, std::pair{"vpLowerCase", tr("&Lower Case")},
                              std::pair{"vpMixedCase", tr("&Mixed Case")}, std::pair{"vpToggleCase", tr("&Toggle Case")}}) {
        QAction* a = makeAction(name, text, QStringLiteral("|") + kHelpHint);
        caseMenu->addAction(a);
    }
    QAction* wrap = popupItem("vpWordWrap", tr("&Word Wrap"));
    wrap->setCheckable(true);
    popupItem("vpSaveAs", tr("Save &As..."));
    QAction* vpHtml = popupItem("vpViewHTML", tr("View as &HTML"));
    connect(vpHtml, &QAction::triggered, this, &ClipViewer::viewAsHtml);
}

void ClipViewer::createWebBrowser()
{
    m_web = WebPane::create(m_stack);
    m_session.webBrowserAvailable = m_web != nullptr;
    if (!m_web) {
        // No browser: View as HTML and launching inside are not offered.
        action(QStringLiteral("mnuViewHTML"))->setVisible(false);
        action(QStringLiteral("vpViewHTML"))->setVisible(false);
        return;
    }
    m_web->setObjectName(QStringLiteral("WebPane"));
    m_stack->addWidget(m_web);
    m_tabs->addTab(tr("Web Browser"));

    auto* fullView = new QAction(tr("Toggle full view"), m_web);
    fullView->setObjectName(QStringLiteral("webFullView"));
    fullView->setIcon(QIcon::fromTheme(QStringLiteral("view-fullscreen"),
                                       style()->standardIcon(QStyle::SP_TitleBarMaxButton)));
    fullView->setToolTip(tr("Toggle full view"));
    connect(fullView, &QAction::triggered, this, [this] { action(QStringLiteral("mnuFullPane"))->toggle(); });
    m_web->toolBar()->addAction(fullView);

    connect(m_web, &WebPane::contextMenuRequested, this, &ClipViewer::showPopup);
    connect(m_web, &WebPane::launchClipUrlRequested, this, [this] {
        // The browser's own button: inside, whatever URLLaunch says.
        if (!m_clipUrl.trimmed().isEmpty())
            browseTo(m_clipUrl.trimmed());
        emit launchClipUrlRequested();
    });
    if (!m_dataFolder.isEmpty())
        m_web->setHistoryFile(QDir(m_dataFolder).filePath(QStringLiteral("_history")));
}

QAction* ClipViewer::action(const QString& objectName) const
{
    for (QAction* a : m_actions)
        if (a->objectName() == objectName)
            return a;
    return nullptr;
}

bool ClipViewer::fullPaneOn() const
{
    return action(QStringLiteral("mnuFullPane"))->isChecked();
}

void ClipViewer::setEditorToolbar(QWidget* bar)
{
    if (m_editBar == bar)
        return;
    if (m_editBar)
        m_textLayout->removeWidget(m_editBar);
    m_editBar = bar;
    if (bar) {
        bar->setParent(m_textPage);
        m_textLayout->insertWidget(0, bar);
        bar->setVisible(!isPictureShown());
    }
}

// ---------------------------------------------------------------- settings

void ClipViewer::applyPreferences()
{
    m_pictureView->setMode(imageModeFromSetting(m_prefs.imageScale));
    QFont f(m_prefs.commentFont);
    if (m_prefs.commentSize > 0)
        f.setPointSize(m_prefs.commentSize);
    m_comments->setFont(f);
    m_text->setLineWrapMode(m_prefs.wordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(m_prefs.wordWrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    action(QStringLiteral("vpWordWrap"))->setChecked(m_prefs.wordWrap);
}

ImageMode ClipViewer::imageMode() const { return m_pictureView->mode(); }
void ClipViewer::setImageMode(ImageMode mode) { m_pictureView->setMode(mode); }

// ------------------------------------------------------------- showing clips

void ClipViewer::reset()
{
    emit aboutToChangeClip();
    if (m_clipId > 0 && m_comments->document()->isModified())
        saveComments();
    m_clipId = 0;
    m_clipUrl.clear();
    setLaunchClipUrlEnabled(false);
    m_picture = false;
    stopLoading();
    m_text->clear();
    m_text->markAddresses();
    m_loaded.clear();
    m_loadedContent.clear();
    m_loadedStale = false;
    m_pictureView->clear();
    m_comments->clear();
    m_comments->document()->setModified(false);
    selectTab(Tab::Clip);
    updateTextCommands();
    emit clipShown(0);
}

const TextBuffer& ClipViewer::loadedText() const
{
    if (m_loadedStale) {
        m_loadedStale = false;
        try {
            m_loaded.loadContent(m_loadedContent);
        } catch (const std::exception&) {
            m_loaded.clear();
        }
    }
    return m_loaded;
}

bool ClipViewer::textLoading() const
{
    return m_loader && m_loader->isLoading();
}

void ClipViewer::finishTextLoad()
{
    if (std::unique_ptr<QTextDocument> doc = m_loader->takeNow()) {
        installDocument(std::move(doc));
        emit textLoaded(m_clipId);
    }
}

void ClipViewer::stopLoading()
{
    m_loader->cancel();
    m_text->setPlaceholderText(QString());
}

void ClipViewer::installDocument(std::unique_ptr<QTextDocument> doc)
{
    // A document built apart and then attached is laid out by the view as it
    // is shown; filling the view's own document laid out every line as it
    // went in (seconds for a few million characters).
    const QPointer<QTextDocument> old = m_text->document();
    doc->setParent(m_text);
    QTextDocument* shown = doc.release();
    m_text->setDocument(shown);
    if (old && old->parent() == m_text)
        delete old.data();
    m_text->horizontalScrollBar()->setValue(0);
    m_text->verticalScrollBar()->setValue(0);
    m_text->markAddresses();
    emit textDocumentReplaced(shown);
}

void ClipViewer::loadText(const QByteArray& content)
{
    m_loaded.clear();
    m_loadedContent = content;
    m_loadedStale = true;
    if (m_loadInBackground && content.size() > kBackgroundTextBytes) {
        // Empty and read-only until the text is in.
        installDocument(std::make_unique<QTextDocument>());
        m_text->setPlaceholderText(tr("Loading..."));
        m_loader->start(content);
        return;
    }
    stopLoading();
    installDocument(documentFromContent(content));
}

void ClipViewer::showClip(qint64 clipId)
{
    emit aboutToChangeClip();
    // Notes typed into the box must not be lost when another clip arrives
    // while the box still has them (a capture, a key in the list).
    if (m_clipId > 0 && m_comments->document()->isModified())
        saveComments();

    std::optional<ClipRecord> rec;
    if (clipId > 0) {
        try {
            rec = readClip(m_store, clipId);
        } catch (const std::exception&) {
            rec.reset();
        }
    }
    if (!rec) {
        reset();
        return;
    }

    QByteArray content;
    try {
        content = readClipBlob(m_store, clipId);
    } catch (const std::exception&) {
        content.clear();
    }

    m_clipId = clipId;
    m_clipUrl = rec->url;
    setLaunchClipUrlEnabled(!m_clipUrl.trimmed().isEmpty());
    const ClipType type = rec->clipType();
    m_picture = isPicture(type);
    if (m_picture) {
        PictureBuffer pic;
        bool ok = false;
        try {
            ok = type == ClipType::Bitmap ? pic.loadBitmapContent(content) : pic.loadMetafileContent(content);
        } catch (const std::exception&) {
            ok = false;
        }
        // Content that cannot be drawn leaves an empty pane, never the
        // previous clip's picture.
        m_pictureView->setImage(ok ? pic.image() : QImage());
        stopLoading();
        m_text->clear();
        m_text->markAddresses();
        m_loaded.clear();
        m_loadedContent.clear();
        m_loadedStale = false;
    } else {
        m_textClipShown = true;
        loadText(content);
        m_pictureView->clear();
    }

    m_comments->setPlainText(rec->notes);
    m_comments->document()->setModified(false);

    selectTab(Tab::Clip);
    updateTextCommands();
    emit clipShown(clipId);
}

void ClipViewer::showClipKeepingTab(qint64 clipId)
{
    const Tab tab = currentTab();
    showClip(clipId);
    if (tab != Tab::Clip)
        selectTab(tab);
}

void ClipViewer::updateTextCommands()
{
    // The text commands act on a shown text clip; with no clip or a picture
    // they have nothing to work on.
    const bool text = m_clipId > 0 && !m_picture;
    for (const char* name : {"vpReformat", "vpChangeCase", "vpUpperCase", "vpLowerCase", "vpMixedCase",
                             "vpToggleCase", "vpUndo", "vpPaste"})
        action(QString::fromLatin1(name))->setEnabled(text);
    const bool html = text && m_web != nullptr;
    action(QStringLiteral("mnuViewHTML"))->setEnabled(html);
    action(QStringLiteral("vpViewHTML"))->setEnabled(html);
}

// --------------------------------------------------------------------- tabs

ClipViewer::Tab ClipViewer::currentTab() const
{
    return static_cast<Tab>(std::max(0, m_tabs->currentIndex()));
}

void ClipViewer::selectTab(Tab tab)
{
    const int index = static_cast<int>(tab);
    if (index >= m_tabs->count())
        return; // no Web Browser tab here
    m_selectingTab = true;
    if (m_tabs->currentIndex() != index)
        m_tabs->setCurrentIndex(index); // applies through currentChanged
    else
        applyTab(false);
    m_selectingTab = false;
}

void ClipViewer::toggleClipComments()
{
    selectTab(currentTab() == Tab::Clip ? Tab::Comments : Tab::Clip);
}

void ClipViewer::applyTab(bool byUser)
{
    const Tab tab = currentTab();
    switch (tab) {
    case Tab::Clip:
        if (byUser && m_clipId > 0) {
            showClip(m_clipId); // a click on the tab shows the clip afresh
            return;
        }
        if (isPictureShown()) {
            m_stack->setCurrentWidget(m_pictureView);
        } else {
            if (m_clipId <= 0)
                m_text->clear();
            m_stack->setCurrentWidget(m_textPage);
        }
        if (m_editBar)
            m_editBar->setVisible(!isPictureShown());
        break;
    case Tab::Comments:
        m_stack->setCurrentWidget(m_comments);
        break;
    case Tab::WebBrowser:
        if (m_web)
            m_stack->setCurrentWidget(m_web);
        break;
    }
    emit tabApplied(tab, m_stack->currentWidget() == m_textPage);
}

// ----------------------------------------------------------------- comments

bool ClipViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_comments && event->type() == QEvent::FocusOut)
        saveComments(); // on every exit, changed or not
    return QWidget::eventFilter(watched, event);
}

bool ClipViewer::saveComments()
{
    if (m_clipId <= 0)
        return true;
    if (!m_store.isOpen())
        return false; // closing down: nothing to write into
    try {
        m_store.exec(QStringLiteral("UPDATE CLIPDATA SET NOTES=? WHERE ROWID=?"),
                     {m_comments->toPlainText(), m_clipId});
        m_comments->document()->setModified(false);
        return true;
    } catch (const SqlError& e) {
        m_prompter.error(e.text());
        return false;
    }
}

void ClipViewer::commitPendingEdits()
{
    if (m_clipId > 0 && (m_comments->hasFocus() || m_comments->document()->isModified()))
        saveComments();
}

// ---------------------------------------------------------------------- web

bool ClipViewer::isBrowserBusy() const { return m_web && m_web->isBusy(); }

void ClipViewer::setDataFolder(const QString& folder)
{
    m_dataFolder = folder;
    if (m_web)
        m_web->setHistoryFile(folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("_history")));
}

void ClipViewer::showStartPage()
{
    if (!m_web || m_dataFolder.isEmpty())
        return;
    m_web->setHistoryFile(QDir(m_dataFolder).filePath(QStringLiteral("_history")));
    const QString page = ensureWelcomePage(m_dataFolder);
    if (page.isEmpty())
        return;
    const QUrl home = QUrl::fromLocalFile(page);
    m_web->setHomePage(home);
    m_web->openWhenShown(home);
}

void ClipViewer::loadHtmlIntoBrowser(const QString& html)
{
    if (!m_web)
        return;
    m_web->showHtml(html);
    selectTab(Tab::WebBrowser);
}

void ClipViewer::viewAsHtml()
{
    if (!m_web)
        return;
    finishTextLoad();
    const QString comments = m_comments->toPlainText();
    const bool useComments = !comments.isEmpty() && comments.contains(QLatin1String("html"), Qt::CaseInsensitive);
    loadHtmlIntoBrowser(useComments ? comments : m_text->toPlainText());
}

bool ClipViewer::browseTo(const QString& address)
{
    const QUrl url = addressFromTyped(address);
    if (!m_web || !isBrowsable(url))
        return false;
    m_web->navigate(url);
    selectTab(Tab::WebBrowser);
    return true;
}

bool ClipViewer::launchUrl(const QString& address)
{
    const QUrl url = addressFromTyped(address);
    if (m_prefs.urlLaunch == 1 && m_web && isBrowsable(url))
        return browseTo(address);
    if (!isExternallyLaunchable(url))
        return false;
    return m_openExternally && m_openExternally(url);
}

void ClipViewer::setLaunchClipUrlEnabled(bool on)
{
    if (m_web)
        m_web->launchClipUrlAction()->setEnabled(on);
}

// ------------------------------------------------------------------- pop-up

void ClipViewer::showPopup(const QPoint& globalPos)
{
    m_popup->popup(globalPos);
}

void ClipViewer::popupCopy()
{
    QWidget* page = m_stack->currentWidget();
    if (page == m_textPage) {
        if (m_text->textCursor().hasSelection())
            m_text->copy();
        else if (m_clipId > 0)
            emit copyClipRequested(m_clipId);
    } else if (page == m_comments) {
        m_comments->copy();
    } else if (m_web && page == m_web) {
        m_web->copySelection();
    } else if (!m_pictureView->image().isNull()) {
        QGuiApplication::clipboard()->setImage(m_pictureView->image());
    }
}

void ClipViewer::popupPaste()
{
    QWidget* page = m_stack->currentWidget();
    if (page == m_textPage)
        m_text->paste();
    else if (page == m_comments)
        m_comments->paste();
}

void ClipViewer::popupUndo()
{
    if (m_stack->currentWidget() == m_textPage)
        m_text->undo();
}

} // namespace cb
